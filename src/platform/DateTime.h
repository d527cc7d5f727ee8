#pragma once
// Date-time values are doubles in days since 30 December 1899, local time;
// the fraction is the time of day (before 1899 the whole days count back and
// the fraction, without its sign, still counts forward from midnight: -1.25 is
// 29 December 1899 06:00). This is the one conversion between them
// and Qt's types, and the one clock of the program.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

using TDateTime = double;

// The current date and time. Fast enough to be read for every received byte.
TDateTime Now();
TDateTime Date();        // today at midnight
TDateTime Time();        // the time of day only (0 <= t < 1)

TDateTime QDateTimeToDateTime(const QDateTime& dt);
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateToDateTime(const QDate& d);
TDateTime QTimeToDateTime(const QTime& t);   // fraction of a day
QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);     // rounded to the millisecond

// ISO 8601 local time with milliseconds: "2026-12-13T14:05:33.120", always
// kIsoDateTimeLength characters. Writes them into `out` and returns true for
// a value from the year 1 to the year 9999; writes nothing and returns false
// otherwise. Fast enough for a million records a second.
constexpr int kIsoDateTimeLength = 23;
bool WriteIsoDateTime(TDateTime value, char* out);
// The same as a text; empty outside the years 1 to 9999.
QString IsoDateTimeText(TDateTime value);
// Whether WriteIsoDateTime writes the value, without writing it.
bool IsoDateTimeInRange(TDateTime value);

// The value at the millisecond that the conversions to text and to Qt's
// types take (0 for a value that is not a number or lies beyond any
// calendar, as they take it).
TDateTime RoundToMillisecond(TDateTime value);

// Formats with Qt's date-time format letters ("dd.mm.yy" is written "dd.MM.yy",
// "hh.mm.ss" as "hh.mm.ss").
QString FormatDateTime(const QString& qtFormat, TDateTime value);

// ISO 8601 local time with milliseconds and the offset from UTC that the
// local zone has at that moment: "2026-12-13T14:05:33.120+03:00"; empty
// outside the years 1 to 9999, as IsoDateTimeText.
QString FormatIso8601(TDateTime value);

// Tests set the clock; an empty function gives the real clock back.
void SetClock(std::function<QDateTime()> clock);
