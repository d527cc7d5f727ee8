// Limit alarms fed with scripted values and times: when an alarm begins and
// ends, with which limit, since when and at which value.
#include "core/AlarmMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The moment every script counts its milliseconds from.
const TDateTime kStart = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 33), Qt::LocalTime));

// TDateTime counts in days, so a millisecond is 1/86400000 of one: At(1500) is 1.5 s after kStart.
TDateTime At(int ms) { return kStart + ms / 86400000.0; }

// Rounds back to whole milliseconds, so floating-point error in the day fraction cannot fail an
// equality.
int MsOf(TDateTime t) { return int(std::lround((t - kStart) * 86400000.0)); }

// "+H" an alarm of the high limit begins, "-L" one of the low limit ends.
std::string Codes(const std::vector<TPlantEvent>& events)
{
    // The events of one Feed are coded in order, so an end followed by a begin reads "-H+L".
    std::string codes;
    for (const TPlantEvent& e : events)
        codes += std::string(e.Kind == TPlantEventKind::AlarmBegin ? "+" : "-") +
                 (e.Side == TAlarmSide::High ? "H" : "L");
    return codes;
}

// Sets limits for channel 1 only, at index 0; every other channel stays without limits.
TAlarmLimits Limits(std::optional<double> high, std::optional<double> low, double hysteresis = 0, int delayMs = 0)
{
    TAlarmLimits limits;
    limits[0].High = high;
    limits[0].Low = low;
    limits[0].Hysteresis = hysteresis;
    limits[0].DelayMs = delayMs;
    return limits;
}

// One value fed at one moment, with the event codes it must produce.
struct Step {
    int ms;
    double value;
    const char* events;
    int sinceMs = -1;   // of the last event of the step; -1: not checked
};

struct Script {
    const char* name;
    TAlarmLimits limits;
    std::vector<Step> steps;
};

// Every emitted event must carry channel 1, the step's time and value, and the limit of its side.
// With high 1200 and hysteresis 5, the alarm ends only at 1195 or below; 1195.5 still counts as
// beyond. With a 1000 ms delay, a value beyond from 0 ms begins the alarm at 1000 ms with Since at
// 0 ms.
TEST(AlarmMonitorTest, ScriptedValuesRaiseTheirAlarmsAtTheRightMoments)
{
    const Script scripts[] = {
        {"a value at the high limit is inside, above it begins at once",
         Limits(1200, std::nullopt),
         {{0, 1199.9, ""}, {10, 1200, ""}, {20, 1200.001, "+H", 20}, {30, 1250, ""}, {40, 1200, "-H", 20}}},
        {"the alarm ends only back inside by the hysteresis",
         Limits(1200, std::nullopt, 5),
         {{0, 1201, "+H", 0}, {10, 1199, ""}, {20, 1195.5, ""}, {30, 1195, "-H", 0}, {40, 1201, "+H", 40}}},
        {"the value must stay beyond for the delay, counted from the first value beyond",
         Limits(1200, std::nullopt, 0, 1000),
         {{0, 1201, ""}, {500, 1210, ""}, {999, 1205, ""}, {1000, 1202, "+H", 0}, {1500, 1100, "-H", 0}}},
        {"a value back inside cancels the delay; it starts again",
         Limits(1200, std::nullopt, 0, 1000),
         {{0, 1201, ""}, {500, 1199, ""}, {1200, 1201, ""}, {2100, 1201, ""}, {2200, 1201, "+H", 1200}}},
        {"inside the hysteresis band is inside while the alarm waits for its delay",
         Limits(1200, std::nullopt, 5, 100),
         {{0, 1201, ""}, {50, 1198, ""}, {120, 1201, ""}, {160, 1201, ""}, {220, 1201, "+H", 120}}},
        {"low limit with hysteresis and delay",
         Limits(std::nullopt, 800, 10, 200),
         {{0, 799, ""}, {100, 790, ""}, {200, 795, "+L", 0}, {300, 805, ""}, {310, 810, "-L", 0}}},
        {"a jump across both limits ends one alarm before the other begins",
         Limits(1200, 800),
         {{0, 1300, "+H", 0}, {1, 700, "-H+L", 1}, {2, 1300, "-L+H", 2}, {3, 1000, "-H", 2}}},
        {"the clock set back restarts the delay instead of stretching it",
         Limits(1200, std::nullopt, 0, 1000),
         {{10000, 1201, ""}, {5000, 1201, ""}, {5999, 1201, ""}, {6000, 1201, "+H", 5000}}},
        {"no limits: no alarms", Limits(std::nullopt, std::nullopt, 5, 10),
         {{0, -1e6, ""}, {10, 1e6, ""}, {20, 0, ""}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        TAlarmMonitor monitor(script.limits);
        for (const Step& step : script.steps) {
            SCOPED_TRACE("at " + std::to_string(step.ms) + " ms, value " + std::to_string(step.value));
            const std::vector<TPlantEvent> events = monitor.Feed(1, At(step.ms), step.value);
            EXPECT_EQ(Codes(events), step.events);
            for (const TPlantEvent& e : events) {
                EXPECT_EQ(e.Channel, 1);
                EXPECT_EQ(MsOf(e.Time), step.ms);
                EXPECT_EQ(e.Value, step.value);
                EXPECT_EQ(e.Limit, *(e.Side == TAlarmSide::High ? script.limits[0].High : script.limits[0].Low));
            }
            // Since is checked only where the step sets sinceMs and an event was emitted. For an
            // end, Since is the moment the alarm's wait began, not the end time.
            if (step.sinceMs >= 0 && !events.empty()) {
                EXPECT_EQ(MsOf(events.back().Since), step.sinceMs);
            }
        }
    }
}

// Channels are numbered from 1. Channels 0 and 5 give nothing, nor do a NaN value or a NaN time,
// and none of these ends an alarm that is on.
TEST(AlarmMonitorTest, ChannelsAreWatchedApartAndOddInputChangesNothing)
{
    TAlarmLimits limits;
    limits[0].High = 100;
    limits[3].Low = -10;
    TAlarmMonitor monitor(limits);

    EXPECT_EQ(Codes(monitor.Feed(2, At(0), 1e9)), "") << "channel 2 has no limits";
    EXPECT_EQ(Codes(monitor.Feed(4, At(0), -11)), "+L");
    EXPECT_EQ(Codes(monitor.Feed(1, At(0), 101)), "+H");
    EXPECT_EQ(Codes(monitor.Feed(0, At(1), 0)), "");
    EXPECT_EQ(Codes(monitor.Feed(5, At(1), 0)), "");
    EXPECT_EQ(Codes(monitor.Feed(1, At(1), std::nan(""))), "") << "not a number ends nothing";
    EXPECT_EQ(Codes(monitor.Feed(1, std::nan(""), 0)), "");

    // Active alarms are listed by channel, so channel 1 comes first although channel 4 was fed
    // first.
    const std::vector<TPlantEvent> active = monitor.ActiveAlarms();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].Channel, 1);
    EXPECT_EQ(active[0].Side, TAlarmSide::High);
    EXPECT_EQ(active[0].Value, 101);
    EXPECT_EQ(active[1].Channel, 4);
    EXPECT_EQ(active[1].Side, TAlarmSide::Low);

    EXPECT_EQ(Codes(monitor.Feed(4, At(2), -5)), "-L");
    ASSERT_EQ(monitor.ActiveAlarms().size(), 1u);
    // Reset drops active alarms without end events, so the next value inside emits nothing and the
    // next value beyond starts a new alarm.
    monitor.Reset();
    EXPECT_TRUE(monitor.ActiveAlarms().empty());
    EXPECT_EQ(Codes(monitor.Feed(1, At(3), 50)), "") << "a reset alarm does not end again";
    EXPECT_EQ(Codes(monitor.Feed(1, At(4), 150)), "+H");
}

// SetLimits takes effect on the next Feed without ending an alarm that is on. With the high limit
// moved to 1300 and hysteresis 10, the alarm ends only at 1290 or below, and the end event still
// names 1200.
TEST(AlarmMonitorTest, NewLimitsActFromTheNextValue)
{
    TAlarmMonitor monitor(Limits(1200, std::nullopt, 10));
    ASSERT_EQ(Codes(monitor.Feed(1, At(0), 1250)), "+H");

    monitor.SetLimits(Limits(1300, std::nullopt, 10));
    EXPECT_EQ(Codes(monitor.Feed(1, At(10), 1295)), "") << "inside the moved limit, not by its hysteresis";
    const std::vector<TPlantEvent> end = monitor.Feed(1, At(20), 1250);
    ASSERT_EQ(Codes(end), "-H");
    EXPECT_EQ(end[0].Limit, 1200) << "the end names the limit that began the alarm";

    ASSERT_EQ(Codes(monitor.Feed(1, At(30), 1400)), "+H");
    monitor.SetLimits(Limits(std::nullopt, std::nullopt));
    EXPECT_EQ(Codes(monitor.Feed(1, At(40), 1400)), "-H") << "a limit taken away ends its alarm";
    EXPECT_EQ(Codes(monitor.Feed(1, At(50), 1400)), "");
}

// With a 2000 ms delay the alarm begins at 2000 ms, but its text gives the time of the first value
// beyond, at 0 ms. The end text adds the end time, 7 s later, and the value as fed.
TEST(AlarmMonitorTest, TextSaysWhichLimitAndSinceWhen)
{
    TAlarmMonitor monitor(Limits(1200, std::nullopt, 0, 2000));
    monitor.Feed(1, At(0), 1203.5);
    const std::vector<TPlantEvent> begin = monitor.Feed(1, At(2000), 1210.25);
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(PlantEventText(begin[0]),
              QStringLiteral("Канал 1: выше верхнего предела 1200 с 13.12.2026 14:05:33, значение 1210.25"));
    const std::vector<TPlantEvent> end = monitor.Feed(1, At(7000), 1199.5);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(PlantEventText(end[0]),
              QStringLiteral("Конец тревоги. Канал 1: выше верхнего предела 1200 с 13.12.2026 14:05:33 до "
                             "13.12.2026 14:05:40, значение 1199.5"));
}

}  // namespace
