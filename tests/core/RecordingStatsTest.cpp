// The figures of a whole recorded file, as the archive browser shows them,
// and their texts.
#include "core/PeriodStatsText.h"
#include "core/RecordingStats.h"

#include "platform/Exceptions.h"
#include "support/ArhFiles.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

// Archive times are fractions of a day, so one second is 1/86400.
constexpr double kSecond = 1.0 / 86400;

class RecordingStatsTest : public ::testing::Test {
protected:
    TempExeDir dir;
};

// A recording begun at 23:59:50 on 13 December 2026 that runs 20 s past
// midnight on two channels, with a stray record of channel 5.
TEST_F(RecordingStatsTest, EachChannelOfTheHeaderGetsTheFiguresOfItsPointsInTime)
{
    const QString file = dir.File("Arhiv/13.12.26/23.59.50.prv");
    std::vector<TArhLine> points;
    for (int i = 0; i < 30; ++i) {
        // The points run from second 86390 to 86419; fmod wraps those at or past 86400 back to 0
        // to 19 s, so ten points per channel fall after midnight.
        const double t = std::fmod(86390 + i, 86400) * kSecond;
        // Channel 1 cycles through seven levels from 1000 to 1153 (6 × 25.5); channel 2 climbs
        // from 4.0 to 7.625.
        points.push_back({1, t, 1000.0 + (i % 7) * 25.5});
        points.push_back({2, t, 4.0 + i * 0.125});
    }
    // The header lists no channel 5, so this record must neither add a third line nor change the
    // counts.
    points.push_back({5, 0.5, 99999});
    WriteRecordedArh(file, ArhMode("Два канала", {"Температура", "Ток"}, {"T°C", "мА"}), points);

    TAlarmLimits limits;
    // Only channel 1 gets limits; limits[1] stays unset, which leaves channel 2 without figures
    // above or below.
    limits[0].High = 1100;
    limits[0].Low = 1010;
    const std::vector<TLineStats> lines = RecordingStats(file, limits);

    // What the file holds, read whole by the archive file object; the points
    // from midnight on belong to 14 December.
    TArh arh;
    TArhFile().ReadFile(file, arh);
    const double day = QDateToDateTime(QDate(2026, 12, 13));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Title, "Температура");
    EXPECT_EQ(lines[0].Unit, "T°C");
    EXPECT_EQ(lines[1].Title, "Ток");
    for (int ch = 1; ch <= 2; ++ch) {
        SCOPED_TRACE(ch);
        std::vector<double> time;
        std::vector<double> value;
        for (const TArhLine& p : arh.Points) {
            if (p.Channel != ch)
                continue;
            // Times below half a day are moved to the next day; this rebuilds the full date-times
            // the figures are expected to use, and ComputePeriodStats on them gives the reference
            // values.
            time.push_back(day + p.Time + (p.Time < 0.5 ? 1 : 0));
            value.push_back(p.Value);
        }
        const TPeriodStats expected = ComputePeriodStats(time.data(), value.data(), time.size(), limits[ch - 1]);
        const TPeriodStats& s = lines[ch - 1].Stats;
        EXPECT_EQ(s.Count, 30u);
        EXPECT_EQ(s.Min, expected.Min);
        EXPECT_EQ(s.MinTime, expected.MinTime);
        EXPECT_EQ(s.Max, expected.Max);
        EXPECT_EQ(s.MaxTime, expected.MaxTime);
        EXPECT_EQ(s.Mean, expected.Mean);
        EXPECT_EQ(s.StdDev, expected.StdDev);
        EXPECT_EQ(s.SecondsAbove, expected.SecondsAbove);
        EXPECT_EQ(s.SecondsBelow, expected.SecondsBelow);
        // 30 points one second apart cover 29 s, and the wrap at midnight counts as neither a gap
        // nor a jump.
        EXPECT_NEAR(s.CoveredSeconds, 29, 1e-6) << "midnight is no gap";
        EXPECT_EQ(s.Gaps, 0);
    }
    // Channel 2's largest value is its last point, i = 29 at second 86419, which is 00:00:19 on
    // the following day.
    EXPECT_EQ(StatsTimeText(lines[1].Stats.MaxTime), "14.12.26 00:00:19.000");
    EXPECT_TRUE(lines[0].Stats.SecondsAbove.has_value());
    EXPECT_FALSE(lines[1].Stats.SecondsAbove.has_value()) << "channel 2 has no limits";
}

TEST_F(RecordingStatsTest, AFileThatCannotBeReadIsNamed)
{
    dir.WriteFile("Arhiv/13.12.26/bad.prv", "T\r\n1\r\nA\r\nB\r\n    1  0.5  12,5\r\n");
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {dir.File("Arhiv/13.12.26/bad.prv"), "Файл " + dir.File("Arhiv/13.12.26/bad.prv") +
                                                  " не является файлом архива или повреждён: строка 5 - ожидалось число."},
        {dir.File("Arhiv/13.12.26/missing.prv"), "Не удалось прочитать файл «" + dir.File("Arhiv/13.12.26/missing.prv") +
                                                      "»: "},
    };
    for (const auto& c : cases) {
        try {
            RecordingStats(c.file, {});
            // Reached only when no exception escapes.
            ADD_FAILURE() << "no error for " << c.file.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(c.message)) << e.Message().toStdString();
        }
    }
}

TEST(PeriodStatsTextTest, CellsOfALineWithAndWithoutPoints)
{
    TLineStats full{"Температура", "T°C", {}};
    full.Stats.Count = 3;
    full.Stats.Min = 999.5;
    full.Stats.MinTime = QDateToDateTime(QDate(2026, 12, 13)) + 0.5;
    full.Stats.Max = 1234.5678;
    full.Stats.MaxTime = 0.75;
    full.Stats.Mean = 1100;
    full.Stats.StdDev = 12.34567;
    full.Stats.SecondsAbove = 754.54;
    full.Stats.Gaps = 2;
    full.Stats.GapSeconds = 3725;
    // Values show three decimals (1234.5678 becomes 1234.568). MaxTime 0.75 has no date part and
    // shows as 18:00:00.000, SecondsAbove 754.54 becomes 0:12:34.5, the unset SecondsBelow reads
    // нет предела, and 3725 gap seconds become 1:02:05.0.
    EXPECT_EQ(PeriodStatsCells(full),
              QStringList({"Температура (T°C)", "3", "999.500", "13.12.26 12:00:00.000", "1234.568", "18:00:00.000",
                           "1100.000", "12.346", "0:12:34.5", "нет предела", "2 (1:02:05.0)"}));

    TLineStats empty{"Ток", "", {}};
    empty.Stats.SecondsBelow = 0.0;
    // With Count 0 the six value cells show a dash, a line without a unit has no parentheses, and
    // a SecondsBelow set to 0 shows 0:00:00.0 rather than нет предела.
    EXPECT_EQ(PeriodStatsCells(empty),
              QStringList({"Ток", "0", "—", "—", "—", "—", "—", "—", "нет предела", "0:00:00.0", "0"}));
    EXPECT_EQ(PeriodStatsCaptions().size(), PeriodStatsCells(empty).size());

    // The heading, the caption row and one row per line, each ended by a newline, give four lines,
    // and split adds a trailing empty string, making five.
    const QString text = PeriodStatsText("Файл x.prv", {full, empty});
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 5) << text.toStdString();
    EXPECT_EQ(lines[0], "Файл x.prv");
    EXPECT_EQ(lines[1], PeriodStatsCaptions().join('\t'));
    EXPECT_EQ(lines[2], PeriodStatsCells(full).join('\t'));
    EXPECT_EQ(lines[4], "");
}

TEST(PeriodStatsTextTest, DurationsInHoursMinutesAndTenthsOfSeconds)
{
    // Durations round to tenths (0.05 gives 0.1, and 59.96 carries into 0:01:00.0), hours do not
    // wrap at 24 (90061.2 s is 25:01:01.2), and a negative value shows as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00:00.0"}, {0.04, "0:00:00.0"}, {0.05, "0:00:00.1"}, {59.96, "0:01:00.0"},
        {3600, "1:00:00.0"}, {90061.2, "25:01:01.2"}, {-1, "0:00:00.0"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(DurationText(seconds), text) << seconds;
}

} // namespace
