// The approximation table file: its bytes, its round trip and what it does
// with files that were written otherwise.
#include "calibration/AprocTableFile.h"
#include "platform/Cp1251.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

// Row i holds Temp 600000 + 50000i, Code 1000000 + 12345i and Code2 900000 + 11111i; i = 2 gives
// 700000, 1024690 and 922222, the values in the byte test.
std::vector<TAprocFileRow> Rows(int n)
{
    std::vector<TAprocFileRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({600000 + 50000 * i, 1000000 + 12345 * i, 900000 + 11111 * i});
    return rows;
}

TEST(AprocTableFile, WritesRowsInOrderAndTheCountLast)
{
    TempExeDir dir;
    const QString file = dir.File("t.ini");
    // The exact bytes: sections Temp, Code, Code2 and Main in that order, keys numbered from 1,
    // CRLF line ends and no blank lines.
    ASSERT_TRUE(SaveAprocTableFile(file, Rows(2), true));
    EXPECT_EQ(dir.ReadFile("t.ini"),
              QByteArray("[Temp]\r\nTemp1=650000\r\nTemp2=700000\r\n"
                         "[Code]\r\nCode1=1012345\r\nCode2=1024690\r\n"
                         "[Code2]\r\nCode21=911111\r\nCode22=922222\r\n"
                         "[Main]\r\nRecordCount=2\r\n"));
}

TEST(AprocTableFile, OneCodeFilesHaveNoSecondCodes)
{
    TempExeDir dir;
    ASSERT_TRUE(SaveAprocTableFile(dir.File("t.ini"), Rows(12), false));
    const QByteArray bytes = dir.ReadFile("t.ini");
    EXPECT_FALSE(bytes.contains("[Code2]"));
    // Row 12 gives 1000000 + 12345 * 12 = 1148140.
    EXPECT_TRUE(bytes.contains("Code12=1148140\r\n"));
    EXPECT_TRUE(bytes.endsWith("[Main]\r\nRecordCount=12\r\n"));
}

TEST(AprocTableFile, RoundTripsBothLayouts)
{
    for (bool two : {false, true}) {
        TempExeDir dir;
        const std::vector<TAprocFileRow> rows = Rows(40);
        ASSERT_TRUE(SaveAprocTableFile(dir.File("t.ini"), rows, two));
        // Loads with the same layout flag it was saved with; with one code, Code2 comes back
        // nullopt.
        const TAprocFileTable table = LoadAprocTableFile(dir.File("t.ini"), two);
        EXPECT_TRUE(table.Unread.isEmpty()) << table.Unread.join('|').toStdString();
        ASSERT_EQ(table.Rows.size(), 40u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(table.Rows[i].Temp, rows[i].Temp);
            EXPECT_EQ(table.Rows[i].Code, rows[i].Code);
            EXPECT_EQ(table.Rows[i].Code2, two ? std::optional<std::int32_t>(rows[i].Code2) : std::nullopt);
        }
    }
}

// Saving over an existing file keeps keys 12..15 of the 15-row table (Temp15 = 600000 + 750000,
// Code215 = 900000 + 166665), but RecordCount becomes 11, so a load reads 11 rows and lists
// nothing.
TEST(AprocTableFile, AShorterTableLeavesTheLongerOnesKeysAndCountsItsOwn)
{
    TempExeDir dir;
    const QString file = dir.File("t.ini");
    ASSERT_TRUE(SaveAprocTableFile(file, Rows(15), true));
    std::vector<TAprocFileRow> shorter = Rows(11);
    // A changed first temperature shows that the rows written do overwrite the old ones.
    shorter[0].Temp = 1;
    ASSERT_TRUE(SaveAprocTableFile(file, shorter, true));

    const QByteArray bytes = dir.ReadFile("t.ini");
    EXPECT_TRUE(bytes.contains("Temp1=1\r\n"));
    EXPECT_TRUE(bytes.contains("Temp15=1350000\r\n"));
    EXPECT_TRUE(bytes.contains("Code215=1066665\r\n"));
    EXPECT_TRUE(bytes.contains("RecordCount=11\r\n"));
    const TAprocFileTable loaded = LoadAprocTableFile(file, true);
    EXPECT_EQ(loaded.Rows.size(), 11u);
    EXPECT_TRUE(loaded.Unread.isEmpty());
}

// A row of the file as loaded: nullopt for a value that was not.
struct Loaded {
    std::optional<std::int32_t> temp, code, code2;
};

TEST(AprocTableFile, LoadsWhatIsGoodAndListsWhatIsNot)
{
    // none marks a cell the load could not read.
    const std::optional<std::int32_t> none;
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        std::vector<Loaded> rows;
        QStringList unread;
    };
    // Cells that are no int32 integer ("abc", "NaN", "1.5", out of range or empty) are listed as
    // key=value and stay nullopt, while " 7 " and "-4" are read. A count above 40 is cut to 40, a
    // negative count to 0, and a missing or non-numeric count gives one row. Missing keys and
    // sections are listed, names match regardless of case, and keys beyond the count are neither
    // read nor listed.
    const std::vector<Case> cases = {
        {"whole", "[Temp]\nTemp1=5\nTemp2=6\n[Code]\nCode1=7\nCode2=8\n[Code2]\nCode21=9\nCode22=10\n[Main]\nRecordCount=2\n",
         {{5, 7, 9}, {6, 8, 10}}, {}},
        {"damaged cells",
         "[Temp]\nTemp1=abc\nTemp2=6\nTemp3= 7 \n[Code]\nCode1=NaN\nCode2=1e400\nCode3=\n"
         "[Code2]\nCode21=1.5\nCode22=99999999999\nCode23=-4\n[Main]\nRecordCount=3\n",
         {{none, none, none}, {6, none, none}, {7, none, -4}},
         {"Temp1=abc", "Code1=NaN", "Code2=1e400", "Code3=", "Code21=1.5", "Code22=99999999999"}},
        {"a count beyond the rows held",
         "[Temp]\nTemp1=5\nTemp2=6\n[Code]\nCode1=7\n[Code2]\nCode21=9\nCode22=10\n[Main]\nRecordCount=4\n",
         {{5, 7, 9}, {6, none, 10}, {}, {}}, {"RecordCount=4, а строк в файле: 2", "Code2: нет в файле"}},
        {"keys beyond the count are not read", "[Temp]\nTemp1=5\nTemp2=x\n[Code]\nCode1=7\n[Code2]\nCode21=9\n[Main]\nRecordCount=1\n",
         {{5, 7, 9}}, {}},
        {"no Main: one row", "[Temp]\nTemp1=5\nTemp2=6\n[Code]\nCode1=7\n[Code2]\nCode21=8\n", {{5, 7, 8}},
         {"RecordCount: нет в файле, читается одна строка"}},
        {"a count above 40 is cut", "[Main]\nRecordCount=41\n[temp]\ntemp1=9\n[Code]\nCode1=1\n[Code2]\nCode21=2\n",
         [] {
             // Forty rows, of which only the first is in the file; the other 39 load with every
             // value nullopt.
             std::vector<Loaded> rows(40);
             rows[0] = {9, 1, 2};
             return rows;
         }(),
         {"RecordCount=41: читается строк: 40", "RecordCount=40, а строк в файле: 1"}},
        {"a negative count", "[Main]\nRecordCount=-3\n", {}, {"RecordCount=-3: читается строк: 0"}},
        {"a count that is no number", "[Main]\nRecordCount=x\n[Temp]\nTemp1=1\n[Code]\nCode1=2\n[Code2]\nCode21=3\n",
         {{1, 2, 3}}, {"RecordCount=x: не целое число, читается одна строка"}},
        {"a one-code file for two codes", "[Temp]\nTemp1=1\n[Code]\nCode1=2\n[Main]\nRecordCount=1\n", {{1, 2, none}},
         {"[Code2]: нет в файле"}},
        {"no file", nullptr, {{}},
         {"RecordCount: нет в файле, читается одна строка", "RecordCount=1, а строк в файле: 0", "[Temp]: нет в файле",
          "[Code]: нет в файле", "[Code2]: нет в файле"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempExeDir dir;
        // No file is written for the nullptr case, so the load sees a missing file and yields one
        // empty row.
        if (c.text)
            dir.WriteFile("t.ini", QByteArray(c.text));
        const TAprocFileTable table = LoadAprocTableFile(dir.File("t.ini"), true);
        EXPECT_EQ(table.Unread, c.unread);
        ASSERT_EQ(table.Rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(table.Rows[i].Temp, c.rows[i].temp) << i;
            EXPECT_EQ(table.Rows[i].Code, c.rows[i].code) << i;
            EXPECT_EQ(table.Rows[i].Code2, c.rows[i].code2) << i;
        }
    }
    // A one-code instrument reads no second codes and misses none.
    TempExeDir dir;
    // Loaded with the one-code flag, the [Code2] section is not looked for.
    dir.WriteFile("t.ini", "[Temp]\nTemp1=1\n[Code]\nCode1=2\n[Main]\nRecordCount=1\n");
    const TAprocFileTable one = LoadAprocTableFile(dir.File("t.ini"), false);
    EXPECT_TRUE(one.Unread.isEmpty());
    ASSERT_EQ(one.Rows.size(), 1u);
    EXPECT_EQ(one.Rows[0].Code2, std::nullopt);
}

// Cells are text as typed; a comma is read as the decimal point and values are scaled by 1000, so
// "1000,5" becomes 1000500.
TEST(AprocTableFile, ChecksEveryCellBeforeSaving)
{
    const std::vector<QStringList> cells = {
        {"700", "1000,5", "900"}, {"750", "1100", "950"}, {"", "1", "1"}, {"x", "y", "z"}};
    // The row with an empty temperature ends the table: only two rows are taken, the "x" row after
    // it is not checked, and Bad.Row 0 means nothing was refused.
    const TAprocSaveRows ok = AprocRowsToSave(cells, true);
    EXPECT_EQ(ok.Bad.Row, 0);
    ASSERT_EQ(ok.Rows.size(), 2u);
    EXPECT_EQ(ok.Rows[0].Code, 1000500);

    struct Case {
        QStringList row;
        int column;
    };
    // Bad.Row counts from 1 and Bad.Column from 0, so the refused second row reports Row 2, Text
    // holds the cell as typed, and Rows is left empty.
    for (const Case& c : {Case{{"800", "-", "1"}, 1}, Case{{"800", "1", "1e20"}, 2}, Case{{"800", "", "1"}, 1},
                          Case{{"8,0,0", "1", "1"}, 0}}) {
        const TAprocSaveRows refused = AprocRowsToSave({cells[0], c.row}, true);
        EXPECT_TRUE(refused.Rows.empty());
        EXPECT_EQ(refused.Bad.Row, 2);
        EXPECT_EQ(refused.Bad.Column, c.column) << c.row.join('|').toStdString();
        EXPECT_EQ(refused.Bad.Text, c.row[c.column]);
    }
    // With one code the third cell is not checked, so nothing is refused.
    EXPECT_EQ(AprocRowsToSave({{"800", "1", "bad second code"}}, false).Bad.Row, 0);
}

}  // namespace
