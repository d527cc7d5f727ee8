/*
 * Tests the process-wide state that InitAppState sets up and DoneAppState tears down: the frame
 * decoder ComBuf, the archive date format, the mode flags and folders, and the port name mapping
 * installed in the comm port driver.
 */
#include "core/AppState.h"

#include "link/ComBuf.h"
#include "platform/CommPortDriver.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace {

class AppStateTest : public ::testing::Test {
protected:
    // Each test ends with DoneAppState, so no decoder or port mapping carries over into the next
    // test.
    void TearDown() override { DoneAppState(); }
};

TEST_F(AppStateTest, InitialisationGivesTheStartUpState)
{
    // Every value set here differs from its start-up value, so each expectation after InitAppState
    // shows that the value was reset.
    IsMeasuring = true;
    FileLoaded = true;
    FactoryMode = true;
    AutoSave = true;
    NotConfirmClose = true;
    MaxPoint = 5;
    ExeDir = "/somewhere";
    ArhivDir = "/somewhere/else";

    InitAppState();
    ASSERT_NE(ComBuf, nullptr);
    EXPECT_EQ(ComBuf->FrameLength(), 7u);
    EXPECT_EQ(ComBuf->Count(), 0u);
    EXPECT_EQ(ArhDateFormat.ShortDateFormat, "dd.mm.yy");
    EXPECT_EQ(ArhDateFormat.QtDateFormat, "dd.MM.yy");
    EXPECT_FALSE(IsMeasuring);
    EXPECT_FALSE(FileLoaded);
    EXPECT_FALSE(FactoryMode);
    EXPECT_FALSE(AutoSave);
    EXPECT_FALSE(NotConfirmClose);
    EXPECT_EQ(MaxPoint, 32000);
    EXPECT_TRUE(ExeDir.isEmpty());
    EXPECT_TRUE(ArhivDir.isEmpty());
}

TEST_F(AppStateTest, RepeatedInitialisationGivesAFreshDecoderAndDoneFreesIt)
{
    InitAppState();
    ComBuf->AddByte(0x40);
    // A second InitAppState replaces the decoder, so the byte added before is gone. DoneAppState
    // leaves ComBuf null however often it is called.
    InitAppState();
    ASSERT_NE(ComBuf, nullptr);
    EXPECT_EQ(ComBuf->Count(), 0u);
    DoneAppState();
    EXPECT_EQ(ComBuf, nullptr);
    DoneAppState();
    EXPECT_EQ(ComBuf, nullptr);
}

TEST_F(AppStateTest, InstallsThePortMappingIntoTheDriverWhileItRuns)
{
    InitAppState();
    // The driver maps the Com2 name to /dev/ttyS1 only between InitAppState and DoneAppState;
    // afterwards the name comes back unchanged.
    EXPECT_EQ(TCommPortDriver::ResolvePortName("\\\\.\\Com2"), "/dev/ttyS1");
    DoneAppState();
    EXPECT_EQ(TCommPortDriver::ResolvePortName("\\\\.\\Com2"), "\\\\.\\Com2");
}

TEST_F(AppStateTest, DayFolderNamesUseTheArchiveDateFormat)
{
    InitAppState();
    // The folder name uses the day only; the time of day is ignored.
    EXPECT_EQ(ArhDayFolderName(QDateToDateTime(QDate(2025, 12, 9))), "09.12.25");
    EXPECT_EQ(ArhDayFolderName(QDateTimeToDateTime(QDateTime(QDate(2001, 1, 31), QTime(23, 59, 59)))), "31.01.01");
}

TEST_F(AppStateTest, ExeDirOfTheRunningProgramHasNoTrailingSlash)
{
    const QString dir = ApplicationExeDir();
    EXPECT_FALSE(dir.isEmpty());
    EXPECT_FALSE(dir.endsWith('/'));
}

} // namespace
