#pragma once
// What the publisher has yet to get acknowledged by the broker, in the
// order it is to arrive: values (thinned to at most MaxRate per second per
// channel when set), events, and the changes of instrument between them.
//
// Bounded: at most QueueSize values are kept, counted from the oldest not
// yet acknowledged; a value that finds the queue full does not fit and is
// counted, never dropped silently: the values dropped in a row end up in one
// report with their number and the times of the first and the last. Events
// have a bound of their own (kMaxEvents) and are counted the same way.
//
// Thinning: the time line of a channel is cut into intervals of 1/MaxRate
// seconds (by the values' own times). Of each interval the last value goes
// out, with the interval's minimum and maximum; it goes as soon as a value of
// a later interval comes, or when the channel has been quiet for a whole
// interval (by the steady clock the caller passes).
//
// Plain logic, not thread-safe: the publisher guards it.
#include "core/PlantEvent.h"

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// Where messages go: the instrument and its topics. Known to the publisher.
struct TMqttTarget;
using TMqttTargetPtr = std::shared_ptr<const TMqttTarget>;

struct TMqttMessage {
    enum class Kind : std::uint8_t {
        Value,
        Event,    // alarm events to the alarm topic, the others to the status topic
        Mode,     // the same instrument streams in another graph mode
        Offline,  // the instrument's status goes offline: it is closed, or publishing ends
        Switch,   // the messages after this one belong to `target`, or to none
    };
    Kind kind = Kind::Value;
    bool thinned = false;
    bool handed = false;    // given to the client library on the current connection
    bool acked = false;
    int channel = 0;
    quint64 seq = 0;
    TDateTime time = 0;
    double value = 0;
    double min = 0;
    double max = 0;
    std::shared_ptr<const TPlantEvent> event;
    TMqttTargetPtr target;
};

class TMqttOutbox {
public:
    static constexpr int kMaxEvents = 10000;

    TMqttOutbox(int queueSize, double maxRate);

    // True when something new waits to be handed over.
    bool AddValue(const TMqttTargetPtr& target, int channel, TDateTime time, double value, qint64 nowMs);
    // Sends off the intervals of channels quiet for a whole interval; true
    // when it did.
    bool FlushQuiet(qint64 nowMs);
    // Sends off every interval still open.
    void FlushAll();
    // When FlushQuiet next has something to do; -1 when never.
    qint64 NextFlushMs() const;

    void AddEvent(const TMqttTargetPtr& target, const TPlantEvent& event);
    void AddMode(const TMqttTargetPtr& target);
    void AddOffline(const TMqttTargetPtr& target);
    // Ends the open intervals first: they belong to the instrument before.
    void AddSwitch(const TMqttTargetPtr& next);

    // The oldest message not handed over on this connection; null when none.
    TMqttMessage* NextToHand();
    void MarkHanded(TMqttMessage& message);
    // The broker has it. False when no such message waits.
    bool Acknowledge(quint64 seq);
    // The connection is gone: what it did not acknowledge goes again.
    void Unhand();
    int InFlight() const { return inFlight_; }
    bool Empty() const { return queue_.empty(); }
    int ValuesQueued() const { return values_; }
    // Values (and events) that did not fit, since the start.
    qint64 Dropped() const { return dropped_; }
    qint64 Acknowledged() const { return acknowledged_; }

    // The runs of values that did not fit that have ended (something fitted
    // again) since the last call, as ValuesDropped events; with `evenIfOpen`
    // also the run going on.
    std::vector<TPlantEvent> TakeDropReports(bool evenIfOpen = false);

private:
    struct Interval {
        bool open = false;
        qint64 index = 0;
        qint64 lastArrivalMs = 0;
        TDateTime time = 0;
        double last = 0;
        double min = 0;
        double max = 0;
        TMqttTargetPtr target;
    };

    bool Emit(Interval& interval, int channel);
    bool PushValue(TMqttMessage message);
    bool Push(TMqttMessage message, bool fits);
    void Dropped(TDateTime time);
    void PopAcknowledged();

    const int queueSize_;
    const double intervalMs_;   // 0: no thinning
    std::array<Interval, 4> intervals_{};
    std::deque<TMqttMessage> queue_;
    std::size_t handIndex_ = 0;   // messages before it are handed or acknowledged
    quint64 nextSeq_ = 1;
    int values_ = 0;
    int events_ = 0;
    int inFlight_ = 0;
    qint64 dropped_ = 0;
    qint64 acknowledged_ = 0;
    // The run of drops going on, and those ended but not yet taken.
    std::optional<TPlantEvent> dropRun_;
    std::vector<TPlantEvent> endedRuns_;
};
