/*
 * Tests how settings are read from ini/ProgSet.ini under an executable folder into the main,
 * settings-dialog and graph structures, and how the scan wait is bounded. Every key that is
 * missing takes its own default, so reading a folder without the file yields a complete set.
 * Reading never creates the file.
 */
#include "core/ProgSettings.h"

#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgSettingsTest, NoSettingsFileGivesAllDefaults)
{
    TempExeDir dir;
    // The settings path is <exe>/ini/ProgSet.ini, and the archive folder defaults to <exe>/Arhiv.
    EXPECT_EQ(ProgSetFileName(dir.Path()), dir.Path() + "/ini/ProgSet.ini");

    const TMainSettings main = ReadMainSettings(dir.Path());
    EXPECT_TRUE(main.ShowHints);
    EXPECT_FALSE(main.NotConfirmClose);
    EXPECT_EQ(main.Precision, 2);
    EXPECT_EQ(main.ArhivFolder, dir.Path() + "/Arhiv");
    EXPECT_EQ(DefaultArhivFolder(dir.Path()), dir.Path() + "/Arhiv");

    const TProgSetDialogSettings dialog = ReadProgSetDialogSettings(dir.Path());
    EXPECT_TRUE(dialog.ShowHints);
    EXPECT_FALSE(dialog.NotConfirmClose);
    EXPECT_FALSE(dialog.AutoSave);
    EXPECT_EQ(dialog.Nums, 2);
    EXPECT_EQ(dialog.ServerPort, "1118");
    EXPECT_EQ(dialog.ClientPort, "1119");

    const TGraphSettings graph = ReadGraphSettings(dir.Path());
    EXPECT_EQ(graph.MaxPoint, 32000);
    EXPECT_EQ(graph.FieldColor, 0);
    EXPECT_EQ(graph.GridColor, 8421504);
    // LineColorN in the file fills LineColor[N-1], as LineColor3=128 landing in LineColor[2] below
    // shows.
    EXPECT_EQ(graph.LineColor[0], 255);
    EXPECT_EQ(graph.LineColor[1], 65280);
    EXPECT_EQ(graph.LineColor[2], 65535);
    EXPECT_EQ(graph.LineColor[3], 16711680);

    EXPECT_FALSE(QFile::exists(ProgSetFileName(dir.Path())));
}

TEST(ProgSettingsTest, ReadsTheValuesOfTheFile)
{
    TempExeDir dir;
    // Sections and keys match in any case and spaces around = are ignored; any nonzero number
    // counts as true (NotConfirmClose = 5). AutoSave from [main] reaches the dialog settings, and
    // Nums under [Precision] also gives main.Precision.
    dir.WriteFile("ini/ProgSet.ini",
                  "[main]\r\n"
                  "showhints=0\r\n"
                  "NotConfirmClose = 5\r\n"
                  "AutoSave=1\r\n"
                  "[Precision]\r\n"
                  "Nums=3\r\n"
                  "[Folders]\r\n"
                  "ArhivFolder=/data/\xc0\xf0\xf5\xe8\xe2\r\n"
                  "[Graph]\r\n"
                  "MaxPoint=1000\r\n"
                  "LineColor3=128\r\n"
                  "[Net]\r\n"
                  "ServerPort=2000\r\n");

    const TMainSettings main = ReadMainSettings(dir.Path());
    EXPECT_FALSE(main.ShowHints);
    EXPECT_TRUE(main.NotConfirmClose);
    EXPECT_EQ(main.Precision, 3);
    EXPECT_EQ(main.ArhivFolder, QString::fromUtf8("/data/Архив"));

    const TProgSetDialogSettings dialog = ReadProgSetDialogSettings(dir.Path());
    EXPECT_TRUE(dialog.AutoSave);
    EXPECT_EQ(dialog.Nums, 3);
    EXPECT_EQ(dialog.ServerPort, "2000");
    EXPECT_EQ(dialog.ClientPort, "1119");

    const TGraphSettings graph = ReadGraphSettings(dir.Path());
    EXPECT_EQ(graph.MaxPoint, 1000);
    EXPECT_EQ(graph.LineColor[2], 128);
    EXPECT_EQ(graph.LineColor[3], 16711680);
    EXPECT_EQ(graph.GridColor, 8421504);
}

TEST(ProgSettingsTest, ScanWaitIsKeptWithinItsLimits)
{
    // A missing, empty, non-numeric or out-of-int value gives the default 50; values below 10 are
    // raised to 10 (0 and -5), and values above 1000 are lowered to 1000 (86400000).
    const struct {
        const char* file;
        int wait;
    } cases[] = {
        {"", 50},
        {"[Ports]\r\nScanWait=200\r\n", 200},
        {"[Ports]\r\nScanWait=slow\r\n", 50},
        {"[Ports]\r\nScanWait=\r\n", 50},
        {"[Ports]\r\nScanWait=0\r\n", 10},
        {"[Ports]\r\nScanWait=-5\r\n", 10},
        {"[Ports]\r\nScanWait=99999999999\r\n", 50},
        {"[Ports]\r\nScanWait=86400000\r\n", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempExeDir dir;
        dir.WriteFile("ini/ProgSet.ini", c.file);
        EXPECT_EQ(ReadScanWait(dir.Path()), c.wait);
    }
}

} // namespace
