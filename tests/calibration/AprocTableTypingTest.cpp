// The approximation table as a user types into it: the grid's own cell
// editor, real key presses, and the real message box answered with the
// mouse or with Enter.
#include "AprocFormFixture.h"

#include "platform/DateTime.h"
#include "plugins/ModalWatcher.h"
#include "support/EventLoop.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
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

// The width the cells of a column need to be drawn whole, as the grid's
// delegate measures them for drawing.
int WidthNeeded(QTableWidget* grid, int column)
{
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.font = grid->font();
    option.fontMetrics = grid->fontMetrics();
    option.widget = grid;
    int width = 0;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QModelIndex index = grid->model()->index(row, column);
        width = std::max(width, grid->itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return width;
}

// What the window shows, as it opens on each kind of instrument.
class AprocLayout : public AprocTyping, public ::testing::WithParamInterface<const char*> {};

TEST_P(AprocLayout, EveryPageTabAndEveryValueIsWhole)
{
    Connect(GetParam());
    const auto form = OpenTable();
    ASSERT_NO_FATAL_FAILURE(Show(*form));
    QTabBar* tabs = form->Tab1->tabBar();
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible());

    // The widest values a cell holds, typed as a user types them, are shown
    // without being cut, in every value column of every page.
    for (QTableWidget* grid : form->StringGrid) {
        form->Tab1->setCurrentWidget(grid);
        for (int column = colTemp; column < grid->columnCount(); ++column) {
            SCOPED_TRACE(grid->objectName().toStdString() + " column " + std::to_string(column));
            if (grid->item(16, column)->flags() & Qt::ItemIsEditable) {
                ASSERT_NO_FATAL_FAILURE(Type(grid, 17, column, QStringLiteral("1120.532")));
                ASSERT_NO_FATAL_FAILURE(Type(grid, 18, column, QStringLiteral("-8388.607")));
                EXPECT_EQ(Cell(grid, 17, column), "1120.532");
            }
            EXPECT_LE(WidthNeeded(grid, column), grid->columnWidth(column));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Instruments, AprocLayout, ::testing::Values("Piro21", "Piro32"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(AprocTyping, TheProposedFileNameIsWrittenTheRussianWay)
{
    SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(14, 5, 33)); });
    Connect("Piro21");
    const auto form = OpenTable();
    form->SaveButton->click();
    SetClock({});
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::SaveFile);
    EXPECT_EQ(messages.shown[0].fileName, "13.12.2026 14.05.33.ini");
}

}  // namespace
