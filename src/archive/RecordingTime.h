#pragma once
// Full date-times for the records of an archive file. A recording holds
// only the time of day of each record (0 <= time < 1); its date is the name
// of the day folder it lies in ("13.12.26" for 13 December 2026), and a
// recording that goes on past midnight keeps the day folder it began in.
#include "platform/DateTime.h"

#include <QString>

#include <array>

// The day a recording began: the date its day folder is named after
// (dd.mm.yy, the years 2000 to 2099), or, for a file that does not lie in a
// day folder, the day the file was last written.
TDateTime RecordingDay(const QString& fileName);

// Places the times of one file's records in time, in file order.
class TRecordClock {
public:
    explicit TRecordClock(TDateTime day) : day_(day) {}

    // A time of day lands on the recording's day, and on the day after each
    // midnight the recording passed: a channel's time of day that runs back
    // by more than twelve hours has passed midnight (a clock set back an
    // hour has not). Channels count their midnights apart, so files that
    // hold the points grouped by channel read the same. A time with a date
    // part (files saved from the graph) is already complete and is kept.
    TDateTime At(int channel, TDateTime time);

private:
    TDateTime day_;
    std::array<double, 256> lastTime_{};
    std::array<int, 256> days_{};
    std::array<bool, 256> seen_{};
};
