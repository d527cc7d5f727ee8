/*
 * Keeps a small state machine for each channel and side (high, low): Inside, Pending while the
 * delay runs, and Active. Feed first ends the active alarms the new value leaves, then starts or
 * advances pending ones, so one value can end one side and begin the other. The time of the first
 * value beyond the limit and the begin event are kept per side. An end event repeats the begin
 * event's limit and start time, and ActiveAlarms lists the stored begin events.
 */
#include "core/AlarmMonitor.h"

#include <cmath>
#include <optional>

namespace {

// TDateTime differences are fractions of a day, and this factor turns them into milliseconds.
constexpr double kMsPerDay = 86400000.0;

bool IsBeyond(TAlarmSide side, double value, double limit)
{
    return side == TAlarmSide::High ? value > limit : value < limit;
}

bool IsBackInside(TAlarmSide side, double value, double limit, double hysteresis)
{
    // Example: High 100 with hysteresis 5 ends at values of 95 or less; Low 20 ends at 25 or more.
    return side == TAlarmSide::High ? value <= limit - hysteresis : value >= limit + hysteresis;
}

std::optional<double> LimitOf(const TAlarmLimit& limit, TAlarmSide side)
{
    return side == TAlarmSide::High ? limit.High : limit.Low;
}

TPlantEvent AlarmEvent(TPlantEventKind kind, int channel, TAlarmSide side, double limit, TDateTime since,
                       TDateTime time, double value)
{
    TPlantEvent e;
    e.Kind = kind;
    e.Time = time;
    e.Channel = channel;
    e.Side = side;
    e.Limit = limit;
    e.Value = value;
    e.Since = since;
    return e;
}

}  // namespace

TAlarmMonitor::TAlarmMonitor(const TAlarmLimits& limits)
    : limits_(limits)
{
}

void TAlarmMonitor::SetLimits(const TAlarmLimits& limits) { limits_ = limits; }

TAlarmMonitor::Side& TAlarmMonitor::SideOf(int channel, TAlarmSide side)
{
    // The channel number is 1-based and must already be checked by the caller.
    Channel& ch = channels_[std::size_t(channel - 1)];
    return side == TAlarmSide::High ? ch.high : ch.low;
}

std::vector<TPlantEvent> TAlarmMonitor::Feed(int channel, TDateTime time, double value)
{
    std::vector<TPlantEvent> events;
    // A non-finite time is ignored too, because it would break the delay arithmetic.
    if (channel < 1 || channel > int(channels_.size()) || !std::isfinite(value) || !std::isfinite(time))
        return events;
    const TAlarmLimit& limits = limits_[std::size_t(channel - 1)];
    constexpr TAlarmSide sides[] = {TAlarmSide::High, TAlarmSide::Low};

    // Ends first, so that a jump from one limit beyond the other reads as
    // the end of one alarm and then the beginning of the next.
    for (TAlarmSide side : sides) {
        Side& s = SideOf(channel, side);
        if (s.state != State::Active)
            continue;
        const std::optional<double> limit = LimitOf(limits, side);
        // A removed limit ends the alarm at once, and the event reports the limit the alarm began
        // with.
        if (!limit || IsBackInside(side, value, *limit, limits.Hysteresis)) {
            events.push_back(
                AlarmEvent(TPlantEventKind::AlarmEnd, channel, side, s.begin.Limit, s.since, time, value));
            // The side goes back to Inside, so the second loop may start it again with this same
            // value.
            s.state = State::Inside;
        }
    }
    for (TAlarmSide side : sides) {
        Side& s = SideOf(channel, side);
        if (s.state == State::Active)
            continue;
        const std::optional<double> limit = LimitOf(limits, side);
        // Any value not beyond the limit cancels a pending delay without an event.
        if (!limit || !IsBeyond(side, value, *limit)) {
            s.state = State::Inside;
            continue;
        }
        // A clock set back would otherwise stretch the delay by the jump.
        if (s.state == State::Inside || time < s.since) {
            s.state = State::Pending;
            s.since = time;
        }
        // Example: 0.5 s after since the difference is about 500 ms, which meets a DelayMs of 500.
        // A DelayMs of 0 begins the alarm with its first value beyond the limit.
        if (std::llround((time - s.since) * kMsPerDay) >= limits.DelayMs) {
            s.state = State::Active;
            // The begin event is stored for ActiveAlarms and for the matching end event.
            s.begin = AlarmEvent(TPlantEventKind::AlarmBegin, channel, side, *limit, s.since, time, value);
            events.push_back(s.begin);
        }
    }
    return events;
}

std::vector<TPlantEvent> TAlarmMonitor::ActiveAlarms() const
{
    std::vector<TPlantEvent> active;
    for (const Channel& c : channels_) {
        for (const Side* s : {&c.high, &c.low}) {
            if (s->state == State::Active)
                active.push_back(s->begin);
        }
    }
    return active;
}

// Value-initialising the array sets every side back to Inside; the limits are kept.
void TAlarmMonitor::Reset() { channels_ = {}; }
