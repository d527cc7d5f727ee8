// The bytes of the BIFF records the writer produces, its name rule and its
// save.
#include "export/NativeExcel.h"
#include "platform/Exceptions.h"
#include "support/TempExeDir.h"
#include "support/XlsReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in these literals
// only group the bytes.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// The image expected right after NewWorkSheet; the cell tests cut it off with mid(kHead.size()) to
// compare only the cell records.
const QByteArray kHead = Hex("0908 0600 0002 1000 0000"
                             "0002 0a00 0000 ffff 0000 0001 0000");

} // namespace

TEST(NativeExcel, NewWorkSheetHoldsBofAndDimensionsAndEndAddsEof)
{
    TNativeExcel excel;
    excel.NewWorkSheet();
    // Image returns the bytes built so far, so the image can be checked before EndWorkSheet.
    EXPECT_EQ(excel.Image().toHex(), kHead.toHex());
    excel.EndWorkSheet();
    // EndWorkSheet appends one four-byte record after the header.
    EXPECT_EQ(excel.Image().toHex(), (kHead + Hex("0a00 0000")).toHex());
}

TEST(NativeExcel, CellsAreZeroBasedLittleEndianRecordsInWriteOrder)
{
    TNativeExcel excel;
    excel.NewWorkSheet();
    excel.WriteString(1, 1, QStringLiteral("Time1"));
    // Row 65535 and column 256 are the largest that the refusal test accepts, so this checks that
    // both maximums encode.
    excel.WriteNumber(65535, 256, 1.5);
    // Cyrillic text is stored one byte per character in a single-byte code page, so four
    // characters give four text bytes.
    excel.WriteString(2, 3, QStringLiteral("Тест"));
    const QByteArray cells = excel.Image().mid(kHead.size());
    EXPECT_EQ(cells.toHex(), Hex("0400 0d00 0000 0000 400000 05 54696d6531"
                                 "0300 0f00 feff ff00 400000 000000000000f83f"
                                 "0400 0c00 0100 0200 400000 04 d2e5f1f2")
                                 .toHex());
}

TEST(NativeExcel, TextIsCutAt255BytesAndCharactersOutsideTheCodePageBecomeQuestionMarks)
{
    TNativeExcel excel;
    excel.NewWorkSheet();
    // 300 characters exceed the limit. The size check adds up two records of 4 + 8 fixed bytes
    // each: one with 255 text bytes and one with 2.
    excel.WriteString(1, 1, QString(300, QLatin1Char('a')));
    excel.WriteString(1, 2, QStringLiteral("€✓"));
    const QByteArray cells = excel.Image().mid(kHead.size());
    ASSERT_EQ(cells.size(), 4 + 8 + 255 + 4 + 8 + 2);
    EXPECT_EQ(cells.mid(2, 2).toHex(), Hex("0701").toHex()) << "record length 8 + 255";
    EXPECT_EQ(static_cast<unsigned char>(cells.at(11)), 255);
    EXPECT_EQ(cells.mid(4 + 8 + 255 + 11).toHex(), Hex("02883f").toHex())
        << "the euro sign is in the code page, the check mark is not";
}

TEST(NativeExcel, CellsOutsideTheSheetAreRefused)
{
    TNativeExcel excel;
    excel.NewWorkSheet();
    // Row or column 0 is below the 1-based range, and 65536 or 257 is past it; each case throws
    // Exception.
    for (auto [row, column] : {std::pair{0, 1}, {1, 0}, {65536, 1}, {1, 257}})
        EXPECT_THROW(excel.WriteNumber(row, column, 1), Exception) << row << "," << column;
    // A refused write leaves the image untouched.
    EXPECT_EQ(excel.Image(), kHead);
}

TEST(NativeExcel, ExtensionBecomesUpperCaseXlsUnlessItIsXlsInAnyCase)
{
    // An existing .xls extension is kept in whatever case it has; any other last extension is
    // replaced by .XLS, or .XLS is added; a dot in a folder name is not taken as an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/a.xls", "/d/a.xls"},   {"/d/a.XlS", "/d/a.XlS"},     {"/d/a.txt", "/d/a.XLS"},
        {"/d/a", "/d/a.XLS"},       {"/d.x/a", "/d.x/a.XLS"},     {"/d/a.xls.txt", "/d/a.xls.XLS"},
        {"/d/a.xlsx", "/d/a.XLS"},
    };
    for (const auto& [given, expected] : cases) {
        TNativeExcel excel;
        excel.SetFileName(QString::fromUtf8(given));
        EXPECT_EQ(excel.FileName().toStdString(), expected) << given;
    }
}

// The file on disk equals Image byte for byte, and an independent reader finds one text cell and
// one number cell at their 1-based positions.
TEST(NativeExcel, SaveWritesTheImageThatXlrdReads)
{
    TempExeDir dir;
    TNativeExcel excel;
    excel.NewWorkSheet();
    excel.SetFileName(dir.File("Arhiv/out.xls"));
    excel.WriteString(1, 1, QStringLiteral("Привет"));
    excel.WriteNumber(2, 1, -273.15);
    excel.EndWorkSheet();
    excel.SaveToFile();

    EXPECT_EQ(dir.ReadFile("Arhiv/out.xls"), excel.Image());
    const auto cells = ReadXlsCells(dir.File("Arhiv/out.xls"));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_FALSE(cells.at({1, 1}).Number);
    EXPECT_EQ(cells.at({1, 1}).Text, QStringLiteral("Привет"));
    EXPECT_TRUE(cells.at({2, 1}).Number);
    EXPECT_EQ(cells.at({2, 1}).Value, -273.15);
}

TEST(NativeExcel, FailedSaveThrowsThePlatformsMessageAndLeavesNothingHalfWritten)
{
    TempExeDir dir;
    TNativeExcel excel;
    excel.NewWorkSheet();
    excel.EndWorkSheet();

    // The missing folder is not created, and the thrown error carries a non-empty message.
    excel.SetFileName(dir.File("missing/out.xls"));
    try {
        excel.SaveToFile();
        FAIL() << "saved into a missing folder";
    } catch (const EInOutError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.File("missing/out.xls")));

    // A folder where the file should go: the save fails whoever runs it.
    QDir().mkpath(dir.File("Arhiv/taken.xls"));
    excel.SetFileName(dir.File("Arhiv/taken.xls"));
    EXPECT_THROW(excel.SaveToFile(), EInOutError);
    EXPECT_TRUE(QFileInfo(dir.File("Arhiv/taken.xls")).isDir());
    // The failed save leaves no temporary or partial file beside the target.
    EXPECT_EQ(QDir(dir.File("Arhiv")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("taken.xls")})
        << "nothing half written is left behind";
}
