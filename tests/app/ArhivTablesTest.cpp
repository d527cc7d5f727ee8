// The archive browser's figures of a file and its tables of the day's
// files, and the main window's CSV and .xlsx export of the graph's lines,
// on the windows the program creates at start-up; the tables read back by
// Python's csv module and python3-openpyxl.
#include "FileCommandsFixture.h"

#include "app/ArhivForm.h"
#include "app/FileStatsForm.h"
#include "core/PeriodStatsText.h"
#include "core/RecordingStats.h"
#include "graph/PeriodStatsTable.h"
#include "support/ArhFiles.h"
#include "support/TableReader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// One second as a fraction of a day, the unit the archive's times are written in: 0.5 is noon and
// 13.0 / 24 is 13:00, so 0.5 + i * kSec gives the rows from 12:00:00 to 12:00:59 that the tables
// below expect.
constexpr double kSec = 1.0 / 86400.0;

// Dereferences every cell's item, so each column of the row must have one; the tests compare
// slices of the list to keep the expectations short.
QStringList TableRow(const TPeriodStatsTable* table, int row)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << table->item(row, c)->text();
    return cells;
}

} // namespace

// Each test starts with a fixed clock, an upper alarm limit for channel 1 and two recordings in
// the clock's day folder 09.12.25.
class ArhivTablesTest : public FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        // The browser lists the day of this clock when it is created, which is why the tests find
        // the two recordings without choosing a day.
        SetClock([] { return QDateTime(QDate(2025, 12, 9), QTime(14, 5, 0)); });
        // Only channel 1 gets a limit, an upper one of 1010; limits that are not set show as "нет
        // предела" in the figures table.
        dir.WriteFile("ini/ProgSet.ini", "[Alarms]\r\nCh1High=1010\r\n");
        // Two recordings of the day: one a second for a minute from noon.
        std::vector<TArhLine> points;
        for (int i = 0; i < 60; ++i) {
            // i % 20 runs 1000..1019 three times in the minute, while channel 2 stays at 4.25 at
            // the same instants.
            points.push_back({1, 0.5 + i * kSec, 1000.0 + i % 20});
            points.push_back({2, 0.5 + i * kSec, 4.25});
        }
        WriteRecordedArh(Day("12.00.00.prv"), Mode(), points);
        // A single point at 13:00 makes a second file, so the day exports have two tables to
        // write.
        WriteRecordedArh(Day("13.00.00.prv"), Mode(), {{1, 13.0 / 24, 1500}});
    }

    // Tables head each channel's column "name (unit)", for example "Температура (T°C)".
    static TGraphMode Mode() { return ArhMode("Режим", {"Температура", "Ток"}, {"T°C", "мА"}); }
    QString Day(const QString& name) const { return ArhivDir + "/09.12.25/" + name; }
    // Parented to the main window; the unique_ptr deletes the browser when the test ends.
    std::unique_ptr<TArhivForm> Browser() { return std::make_unique<TArhivForm>(&Main()); }

    // Finds the export menu's action by its object name. ASSERT_NE in a void helper returns only
    // from the helper, so a missing action fails the test but the caller goes on.
    static void Trigger(TArhivForm& browser, const char* action)
    {
        QAction* a = browser.ExportButton()->menu()->findChild<QAction*>(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
};

TEST_F(ArhivTablesTest, TheFiguresOfTheSelectedFileShowForEveryChannel)
{
    const auto browser = Browser();
    // Files are listed by name, so index 0 is 12.00.00.prv here.
    browser->ComboBox1()->setCurrentIndex(0);
    browser->StatsButton()->click();
    TFileStatsForm* form = browser->StatsForm();
    // If no form appears, the messages the responder recorded are printed to show why.
    ASSERT_NE(form, nullptr) << responder.Texts().join('\n').toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Статистика файла");
    EXPECT_EQ(form->findChild<QLabel*>("HeadingLabel")->text(), "Файл " + Day("12.00.00.prv"));

    const TPeriodStatsTable* table = form->StatsTable();
    ASSERT_EQ(table->rowCount(), 2);
    // 1000..1019 three times, a point a second from noon. Above 1010: the
    // nine seconds from each 1010 to its 1019, and 9/19 s of each fall from
    // 1019 to the next 1000 (twice).
    const QStringList line1 = TableRow(table, 0);
    // The figures of 1000..1019: mean (1000 + 1019) / 2 = 1009.5, population deviation sqrt((20² −
    // 1) / 12) ≈ 5.766, and the maximum is dated at its first time, 12:00:19.
    EXPECT_EQ(line1.mid(0, 8), QStringList({"Температура (T°C)", "60", "1000.000", "09.12.25 12:00:00.000", "1019.000",
                                            "09.12.25 12:00:19.000", "1009.500", "5.766"}));
    // 3 × 9 s + 2 × 9/19 s ≈ 27.95 s above the limit, shown to a tenth as 27.9.
    EXPECT_EQ(line1[8], "0:00:27.9");
    EXPECT_EQ(line1[9], "нет предела");
    EXPECT_EQ(TableRow(table, 1).mid(0, 3), QStringList({"Ток (мА)", "60", "4.250"}));
    EXPECT_EQ(TableRow(table, 1)[8], "нет предела");

    // The copied text must equal what PeriodStatsText builds from the file's own statistics with
    // the limits read from the program's ini folder.
    form->findChild<QPushButton*>("btnCopyStats")->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              PeriodStatsText("Файл " + Day("12.00.00.prv"), RecordingStats(Day("12.00.00.prv"), ReadAlarmLimits(ExeDir))));
}

TEST_F(ArhivTablesTest, AFileWhoseFiguresCannotBeReadIsNamed)
{
    // The broken file sorts before 12.00.00.prv, so index 0 now selects it. Its fifth line holds a
    // value with a comma, which the reader rejects.
    dir.WriteFile(QDir(dir.Path()).relativeFilePath(Day("11.00.00.prv")), "T\r\n1\r\nA\r\nB\r\n    1  0.5  1,5\r\n");
    const auto browser = Browser();
    browser->ComboBox1()->setCurrentIndex(0);
    browser->StatsButton()->click();
    // No statistics window is made; one error names the file and the failing line.
    EXPECT_EQ(browser->StatsForm(), nullptr);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].type, DlgType::Error);
    EXPECT_EQ(responder.shown[0].text,
              "Файл " + Day("11.00.00.prv") + " не является файлом архива или повреждён: строка 5 - ожидалось число.");
}

TEST_F(ArhivTablesTest, TheSelectedFileBecomesATableWhereTheUserSays)
{
    const auto browser = Browser();
    browser->ComboBox1()->setCurrentIndex(0);
    // The save dialog answers with this path; the export adds ".csv" to it, as the file read below
    // shows.
    responder.files.push_back(dir.File("tables/noon"));
    // The export does not create the folder, so the test makes it first.
    QDir().mkpath(dir.File("tables"));
    Trigger(*browser, "actExportFileCsv");

    const ShownMessage dialog = FirstOfKind(ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialog.filter, "*.csv|*.csv|Все файлы|*.*");
    // The dialog opens in the selected file's day folder, offering the recording's name with the
    // new extension.
    EXPECT_EQ(dialog.initialDir, ArhivDir + "/09.12.25");
    EXPECT_EQ(dialog.fileName, "12.00.00.csv");
    // Only the save dialog was shown, so the write succeeded silently.
    EXPECT_EQ(responder.shown.size(), 1u) << responder.Texts().join('\n').toStdString();
    const std::vector<TableSheet> sheets = ReadTable(dir.File("tables/noon.csv"));
    ASSERT_EQ(sheets.size(), 1u);
    // The header plus one row per point, 60 per channel. Points of the two channels at the same
    // instant stay on separate rows, with the other channel's cell empty.
    ASSERT_EQ(sheets[0].Rows.size(), 121u);
    EXPECT_EQ(RowTexts(sheets[0].Rows[0]), QStringList({"time", "Температура (T°C)", "Ток (мА)"}));
    EXPECT_EQ(RowTexts(sheets[0].Rows[1]), QStringList({"2025-12-09T12:00:00.000", "1000.00000", ""}));
    EXPECT_EQ(RowTexts(sheets[0].Rows[120]), QStringList({"2025-12-09T12:00:59.000", "", "4.25000"}));
}

TEST_F(ArhivTablesTest, AllFilesOfTheDayBecomeTablesInAFolder)
{
    const auto browser = Browser();
    responder.files.push_back(dir.File("out"));
    QDir().mkpath(dir.File("out"));
    Trigger(*browser, "actExportDayXlsx");

    // A folder prompt, then one summary message with the count of tables written.
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].kind, ShownMessage::Kind::Folder);
    EXPECT_EQ(responder.shown[1].type, DlgType::Information);
    EXPECT_EQ(responder.shown[1].text, "Записано таблиц: 2 в папку " + dir.File("out"));
    // One workbook per recording, named after its file.
    EXPECT_EQ(QDir(dir.File("out")).entryList(QDir::Files), QStringList({"12.00.00.xlsx", "13.00.00.xlsx"}));
    const std::vector<TableSheet> sheets = ReadTable(dir.File("out/13.00.00.xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].Rows.size(), 2u);
    EXPECT_EQ(sheets[0].Rows[1][0].Text, "2025-12-09T13:00:00.000");
    // The workbook stores values as numbers, read back through the cell's Number field.
    EXPECT_EQ(sheets[0].Rows[1][1].Number, 1500);
}

TEST_F(ArhivTablesTest, ADayWithAFileThatFailsNamesItAndWritesTheOthers)
{
    // A third, broken file makes the day 3 files, of which 2 convert.
    dir.WriteFile(QDir(dir.Path()).relativeFilePath(Day("11.00.00.prv")), "T\r\n1\r\nA\r\nB\r\n    1  0.5  1,5\r\n");
    const auto browser = Browser();
    responder.files.push_back(dir.File("out"));
    QDir().mkpath(dir.File("out"));
    Trigger(*browser, "actExportDayCsv");
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].type, DlgType::Error);
    // The count of written tables against the day's files comes first, then the reason for the
    // failed file. The good files are still written.
    EXPECT_EQ(responder.shown[1].text, "Записано таблиц: 2 из 3.\nФайл " + Day("11.00.00.prv") +
                                           " не является файлом архива или повреждён: строка 5 - ожидалось число.");
    EXPECT_EQ(QDir(dir.File("out")).entryList(QDir::Files), QStringList({"12.00.00.csv", "13.00.00.csv"}));
}

TEST_F(ArhivTablesTest, ADayWithoutFilesAsksNothing)
{
    const auto browser = Browser();
    // 1 December has no day folder in the archive, so the list is empty.
    browser->ListDay(QDateToDateTime(QDate(2025, 12, 1)));
    for (const char* action : {"actExportFileCsv", "actExportDayXlsx"})
        Trigger(*browser, action);
    browser->StatsButton()->click();
    // No file dialog, error or statistics window appears for an empty day.
    EXPECT_TRUE(responder.shown.empty());
}

// The graph's lines: a recording loaded from its day folder is dated by it.
TEST_F(ArhivTablesTest, TheGraphsLinesBecomeOneTableDatedByTheLoadedRecording)
{
    // The folder name 13.12.26 dates the points as 13 December 2026. The three points are
    // 10:00:00, 10:00:00.5 and 10:00:01, and the middle one belongs to channel 2.
    WriteRecordedArh(ArhivDir + "/13.12.26/10.00.00.prv", Mode(),
                     {{1, 10.0 / 24, 512.25}, {2, 10.0 / 24 + 0.5 * kSec, 4.5}, {1, 10.0 / 24 + kSec, 513}});
    Main().LoadArhToGraph(ArhivDir + "/13.12.26/10.00.00.prv");
    ASSERT_TRUE(Main().actCsvExport->isEnabled());
    ASSERT_TRUE(Main().actXlsxExport->isEnabled());
    // The same checks run once for each format, with the format's own filter, extension and number
    // text.
    for (QAction* action : {Main().actCsvExport, Main().actXlsxExport}) {
        const bool csv = action == Main().actCsvExport;
        SCOPED_TRACE(csv ? "csv" : "xlsx");
        responder.shown.clear();
        // Each round answers the save dialog with "graph", and the format's extension is added.
        responder.files.push_back(dir.File("graph"));
        action->trigger();
        const ShownMessage dialog = FirstOfKind(ShownMessage::Kind::SaveFile);
        EXPECT_EQ(dialog.filter, csv ? "*.csv|*.csv|Все файлы|*.*" : "*.xlsx|*.xlsx|Все файлы|*.*");
        // Unlike the browser's exports, the graph's dialog opens at the archive root.
        EXPECT_EQ(dialog.initialDir, ArhivDir);
        EXPECT_EQ(dialog.fileName, csv ? "10.00.00.csv" : "10.00.00.xlsx");
        EXPECT_EQ(responder.shown.size(), 1u) << responder.Texts().join('\n').toStdString();
        // The busy cursor set for the write must be removed once the export finishes.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        const std::vector<TableSheet> sheets = ReadTable(dir.File(csv ? "graph.csv" : "graph.xlsx"));
        ASSERT_EQ(sheets.size(), 1u);
        const auto& rows = sheets[0].Rows;
        // The header and one row per point, ordered by time across both channels.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(RowTexts(rows[0]), QStringList({"time", "Температура (T°C)", "Ток (мА)"}));
        EXPECT_EQ(rows[1][0].Text, "2026-12-13T10:00:00.000");
        EXPECT_EQ(rows[2][0].Text, "2026-12-13T10:00:00.500");
        EXPECT_EQ(rows[3][0].Text, "2026-12-13T10:00:01.000");
        EXPECT_EQ(rows[1][1].Text, "512.25");
        EXPECT_EQ(rows[2][1].Type, TableCell::Kind::Empty);
        EXPECT_EQ(rows[2][2].Text, "4.5");
        // CSV writes a whole value without decimals; the workbook cell reads back as the float
        // 513.0.
        EXPECT_EQ(rows[3][1].Text, csv ? "513" : "513.0");
    }
}

TEST_F(ArhivTablesTest, LivePointsKeepTheirDatesAndAFailedWriteIsShown)
{
    // A point on a live line, not loaded from a file, keeps its own date and millisecond in the
    // table.
    const double t = QDateTimeToDateTime(QDateTime(QDate(2025, 12, 9), QTime(14, 4, 59, 250)));
    Line(3).AddXY(t, 17.5);
    Main().UpdateFileActions();
    responder.files.push_back(dir.File("live.txt"));
    // With this filter index the typed name live.txt is kept as given, without ".xlsx" added. The
    // copy below depends on that.
    responder.filterIndexes.push_back(2);
    Main().actXlsxExport->trigger();
    // The name stays as chosen; the reader wants to see the workbook's own.
    ASSERT_TRUE(QFile::copy(dir.File("live.txt"), dir.File("live.xlsx")));
    const std::vector<TableSheet> sheets = ReadTable(dir.File("live.xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].Rows.size(), 2u);
    EXPECT_EQ(sheets[0].Rows[1][0].Text, "2025-12-09T14:04:59.250");
    EXPECT_EQ(sheets[0].Rows[1][1].Number, 17.5);

    // A directory named taken.csv stands where the export writes, so the write fails.
    QDir().mkpath(dir.File("taken.csv"));
    responder.shown.clear();
    responder.files.push_back(dir.File("taken"));
    Main().actCsvExport->trigger();
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].type, DlgType::Error);
    // The error names the full target path with its extension; the system's reason follows the
    // colon.
    EXPECT_TRUE(responder.shown[1].text.startsWith("Не удалось записать файл «" + dir.File("taken.csv") + "»: "))
        << responder.shown[1].text.toStdString();
}
