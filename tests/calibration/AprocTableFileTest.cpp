// The approximation table file: its bytes, its round trip and what it does
// with files that were written otherwise.
#include "calibration/AprocTableFile.h"
#include "platform/Cp1251.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

std::vector<TAprocFileRow> Rows(int n)
{
    std::vector<TAprocFileRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({600000 + 50000 * i, 1000000 + 12345 * i, 900000 + 11111 * i});
    return rows;
}

TAprocTable Defaults()
{
    TAprocTable t;
    for (int i = 1; i <= kAprocMaxRows; ++i) {
        t.Temp[i] = -i;
        t.Code[i] = -100 - i;
        t.Code2[i] = -200 - i;
    }
    return t;
}

TEST(AprocTableFile, WritesRowsInOrderAndTheCountLast)
{
    TempExeDir dir;
    const QString file = dir.File("t.ini");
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
    EXPECT_TRUE(bytes.contains("Code12=1148140\r\n"));
    EXPECT_TRUE(bytes.endsWith("[Main]\r\nRecordCount=12\r\n"));
}

TEST(AprocTableFile, RoundTripsBothLayouts)
{
    for (bool two : {false, true}) {
        TempExeDir dir;
        const std::vector<TAprocFileRow> rows = Rows(40);
        ASSERT_TRUE(SaveAprocTableFile(dir.File("t.ini"), rows, two));
        const TAprocFileTable table = LoadAprocTableFile(dir.File("t.ini"), Defaults(), two);
        ASSERT_EQ(table.Rows.size(), 40u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(table.Rows[i].Temp, rows[i].Temp);
            EXPECT_EQ(table.Rows[i].Code, rows[i].Code);
            EXPECT_EQ(table.Rows[i].Code2, two ? rows[i].Code2 : Defaults().Code2[i + 1]);
        }
    }
}

TEST(AprocTableFile, AShorterTableLeavesTheLongerOnesKeysAndCountsItsOwn)
{
    TempExeDir dir;
    const QString file = dir.File("t.ini");
    ASSERT_TRUE(SaveAprocTableFile(file, Rows(15), true));
    std::vector<TAprocFileRow> shorter = Rows(11);
    shorter[0].Temp = 1;
    ASSERT_TRUE(SaveAprocTableFile(file, shorter, true));

    const QByteArray bytes = dir.ReadFile("t.ini");
    EXPECT_TRUE(bytes.contains("Temp1=1\r\n"));
    EXPECT_TRUE(bytes.contains("Temp15=1350000\r\n"));
    EXPECT_TRUE(bytes.contains("Code215=1066665\r\n"));
    EXPECT_TRUE(bytes.contains("RecordCount=11\r\n"));
    EXPECT_EQ(LoadAprocTableFile(file, Defaults(), true).Rows.size(), 11u);
}

TEST(AprocTableFile, ReadsFilesWrittenOtherwise)
{
    struct Case {
        const char* name;
        const char* text;
        std::size_t rows;
        TAprocFileRow first;
    };
    const std::vector<Case> cases = {
        {"no Main: one row", "[Temp]\nTemp1=5\nTemp2=6\n[Code]\nCode1=7\n", 1, {5, 7, -201}},
        {"missing keys take the defaults", "[Main]\nRecordCount=2\n", 2, {-1, -101, -201}},
        {"count above 40 is cut", "[Main]\nRecordCount=41\n[temp]\ntemp1=9\n", 40, {9, -101, -201}},
        {"negative count", "[Main]\nRecordCount=-3\n", 0, {}},
        {"not a number", "[Main]\nRecordCount=x\n[Code]\nCode1=1.5\n", 1, {-1, -101, -201}},
        {"missing file", nullptr, 1, {-1, -101, -201}},
    };
    for (const Case& c : cases) {
        TempExeDir dir;
        if (c.text)
            dir.WriteFile("t.ini", QByteArray(c.text));
        const TAprocFileTable table = LoadAprocTableFile(dir.File("t.ini"), Defaults(), true);
        ASSERT_EQ(table.Rows.size(), c.rows) << c.name;
        if (c.rows > 0) {
            EXPECT_EQ(table.Rows[0].Temp, c.first.Temp) << c.name;
            EXPECT_EQ(table.Rows[0].Code, c.first.Code) << c.name;
            EXPECT_EQ(table.Rows[0].Code2, c.first.Code2) << c.name;
        }
    }
}

TEST(AprocTableFile, ChecksEveryCellBeforeSaving)
{
    const std::vector<QStringList> cells = {
        {"700", "1000,5", "900"}, {"750", "1100", "950"}, {"", "1", "1"}, {"x", "y", "z"}};
    const TAprocSaveRows ok = AprocRowsToSave(cells, true);
    EXPECT_EQ(ok.Bad.Row, 0);
    ASSERT_EQ(ok.Rows.size(), 2u);
    EXPECT_EQ(ok.Rows[0].Code, 1000500);

    struct Case {
        QStringList row;
        int column;
    };
    for (const Case& c : {Case{{"800", "-", "1"}, 1}, Case{{"800", "1", "1e20"}, 2}, Case{{"800", "", "1"}, 1},
                          Case{{"8,0,0", "1", "1"}, 0}}) {
        const TAprocSaveRows refused = AprocRowsToSave({cells[0], c.row}, true);
        EXPECT_TRUE(refused.Rows.empty());
        EXPECT_EQ(refused.Bad.Row, 2);
        EXPECT_EQ(refused.Bad.Column, c.column) << c.row.join('|').toStdString();
        EXPECT_EQ(refused.Bad.Text, c.row[c.column]);
    }
    EXPECT_EQ(AprocRowsToSave({{"800", "1", "bad second code"}}, false).Bad.Row, 0);
}

}  // namespace
