// The publisher's queue without a broker: thinning by intervals, the bound
// and the reports of what did not fit, and sending again after a lost
// connection.
#include "core/MqttOutbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A whole second, so millisecond offsets from it round back exactly in MsOf.
const TDateTime kStart = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 0), Qt::LocalTime));

// TDateTime counts days: 1 ms is 1/86400000 of a day.
TDateTime At(int ms) { return kStart + ms / 86400000.0; }

// Rounds to the nearest millisecond, so floating error in the day fraction cannot break the
// equality checks.
int MsOf(TDateTime t) { return int(std::lround((t - kStart) * 86400000.0)); }

// A null target, shared by every message, so these tests exercise only the queue.
const TMqttTargetPtr kTarget = std::shared_ptr<const TMqttTarget>(nullptr);

// Hands over everything waiting and acknowledges it; the values as handed.
std::vector<TMqttMessage> Drain(TMqttOutbox& box)
{
    std::vector<TMqttMessage> out;
    // Each message is copied before Acknowledge, because acknowledging may remove it from the
    // queue that m points into.
    while (TMqttMessage* m = box.NextToHand()) {
        box.MarkHanded(*m);
        out.push_back(*m);
        box.Acknowledge(m->seq);
    }
    return out;
}

TEST(MqttOutboxTest, ThinningKeepsTheLastValueOfEachIntervalWithItsExtremes)
{
    // The first argument bounds the queued values and the second is the rate per second: 10 a
    // second gives 100 ms intervals, and 0 turns thinning off as in the tests below.
    TMqttOutbox box(1000, 10);   // intervals of 100 ms
    struct In {
        int ms;
        double value;
    };
    // Interval 0..99: 5, 9, 1, 4; 100..199: 7; 200..299 has nothing; 300..399: 2, 3.
    const In values[] = {{0, 5}, {30, 9}, {60, 1}, {99, 4}, {150, 7}, {300, 2}, {310, 3}};
    // steady is a monotonic millisecond clock passed apart from the values' own times; after seven
    // values it is 70, so the flush is due at 170, one interval after the last value.
    qint64 steady = 0;
    for (const In& v : values)
        box.AddValue(kTarget, 1, At(v.ms), v.value, steady += 10);
    // At 169 the interval holding 300..310 could still grow, so nothing may be flushed yet.
    EXPECT_FALSE(box.FlushQuiet(steady + 99)) << "the last interval may still get values";
    EXPECT_EQ(box.NextFlushMs(), steady + 100);
    // Trace: 0..99 ends on 4 with min 1 and max 9; 150 alone gives 7, 7, 7; the empty 200..299
    // yields nothing; 300..399 ends on 3 with min 2 and max 3.
    EXPECT_TRUE(box.FlushQuiet(steady + 100));

    const std::vector<TMqttMessage> out = Drain(box);
    ASSERT_EQ(out.size(), 3u);
    const struct {
        int ms;
        double value, min, max;
    } expected[] = {{99, 4, 1, 9}, {150, 7, 7, 7}, {310, 3, 2, 3}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(out[i].thinned);
        EXPECT_EQ(MsOf(out[i].time), expected[i].ms);
        EXPECT_EQ(out[i].value, expected[i].value);
        EXPECT_EQ(out[i].min, expected[i].min);
        EXPECT_EQ(out[i].max, expected[i].max);
    }
    // -1 once no interval is left open.
    EXPECT_EQ(box.NextFlushMs(), -1);
}

TEST(MqttOutboxTest, ChannelsAreThinnedApart)
{
    // At 1 a second the interval is 1000 ms. Both channels fill 0..900 ms, then channel 1's value
    // at 1000 closes only its own interval; channel 2's stays open until FlushAll.
    TMqttOutbox box(1000, 1);
    for (int i = 0; i < 10; ++i) {
        box.AddValue(kTarget, 1, At(i * 100), i, 0);
        box.AddValue(kTarget, 2, At(i * 100), -i, 0);
    }
    box.AddValue(kTarget, 1, At(1000), 100, 0);
    const std::vector<TMqttMessage> first = Drain(box);
    ASSERT_EQ(first.size(), 1u) << "only channel 1 began a new interval";
    EXPECT_EQ(first[0].channel, 1);
    EXPECT_EQ(first[0].max, 9);
    box.FlushAll();
    const std::vector<TMqttMessage> rest = Drain(box);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].channel, 1);
    EXPECT_EQ(rest[0].value, 100);
    EXPECT_EQ(rest[1].channel, 2);
    EXPECT_EQ(rest[1].min, -9);
}

TEST(MqttOutboxTest, ValuesThatDoNotFitAreCountedAndReportedOnceARunEnds)
{
    // Bound 3 with no thinning: values 0, 1 and 2 fit, while 3 and 4 (at 30 and 40 ms) are dropped
    // as one run. The run is reported only once a value fits again.
    TMqttOutbox box(3, 0);
    for (int i = 0; i < 5; ++i)
        box.AddValue(kTarget, 1, At(i * 10), i, 0);
    EXPECT_EQ(box.ValuesQueued(), 3);
    EXPECT_EQ(box.Dropped(), 2);
    EXPECT_TRUE(box.TakeDropReports().empty()) << "the run goes on while nothing fits";

    // Acknowledging value 0 frees one place; value 5 at 50 ms then fits and closes the run with
    // count 2, since 30 and time 40.
    TMqttMessage* first = box.NextToHand();
    ASSERT_NE(first, nullptr);
    box.MarkHanded(*first);
    box.Acknowledge(first->seq);
    box.AddValue(kTarget, 1, At(50), 5, 0);
    const std::vector<TPlantEvent> reports = box.TakeDropReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Kind, TPlantEventKind::ValuesDropped);
    EXPECT_EQ(reports[0].Count, 2);
    EXPECT_EQ(MsOf(reports[0].Since), 30);
    EXPECT_EQ(MsOf(reports[0].Time), 40);
    EXPECT_TRUE(box.TakeDropReports().empty());

    std::vector<double> values;
    for (const TMqttMessage& m : Drain(box))
        values.push_back(m.value);
    EXPECT_EQ(values, (std::vector<double>{1, 2, 5})) << "what fitted goes in its order";

    // The queue is empty, so three of these four fit and the fourth starts a new run. Passing true
    // reports a run still open; Dropped keeps its total of 2 + 1 = 3.
    for (int i = 0; i < 4; ++i)
        box.AddValue(kTarget, 1, At(100 + i), i, 0);
    const std::vector<TPlantEvent> open = box.TakeDropReports(true);
    ASSERT_EQ(open.size(), 1u) << "a run still going on is reported when asked";
    EXPECT_EQ(open[0].Count, 1);
    EXPECT_EQ(box.Dropped(), 3);
}

TEST(MqttOutboxTest, WhatALostConnectionDidNotAcknowledgeGoesAgainInOrder)
{
    // Bound 100, so all five fit, and with rate 0 each value is its own message.
    TMqttOutbox box(100, 0);
    for (int i = 0; i < 5; ++i)
        box.AddValue(kTarget, 1, At(i), i, 0);
    std::vector<quint64> handed;
    while (TMqttMessage* m = box.NextToHand()) {
        box.MarkHanded(*m);
        handed.push_back(m->seq);
    }
    ASSERT_EQ(handed.size(), 5u);
    EXPECT_EQ(box.InFlight(), 5);
    box.Acknowledge(handed[0]);
    box.Acknowledge(handed[2]);   // acknowledged out of order
    EXPECT_EQ(box.InFlight(), 3);
    // Only value 0 has left: value 2 is acknowledged but waits behind value 1, so four remain
    // queued.
    EXPECT_EQ(box.ValuesQueued(), 4) << "a value leaves the queue once those before it are acknowledged";

    // The three unacknowledged messages become waiting again. Value 2 stays acknowledged and is
    // not handed a second time, so the rerun gives 1, 3, 4 and the acknowledged count reaches 5.
    box.Unhand();
    EXPECT_EQ(box.InFlight(), 0);
    std::vector<double> again;
    for (const TMqttMessage& m : Drain(box))
        again.push_back(m.value);
    EXPECT_EQ(again, (std::vector<double>{1, 3, 4}));
    EXPECT_TRUE(box.Empty());
    EXPECT_EQ(box.Acknowledged(), 5);
}

TEST(MqttOutboxTest, EventsHaveTheirOwnBound)
{
    // The value queue is full after one value, yet events have their own bound of kMaxEvents: that
    // many fit, and only the next one is dropped.
    TMqttOutbox box(1, 0);
    box.AddValue(kTarget, 1, At(0), 1, 0);
    TPlantEvent e;
    e.Kind = TPlantEventKind::AlarmBegin;
    for (int i = 0; i < TMqttOutbox::kMaxEvents; ++i)
        box.AddEvent(kTarget, e);
    EXPECT_EQ(box.Dropped(), 0) << "a full value queue leaves room for events";
    box.AddEvent(kTarget, e);
    EXPECT_EQ(box.Dropped(), 1);
}

}  // namespace
