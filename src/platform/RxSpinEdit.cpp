/*
 * Extends QDoubleSpinBox so that numbers use the C locale. While typing, any partial number counts
 * as Intermediate, even out of range, and fixup brings an entered number to the nearer bound.
 * Arrow steps record the value before the step and then signal their direction. A wheel turn only
 * signals and leaves the value alone. Key presses are reported as codes after the base handling.
 */
#include "platform/RxSpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QWheelEvent>

namespace {

// A number being typed: a sign, digits and one point, any part missing.
bool IsNumberBeingTyped(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
    return number.match(text).hasMatch();
}

}  // namespace

TRxSpinEdit::TRxSpinEdit(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    // Numbers are typed and shown with a point whatever the user's locale.
    setLocale(QLocale::c());
    setFocusPolicy(Qt::StrongFocus);
}

void TRxSpinEdit::SetMaxLength(int length) { lineEdit()->setMaxLength(length); }

QValidator::State TRxSpinEdit::validate(QString& text, int& pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    // Example, range 0 to 10: typing "25" stays editable, and fixup later turns it into 10. Empty
    // text, "-" and "." also pass.
    if (state == QValidator::Invalid && IsNumberBeingTyped(text))
        return QValidator::Intermediate;
    return state;
}

void TRxSpinEdit::fixup(QString& text) const
{
    bool ok = false;
    const double typed = QLocale::c().toDouble(text, &ok);
    if (ok)
        text = textFromValue(qBound(minimum(), typed, maximum()));
    else
        QDoubleSpinBox::fixup(text);
}

void TRxSpinEdit::stepBy(int steps)
{
    valueBeforeStep_ = value();
    // ValueBeforeStep is read before the base class steps and clamps the value.
    QDoubleSpinBox::stepBy(steps);
    if (steps > 0)
        emit TopClick();
    else if (steps < 0)
        emit BottomClick();
}

void TRxSpinEdit::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta > 0)
        emit MouseWheelUp();
    else if (delta < 0)
        emit MouseWheelDown();
    // The base handler is not called, so the value is unchanged, and accepting the event keeps it
    // from reaching the parent.
    event->accept();
}

void TRxSpinEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The typed text is taken into the value before the base handler and the KeyDown receivers
    // run.
    if (enter)
        interpretText();
    QDoubleSpinBox::keyPressEvent(event);
    emit KeyDown(enter ? 13 : event->key());
}
