/*
 * Checks the conversions between a day count held in a double and Qt's date and time types, and
 * the text made from such values. In the day count, day 0 is 30 December 1899 and the fraction is
 * the time of day. Whole days give the date, and the fraction gives the time, counted forward from
 * midnight even when the value is negative. The conversions shown round to the nearest millisecond
 * first, so a value a fraction of a millisecond short of midnight lands on the next day. Now, Date
 * and Time read a clock that SetClock replaces, and the ISO writers accept only values whose
 * rounded date has a four-digit year.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Gives the real clock back whatever the test did.
class DateTimeTest : public ::testing::Test {
protected:
    // SetClock with an empty function selects the real clock again, so a clock set by one test
    // cannot carry into the next.
    void TearDown() override { SetClock({}); }
};

}  // namespace

TEST_F(DateTimeTest, DatesCountDaysFrom30December1899)
{
    const struct {
        QDate date;
        double days;
    } cases[] = {
        {QDate(1899, 12, 30), 0}, {QDate(1899, 12, 31), 1},    {QDate(1900, 1, 1), 2},
        {QDate(1899, 12, 29), -1}, {QDate(2000, 1, 1), 36526}, {QDate(2024, 2, 29), 45351},
    };
    // Each case is checked both ways, so the pair must match exactly: 2000-01-01 is 36526 days
    // after the epoch and 2024-02-29 is 45351.
    for (const auto& c : cases) {
        EXPECT_EQ(QDateToDateTime(c.date), c.days) << c.date.toString().toStdString();
        EXPECT_EQ(DateTimeToQDate(c.days), c.date) << c.days;
    }
}

TEST_F(DateTimeTest, TimeOfDayIsTheFraction)
{
    EXPECT_EQ(QTimeToDateTime(QTime(12, 0)), 0.5);
    EXPECT_EQ(QTimeToDateTime(QTime(6, 0)), 0.25);
    EXPECT_EQ(QTimeToDateTime(QTime(0, 0)), 0.0);
    // 0.75 of 86400 seconds is 64800 seconds, 18:00; the next check shows the whole days are
    // dropped.
    EXPECT_EQ(DateTimeToQTime(0.75), QTime(18, 0));
    EXPECT_EQ(DateTimeToQTime(45351.5), QTime(12, 0));
    // The last millisecond of the day survives the round trip without carrying into the next day.
    EXPECT_EQ(DateTimeToQTime(QTimeToDateTime(QTime(23, 59, 59, 999))), QTime(23, 59, 59, 999));
}

TEST_F(DateTimeTest, RoundingToTheMillisecondCarriesIntoTheNextDay)
{
    // This is 0.2 ms short of the end of 29 February 2024 (day 45351). Rounding to the millisecond
    // reaches 45352, so date, time, both together and the formatted text all show 1 March at
    // midnight.
    const double justBeforeMidnight = 45351.0 + (86400000.0 - 0.2) / 86400000.0;
    EXPECT_EQ(DateTimeToQDate(justBeforeMidnight), QDate(2024, 3, 1));
    EXPECT_EQ(DateTimeToQTime(justBeforeMidnight), QTime(0, 0));
    EXPECT_EQ(DateTimeToQDateTime(justBeforeMidnight), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(FormatDateTime("dd.MM.yy hh.mm.ss.zzz", justBeforeMidnight), "01.03.24 00.00.00.000");
}

TEST_F(DateTimeTest, BeforeTheEpochTheFractionStillCountsFromMidnight)
{
    // -1.25 splits as day -1, 29 December 1899, plus a quarter day counted forward from that
    // midnight, 06:00, not as floor -2 plus 0.75.
    EXPECT_EQ(DateTimeToQDate(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(DateTimeToQTime(-1.25), QTime(6, 0));
    EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST_F(DateTimeTest, QDateTimeRoundTrip)
{
    const QDateTime dt(QDate(2024, 3, 15), QTime(7, 5, 9, 250));
    const double value = QDateTimeToDateTime(dt);
    // 15 March 2024 is day 45366, and 7:05:09.250 is 25509.25 seconds, divided by 86400 for the
    // fraction; EXPECT_DOUBLE_EQ allows for the last bits of the sum.
    EXPECT_DOUBLE_EQ(value, 45366.0 + (7 * 3600 + 5 * 60 + 9.25) / 86400.0);
    EXPECT_EQ(DateTimeToQDateTime(value), dt);
    // Another time spec is taken as the local time it stands for.
    EXPECT_EQ(QDateTimeToDateTime(dt.toUTC()), value);
    // An invalid QDateTime converts to the epoch value 0.
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0.0);
}

TEST_F(DateTimeTest, FormatDateTimeGivesArchiveNames)
{
    const double value = QDateTimeToDateTime(QDateTime(QDate(2024, 3, 15), QTime(7, 5, 9)));
    EXPECT_EQ(FormatDateTime("dd.MM.yy", value), "15.03.24");
    EXPECT_EQ(FormatDateTime("hh.mm.ss", value), "07.05.09");
    EXPECT_EQ(FormatDateTime("hh.mm.ss", QTimeToDateTime(QTime(23, 59, 59))), "23.59.59");
    // Value 2 is 1 January 1900, two days after the epoch.
    EXPECT_EQ(FormatDateTime("dd.MM.yyyy", 2), "01.01.1900");
}

TEST_F(DateTimeTest, ASetClockIsWhatNowDateAndTimeRead)
{
    const QDateTime fixed(QDate(2024, 3, 15), QTime(18, 0));
    int calls = 0;
    // The counter shows that each of Now, Date and Time reads the clock once per call.
    SetClock([&] {
        ++calls;
        return fixed;
    });
    // 18:00 is 0.75 of a day, added to day 45366 for Now; Date keeps only 45366 and Time only
    // 0.75.
    EXPECT_EQ(Now(), 45366.75);
    EXPECT_EQ(Date(), 45366.0);
    EXPECT_EQ(Time(), 0.75);
    EXPECT_EQ(calls, 3);
}

TEST_F(DateTimeTest, TheRealClockIsLocalTime)
{
    // A fake clock is set and then cleared, so the check covers an empty function restoring the
    // real clock, not only the state at start.
    SetClock([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
    SetClock({});
    // Now is bracketed by two reads of Qt's local current time, each converted to the same local
    // day count.
    const double before = QDateTimeToDateTime(QDateTime::currentDateTime());
    const double now = Now();
    const double after = QDateTimeToDateTime(QDateTime::currentDateTime());
    // The coarse clock may lag the exact one by a tick of the kernel.
    const double tick = 0.05 / 86400.0;
    EXPECT_GE(now, before - tick);
    EXPECT_LE(now, after + tick);
    // Date is the whole-day part of Now, and Time lies in [0, 1).
    EXPECT_EQ(Date(), std::floor(Now()));
    const double t = Time();
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 1.0);
}

TEST_F(DateTimeTest, IsoTextIsLocalTimeWithMilliseconds)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {QDateTimeToDateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 33, 120))), "2026-12-13T14:05:33.120"},
        {0, "1899-12-30T00:00:00.000"},
        {-1.25, "1899-12-29T06:00:00.000"},
        {45351.0 + (86400000.0 - 0.2) / 86400000.0, "2024-03-01T00:00:00.000"},
        {QDateToDateTime(QDate(2024, 2, 29)) + 0.999, "2024-02-29T23:58:33.600"},
        {QDateToDateTime(QDate(1, 1, 1)), "0001-01-01T00:00:00.000"},
        {QDateToDateTime(QDate(9999, 12, 31)) + QTimeToDateTime(QTime(23, 59, 59, 999)), "9999-12-31T23:59:59.999"},
    };
    // The cases cover the epoch, a value before it, and a carry into the next day. They also cover
    // 0.999 of a day (86313.6 s, 23:58:33.600) and the first and last millisecond that have a
    // four-digit year.
    for (const auto& c : cases) {
        EXPECT_EQ(IsoDateTimeText(c.value), c.text) << c.value;
        // WriteIsoDateTime fills exactly kIsoDateTimeLength characters with no terminator, so the
        // string is built from that length.
        char out[kIsoDateTimeLength];
        ASSERT_TRUE(WriteIsoDateTime(c.value, out)) << c.value;
        EXPECT_EQ(std::string(out, kIsoDateTimeLength), c.text);
    }
}

TEST_F(DateTimeTest, IsoTextAgreesWithTheCalendarDayByDay)
{
    // Every day across the leap years and the century years 1900 (no leap
    // day) and 2000 (a leap day), and far back before 1899, against QDate's
    // own calendar.
    const auto expect = [](double value) {
        ASSERT_EQ(IsoDateTimeText(value), DateTimeToQDateTime(value).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")))
            << value;
    };
    // Every day from 1896 through 2104, at noon.
    for (qint64 day = QDateToDateTime(QDate(1896, 1, 1)); day < QDateToDateTime(QDate(2105, 1, 1)); ++day)
        expect(double(day) + 0.5);
    // Before the epoch, every 997th day from year 1, at the day's value minus 0.25, which is 06:00
    // on the day the integer part names.
    for (qint64 day = QDateToDateTime(QDate(1, 1, 1)); day < 0; day += 997)
        expect(double(day) - 0.25);
}

TEST_F(DateTimeTest, ValuesWithoutAFourDigitYearHaveNoIsoText)
{
    // The values are year 10000, a value that rounds into it, the day before 1 January of year 1,
    // huge values, NaN and infinity.
    const double outside[] = {QDateToDateTime(QDate(10000, 1, 1)),
                              QDateToDateTime(QDate(9999, 12, 31)) + (86400000.0 - 0.2) / 86400000.0,
                              QDateToDateTime(QDate(1, 1, 1)) - 1,
                              1e300,
                              -1e300,
                              std::nan(""),
                              HUGE_VAL};
    for (double value : outside) {
        EXPECT_EQ(IsoDateTimeText(value), QString()) << value;
        // Only the first byte is 'x' and the rest are zeroed; it must still be 'x' after a refused
        // write.
        char out[kIsoDateTimeLength] = {'x'};
        EXPECT_FALSE(WriteIsoDateTime(value, out)) << value;
        EXPECT_EQ(out[0], 'x') << "nothing written for " << value;
    }
}

TEST_F(DateTimeTest, TheRangeCheckAgreesWithTheIsoWriterAtItsEdges)
{
    // lastMs is the last millisecond of 9999: 0.4 ms beyond it rounds back, while 0.6 ms rounds
    // into year 10000. first - 0.999 is still 1 January of year 1, at 23:58:33.600, whereas first
    // - 1 is the day before.
    const double lastMs = QDateToDateTime(QDate(9999, 12, 31)) + QTimeToDateTime(QTime(23, 59, 59, 999));
    const double first = QDateToDateTime(QDate(1, 1, 1));
    const double values[] = {0,
                             lastMs,
                             lastMs + 0.4 / 86400000.0,
                             lastMs + 0.6 / 86400000.0,
                             first,
                             first - 0.999,
                             first - 1,
                             first - 1.0000001,
                             1e300,
                             std::nan(""),
                             -HUGE_VAL};
    for (double value : values) {
        char out[kIsoDateTimeLength];
        // For each edge value, finite or not, IsoDateTimeInRange must predict the writer's result.
        EXPECT_EQ(IsoDateTimeInRange(value), WriteIsoDateTime(value, out)) << value;
    }
    EXPECT_TRUE(IsoDateTimeInRange(lastMs + 0.4 / 86400000.0));
    EXPECT_FALSE(IsoDateTimeInRange(lastMs + 0.6 / 86400000.0)) << "rounds into the year 10000";
}

TEST_F(DateTimeTest, RoundingToTheMillisecondKeepsTheMillisecondTheTextShows)
{
    const struct {
        double value;
        double rounded;
    } cases[] = {
        {45351.0 + (86400000.0 - 0.2) / 86400000.0, 45352.0},
        {45351.5 + 0.4 / 86400000.0, 45351.5},
        {45351.5 + 0.6 / 86400000.0, 45351.5 + 1 / 86400000.0},
        {-1.25 - 0.4 / 86400000.0, -1.25},
        {std::nan(""), 0},
        {1e300, 0},
    };
    for (const auto& c : cases) {
        // 0.4 ms rounds away and 0.6 ms rounds up to one whole millisecond, 1/86400000 of a day;
        // NaN and 1e300 become 0.
        EXPECT_EQ(RoundToMillisecond(c.value), c.rounded) << c.value;
        // Only in-range values have text to compare.
        if (IsoDateTimeInRange(c.value)) {
            EXPECT_EQ(IsoDateTimeText(RoundToMillisecond(c.value)), IsoDateTimeText(c.value)) << c.value;
        }
    }
}

TEST_F(DateTimeTest, ValuesBeyondAnyCalendarFormatAsTheEpoch)
{
    // Values no calendar can hold are treated as 0, the epoch at midnight.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:mm:ss"), 1e300), "00:00:00");
    EXPECT_EQ(DateTimeToQDate(-1e300), QDate(1899, 12, 30));
}

TEST_F(DateTimeTest, Iso8601CarriesTheMillisecondsAndTheLocalOffsetOfThatMoment)
{
    // TZ is changed per case and restored at the end; tzset makes the C library read it again.
    const QByteArray savedZone = qgetenv("TZ");
    // The offset is read once per local minute, as the clock does: each
    // zone here has a minute of its own.
    const struct {
        const char* zone;
        QDateTime local;
        const char* text;
    } cases[] = {
        {"Europe/Moscow", {QDate(2026, 12, 13), QTime(14, 5, 33, 120)}, "2026-12-13T14:05:33.120+03:00"},
        {"Europe/Berlin", {QDate(2026, 12, 13), QTime(14, 6, 0, 5)}, "2026-12-13T14:06:00.005+01:00"},
        {"Europe/Berlin", {QDate(2026, 7, 13), QTime(23, 59, 59, 999)}, "2026-07-13T23:59:59.999+02:00"},
        {"America/St_Johns", {QDate(2026, 12, 13), QTime(0, 0)}, "2026-12-13T00:00:00.000-03:30"},
        {"UTC", {QDate(1999, 1, 2), QTime(3, 4, 5, 6)}, "1999-01-02T03:04:05.006+00:00"},
    };
    for (const auto& c : cases) {
        qputenv("TZ", c.zone);
        tzset();
        // The value is built from the local date and time, so the offset printed is the zone's
        // offset at that moment: +02:00 for Berlin in July, +01:00 in December.
        const TDateTime value = QDateToDateTime(c.local.date()) + QTimeToDateTime(c.local.time());
        EXPECT_EQ(FormatIso8601(value), QString::fromLatin1(c.text)) << c.zone;
        // The second call falls within the same local minute, so it uses the offset already read
        // and must agree.
        EXPECT_EQ(FormatIso8601(value), QString::fromLatin1(c.text)) << c.zone << ", read again";
    }
    // An unset TZ is unset again rather than left set to an empty value.
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}
