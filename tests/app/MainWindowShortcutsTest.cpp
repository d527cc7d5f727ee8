// The main window's command shortcuts reach their commands wherever the
// focus is, also when it is in an edit, whose own editing keys (select all,
// cut) would otherwise take them.
#include "MainWindowFixture.h"

#include "platform/RxSpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <map>
#include <vector>

namespace {

class Shortcuts : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        CreateWindows();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        // Only the routing of the keys is looked at here: the commands count
        // their triggers instead of opening dialogs or closing the window.
        for (QAction* action : Commands()) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            action->setEnabled(true);
            QObject::connect(action, &QAction::triggered, [this, action] { ++triggered[action]; });
        }
    }

    std::vector<QAction*> Commands() const
    {
        return {main->actFileOpen, main->actFileSave, main->FileArhiv, main->FilePrint, main->FileExit};
    }

    std::map<QAction*, int> triggered;
};

TEST_F(Shortcuts, CommandKeysActWhereverTheFocusIs)
{
    const std::pair<QAction*, Qt::Key> keys[] = {
        {main->actFileOpen, Qt::Key_O}, {main->actFileSave, Qt::Key_S}, {main->FileArhiv, Qt::Key_A},
        {main->FilePrint, Qt::Key_P},   {main->FileExit, Qt::Key_X},
    };
    QLineEdit* edit = main->rseBlackOrder->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    main->PiroTypeLabel->setText(QStringLiteral("Пирометр"));
    const std::vector<QWidget*> focusPlaces{main->btnClearTmax, main->PiroTypeLabel, main->rseBlackOrder};
    for (QWidget* focus : focusPlaces) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        ASSERT_TRUE(PumpUntil([&] { return focus->hasFocus(); }));
        for (const auto& [action, key] : keys) {
            SCOPED_TRACE(action->objectName().toStdString());
            triggered.clear();
            const QString text = edit->text();
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            EXPECT_EQ(triggered[action], 1);
            EXPECT_EQ(triggered.size(), 1u);
            // The edit neither cut nor selected its text.
            EXPECT_EQ(edit->text(), text);
            EXPECT_FALSE(edit->hasSelectedText());
        }
    }
}

// The graph window's tool bar carries the main window's file commands, and
// their keys act there too, also from its point limit edit.
TEST_F(Shortcuts, CommandKeysOfTheGraphToolBarActInTheGraphWindow)
{
    graph->show();
    graph->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(graph));
    auto* limit = graph->findChild<QSpinBox*>(QStringLiteral("rseMaxPoint"));
    ASSERT_NE(limit, nullptr);
    limit->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return limit->hasFocus(); }));
    QLineEdit* edit = limit->findChild<QLineEdit*>();
    const QString text = edit->text();
    const std::pair<QAction*, Qt::Key> keys[] = {
        {main->actFileOpen, Qt::Key_O}, {main->actFileSave, Qt::Key_S}, {main->FileArhiv, Qt::Key_A},
        {main->FilePrint, Qt::Key_P},
    };
    for (const auto& [action, key] : keys) {
        SCOPED_TRACE(action->objectName().toStdString());
        triggered.clear();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        EXPECT_EQ(triggered[action], 1);
        EXPECT_EQ(triggered.size(), 1u);
        EXPECT_EQ(edit->text(), text);
    }
}

// Keys that are no command of the window stay the edit's own.
TEST_F(Shortcuts, TheEditKeepsItsOwnEditingKeys)
{
    main->rseBlackOrder->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return main->rseBlackOrder->hasFocus(); }));
    QLineEdit* edit = main->rseBlackOrder->findChild<QLineEdit*>();
    edit->setText(QStringLiteral("1.25"));
    edit->setSelection(0, 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.5"));
    EXPECT_EQ(edit->text(), QStringLiteral("0.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0.5"));
    EXPECT_TRUE(triggered.empty());
}

}  // namespace
