// The value prompt in its own mode (a name that must begin with a letter)
// and as the password prompt, with the keys the user presses.
#include "KeyInput.h"
#include "app/GetValue.h"
#include "platform/Messages.h"
#include "plugins/ModalWatcher.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Each refusal check compares the whole text, so the dialog's warning wording and this constant
// have to change together.
const QString kNotALetter = QStringLiteral("Имя базы должно начинаться с буквенного символа.");

// Each case uses a fresh dialog, types the value key by key and clicks OK. A refused value leaves
// the dialog open with exactly one warning. An accepted one closes it without a message. Value()
// returns the typed text in both outcomes.
TEST(GetValue, PlainModeTakesOnlyAValueBeginningWithALetter)
{
    struct Case {
        const char* name;
        QString typed;
        bool accepted;
    };
    // The empty case has no first character at all. "Ёмкость" begins with Ё, which Unicode places
    // outside the contiguous А–я block, so this case covers a letter outside that block.
    const Case cases[] = {
        {"digit first", QStringLiteral("1abc"), false},
        {"empty", QString(), false},
        {"blank first", QStringLiteral(" abc"), false},
        {"latin letter first", QStringLiteral("abc1"), true},
        {"cyrillic letter first", QStringLiteral("Ёмкость"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The responder is made inside the loop so each case starts with no recorded messages, and
        // a warning from one refused value cannot count in the next case.
        ScriptedResponder messages;
        TfrmGetValue dialog;
        dialog.show();
        TypeText(dialog.edtValue, c.typed);
        // Confirms every key reached the edit, which takes at most sixteen characters. A refusal
        // below then comes from the letter rule and not from lost input.
        ASSERT_EQ(dialog.edtValue->text(), c.typed);
        dialog.OkBut->click();

        // A refused value never ends the dialog, so result() still holds QDialog's initial 0,
        // which is Rejected; isVisible() is what tells the open dialog apart.
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(dialog.Value(), c.typed);
        if (c.accepted) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, kNotALetter);
            EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Внимание"));
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
            EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OK);
        }
    }
}

// The three dialogs share one responder. The single expected text at the end therefore shows that
// only the bad name raises a message, and that Return with a good name and Escape after typing
// raise none.
TEST(GetValue, EnterIsOkAndEscapeIsCancelEvenAfterTyping)
{
    ScriptedResponder messages;
    {
        TfrmGetValue dialog;
        dialog.show();
        TypeText(dialog.edtValue, QStringLiteral("база"));
        PressKey(dialog.edtValue, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Value(), QStringLiteral("база"));
    }
    {
        TfrmGetValue dialog;
        dialog.show();
        TypeText(dialog.edtValue, QStringLiteral("база"));
        PressKey(dialog.edtValue, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        // Enter on a bad name is the same as clicking "ОК": the message, and
        // the dialog stays.
        TfrmGetValue dialog;
        dialog.show();
        TypeText(dialog.edtValue, QStringLiteral("7"));
        // Key_Enter is the keypad key, distinct from the Key_Return used above; both are expected
        // to act as OK.
        PressKey(dialog.edtValue, Qt::Key_Enter);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(messages.Texts(), QStringList{kNotALetter});
}

TEST(GetValue, EditRefusesTheSeventeenthCharacter)
{
    TfrmGetValue dialog;
    dialog.show();
    TypeText(dialog.edtValue, QStringLiteral("abcdefghijklmnopq"));
    // The seventeenth key, "q", is dropped, which leaves the first sixteen characters.
    EXPECT_EQ(dialog.edtValue->text(), QStringLiteral("abcdefghijklmnop"));
}

// AskPassword with the user typing `typed` and leaving with `key`.
struct PasswordCase {
    const char* name;
    QString typed;
    int key;
    int result;
    QString value;
};

// No letter rule applies here. Digits, blanks, a leading digit and the empty string all come back
// unchanged on Return, while Escape gives Rejected and leaves the caller's variable at "прежнее".
TEST(AskPassword, ReturnsTheTextUnchangedOnOkAndLeavesTheVariableOnCancel)
{
    const QString untouched = QStringLiteral("прежнее");
    const PasswordCase cases[] = {
        {"digits", QStringLiteral("5047261839"), Qt::Key_Return, QDialog::Accepted, QStringLiteral("5047261839")},
        {"blanks kept", QStringLiteral(" 12 "), Qt::Key_Return, QDialog::Accepted, QStringLiteral(" 12 ")},
        {"digit first", QStringLiteral("1abc"), Qt::Key_Return, QDialog::Accepted, QStringLiteral("1abc")},
        {"empty", QString(), Qt::Key_Return, QDialog::Accepted, QString()},
        {"cancelled", QStringLiteral("5047261839"), Qt::Key_Escape, QDialog::Rejected, untouched},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder messages;
        QString shownCaption, shownLabel, shownText;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        // Runs on the modal dialog that AskPassword opens. It reads the caption, label, echo mode
        // and masked text after typing, and presses the leaving key last so that everything is
        // read while the dialog is still open.
        ModalWatcher watcher([&](QWidget& modal) {
            auto* dialog = qobject_cast<TfrmGetValue*>(&modal);
            ASSERT_NE(dialog, nullptr);
            TypeText(dialog->edtValue, c.typed);
            shownCaption = dialog->windowTitle();
            shownLabel = dialog->lblValue->text();
            shownText = dialog->edtValue->displayText();
            echo = dialog->edtValue->echoMode();
            PressKey(dialog->edtValue, c.key);
        });
        // Reset to the same text in each case, so the cancelled case can show that the variable
        // was not touched.
        QString value = untouched;
        EXPECT_EQ(AskPassword(value), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(watcher.Seen(), 1);
        EXPECT_EQ(shownCaption, QStringLiteral("Пароль"));
        EXPECT_EQ(shownLabel, QStringLiteral("Пароль"));
        EXPECT_EQ(echo, QLineEdit::Password);
        // Expects one '*' per typed character: " 12 " shows as "****", and the empty case shows
        // nothing.
        EXPECT_EQ(shownText, QString(c.typed.size(), QLatin1Char('*')));
        EXPECT_TRUE(messages.shown.empty());
    }
}

}  // namespace
