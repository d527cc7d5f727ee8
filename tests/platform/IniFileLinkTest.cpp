// An installed program keeps its settings file as a link into a folder the
// users may write (the program folder itself is read-only): writing a key
// must change the link's target and leave the link in place.
#include "platform/IniFile.h"

#include "support/TempExeDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(IniFileLink, WritingThroughALinkChangesItsTarget)
{
    TempExeDir dir;
    dir.WriteFile("state/ProgSet.ini", "[Main]\r\nShowHints=0\r\n");
    dir.WriteFile("program/ini/Piro21.pir", "");
    const QString link = dir.File("program/ini/ProgSet.ini");
    ASSERT_TRUE(QFile::link(dir.File("state/ProgSet.ini"), link));

    TIniFile ini(link);
    EXPECT_EQ(ini.ReadString("Main", "ShowHints", "1"), "0");
    ASSERT_TRUE(ini.WriteString("Main", "AutoSave", "1"));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.ReadFile("state/ProgSet.ini"), "[Main]\r\nShowHints=0\r\nAutoSave=1\r\n");
}

}  // namespace
