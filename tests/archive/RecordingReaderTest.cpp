// Reading a recorded file for a table or its figures: the header's
// channels, the records of those channels on their full date-times, the
// others skipped and counted, and failures that name the file.
#include "archive/RecordingReader.h"

#include "platform/Exceptions.h"
#include "support/ArhFiles.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

class RecordingReaderTest : public ::testing::Test {
protected:
    TempExeDir dir;
};

// The recording starts at 23:00 on 13.12.26. Channel 3 is not in the header's two channels, so it
// is counted but not returned. The last record's 00:30 is earlier than 23:30, so it falls on the
// next day.
TEST_F(RecordingReaderTest, ListedChannelsComeOnTheirDaysAndTheOthersAreCounted)
{
    const QString file = dir.File("Arhiv/13.12.26/23.00.00.prv");
    WriteRecordedArh(file, ArhMode("Режим", {"Температура", "Ток"}, {"T°C", "мА"}),
                     {{1, 23.0 / 24, 1000.5}, {3, 23.5 / 24, 7}, {2, 23.5 / 24, 4.5}, {1, 0.5 / 24, 1001}});
    TRecordingReader reader(file);
    ASSERT_EQ(reader.Channels().size(), 2u);
    EXPECT_EQ(reader.Channels()[0].Title, "Температура");
    EXPECT_EQ(reader.Channels()[0].Unit, "T°C");
    EXPECT_EQ(reader.Channels()[1].Title, "Ток");
    EXPECT_EQ(reader.Channels()[1].Unit, "мА");

    struct Read {
        int channel;
        QString time;
        std::string text;
    };
    std::vector<Read> read;
    TArhLine point;
    TDateTime time = 0;
    while (reader.Next(point, time))
        read.push_back({point.Channel, IsoDateTimeText(time), reader.Records().ValueText()});
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].channel, 1);
    EXPECT_EQ(read[0].time, "2026-12-13T23:00:00.000");
    EXPECT_EQ(read[0].text, "1000.50000");
    EXPECT_EQ(read[1].channel, 2);
    EXPECT_EQ(read[1].time, "2026-12-13T23:30:00.000");
    EXPECT_EQ(read[2].channel, 1);
    EXPECT_EQ(read[2].time, "2026-12-14T00:30:00.000") << "past midnight";
    // The one channel-3 record is counted here.
    EXPECT_EQ(reader.OtherChannels(), 1);
    // The file ends with a complete record.
    EXPECT_EQ(reader.Records().IncompleteLine(), 0);
}

TEST_F(RecordingReaderTest, FailuresNameTheFileInTheUsersWords)
{
    dir.WriteFile("Arhiv/13.12.26/bad.prv", "Т\r\n1\r\nТемпература\r\nT°C\r\n    1  0.5 1\r\n    1  0.6 1,5\r\n");
    const QString bad = dir.File("Arhiv/13.12.26/bad.prv");
    TRecordingReader reader(bad);
    TArhLine point;
    TDateTime time = 0;
    // The first record reads before the failure.
    ASSERT_TRUE(reader.Next(point, time));
    try {
        reader.Next(point, time);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Файл " + bad + " не является файлом архива или повреждён: строка 6 - ожидалось число.");
    }

    // Only the start of this message is fixed. What follows the colon is not checked.
    const QString missing = dir.File("Arhiv/13.12.26/missing.prv");
    try {
        TRecordingReader none(missing);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Не удалось прочитать файл «" + missing + "»: ")) << e.Message().toStdString();
    }
}

} // namespace
