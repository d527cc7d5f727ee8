// The exporter of the graph's lines: the layout of the columns, the pages of
// 32000 points, the time texts, the refusal of a sheet too narrow, and the
// written file as xlrd reads it.
#include "export/ExcelLinesExporter.h"
#include "graph/GraphPlot.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "support/TempExeDir.h"
#include "support/XlsReader.h"

#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// One second as a fraction of a day, the unit of the date-time values given to the lines.
constexpr double kSec = 1.0 / 86400.0;

// One cell record of a written image.
struct Cell {
    // Record type: 0x0004 for a text cell, 0x0003 for a number cell; Value is set only for
    // numbers.
    int Type;
    int Row;      // 1-based
    int Column;   // 1-based
    QByteArray Text;
    double Value = 0;
};

// The cell records between DIMENSIONS and EOF; the frame around them must
// be the one every file has.
std::vector<Cell> CellsOf(const QByteArray& image)
{
    std::vector<Cell> cells;
    int pos = 0;
    int records = 0;
    bool ended = false;
    // Each record is a little-endian 16-bit type and a 16-bit body length, followed by the body;
    // pos always advances to the next header.
    while (pos + 4 <= image.size()) {
        const int type = qFromLittleEndian<quint16>(image.constData() + pos);
        const int length = qFromLittleEndian<quint16>(image.constData() + pos + 2);
        const char* data = image.constData() + pos + 4;
        EXPECT_LE(pos + 4 + length, image.size());
        // The first record must be the file's opening record, the second DIMENSIONS, and any
        // 0x000A record is EOF; every record in between is a cell.
        if (records == 0)
            EXPECT_EQ(type, 0x0809);
        else if (records == 1)
            EXPECT_EQ(type, 0x0200);
        else if (type == 0x000A)
            ended = true;
        else {
            // Row and column are stored 0-based in the first four body bytes, hence the +1; the
            // three attribute bytes after them must match the same fixed pattern in every cell.
            Cell cell{type, qFromLittleEndian<quint16>(data) + 1, qFromLittleEndian<quint16>(data + 2) + 1, {}};
            EXPECT_EQ(QByteArray(data + 4, 3), QByteArray("\x40\0\0", 3));
            // A text cell keeps its length in byte 7 and its characters from byte 8; a number
            // keeps an 8-byte double from byte 7.
            if (type == 0x0004)
                cell.Text = QByteArray(data + 8, static_cast<unsigned char>(data[7]));
            else if (type == 0x0003)
                std::memcpy(&cell.Value, data + 7, 8);
            else
                ADD_FAILURE() << "record type " << type;
            cells.push_back(cell);
        }
        ++records;
        pos += 4 + length;
        // Once EOF has been seen, nothing may follow it.
        EXPECT_TRUE(!ended || pos == image.size()) << "records after EOF";
    }
    EXPECT_TRUE(ended);
    return cells;
}

// Four lines named Line1 to Line4 on one plot; Export runs BeginFile and WriteLines, then records
// the next free column and the final file name.
class ExcelLinesExporterTest : public ::testing::Test {
protected:
    ExcelLinesExporterTest()
    {
        for (int ch = 1; ch <= 4; ++ch)
            lines.push_back(plot.AddLine(QStringLiteral("Line%1").arg(ch)));
    }

    std::vector<const TGraphLine*> Lines() const { return {lines.begin(), lines.end()}; }

    // n points one second apart from 10:00:00, values ch*1000 + i.
    void Fill(int ch, int n)
    {
        QVector<double> x(n);
        QVector<double> y(n);
        for (int i = 0; i < n; ++i) {
            // Day 45000 at 10:00 plus i seconds; for example, i = 32000 gives 10:00:00 + 32000 s =
            // 18:53:20.
            x[i] = 45000 + 10.0 / 24 + i * kSec;
            y[i] = ch * 1000 + i;
        }
        lines[ch - 1]->AddPoints(x, y);
    }

    // Exports into the temporary folder and returns the exporter's image.
    QByteArray Export(const QString& name = QStringLiteral("out.xls"))
    {
        TExcelLinesExporter exporter(Lines());
        exporter.BeginFile(dir.File("Arhiv/" + name));
        exporter.WriteLines();
        column = exporter.Column();
        fileName = exporter.FileName();
        return exporter.Excel().Image();
    }

    TGraphPlot plot;
    std::vector<TGraphLine*> lines;
    TempExeDir dir;
    int column = 0;
    QString fileName;
};

} // namespace

TEST_F(ExcelLinesExporterTest, OnlyLinesTwoAndFourTakeColumnsOneToFourAsXlrdReadsThem)
{
    lines[1]->AddXY(45000 + 0.5, 12.5);
    lines[1]->AddXY(45000 + 0.5 + kSec, -3);
    lines[3]->AddXY(45001 + 0.75, 400.125);

    const QByteArray image = Export();

    // Two lines of two columns each fill columns 1 to 4, so the next free column is 5.
    EXPECT_EQ(column, 5);
    // The bytes on disk must equal the exporter's in-memory image.
    EXPECT_EQ(dir.ReadFile("Arhiv/out.xls"), image);
    const auto cells = ReadXlsCells(dir.File("Arhiv/out.xls"));
    const std::map<std::pair<int, int>, QString> texts = {
        {{1, 1}, "Time2"}, {{1, 2}, "Value2"}, {{1, 3}, "Time4"}, {{1, 4}, "Value4"},
        {{2, 1}, "12:00:00"}, {{3, 1}, "12:00:01"}, {{2, 3}, "18:00:00"},
    };
    const std::map<std::pair<int, int>, double> numbers = {{{2, 2}, 12.5}, {{3, 2}, -3}, {{2, 4}, 400.125}};
    EXPECT_EQ(cells.size(), texts.size() + numbers.size());
    for (const auto& [at, text] : texts) {
        ASSERT_TRUE(cells.count(at)) << at.first << "," << at.second;
        EXPECT_FALSE(cells.at(at).Number);
        EXPECT_EQ(cells.at(at).Text, text);
    }
    for (const auto& [at, value] : numbers) {
        ASSERT_TRUE(cells.count(at)) << at.first << "," << at.second;
        EXPECT_TRUE(cells.at(at).Number);
        EXPECT_EQ(cells.at(at).Value, value);
    }

    // The cells follow each other in the order the lines and points come.
    std::vector<std::tuple<int, int, int>> order;
    for (const Cell& c : CellsOf(image))
        order.emplace_back(c.Type, c.Row, c.Column);
    EXPECT_EQ(order, (std::vector<std::tuple<int, int, int>>{
                         {4, 1, 1}, {4, 1, 2}, {4, 2, 1}, {3, 2, 2}, {4, 3, 1}, {3, 3, 2},
                         {4, 1, 3}, {4, 1, 4}, {4, 2, 3}, {3, 2, 4}}));
}

// With 32001 points, the 32001st point starts a second page in columns 3 and 4 at row 2 with no
// title, so Line3 moves from column 3 to column 5.
TEST_F(ExcelLinesExporterTest, APageHolds32000PointsAndTheNextLineStartsAfterTheLastPage)
{
    struct Case {
        int points;
        int nextLineColumn;
    };
    for (const Case c : {Case{32000, 3}, Case{32001, 5}}) {
        SCOPED_TRACE(c.points);
        for (TGraphLine* line : lines)
            line->Clear();
        Fill(1, c.points);
        Fill(3, 2);

        const std::vector<Cell> cells = CellsOf(Export());

        EXPECT_EQ(column, c.nextLineColumn + 2);
        std::map<std::pair<int, int>, const Cell*> at;
        for (const Cell& cell : cells)
            at[{cell.Row, cell.Column}] = &cell;
        // Two titles and two cells per point for Line1, then two titles and two points of two
        // cells each for Line3.
        EXPECT_EQ(cells.size(), 2u + 2u * c.points + 2u + 4u);
        EXPECT_EQ(at.at({1, 1})->Text, "Time1");
        EXPECT_EQ(at.at({1, 2})->Text, "Value1");
        // The 32000th point, value 1000 + 31999, sits on row 32001 below the title, and row 32002
        // stays empty.
        EXPECT_EQ(at.at({32001, 2})->Value, 1000 + 31999);
        EXPECT_EQ(at.count({32002, 1}), 0u);
        if (c.points == 32001) {
            EXPECT_EQ(at.count({1, 3}), 0u) << "no title above the second page";
            EXPECT_EQ(at.at({2, 3})->Text, "18:53:20") << "10:00:00 + 32000 s";
            EXPECT_EQ(at.at({2, 4})->Value, 1000 + 32000);
            EXPECT_EQ(at.count({3, 3}), 0u);
        }
        EXPECT_EQ(at.at({1, c.nextLineColumn})->Text, "Time3");
        EXPECT_EQ(at.at({1, c.nextLineColumn + 1})->Text, "Value3");
        EXPECT_EQ(at.at({3, c.nextLineColumn + 1})->Value, 3001);
    }
}

// Two moments exactly one day apart must give the same text, because the date is dropped.
TEST_F(ExcelLinesExporterTest, TheSameTimeOfDayOnTwoDaysGivesTheSameText)
{
    const QDateTime first(QDate(2026, 12, 11), QTime(23, 59, 58));
    const QDateTime second(QDate(2026, 12, 12), QTime(23, 59, 58));
    lines[0]->AddXY(QDateTimeToDateTime(first), 1);
    lines[0]->AddXY(QDateTimeToDateTime(second), 2);

    const std::vector<Cell> cells = CellsOf(Export());

    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[2].Text, "23:59:58");
    EXPECT_EQ(cells[4].Text, "23:59:58");
    // Hours, minutes and seconds are each padded to two digits.
    EXPECT_EQ(ExportTimeText(QTimeToDateTime(QTime(7, 5, 9))), "07:05:09");
}

// With no points, the sheet is empty and the column stays 1, yet the file is still created, with
// its extension replaced by .XLS.
TEST_F(ExcelLinesExporterTest, NoPointsGivesAnEmptySheetAndTheNameRuleOfTheWriter)
{
    const QByteArray image = Export(QStringLiteral("empty.txt"));
    EXPECT_TRUE(CellsOf(image).empty());
    EXPECT_EQ(column, 1);
    EXPECT_EQ(fileName, dir.File("Arhiv/empty.XLS"));
    EXPECT_TRUE(QFileInfo::exists(dir.File("Arhiv/empty.XLS")));
}

// Two columns for each started page of 32000 points per line: for example, 32000*128 points make
// 128 pages and 256 columns, one more point makes 258, and {0, 32000, 0, 32001} gives 1 + 2 pages,
// so 6 columns.
TEST(ExportColumns, TwoColumnsPerPageOfEachLineWithPoints)
{
    const std::pair<std::vector<int>, long long> cases[] = {
        {{0, 0, 0, 0}, 0},         {{1, 0, 0, 0}, 2},           {{0, 32000, 0, 32001}, 6},
        {{32000 * 128, 0, 0, 0}, 256}, {{32000 * 128 + 1, 0, 0, 0}, 258}, {{32000 * 32, 32000 * 32, 32000 * 32, 32000 * 32}, 256},
    };
    for (const auto& [counts, columns] : cases)
        EXPECT_EQ(ExportColumns(counts), columns) << ::testing::PrintToString(counts);
}

// 32000*128 + 1 points need 258 columns, more than the 256 a sheet holds; the refusal names both
// numbers, comes before any message processing, and leaves no file behind.
TEST_F(ExcelLinesExporterTest, LinesWiderThanTheSheetAreRefusedBeforeAnythingIsWritten)
{
    Fill(2, 32000 * 128 + 1);
    TExcelLinesExporter exporter(Lines());
    int processed = 0;
    exporter.SetProcessMessages([&processed] { ++processed; });
    exporter.BeginFile(dir.File("Arhiv/wide.xls"));
    try {
        exporter.WriteLines();
        FAIL() << "a sheet of 258 columns was written";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("258"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("256"))) << e.Message().toStdString();
    }
    EXPECT_EQ(processed, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.File("Arhiv/wide.xls")));
}

TEST_F(ExcelLinesExporterTest, MessagesAreProcessedBetweenPointsAndTheFileHoldsTheGraphOfTheStart)
{
    Fill(1, 5);
    Fill(2, 3);
    TExcelLinesExporter exporter(Lines());
    int processed = 0;
    // What a clearing of the results in the middle of the export would do.
    exporter.SetProcessMessages([&] {
        if (++processed == 2)
            for (TGraphLine* line : lines)
                line->Clear();
    });
    exporter.BeginFile(dir.File("Arhiv/out.xls"));
    exporter.WriteLines();

    EXPECT_EQ(processed, 8);
    const auto cells = ReadXlsCells(dir.File("Arhiv/out.xls"));
    // All points present at the start are still written: Line1's fifth value 1004 on row 6 and
    // Line2's third value 2002 on row 4.
    EXPECT_EQ(cells.size(), 2u + 2 * 5 + 2 + 2 * 3);
    EXPECT_EQ(cells.at({6, 2}).Value, 1004);
    EXPECT_EQ(cells.at({4, 4}).Value, 2002);
}
