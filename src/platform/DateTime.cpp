#include "platform/DateTime.h"

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kSecsPerDay = 86400;
// Days from 30 December 1899 to 1 January 1970.
constexpr double kUnixEpochDays = 25569.0;
constexpr qint64 kUnixEpochDaysWhole = 25569;
// Julian day number of 30 December 1899.
constexpr qint64 kEpochJulianDay = 2415019;
// Beyond this many days from 1899 no calendar of ours has a date (QDate ends
// long before), and the whole days would not fit the integer that counts them.
constexpr double kMaxDays = 1e9;
// 1 January of the year 1 and 31 December 9999, the days that ISO 8601
// writes with four year digits.
constexpr qint64 kIsoFirstDay = -693593;
constexpr qint64 kIsoLastDay = 2958465;

// ---- The clock ------------------------------------------------------------

using Clock = std::function<QDateTime()>;

std::atomic<bool> g_testClockSet{false};
std::mutex g_testClockMutex;
std::shared_ptr<const Clock> g_testClock;

// The local-time offset is cached with the second up to which it holds, both
// in one word so that a reader never pairs an old offset with a new limit:
// the upper 40 bits hold the limit in Unix seconds, the lower 24 bits the
// offset in seconds plus kOffsetBias.
constexpr std::int64_t kOffsetBias = 1 << 23;
constexpr std::int64_t kOffsetMask = (std::int64_t(1) << 24) - 1;
std::atomic<std::int64_t> g_offsetCache{0};

std::int64_t RefreshOffset(std::time_t now)
{
    tzset();
    std::tm local{};
    localtime_r(&now, &local);
    const std::int64_t offset = local.tm_gmtoff;
    // A change of the offset (summer time, a new zone) falls on a minute
    // boundary in every zone in use, so it holds until the next minute.
    const std::int64_t validUntil = (std::int64_t(now) / 60 + 1) * 60;
    g_offsetCache.store((validUntil << 24) | (offset + kOffsetBias), std::memory_order_relaxed);
    return offset;
}

double RealNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    const std::int64_t cache = g_offsetCache.load(std::memory_order_relaxed);
    std::int64_t offset = (cache & kOffsetMask) - kOffsetBias;
    if (std::int64_t(ts.tv_sec) >= (cache >> 24))
        offset = RefreshOffset(ts.tv_sec);
    const double seconds = double(std::int64_t(ts.tv_sec) + offset) + double(ts.tv_nsec) * 1e-9;
    return seconds / double(kSecsPerDay) + kUnixEpochDays;
}

// ---- Splitting a value into day and time ----------------------------------

// The whole days count the date (towards zero, so before 1899 the fraction
// still counts forward from midnight) and the fraction, without its sign,
// the time of day rounded to the millisecond.
struct DayAndTime {
    qint64 day;     // days since 30 December 1899
    qint64 msecs;   // 0 <= msecs < kMsecsPerDay
};

DayAndTime Split(TDateTime value)
{
    if (!std::isfinite(value) || std::fabs(value) > kMaxDays)
        return {0, 0};
    const double whole = std::trunc(value);
    DayAndTime r{qint64(whole), qint64(std::llround(std::fabs(value - whole) * double(kMsecsPerDay)))};
    if (r.msecs >= kMsecsPerDay) {
        r.msecs -= kMsecsPerDay;
        ++r.day;
    }
    return r;
}

TDateTime Combine(qint64 day, qint64 msecs)
{
    const double fraction = double(msecs) / double(kMsecsPerDay);
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

// The parts of a value that ISO 8601 writes with four year digits; false
// for any other value.
bool SplitIsoRange(TDateTime value, DayAndTime& parts)
{
    if (!std::isfinite(value) || value <= double(kIsoFirstDay - 1) || value >= double(kIsoLastDay + 1))
        return false;
    parts = Split(value);
    return parts.day >= kIsoFirstDay && parts.day <= kIsoLastDay;
}

void WriteDigits(char* out, qint64 value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

// "YYYY-MM-DD" of a day counted from 30 December 1899 (the days-to-civil
// conversion of the proleptic Gregorian calendar, in whole numbers).
void WriteIsoDate(qint64 day, char* out)
{
    const qint64 z = day - kUnixEpochDaysWhole + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const qint64 d = dayOfYear - (153 * mp + 2) / 5 + 1;
    const qint64 m = mp < 10 ? mp + 3 : mp - 9;
    const qint64 y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
    WriteDigits(out, y, 4);
    out[4] = '-';
    WriteDigits(out + 5, m, 2);
    out[7] = '-';
    WriteDigits(out + 8, d, 2);
}

}  // namespace

TDateTime Now()
{
    if (g_testClockSet.load(std::memory_order_acquire)) {
        std::shared_ptr<const Clock> clock;
        {
            std::lock_guard<std::mutex> lock(g_testClockMutex);
            clock = g_testClock;
        }
        if (clock)
            return QDateTimeToDateTime((*clock)());
    }
    return RealNow();
}

TDateTime Date()
{
    return std::floor(Now());
}

TDateTime Time()
{
    const TDateTime now = Now();
    return now - std::floor(now);
}

void SetClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(g_testClockMutex);
    if (clock)
        g_testClock = std::make_shared<const Clock>(std::move(clock));
    else
        g_testClock.reset();
    g_testClockSet.store(bool(g_testClock), std::memory_order_release);
}

TDateTime QDateTimeToDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0;
    const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    return Combine(local.date().toJulianDay() - kEpochJulianDay, local.time().msecsSinceStartOfDay());
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    return QDateTime(DateTimeToQDate(value), DateTimeToQTime(value), Qt::LocalTime);
}

TDateTime QDateToDateTime(const QDate& d)
{
    return d.isValid() ? double(d.toJulianDay() - kEpochJulianDay) : 0.0;
}

TDateTime QTimeToDateTime(const QTime& t)
{
    return t.isValid() ? double(t.msecsSinceStartOfDay()) / double(kMsecsPerDay) : 0.0;
}

QDate DateTimeToQDate(TDateTime value)
{
    return QDate::fromJulianDay(Split(value).day + kEpochJulianDay);
}

QTime DateTimeToQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(int(Split(value).msecs));
}

QString FormatDateTime(const QString& qtFormat, TDateTime value)
{
    // Formatted as wall-clock fields, so an hour skipped by a summer-time
    // change still prints as the value says.
    const DayAndTime parts = Split(value);
    const QDateTime wall(QDate::fromJulianDay(parts.day + kEpochJulianDay),
                         QTime::fromMSecsSinceStartOfDay(int(parts.msecs)), Qt::UTC);
    return QLocale::c().toString(wall, qtFormat);
}

bool IsoDateTimeInRange(TDateTime value)
{
    DayAndTime parts{};
    return SplitIsoRange(value, parts);
}

TDateTime RoundToMillisecond(TDateTime value)
{
    const DayAndTime parts = Split(value);
    return Combine(parts.day, parts.msecs);
}

bool WriteIsoDateTime(TDateTime value, char* out)
{
    DayAndTime parts{};
    if (!SplitIsoRange(value, parts))
        return false;
    // Records come in time order, so the date text mostly stays as it was.
    thread_local qint64 cachedDay = kIsoLastDay + 1;
    thread_local char cachedDate[10];
    if (parts.day != cachedDay) {
        WriteIsoDate(parts.day, cachedDate);
        cachedDay = parts.day;
    }
    std::copy(cachedDate, cachedDate + 10, out);
    qint64 ms = parts.msecs;
    out[10] = 'T';
    WriteDigits(out + 11, ms / 3600000, 2);
    ms %= 3600000;
    out[13] = ':';
    WriteDigits(out + 14, ms / 60000, 2);
    ms %= 60000;
    out[16] = ':';
    WriteDigits(out + 17, ms / 1000, 2);
    out[19] = '.';
    WriteDigits(out + 20, ms % 1000, 3);
    return true;
}

QString IsoDateTimeText(TDateTime value)
{
    char text[kIsoDateTimeLength];
    if (!WriteIsoDateTime(value, text))
        return QString();
    return QString::fromLatin1(text, kIsoDateTimeLength);
}

QString FormatIso8601(TDateTime value)
{
    constexpr int kOffsetLength = 6;
    char text[kIsoDateTimeLength + kOffsetLength];
    if (!WriteIsoDateTime(value, text))
        return QString();
    const DayAndTime parts = Split(value);
    // The offset holds for a whole local minute (zones change on minute
    // borders); the publisher formats hundreds of times a second.
    thread_local qint64 cachedMinute = std::numeric_limits<qint64>::min();
    thread_local int cachedOffset = 0;
    const qint64 minute = parts.day * 1440 + parts.msecs / 60000;
    if (minute != cachedMinute) {
        cachedOffset = DateTimeToQDateTime(value).offsetFromUtc();
        cachedMinute = minute;
    }
    const int offsetMinutes = std::abs(cachedOffset) / 60;
    char* offset = text + kIsoDateTimeLength;
    offset[0] = cachedOffset < 0 ? '-' : '+';
    WriteDigits(offset + 1, offsetMinutes / 60, 2);
    offset[3] = ':';
    WriteDigits(offset + 4, offsetMinutes % 60, 2);
    return QString::fromLatin1(text, kIsoDateTimeLength + kOffsetLength);
}
