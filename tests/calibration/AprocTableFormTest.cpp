// The approximation table editor on a simulated instrument: what it reads,
// what it shows, what it checks and what the instrument receives.
#include "AprocFormFixture.h"

#include "calibration/AprocTableFile.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using AprocTable = AprocForms;

// Builds n values that rise by a fixed step from the first, so Rising(3, 10, 5) gives 10, 15, 20;
// n of zero or less gives an empty vector.
std::vector<std::int32_t> Rising(int n, std::int32_t first, std::int32_t step)
{
    std::vector<std::int32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(first + step * i);
    return v;
}

// Piro21 has a single code column, so the first grid gets number, temperature and code columns and
// shows the instrument's 15 rows.
TEST_F(AprocTable, ReadsAndShowsAOneCodeTable)
{
    Connect("Piro21");
    const auto form = OpenTable();
    // The simulator logs each request in the order it arrives, so this fixes both which reads
    // opening the table makes and their order.
    EXPECT_EQ(sim->Log(), (QStringList{"4", "5"}));
    EXPECT_FALSE(AprocReadFailed);
    EXPECT_EQ(AprocCount, 15);
    EXPECT_EQ(form->windowTitle(), "Таблица апроксимации");

    // Grid 0 is the page that holds the instrument's own table; Cell counts rows from 1, so
    // Cell(grid, 1, …) is item(0, …).
    QTableWidget* grid = form->StringGrid[0];
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "T°C");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Код");
    EXPECT_EQ(grid->columnWidth(1), 96);
    // Widths are also checked on another page, so the layout is not limited to the first grid.
    EXPECT_EQ(form->StringGrid[2]->columnWidth(2), 91);
    const pyrosim::InstrumentState s = sim->State();
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(Cell(grid, i, colNumber), QString::number(i));
        // Each shown value is the instrument's stored integer passed through AprocValueText with
        // 10, so the grid and the formatter have to agree cell for cell.
        EXPECT_EQ(Cell(grid, i, colTemp), AprocValueText(s.aprocTemp[std::size_t(i - 1)], 10));
        EXPECT_EQ(Cell(grid, i, colCode), AprocValueText(s.aprocCode[std::size_t(i - 1)], 10));
    }
    EXPECT_EQ(Cell(grid, 1, colCode), "350");
    // The instrument keeps values multiplied by 1000, so three decimals survive, and a whole value
    // such as 350 is shown without a fraction.
    EXPECT_EQ(Cell(grid, 2, colCode), "464.818");
    // Rows past the instrument's count stay empty, but the number column is filled down to row 40
    // whatever the count.
    EXPECT_EQ(Cell(grid, 16, colTemp), "");
    EXPECT_EQ(Cell(grid, 40, colNumber), "40");
}

// A two-code instrument needs one more read, logged as 21, and adds a second code column and a
// ratio column.
TEST_F(AprocTable, ReadsAndShowsATwoCodeTableWithTheRatio)
{
    Connect("Piro32");
    const auto form = OpenTable();
    EXPECT_EQ(sim->Log(), (QStringList{"4", "5", "21"}));
    EXPECT_EQ(AprocCount, 16);
    QTableWidget* grid = form->StringGrid[0];
    ASSERT_EQ(grid->columnCount(), 5);
    const QStringList headers = {"№", "T°C", "Код (0,95 мкм)", "Код (1,55 мкм)", "Код (отношение)"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]);
    // Only a lower bound is checked for the ratio column, because its text is longer than a plain
    // value.
    EXPECT_GE(grid->columnWidth(4), 100);
    const pyrosim::InstrumentState s = sim->State();
    for (int i = 1; i <= 16; ++i) {
        const std::size_t k = std::size_t(i - 1);
        EXPECT_EQ(Cell(grid, i, colCode2), AprocValueText(s.aprocCode2[k], 10));
        // The ratio is computed from both codes of a row, not read from the instrument.
        EXPECT_EQ(Cell(grid, i, colRatio), AprocRatioText(s.aprocCode[k], s.aprocCode2[k]));
    }
    EXPECT_EQ(Cell(grid, 1, colRatio), "0.833333");
    // The computed ratio of the instrument's table is never typed.
    EXPECT_FALSE(grid->item(0, colRatio)->flags() & Qt::ItemIsEditable);
    // The same column on page 1 accepts typing, so the read-only flag is set only on the
    // instrument's page.
    EXPECT_TRUE(form->StringGrid[1]->item(0, colRatio)->flags() & Qt::ItemIsEditable);
}

// Refusing request 5 ends the reading there: request 21 is never sent, one error text is shown,
// and the grids keep their single unset column.
TEST_F(AprocTable, AReadFailureStopsTheOtherReadsAndTheWindow)
{
    Connect("Piro32");
    pyrosim::Faults faults;
    faults.refused = {5};
    sim->SetFaults(faults);
    const auto form = OpenTable();
    EXPECT_TRUE(AprocReadFailed);
    EXPECT_EQ(sim->Log(), (QStringList{"4", "5"}));
    EXPECT_EQ(messages.Texts(), QStringList{vendrix::ErrorText(vendrix::ErrNotSupported)});
    EXPECT_EQ(form->StringGrid[0]->columnCount(), 1);  // grids not set up
}

// Both profiles run in one test, and each pass detaches the instrument at the end so the next
// Connect starts clean.
TEST_F(AprocTable, ApplyWritesTheColumnsInOrderAndCloses)
{
    for (const char* profile : {"Piro21", "Piro32"}) {
        SCOPED_TRACE(profile);
        Connect(profile);
        const auto form = OpenTable();
        QTableWidget* grid = form->StringGrid[0];
        // Row 1's code is set to row 2's value written with a comma, so Apply has to read a comma
        // as the decimal point to pass its order check.
        grid->item(1, colCode)->setText(Cell(grid, 2, colCode).replace('.', ','));
        sim->ClearLog();
        form->AplayBtnClick();

        // The state is read after Apply, so the expected lines show what the instrument now holds:
        // codes go with 68, temperatures with 69, and second codes with 89 only on Piro32.
        const pyrosim::InstrumentState s0 = sim->State();
        const bool two = QString(profile) == "Piro32";
        QStringList expected = {WriteLine(68, s0.aprocCode), WriteLine(69, s0.aprocTemp)};
        if (two)
            expected << WriteLine(89, s0.aprocCode2);
        EXPECT_EQ(sim->Log(), expected);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(int(s0.aprocCode.size()), AprocCount);
        // Nothing was measuring, so the exchange must not restart a measurement.
        EXPECT_EQ(reattached, 0);
        SetPirometr(nullptr);
        port.Disconnect();
    }
}

// All 40 rows filled: the last temperature is 700000 + 39·45000 = 2455000, shown as "2455", and
// the first code -8388607 is shown as "-8388.607".
TEST_F(AprocTable, AFullTableIsWrittenWith120BytesPerColumn)
{
    Connect("Piro32", [](pyrosim::InstrumentState& s) {
        s.aprocTemp = Rising(40, 700000, 45000);
        s.aprocCode = Rising(40, -8388607, 400000);
        s.aprocCode2 = Rising(40, 100000, 1000);
    });
    IsMeasuring = true;
    const auto form = OpenTable();
    EXPECT_EQ(AprocCount, 40);
    EXPECT_EQ(Cell(form->StringGrid[0], 40, colTemp), "2455");
    EXPECT_EQ(Cell(form->StringGrid[0], 1, colCode), "-8388.607");
    sim->ClearLog();
    reattached = 0;
    form->AplayBtnClick();
    const QStringList log = sim->Log();
    ASSERT_EQ(log.size(), 3);
    for (const QString& line : log)
        EXPECT_EQ(line.split(' ').size(), 1 + 120) << line.toStdString();
    EXPECT_EQ(log[0], WriteLine(68, Rising(40, -8388607, 400000)));
    EXPECT_EQ(AprocCount, 40);
    EXPECT_EQ(reattached, 1);  // the measurement goes on after the exchange
}

// One Apply scenario on page 2: an edit made on top of the 12 rows SetRows fills, the expected
// message, the row count expected on success, and the message icon.
struct ApplyCase {
    const char* name;
    std::function<void(QTableWidget*)> edit;
    const char* message;  // empty: written
    int count;
    MsgIcon icon = MsgIcon::Information;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// Fills the first `rows` of all 40 rows with strictly rising values and clears the rest; rows = 12
// gives temperatures 700…1250, codes 1000…2100 and second codes 900…1010. The ratio column is left
// alone.
void SetRows(QTableWidget* grid, int rows)
{
    for (int r = 0; r < 40; ++r) {
        grid->item(r, colTemp)->setText(r < rows ? QString::number(700 + 50 * r) : QString());
        grid->item(r, colCode)->setText(r < rows ? QString::number(1000 + 100 * r) : QString());
        grid->item(r, colCode2)->setText(r < rows ? QString::number(900 + 10 * r) : QString());
    }
}

class AprocApply : public AprocForms, public ::testing::WithParamInterface<ApplyCase> {};

// Page 2 is made current before the edits, so the test also shows that Apply checks and writes the
// active grid and not the instrument's page.
TEST_P(AprocApply, ChecksTheActiveGridBeforeWriting)
{
    const ApplyCase& c = GetParam();
    Connect("Piro32");
    const auto form = OpenTable();
    form->Tab1->setCurrentIndex(2);
    QTableWidget* grid = form->StringGrid[2];
    SetRows(grid, 12);
    c.edit(grid);
    sim->ClearLog();
    form->AplayBtnClick();
    // A non-empty message means Apply must show that one message and neither write nor close;
    // otherwise it must write all three columns, with c.count rows, and accept.
    if (*c.message) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.shown[0].icon, c.icon);
        EXPECT_TRUE(sim->Log().isEmpty());
        EXPECT_NE(form->result(), QDialog::Accepted);
    } else {
        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        ASSERT_EQ(sim->Log().size(), 3);
        EXPECT_EQ(AprocCount, c.count);
        EXPECT_EQ(int(sim->State().aprocTemp.size()), c.count);
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
}

// The text is matched byte for byte, its spelling included.
const char* const kTooFew = "Колличество точек меньше допустимого.\r\nКолличество точек должно быть не меньше 10";

INSTANTIATE_TEST_SUITE_P(
    Cases, AprocApply,
    ::testing::Values(
        ApplyCase{"NineRows", [](QTableWidget* g) { SetRows(g, 9); }, kTooFew, 0},
        ApplyCase{"TenRows", [](QTableWidget* g) { SetRows(g, 10); }, "", 10},
        ApplyCase{"EqualTemperatures",
                  [](QTableWidget* g) { g->item(1, colTemp)->setText("1200.5"); g->item(2, colTemp)->setText("1200.5");
                                        // Two equal temperatures are accepted, and the other rows
                                        // are set so the rest still rise; only a fall is refused,
                                        // as in TemperatureOrder.
                                        g->item(0, colTemp)->setText("700"); for (int r = 3; r < 12; ++r)
                                            g->item(r, colTemp)->setText(QString::number(1300 + r)); },
                  "", 12},
        ApplyCase{"TemperatureOrder",
                  [](QTableWidget* g) { g->item(1, colTemp)->setText("1200.5"); g->item(2, colTemp)->setText("1200.4"); },
                  "Значение температуры №3 меньше значение температуры №2", 0},
        ApplyCase{"CommaDecimal",
                  [](QTableWidget* g) { g->item(1, colTemp)->setText("1500,25"); g->item(2, colTemp)->setText("1500.25");
                                        // "1500,25" followed by "1500.25" is accepted, so the
                                        // comma and the point read as the same number.
                                        for (int r = 3; r < 12; ++r) g->item(r, colTemp)->setText(QString::number(1600 + r)); },
                  "", 12},
        ApplyCase{"TwoCommasAreNamedNotTakenForTheEnd", [](QTableWidget* g) { g->item(10, colTemp)->setText("1,200,5"); },
                  "Строка №11, столбец \"T°C\": \"1.200,5\" - не является числовым выражением", 0, MsgIcon::Error},
        ApplyCase{"ALoneMinusInTheSecondCode", [](QTableWidget* g) { g->item(4, colCode2)->setText("-"); },
                  "Строка №5, столбец \"Код (1,55 мкм)\": \"-\" - не является числовым выражением", 0, MsgIcon::Error},
        ApplyCase{"AnEmptyRowEndsTheTableBeforeABadCell",
                  [](QTableWidget* g) { g->item(10, colTemp)->setText(""); g->item(11, colCode)->setText("1-2"); },
                  "", 10},
        ApplyCase{"CodeAtMaximum", [](QTableWidget* g) { g->item(11, colCode)->setText("8388.607"); }, "", 12},
        ApplyCase{"CodeAboveMaximum", [](QTableWidget* g) { g->item(11, colCode)->setText("8388.608"); },
                  "Код №12 больше максимально допустимого кода", 0},
        ApplyCase{"CodeBelowMinimum", [](QTableWidget* g) { g->item(0, colCode)->setText("-8388.608"); },
                  "Код №1 меньше минимально допустимого кода", 0},
        ApplyCase{"TemperatureAtTempMinLess600", [](QTableWidget* g) { g->item(0, colTemp)->setText("100"); }, "", 12},
        ApplyCase{"TemperatureBelowTempMinLess600", [](QTableWidget* g) { g->item(0, colTemp)->setText("99.5"); },
                  "Значение температуры №1 меньше минимально допустимой температуры", 0},
        ApplyCase{"SecondCodeOrder", [](QTableWidget* g) { g->item(5, colCode2)->setText("1"); },
                  "Значение кода 2 №6 меньше значения кода 2 №5", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The comma replacement is written back into the cells Apply reads.
TEST_F(AprocTable, ApplyShowsTheCommaItReplaced)
{
    Connect("Piro21");
    const auto form = OpenTable();
    QTableWidget* grid = form->StringGrid[0];
    grid->item(0, colTemp)->setText("400,0");
    grid->item(20, colCode)->setText("1,5,5");
    form->AplayBtnClick();
    // "400,0" is shown as "400.0" after Apply.
    EXPECT_EQ(Cell(grid, 1, colTemp), "400.0");
    // Only the first comma is replaced, so "1,5,5" becomes "1.5,5".
    EXPECT_EQ(Cell(grid, 21, colCode), "1.5,5");
}

// Both refused writes are still sent, after which the connection is dropped once, the instrument
// is detached, the write for 89 never goes out, and the measurement is not restarted.
TEST_F(AprocTable, AWriteFailureThatEndsTheConnectionStopsTheWrites)
{
    Connect("Piro32");
    IsMeasuring = true;
    const auto form = OpenTable();
    pyrosim::Faults faults;
    faults.refused = {68, 69};
    sim->SetFaults(faults);
    sim->ClearLog();
    reattached = 0;
    form->AplayBtnClick();
    const QStringList log = sim->Log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith("68 "));
    EXPECT_TRUE(log[1].startsWith("69 "));
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(Pirometr(), nullptr);
    EXPECT_EQ(reattached, 0);
    EXPECT_EQ(messages.Texts().size(), 2);
    // Even after the failure the dialog closes as accepted, once both messages have been shown.
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// Keys are sent straight to the cell editor, so the check runs on every character, and the ratio
// of the row is recomputed as the code changes.
TEST_F(AprocTable, TypedCharactersAreCheckedAsTheyAreTyped)
{
    Connect("Piro32");
    const auto form = OpenTable();
    form->show();
    QTableWidget* grid = form->StringGrid[0];
    grid->setCurrentCell(2, colCode);
    grid->editItem(grid->item(2, colCode));
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    for (const QString key : {"2", "1", "0", "0", ".", "5"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(editor->text(), "2100.5");
    // The ratio follows the code being typed.
    EXPECT_EQ(Cell(grid, 3, colRatio), AprocRatioText(2100.5, Cell(grid, 3, colCode2).toDouble()));

    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(editor, &letter);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "2100.5a - не является числовым выражением");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    // A character that makes the text non-numeric names the whole text in an error box, then
    // empties both the editor and the row's ratio.
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(Cell(grid, 3, colRatio), "");
    // A comma is read as the decimal point here too.
    for (const QString key : {"2", "1", "0", "0", ",", "5"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(Cell(grid, 3, colRatio), AprocRatioText(2100.5, Cell(grid, 3, colCode2).toDouble()));

    // "-" and "." alone are accepted because a number can start with them; "1 2" is refused and
    // the cell stays empty.
    EXPECT_TRUE(form->StringGrid1SetEditText(grid, 4, colTemp, "-"));
    EXPECT_TRUE(form->StringGrid1SetEditText(grid, 4, colTemp, "."));
    EXPECT_FALSE(form->StringGrid1SetEditText(grid, 4, colTemp, "1 2"));
    EXPECT_EQ(Cell(grid, 4, colTemp), "");
}

// Dragging a row header moves the row's values, while the number column is renumbered and the
// header returns to its own order.
TEST_F(AprocTable, ADraggedRowMovesWithItsValuesAndTheNumbersStay)
{
    Connect("Piro21");
    const auto form = OpenTable();
    QTableWidget* grid = form->StringGrid[3];
    for (int r = 1; r <= 4; ++r)
        grid->item(r - 1, colTemp)->setText(QString::number(r * 100));
    // Row 1 (100) is dropped after row 3, so the values read 200, 300, 100.
    grid->verticalHeader()->moveSection(0, 2);
    EXPECT_EQ(Cell(grid, 1, colTemp), "200");
    EXPECT_EQ(Cell(grid, 2, colTemp), "300");
    EXPECT_EQ(Cell(grid, 3, colTemp), "100");
    for (int r = 1; r <= 40; ++r)
        EXPECT_EQ(Cell(grid, r, colNumber), QString::number(r));
    EXPECT_EQ(grid->verticalHeader()->visualIndex(0), 0);
}

// Saving writes the active grid to an ini file, creating the archive folder the dialog opens in;
// loading fills the active page and writes nothing to the instrument until Apply.
TEST_F(AprocTable, SavesTheActiveGridAndLoadsItBackOnAnotherPage)
{
    Connect("Piro32");
    const auto form = OpenTable();
    sim->ClearLog();
    form->StringGrid[0]->item(0, colCode)->setText("500,5");
    const QString name = exe.File("Arhiv/Aproc/table");
    messages.files = {name};
    form->SaveButtonClick();
    ASSERT_GE(messages.shown.size(), 1u);
    const ShownMessage& dialog = messages.shown[0];
    EXPECT_EQ(dialog.kind, ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialog.filter, "Файл с таблицей аппроксимации (*.ini)|*.ini|Все файлы|*.*");
    EXPECT_EQ(dialog.initialDir, exe.File("Arhiv/Aproc"));
    EXPECT_TRUE(dialog.fileName.endsWith(".ini"));
    EXPECT_TRUE(QFileInfo(exe.File("Arhiv/Aproc")).isDir());
    // Saving replaces the comma in the grid too, and the file stores the value multiplied by 1000:
    // "500,5" becomes Code1=500500.
    EXPECT_EQ(Cell(form->StringGrid[0], 1, colCode), "500.5");

    const QByteArray bytes = exe.ReadFile("Arhiv/Aproc/table.ini");
    EXPECT_TRUE(bytes.startsWith("[Temp]\r\nTemp1=700000\r\n")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.contains("Code1=500500\r\n"));
    EXPECT_TRUE(bytes.contains("Code216="));
    // The file ends with the row count, 16 here, matching the instrument's count.
    EXPECT_TRUE(bytes.endsWith("[Main]\r\nRecordCount=16\r\n"));

    messages.shown.clear();
    messages.files = {exe.File("Arhiv/Aproc/table.ini")};
    form->Tab1->setCurrentIndex(2);
    form->LoadButtonClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::OpenFile);
    EXPECT_EQ(messages.shown[0].title, "Загрузка таблицы апроксимации");
    QTableWidget* loaded = form->StringGrid[2];
    const pyrosim::InstrumentState s = sim->State();
    EXPECT_EQ(Cell(loaded, 1, colCode), "500.5");
    for (int i = 2; i <= 16; ++i) {
        const std::size_t k = std::size_t(i - 1);
        EXPECT_EQ(Cell(loaded, i, colTemp), AprocValueText(s.aprocTemp[k], 10));
        EXPECT_EQ(Cell(loaded, i, colCode), AprocValueText(s.aprocCode[k], 10));
        EXPECT_EQ(Cell(loaded, i, colCode2), AprocValueText(s.aprocCode2[k], 10));
        EXPECT_EQ(Cell(loaded, i, colRatio), AprocRatioText(s.aprocCode[k], s.aprocCode2[k]));
    }
    EXPECT_EQ(Cell(loaded, 17, colTemp), "");
    // On a loaded page the number column runs only as far as the loaded rows, unlike the
    // instrument's page, which numbers all 40.
    EXPECT_EQ(Cell(loaded, 17, colNumber), "");
    EXPECT_TRUE(sim->Log().isEmpty());  // files never reach the instrument

    // Applied from the loaded page, the instrument gets back its own table
    // with the one code changed.
    form->AplayBtnClick();
    const pyrosim::InstrumentState after = sim->State();
    EXPECT_EQ(after.aprocTemp, s.aprocTemp);
    EXPECT_EQ(after.aprocCode2, s.aprocCode2);
    EXPECT_EQ(after.aprocCode[0], 500500);
    EXPECT_EQ(std::vector<std::int32_t>(after.aprocCode.begin() + 1, after.aprocCode.end()),
              std::vector<std::int32_t>(s.aprocCode.begin() + 1, s.aprocCode.end()));
}

// The chosen "old.txt" is saved as "old.ini" under the first filter, so the overwrite question is
// about old.ini, and Cancel leaves it untouched.
TEST_F(AprocTable, SavingAsksBeforeOverwritingAndFollowsTheChosenFilter)
{
    Connect("Piro21");
    const auto form = OpenTable();
    exe.WriteFile("Arhiv/Aproc/old.ini", "keep");

    messages.files = {exe.File("Arhiv/Aproc/old.txt")};
    messages.answers = {MsgResult::Cancel};
    form->SaveButtonClick();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, "Файл с данным именем уже существует.\r\nПерезаписать?");
    EXPECT_EQ(messages.shown[1].caption, "Внимание");
    EXPECT_EQ(messages.shown[1].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(exe.ReadFile("Arhiv/Aproc/old.ini"), "keep");

    messages.shown.clear();
    messages.files = {exe.File("Arhiv/Aproc/other.txt")};
    // With the second filter chosen the name is kept as typed, the file does not exist yet, and
    // only the save dialog is shown.
    messages.filterIndexes = {2};
    form->SaveButtonClick();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(exe.ReadFile("Arhiv/Aproc/other.txt").endsWith("RecordCount=15\r\n"));
}

// An empty temperature in row 13 ends the saved table at 12 rows; a cell that is not a number
// stops the save before any file is created.
TEST_F(AprocTable, SavingStopsAtTheFirstEmptyTemperatureAndRefusesABadCell)
{
    Connect("Piro21");
    const auto form = OpenTable();
    QTableWidget* grid = form->StringGrid[0];
    grid->item(12, colTemp)->setText("");
    messages.files = {exe.File("t12.ini")};
    form->SaveButtonClick();
    EXPECT_TRUE(exe.ReadFile("t12.ini").endsWith("[Main]\r\nRecordCount=12\r\n"));

    grid->item(3, colCode)->setText("-");
    messages.shown.clear();
    messages.files = {exe.File("bad.ini")};
    form->SaveButtonClick();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, "Строка №4, столбец \"Код\": \"-\" - не является числовым выражением");
    EXPECT_FALSE(QFileInfo::exists(exe.File("bad.ini")));
}

// Without [Main] there is no count, so a single row is read even though the file holds two
// temperatures, and the warning says so.
TEST_F(AprocTable, LoadingAFileWithoutMainFillsOneRow)
{
    Connect("Piro21");
    const auto form = OpenTable();
    exe.WriteFile("one.ini", "[Temp]\r\nTemp1=650000\r\nTemp2=700000\r\n[Code]\r\nCode1=1234567\r\n");
    messages.files = {exe.File("one.ini")};
    form->Tab1->setCurrentIndex(1);
    form->LoadButtonClick();
    QTableWidget* grid = form->StringGrid[1];
    EXPECT_EQ(Cell(grid, 1, colNumber), "1");
    EXPECT_EQ(Cell(grid, 1, colTemp), "650");
    // Loaded values keep all their digits, not a rounded form.
    EXPECT_EQ(Cell(grid, 1, colCode), "1234.567");  // every digit, so that Apply writes what the file holds
    EXPECT_EQ(Cell(grid, 2, colTemp), "");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, "Файл " + exe.File("one.ini") +
                                          " загружен не полностью. Не загружено (эти ячейки пусты):\r\n"
                                          "RecordCount: нет в файле, читается одна строка");
}

// The instrument's 15 rows in a file, damaged as `damage` says, loaded into
// page 2 and applied from there.
struct DamagedFile {
    const char* name;
    std::function<void(QByteArray&)> damage;
    QStringList unread;
    std::vector<std::pair<int, int>> emptyCells;  // row, column
    int written;  // rows the instrument gets; 0: refused
};

void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

class AprocDamagedFile : public AprocForms, public ::testing::WithParamInterface<DamagedFile> {};

// The file is built from the instrument's 15 rows with every code raised by one, so a written code
// shows whether it came from the file.
TEST_P(AprocDamagedFile, LoadsWhatIsGoodListsTheRestAndNothingUnseenIsApplied)
{
    const DamagedFile& c = GetParam();
    Connect("Piro21");
    const pyrosim::InstrumentState s = sim->State();
    QByteArray text = "[Temp]\r\n";
    for (std::size_t i = 0; i < 15; ++i)
        text += "Temp" + QByteArray::number(qulonglong(i + 1)) + '=' + QByteArray::number(s.aprocTemp[i]) + "\r\n";
    text += "[Code]\r\n";
    for (std::size_t i = 0; i < 15; ++i)  // every code one higher than the instrument's
        text += "Code" + QByteArray::number(qulonglong(i + 1)) + '=' + QByteArray::number(s.aprocCode[i] + 1) + "\r\n";
    text += "[Main]\r\nRecordCount=15\r\n";
    c.damage(text);
    exe.WriteFile("Arhiv/Aproc/damaged.ini", text);

    const auto form = OpenTable();
    form->Tab1->setCurrentIndex(1);
    messages.files = {exe.File("Arhiv/Aproc/damaged.ini")};
    form->LoadButton->click();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Warning);
    // The warning's first line names the file, so only the lines after it are compared with the
    // unread list.
    EXPECT_EQ(messages.shown[1].text.split("\r\n").mid(1), c.unread);
    QTableWidget* grid = form->StringGrid[1];
    for (const auto& [row, column] : c.emptyCells)
        EXPECT_EQ(Cell(grid, row, column), "") << row << ' ' << column;
    EXPECT_EQ(Cell(grid, 1, colCode), AprocValueText(s.aprocCode[0] + 1, 10));

    sim->ClearLog();
    messages.shown.clear();
    form->AplayBtn->click();
    // An empty cell ends the table at that row, so a damaged temperature in row 3 leaves two rows,
    // and Apply refuses them as too few.
    if (c.written == 0) {
        EXPECT_EQ(messages.Texts(), QStringList{kTooFew});
        EXPECT_TRUE(sim->Log().isEmpty());
        return;
    }
    std::vector<std::int32_t> codes, temps;
    for (std::size_t i = 0; i < std::size_t(c.written); ++i) {
        codes.push_back(s.aprocCode[i] + 1);
        temps.push_back(s.aprocTemp[i]);
    }
    EXPECT_EQ(sim->Log(), (QStringList{WriteLine(68, codes), WriteLine(69, temps)}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AprocDamagedFile,
    ::testing::Values(
        DamagedFile{"DamagedCells",
                    [](QByteArray& t) {
                        // Each replace only works if the instrument's value appears exactly as
                        // written here.
                        t.replace("Code7=" + QByteArray::number(2331759), "Code7=abc");
                        t.replace("Temp3=600000", "Temp3=NaN");
                        t.replace("Temp9=1200000", "Temp9=1e400");
                        t.replace("Code12=" + QByteArray::number(5557712), "Code12=");
                    },
                    {"Temp3=NaN", "Temp9=1e400", "Code7=abc", "Code12="},
                    {{3, colTemp}, {9, colTemp}, {7, colCode}, {12, colCode}},
                    0},
        DamagedFile{"ACountBeyondTheRows",
                    [](QByteArray& t) {
                        // Rows 13 to 15 are cut from both sections while RecordCount stays 15, so
                        // rows 13 to 15 stay empty and the first 12 are written.
                        t = t.left(t.indexOf("Temp13=")) + t.mid(t.indexOf("[Code]"));
                        t = t.left(t.indexOf("Code13=")) + t.mid(t.indexOf("[Main]"));
                    },
                    {"RecordCount=15, а строк в файле: 12"},
                    {{13, colTemp}, {13, colCode}, {15, colTemp}, {15, colCode}},
                    12}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
