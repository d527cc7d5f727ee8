#pragma once
// Limit alarms of the four channels, fed with every value of the stream.
// An alarm begins when a value has stayed beyond its limit (above the high
// one, below the low one) for the channel's delay, counted in the values'
// own times from the first value beyond; a value back inside before that
// cancels it. It ends with the first value back inside the limit by the
// hysteresis (at most High - Hysteresis, at least Low + Hysteresis).
// Plain logic: no clock, no timer, no thread.
#include "core/AlarmLimits.h"
#include "core/PlantEvent.h"

#include <array>
#include <vector>

class TAlarmMonitor {
public:
    explicit TAlarmMonitor(const TAlarmLimits& limits = {});

    // New limits act from the next value on: an alarm whose limit is gone
    // ends with it, one whose limit moved ends when the value is inside the
    // new limit by the hysteresis.
    void SetLimits(const TAlarmLimits& limits);
    const TAlarmLimits& Limits() const { return limits_; }

    // One value of channel 1..4 at `time`; the alarms it began or ended, ends
    // first. Other channels and values that are not numbers change nothing.
    std::vector<TPlantEvent> Feed(int channel, TDateTime time, double value);

    // The alarms in force, as their begin events, channel by channel, the
    // high limit before the low one.
    std::vector<TPlantEvent> ActiveAlarms() const;

    // Forgets every alarm and every value beyond a limit without an event
    // (a new measurement starts afresh).
    void Reset();

private:
    enum class State { Inside, Pending, Active };
    struct Side {
        State state = State::Inside;
        TDateTime since = 0;   // the first value beyond the limit
        TPlantEvent begin;     // while active: how it began
    };
    struct Channel {
        Side high;
        Side low;
    };

    Side& SideOf(int channel, TAlarmSide side);

    TAlarmLimits limits_;
    std::array<Channel, 4> channels_{};
};
