// The approximation table as a user types into it: the grid's own cell
// editor, real key presses, and the real message box answered with the
// mouse or with Enter.
#include "AprocFormFixture.h"

#include "plugins/ModalWatcher.h"
#include "support/EventLoop.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

    // Types a text into a cell's own editor and ends the editing with Enter.
    static void Type(QTableWidget* grid, int row, int column, const QString& text)
    {
        QPointer<QLineEdit> editor = EditCell(grid, row, column);
        ASSERT_FALSE(editor.isNull());
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(PumpUntil([&] { return editor.isNull(); }));
    }

    // The instrument's table as pyrosim holds it now.
    std::vector<std::int32_t> Temps() const { return sim->State().aprocTemp; }
    std::vector<std::int32_t> Codes() const { return sim->State().aprocCode; }
};

// "5560,5" typed into row 12 of the instrument's 15 rows, then applied
// straight away or after the graph editor has had the table and handed it
// back.
class AprocComma : public AprocTyping, public ::testing::WithParamInterface<bool> {};

TEST_P(AprocComma, ReachesTheInstrumentAsADecimalSeparator)
{
    const bool throughGraph = GetParam();
    Connect("Piro21");
    const auto form = OpenTable();
    ASSERT_NO_FATAL_FAILURE(Show(*form));
    QTableWidget* grid = form->StringGrid[0];
    std::vector<std::int32_t> codes = Codes();
    const std::vector<std::int32_t> temps = Temps();
    ASSERT_EQ(codes.size(), 15u);
    ASSERT_NO_FATAL_FAILURE(Type(grid, 12, colCode, QStringLiteral("5560,5")));
    EXPECT_EQ(Cell(grid, 12, colCode), "5560,5");

    if (throughGraph) {
        std::vector<QPointF> points;
        ModalWatcher watcher([&](QWidget& modal) {
            auto* graph = qobject_cast<TfrmAprocGraph*>(&modal);
            ASSERT_NE(graph, nullptr);
            for (const TAprocPoint& p : graph->Points1)
                points.emplace_back(p.X, p.Y);
            QTest::mouseClick(graph->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        ASSERT_EQ(points.size(), 15u);
        EXPECT_EQ(points[11], QPointF(1500.0, 5560.5));
        EXPECT_EQ(points[14], QPointF(1800.0, 8000.0));
        // Handed back: every row is still there.
        EXPECT_EQ(Cell(grid, 12, colCode), "5560.5");
        EXPECT_EQ(Cell(grid, 15, colTemp), "1800");
        EXPECT_EQ(Cell(grid, 15, colCode), "8000");
    }

    sim->ClearLog();
    QTest::mouseClick(form->AplayBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    codes[11] = 5560500;
    EXPECT_EQ(sim->Log(), (QStringList{WriteLine(68, codes), WriteLine(69, temps)}));
    EXPECT_EQ(Codes(), codes);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Paths, AprocComma, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ThroughTheGraph" : "Straight"; });

TEST_F(AprocTyping, ACellThatIsNotANumberIsNamedByGraphApplyAndSave)
{
    Connect("Piro21");
    const auto form = OpenTable();
    ASSERT_NO_FATAL_FAILURE(Show(*form));
    QTableWidget* grid = form->StringGrid[0];
    ASSERT_NO_FATAL_FAILURE(Type(grid, 12, colTemp, QStringLiteral("55-60")));
    ASSERT_TRUE(messages.shown.empty());
    const QString named = "Строка №12, столбец \"T°C\": \"55-60\" - не является числовым выражением";

    ModalWatcher graphs([](QWidget& modal) { qobject_cast<QDialog*>(&modal)->reject(); });
    messages.files = {exe.File("Arhiv/Aproc/t.ini")};
    sim->ClearLog();
    for (QPushButton* button : {form->BitBtn1, form->AplayBtn, form->SaveButton}) {
        SCOPED_TRACE(button->text().toStdString());
        messages.shown.clear();
        grid->setCurrentCell(0, colNumber);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().text, named);
        EXPECT_EQ(messages.shown.back().icon, MsgIcon::Error);
        EXPECT_EQ(grid->currentRow(), 11);
        EXPECT_EQ(grid->currentColumn(), int(colTemp));
    }
    EXPECT_EQ(graphs.Seen(), 0);
    EXPECT_TRUE(sim->Log().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exe.File("Arhiv/Aproc/t.ini")));
    EXPECT_TRUE(form->isVisible());
}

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
