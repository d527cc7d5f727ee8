/*
 * Reads and writes per-channel alarm limits in the alarms section of ini/ProgSet.ini under a
 * temporary program folder. The section and keys are found whatever their letter case, and a
 * decimal comma is read as a point. Each rejected value leaves its field unset and adds a problem
 * that starts with the key and text as written. An empty value adds no problem.
 */
#include "core/AlarmLimits.h"

#include "core/ProgSettings.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

// With no ini file at all, every channel has no limit and zero hysteresis and delay, and no
// problem is reported.
TEST(AlarmLimitsTest, MissingSectionGivesNoLimits)
{
    TempExeDir dir;
    QStringList problems;
    const TAlarmLimits limits = ReadAlarmLimits(dir.Path(), &problems);
    for (const TAlarmLimit& limit : limits) {
        EXPECT_FALSE(limit.Any());
        EXPECT_EQ(limit.Hysteresis, 0);
        EXPECT_EQ(limit.DelayMs, 0);
    }
    EXPECT_TRUE(problems.isEmpty());
}

TEST(AlarmLimitsTest, ReadsLimitsPerChannelAndNamesWhatItLeftOut)
{
    TempExeDir dir;
    dir.WriteFile("ini/ProgSet.ini",
                  "[alarms]\r\n"
                  "ch1high=1200.5\r\n"
                  "Ch1Low= 800 \r\n"
                  "Ch1Hysteresis=2,5\r\n"
                  "Ch1DelayMs=1500\r\n"
                  "Ch2High=abc\r\n"
                  "Ch2Low=\r\n"
                  "Ch3High=100\r\n"
                  "Ch3Low=200\r\n"
                  "Ch4Low=-5\r\n"
                  "Ch4Hysteresis=-1\r\n"
                  "Ch4DelayMs=1e400\r\n");
    QStringList problems;
    const TAlarmLimits limits = ReadAlarmLimits(dir.Path(), &problems);

    EXPECT_EQ(limits[0].High, 1200.5);
    EXPECT_EQ(limits[0].Low, 800.0);
    EXPECT_EQ(limits[0].Hysteresis, 2.5);
    EXPECT_EQ(limits[0].DelayMs, 1500);

    EXPECT_FALSE(limits[1].Any());
    EXPECT_FALSE(limits[2].Any()) << "a low limit above the high one is no limit";
    EXPECT_EQ(limits[3].Low, -5.0);
    EXPECT_FALSE(limits[3].High);
    EXPECT_EQ(limits[3].Hysteresis, 0);
    EXPECT_EQ(limits[3].DelayMs, 0);

    // The four problems come in file order: text that is not a number, a low limit above the high
    // one, a negative hysteresis and a delay that overflows. The empty Ch2Low is not among them.
    ASSERT_EQ(problems.size(), 4) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("Ch2High=abc"));
    EXPECT_TRUE(problems[1].startsWith("Ch3Low=200"));
    EXPECT_TRUE(problems[2].startsWith("Ch4Hysteresis=-1"));
    EXPECT_TRUE(problems[3].startsWith("Ch4DelayMs=1e400"));
}

// The delay is accepted from 0 up to 86400000 ms inclusive. One millisecond over, or any value
// below zero, gives 0 and a problem naming the range.
TEST(AlarmLimitsTest, DelayIsAtMostADay)
{
    TempExeDir dir;
    dir.WriteFile("ini/ProgSet.ini", "[Alarms]\r\nCh1DelayMs=86400000\r\nCh2DelayMs=86400001\r\nCh3DelayMs=-1\r\n");
    QStringList problems;
    const TAlarmLimits limits = ReadAlarmLimits(dir.Path(), &problems);

    EXPECT_EQ(limits[0].DelayMs, 86400000);
    EXPECT_EQ(limits[1].DelayMs, 0);
    EXPECT_EQ(limits[2].DelayMs, 0);
    EXPECT_EQ(problems, (QStringList{QStringLiteral("Ch2DelayMs=86400001: задержка вне пределов 0..86400000 мс"),
                                     QStringLiteral("Ch3DelayMs=-1: задержка вне пределов 0..86400000 мс")}));
}

// Writing touches only the alarm limits, so the Main section stays at the start of the file, and
// an unset limit reads back unset.
TEST(AlarmLimitsTest, WrittenLimitsReadBackAndLeaveOtherKeys)
{
    TempExeDir dir;
    dir.WriteFile("ini/ProgSet.ini", "[Main]\r\nAutoSave=1\r\n");
    TAlarmLimits limits;
    limits[0].High = 1051.586;
    limits[1].Low = -20;
    limits[1].Hysteresis = 0.5;
    limits[1].DelayMs = 250;
    ASSERT_TRUE(WriteAlarmLimits(dir.Path(), limits));

    const TAlarmLimits back = ReadAlarmLimits(dir.Path());
    EXPECT_EQ(back[0].High, 1051.586);
    EXPECT_FALSE(back[0].Low);
    EXPECT_EQ(back[1].Low, -20.0);
    EXPECT_EQ(back[1].Hysteresis, 0.5);
    EXPECT_EQ(back[1].DelayMs, 250);
    EXPECT_FALSE(back[2].Any());
    EXPECT_TRUE(dir.ReadFile("ini/ProgSet.ini").startsWith("[Main]\r\nAutoSave=1\r\n"));
}

}  // namespace
