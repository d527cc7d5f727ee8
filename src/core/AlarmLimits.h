#pragma once
// The limits of each channel's values, from section [Alarms] of
// ini/ProgSet.ini: a high and a low limit, the hysteresis by which a value
// must come back inside a limit to end its alarm, and the time a value must
// stay beyond a limit before the alarm begins.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct TAlarmLimit {
    std::optional<double> High;
    std::optional<double> Low;
    double Hysteresis = 0;
    int DelayMs = 0;

    bool Any() const { return High.has_value() || Low.has_value(); }
};
inline bool operator==(const TAlarmLimit& a, const TAlarmLimit& b)
{
    return a.High == b.High && a.Low == b.Low && a.Hysteresis == b.Hysteresis && a.DelayMs == b.DelayMs;
}
inline bool operator!=(const TAlarmLimit& a, const TAlarmLimit& b) { return !(a == b); }

// Channels 1 to 4 at indexes 0 to 3.
using TAlarmLimits = std::array<TAlarmLimit, 4>;

// A missing or empty key is no limit (or no hysteresis, no delay). A value
// that is not a number, a negative hysteresis or delay, and a low limit
// above the high one are left out and described in `problems` ("Ch1High=abc"
// and why), so that a typing error never passes for a limit.
TAlarmLimits ReadAlarmLimits(const QString& exeDir, QStringList* problems = nullptr);

// A limit as typed: empty is no limit (true, nothing); a number with "." or
// "," as its decimal separator is that number; anything else, or a value
// that is not finite, is false.
bool ParseAlarmNumber(const QString& text, std::optional<double>& value);
// The text a limit is written as; empty for no limit.
QString AlarmNumberText(const std::optional<double>& value);

// The limits in force for a person: "канал 1: выше 1200, ниже 600,
// гистерезис 5, задержка 500 мс; канал 2: выше 80"; empty when none.
QString AlarmLimitsText(const TAlarmLimits& limits);

// Writes the four channels' keys; a missing limit is written empty. False
// when the file could not be written.
bool WriteAlarmLimits(const QString& exeDir, const TAlarmLimits& limits);
