/*
 * Builds the one-line value dialog and routes Enter and Escape to its own OK and cancel handlers
 * from the edit, both buttons and the dialog itself. OkButClick stores the text and closes with
 * acceptance unless a base name fails the first-letter rule; AskPassword reconfigures the same
 * dialog as a masked prompt that skips that rule.
 */
#include "app/GetValue.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetValue::TfrmGetValue(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetValue"));
    setWindowTitle(QStringLiteral("Создание базы"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 4);
    auto* row = new QHBoxLayout;
    lblValue = new QLabel(QStringLiteral("Имя базы"), this);
    lblValue->setObjectName(QStringLiteral("lblValue"));
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    // Entry stops at 16 characters.
    edtValue->setMaxLength(kMaxLength);
    lblValue->setBuddy(edtValue);
    row->addWidget(lblValue);
    row->addWidget(edtValue, 1);
    root->addLayout(row);

    auto* bar = new QFrame(this);
    bar->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 2, 4, 2);
    OkBut = new QPushButton(QStringLiteral("ОК"), bar);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    CancelBut = new QPushButton(QStringLiteral("Отмена"), bar);
    CancelBut->setObjectName(QStringLiteral("CancelBut"));
    for (QPushButton* b : {OkBut, CancelBut}) {
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        // Enter and Escape are the form's own keys, not a default button's.
        b->setAutoDefault(false);
        // Filters on the edit and the buttons send keys through FormKeyDown whichever of them has
        // the focus.
        b->installEventFilter(this);
    }
    buttons->addStretch(1);
    buttons->addWidget(OkBut);
    buttons->addWidget(CancelBut);
    root->addWidget(bar);
    edtValue->installEventFilter(this);

    connect(OkBut, &QPushButton::clicked, this, &TfrmGetValue::OkButClick);
    connect(CancelBut, &QPushButton::clicked, this, &TfrmGetValue::CancelButClick);

    // At least the designed 292 by 73, then fixed so the user cannot resize it.
    resize(QSize(292, 73).expandedTo(sizeHint()));
    setFixedSize(size());
}

void TfrmGetValue::OkButClick()
{
    Value_ = edtValue->text();
    // Password mode takes any text, the empty one too; otherwise a name like "1abc" or an empty
    // one shows the warning and the dialog stays open.
    if (PasswordMode || (!Value_.isEmpty() && Value_.at(0).isLetter())) {
        accept();
        return;
    }
    MessageBox(QStringLiteral("Имя базы должно начинаться с буквенного символа."), QStringLiteral("Внимание"),
               MsgButtons::OK, MsgIcon::Warning);
}

void TfrmGetValue::CancelButClick() { reject(); }

bool TfrmGetValue::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OkButClick();
        return true;
    case Qt::Key_Escape:
        CancelButClick();
        return true;
    default:
        return false;
    }
}

bool TfrmGetValue::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops a taken key before the watched control sees it.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmGetValue::keyPressEvent(QKeyEvent* event)
{
    // Keys the form does not take go on to the default handling.
    if (!FormKeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

int AskPassword(QString& value)
{
    // Parented to the active window, which may be none.
    TfrmGetValue dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Пароль"));
    dialog.lblValue->setText(QStringLiteral("Пароль"));
    dialog.edtValue->setEchoMode(QLineEdit::Password);
    dialog.edtValue->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    dialog.PasswordMode = true;
    // On cancel, value keeps its old contents.
    if (dialog.exec() != QDialog::Accepted)
        return QDialog::Rejected;
    value = dialog.Value();
    return QDialog::Accepted;
}
