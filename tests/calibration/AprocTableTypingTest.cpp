// The approximation table as a user types into it: the grid's own cell
// editor, real key presses, and the real message box answered with the
// mouse or with Enter.
#include "AprocFormFixture.h"

#include "plugins/ModalWatcher.h"
#include "support/EventLoop.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

class AprocTyping : public AprocForms {
protected:
    // The window shown and active, so that focus moves as it does for a user.
    void Show(TAprocTableForm& form)
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Double-clicks a cell of the active grid, through the window as the
    // window system delivers it, and returns the cell's editor.
    static QLineEdit* EditCell(QTableWidget* grid, int row, int column)
    {
        const QPoint inGrid = grid->visualRect(grid->model()->index(row - 1, column)).center();
        QWidget* window = grid->window();
        const QPoint where = grid->viewport()->mapTo(window, inGrid);
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, where);
        PumpUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 1000);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
};

// The box is answered from inside its own modal loop, as a user answers it.
struct BoxAnswer {
    const char* name;
    std::function<void(QMessageBox&)> answer;
};

void PrintTo(const BoxAnswer& a, std::ostream* os) { *os << a.name; }

class AprocRefusedCharacter : public AprocTyping, public ::testing::WithParamInterface<BoxAnswer> {};

TEST_P(AprocRefusedCharacter, TheRealBoxIsAnsweredAndEditingGoesOn)
{
    Connect("Piro21");
    const auto form = OpenTable();
    ASSERT_NO_FATAL_FAILURE(Show(*form));
    QTableWidget* grid = form->StringGrid[0];
    ASSERT_EQ(Cell(grid, 16, colTemp), "");

    SetMessageResponder(nullptr);
    QStringList boxes;
    ModalWatcher watcher([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        boxes << box->windowTitle() + '|' + box->text();
        // A user answers a box that has come up and taken the focus.
        ASSERT_TRUE(PumpUntil([box] { return box->isAncestorOf(QApplication::focusWidget()); }));
        GetParam().answer(*box);
    });

    QPointer<QLineEdit> editor = EditCell(grid, 16, colTemp);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("1a"));
    ProcessEventsFor(50);
    SetMessageResponder(&messages);

    EXPECT_EQ(boxes, QStringList{"Ошибка|1a - не является числовым выражением"});
    EXPECT_EQ(Cell(grid, 16, colTemp), "");
    // The editor stays open and empty, and has the focus again when the
    // window is active again (a window manager gives it back; offscreen the
    // test does).
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->text(), "");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == editor.data(); }));
    QTest::keyClicks(editor, QStringLiteral("1120.532"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(PumpUntil([&] { return editor.isNull(); }));
    EXPECT_EQ(Cell(grid, 16, colTemp), "1120.532");
    EXPECT_TRUE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AprocRefusedCharacter,
    ::testing::Values(BoxAnswer{"Mouse",
                                [](QMessageBox& box) {
                                    ASSERT_EQ(box.buttons().size(), 1);
                                    QTest::mouseClick(box.buttons()[0], Qt::LeftButton);
                                }},
                      BoxAnswer{"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
