#include "app/GraphModeForm.h"

#include "core/InstrumentCommands.h"
#include "device/Pirometr.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , box_(new QGroupBox(caption, this))
    , layout_(new QVBoxLayout(box_))
    , buttons_(new QButtonGroup(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box_);
    connect(buttons_, &QButtonGroup::idClicked, this, &TRadioGroup::Click);
}

void TRadioGroup::SetItems(const QStringList& items)
{
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box_);
        buttons_->addButton(button, i);
        layout_->addWidget(button);
    }
}

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (QAbstractButton* button : buttons_->buttons())
        items.append(button->text());
    return items;
}

int TRadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    const int count = int(buttons_->buttons().size());
    index = std::min(index, count - 1);
    if (index < 0) {
        // A radio group in exclusive mode keeps one button checked; clearing
        // the last one needs the exclusivity lifted for a moment.
        buttons_->setExclusive(false);
        for (QAbstractButton* button : buttons_->buttons())
            button->setChecked(false);
        buttons_->setExclusive(true);
        return;
    }
    buttons_->button(index)->setChecked(true);
}

void TRadioGroup::ClickItem(int index)
{
    if (QAbstractButton* button = buttons_->button(index))
        button->click();
}

TfrmGraphMode::TfrmGraphMode(TCommPortDriver& port, QWidget* parent)
    : QDialog(parent)
    , port_(port)
{
    setObjectName(QStringLiteral("frmGraphMode"));
    setWindowTitle(QStringLiteral("Сервисные команды"));

    auto* root = new QVBoxLayout(this);
    RadioGroup1 = new TRadioGroup(QStringLiteral("Передаваемые значения"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    root->addWidget(RadioGroup1, 1);
    auto* buttons = new QHBoxLayout;
    OkBtn = new QPushButton(QStringLiteral("Ок"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Закрыть "), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    root->addLayout(buttons);

    connect(RadioGroup1, &TRadioGroup::Click, this, &TfrmGraphMode::RadioGroup1Click);
    connect(OkBtn, &QPushButton::clicked, this, &TfrmGraphMode::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGraphMode::FillForm()
{
    TPirometr* model = Pirometr();
    if (!model)
        return;
    QStringList titles;
    for (const TGraphMode& mode : model->GModes.GMods)
        titles.append(mode.Title);
    RadioGroup1->SetItems(titles);
    // The group grows with the instrument's modes; the window keeps at least
    // its designed size.
    setFixedSize(QSize(199, 128).expandedTo(sizeHint()));

    ModeByte_ = 0;
    int length = 1;
    if (!model->ReadFromPir(port_, kReadGModeCode, &ModeByte_, 0, length, true)) {
        // The second failure in a row has ended the connection and freed the
        // model.
        if (TPirometr* still = Pirometr())
            still->GModes.ActiveGMode = -1;
        return;
    }
    RadioGroup1->SetItemIndex(int(ModeByte_) - 1);
    model->GModes.ActiveGMode = RadioGroup1->ItemIndex();
    // "Ок" without a click sends the mode on show, not a number the
    // instrument reported beyond its modes.
    ModeByte_ = static_cast<unsigned char>(RadioGroup1->ItemIndex() + 1);
}

void TfrmGraphMode::RadioGroup1Click() { ModeByte_ = static_cast<unsigned char>(RadioGroup1->ItemIndex() + 1); }

void TfrmGraphMode::OkBtnClick()
{
    if (TPirometr* model = Pirometr()) {
        int length = 0;
        model->SaveToPir(port_, kSetGModeCode, &ModeByte_, 0, length, true);
        // The chosen mode counts as active even when the instrument refused
        // it, unless that refusal ended the connection.
        if (TPirometr* still = Pirometr())
            still->GModes.ActiveGMode = RadioGroup1->ItemIndex();
    }
    accept();
}
