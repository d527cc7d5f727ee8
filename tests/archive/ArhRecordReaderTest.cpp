// Reading an archive file record by record, with the value's text as the
// file writes it, and placing the records' times on their days.
#include "archive/ArhRecordReader.h"
#include "archive/RecordingTime.h"

#include "platform/Exceptions.h"
#include "support/ArhFiles.h"
#include "support/TempExeDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary program folder, and the files it writes there go away with it.
class ArhRecordReaderTest : public ::testing::Test {
protected:
    TempExeDir dir;
};

TEST_F(ArhRecordReaderTest, RecordsComeInFileOrderWithTheirValueTexts)
{
    // Each point is {channel, time as a fraction of the day, value}. The values include a negative
    // one, one with three decimals and a zero, so that the value texts vary.
    const std::vector<TArhLine> points = {
        {1, 0.5, 234.5}, {2, 0.5, -12.25}, {1, 0.75, 1234.5}, {3, 0.99, 8388.607}, {1, 0.999, 0}};
    const TGraphMode mode = ArhMode("Режим", {"Температура", "Ток", "Корпус"}, {"T°C", "мА", "°C"});
    // Both writers must give files that the reader reads the same way. Only the text of each value
    // may differ between them, as the last check shows.
    for (bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recording form" : "save form");
        const QString file = dir.File(recorded ? "r.prv" : "s.prv");
        if (recorded)
            WriteRecordedArh(file, mode, points);
        else
            WriteSavedArh(file, mode, points);
        // Skips the header before taking the value texts. The header is one title line, one count
        // line and then one name line and one unit line per channel, so three channels give 2 + 2
        // * 3 = 8 lines.
        const QStringList texts = ArhValueTexts(file, 2 + 2 * 3);
        TArhRecordReader reader(file);
        EXPECT_EQ(reader.Head().Title, "Режим");
        EXPECT_EQ(reader.Head().Lines, QStringList({"Температура", "Ток", "Корпус"}));
        EXPECT_EQ(reader.Head().Dims, QStringList({"T°C", "мА", "°C"}));
        // The whole-file reader is the reference that each streamed record must equal, field by
        // field.
        TArh whole;
        TArhFile().ReadFile(file, whole);
        TArhLine p;
        std::size_t n = 0;
        while (reader.Next(p)) {
            ASSERT_LT(n, whole.Points.size());
            EXPECT_EQ(p.Channel, whole.Points[n].Channel);
            EXPECT_EQ(p.Time, whole.Points[n].Time);
            EXPECT_EQ(p.Value, whole.Points[n].Value);
            // texts.value gives an empty string past the end, so an extra record fails this check
            // instead of reading out of range.
            EXPECT_EQ(QString::fromStdString(reader.ValueText()), texts.value(qsizetype(n)));
            ++n;
        }
        EXPECT_EQ(n, points.size());
        EXPECT_EQ(reader.RecordCount(), qint64(points.size()));
        // After the last record the reader has used every byte of the file.
        EXPECT_EQ(reader.Position(), reader.Size());
        // The two forms write the same 234.5 as different texts. This shows the reader hands back
        // the file's own text and does not format the value again.
        EXPECT_EQ(texts.value(0), recorded ? "234.50000" : "2.34500000000000E+0002");
    }
}

TEST_F(ArhRecordReaderTest, RecordsSpanningReadChunksKeepTheirTexts)
{
    // Longer than the reader's 64 KiB chunks, so that tokens cross them.
    std::vector<TArhLine> points;
    // Channel takes turns between 1 and 2, time is i seconds past midnight and the value is i *
    // 1.001, so every record has a different text.
    for (int i = 0; i < 5000; ++i)
        points.push_back({std::uint8_t(1 + i % 2), i / 86400.0, i * 1.001});
    const QString file = dir.File("long.prv");
    WriteRecordedArh(file, ArhMode("T", {"A", "B"}, {"", ""}), points);
    // Two channels give a header of 2 + 2 * 2 = 6 lines.
    const QStringList texts = ArhValueTexts(file, 6);
    TArhRecordReader reader(file);
    TArhLine p;
    qsizetype n = 0;
    while (reader.Next(p))
        ASSERT_EQ(QString::fromStdString(reader.ValueText()), texts.value(n++)) << n;
    EXPECT_EQ(n, 5000);
}

TEST_F(ArhRecordReaderTest, AFaultyRecordRaisesWithTheRecordsBefore)
{
    // Holds a title, a count of one channel, that channel's name and unit, and two records. The
    // second value is written with a comma, which does not parse as a number.
    dir.WriteFile("bad.prv", "T\r\n1\r\nA\r\nB\r\n    1  0.5  12.5\r\n    1  0.6  12,5\r\n");
    TArhRecordReader reader(dir.File("bad.prv"));
    TArhLine p;
    EXPECT_TRUE(reader.Next(p));
    EXPECT_THROW(reader.Next(p), EConvertError);
    // The record read before the failure still counts; the faulty one does not.
    EXPECT_EQ(reader.RecordCount(), 1);
    // A missing file fails in the constructor, before any record is asked for.
    EXPECT_THROW(TArhRecordReader(dir.File("missing.prv")), EInOutError);
}

TEST(RecordingTimeTest, TheDayFolderGivesTheDate)
{
    // Day folders are named dd.mm.yy and their year falls in 2000 to 2099: 00 gives 2000 and 99
    // gives 2099. A leap day is accepted, and a relative path works as well as a full one.
    const std::pair<const char*, QDate> cases[] = {
        {"/x/Arhiv/13.12.26/14.05.33.prv", QDate(2026, 12, 13)},
        {"/x/Arhiv/01.01.00/a.prv", QDate(2000, 1, 1)},
        {"/x/Arhiv/29.02.24/a.prv", QDate(2024, 2, 29)},
        {"rel/31.12.99/a.prv", QDate(2099, 12, 31)},
    };
    for (const auto& [file, date] : cases)
        EXPECT_EQ(RecordingDay(file), QDateToDateTime(date)) << file;
}

TEST(RecordingTimeTest, OutsideADayFolderTheFileSaysWhenItWasWritten)
{
    TempExeDir dir;
    // None of these folders can be read as a day: "plain" is no date, 30 February does not exist
    // and 2026 has four digits. So the file's modification time decides.
    for (const char* name : {"plain/a.prv", "30.02.24/a.prv", "13.12.2026/a.prv"}) {
        dir.WriteFile(name, "T\r\n0\r\n");
        QFile f(dir.File(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The time is set to 07:00, but the day expected is midnight of that date. Only the date
        // is taken from the file time.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 3, 9), QTime(7, 0)), QFileDevice::FileModificationTime));
        f.close();
        EXPECT_EQ(RecordingDay(dir.File(name)), QDateToDateTime(QDate(2025, 3, 9))) << name;
    }
}

// Each channel keeps its own day. A time that falls back by a large step starts a new day for that
// channel only. A small step back stays on the same day.
TEST(RecordingTimeTest, MidnightsArePassedPerChannel)
{
    const double day = QDateToDateTime(QDate(2026, 12, 13));
    // The clock starts at the recording's day, which each time of day is added to.
    TRecordClock clock(day);
    const struct {
        int channel;
        double time;
        double at;
    } steps[] = {
        {1, 0.99, day + 0.99},
        {2, 0.98, day + 0.98},
        {1, 0.01, day + 1.01},          // channel 1 passed midnight
        {2, 0.999, day + 0.999},        // channel 2 not yet
        {1, 0.0, day + 1.0},            // back by 10 minutes: a clock set back, no new day
        {2, 0.002, day + 1.002},
        {1, 0.6, day + 1.6},
        {1, 0.05, day + 2.05},          // a second midnight
        {3, 45000.25, 45000.25},        // a time with its date is kept
        {3, 0.4, day + 0.4},
    };
    // Channel 3 shows that a time above one day is returned as it is. It does not move channel 3
    // on, since its next time 0.4 still falls on the first day.
    for (const auto& s : steps)
        EXPECT_DOUBLE_EQ(clock.At(s.channel, s.time), s.at) << s.channel << " " << s.time;
}

} // namespace
