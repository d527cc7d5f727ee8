/*
 * Keeps the values, events and instrument changes still to reach the broker, in sending order,
 * each with a sequence number used for acknowledgement. AddValue either queues a value at once or
 * folds it into its channel's open interval. Emit turns an interval into one thinned message when
 * a later interval or another target arrives, when FlushQuiet finds the channel quiet, or when
 * FlushAll runs before a Mode, Offline or Switch marker. Push admits a message only if it fits;
 * otherwise Dropped extends the current run of drops, which the next fitting value or event closes
 * for TakeDropReports. Sending follows NextToHand, MarkHanded and Acknowledge, and Unhand restarts
 * it for a new connection.
 */
#include "core/MqttOutbox.h"

#include <cmath>
#include <limits>

namespace {
// TDateTime counts days, so multiplying by this constant gives milliseconds.
constexpr double kMsPerDay = 86400000.0;
}

// A maxRate of zero or below disables thinning. A maxRate of 20 gives 50 ms intervals.
TMqttOutbox::TMqttOutbox(int queueSize, double maxRate)
    : queueSize_(queueSize)
    , intervalMs_(maxRate > 0 ? 1000.0 / maxRate : 0)
{
}

bool TMqttOutbox::AddValue(const TMqttTargetPtr& target, int channel, TDateTime time, double value, qint64 nowMs)
{
    // Only channels 1 to 4 are accepted. Other channels are ignored and return false, whether or
    // not thinning is on.
    if (channel < 1 || channel > int(intervals_.size()))
        return false;
    if (intervalMs_ <= 0) {
        TMqttMessage m;
        m.channel = channel;
        m.time = time;
        m.value = value;
        m.target = target;
        return PushValue(std::move(m));
    }
    Interval& in = intervals_[std::size_t(channel - 1)];
    // Times come in whole milliseconds; rounding first keeps a value that
    // sits on an interval's border in that interval.
    const qint64 index = qint64(std::floor(double(std::llround(time * kMsPerDay)) / intervalMs_));
    bool queued = false;
    // An interval ends when a value lands in another index or belongs to another target. With 50
    // ms intervals, 1249 ms is index 24 and 1250 ms is index 25, so the value at 1250 ms first
    // emits interval 24.
    if (in.open && (index != in.index || in.target != target))
        queued = Emit(in, channel);
    // Emit reset the interval, so a new interval starts here with min and max seeded from this
    // value.
    if (!in.open) {
        in.open = true;
        in.index = index;
        in.target = target;
        in.min = value;
        in.max = value;
    }
    in.time = time;
    in.last = value;
    in.min = std::min(in.min, value);
    in.max = std::max(in.max, value);
    // Quietness is judged by the caller's steady clock, not by the value's own time.
    in.lastArrivalMs = nowMs;
    // Returns true only when an earlier interval was emitted and fitted. A value that was merely
    // folded in returns false.
    return queued;
}

bool TMqttOutbox::Emit(Interval& in, int channel)
{
    TMqttMessage m;
    m.channel = channel;
    m.thinned = true;
    m.time = in.time;
    m.value = in.last;
    m.min = in.min;
    m.max = in.max;
    m.target = std::move(in.target);
    in = Interval();
    return PushValue(std::move(m));
}

bool TMqttOutbox::FlushQuiet(qint64 nowMs)
{
    bool flushed = false;
    for (std::size_t i = 0; i < intervals_.size(); ++i) {
        Interval& in = intervals_[i];
        if (in.open && double(nowMs - in.lastArrivalMs) >= intervalMs_)
            flushed = Emit(in, int(i) + 1) || flushed;
    }
    return flushed;
}

void TMqttOutbox::FlushAll()
{
    for (std::size_t i = 0; i < intervals_.size(); ++i)
        if (intervals_[i].open)
            Emit(intervals_[i], int(i) + 1);
}

qint64 TMqttOutbox::NextFlushMs() const
{
    qint64 next = -1;
    for (const Interval& in : intervals_)
        if (in.open) {
            // Rounding up makes FlushQuiet's >= test hold at this time. A 33.3 ms interval with
            // last arrival at 1000 gives 1034.
            const qint64 due = in.lastArrivalMs + qint64(std::ceil(intervalMs_));
            if (next < 0 || due < next)
                next = due;
        }
    return next;
}

void TMqttOutbox::AddEvent(const TMqttTargetPtr& target, const TPlantEvent& event)
{
    TMqttMessage m;
    m.kind = TMqttMessage::Kind::Event;
    m.time = event.Time;
    m.event = std::make_shared<const TPlantEvent>(event);
    m.target = target;
    // Events count against their own bound, kMaxEvents, separate from the bound on values.
    Push(std::move(m), events_ < kMaxEvents);
}

void TMqttOutbox::AddMode(const TMqttTargetPtr& target)
{
    // Open intervals are emitted first so their values precede the marker. Markers always fit.
    FlushAll();
    TMqttMessage m;
    m.kind = TMqttMessage::Kind::Mode;
    m.target = target;
    Push(std::move(m), true);
}

void TMqttOutbox::AddOffline(const TMqttTargetPtr& target)
{
    FlushAll();
    TMqttMessage m;
    m.kind = TMqttMessage::Kind::Offline;
    m.target = target;
    Push(std::move(m), true);
}

void TMqttOutbox::AddSwitch(const TMqttTargetPtr& next)
{
    FlushAll();
    TMqttMessage m;
    m.kind = TMqttMessage::Kind::Switch;
    m.target = next;
    Push(std::move(m), true);
}

bool TMqttOutbox::PushValue(TMqttMessage message) { return Push(std::move(message), values_ < queueSize_); }

bool TMqttOutbox::Push(TMqttMessage message, bool fits)
{
    // Only values and events take queue room and end a run of drops; markers do neither.
    const bool counted = message.kind == TMqttMessage::Kind::Value || message.kind == TMqttMessage::Kind::Event;
    if (!fits) {
        Dropped(message.time);
        return false;
    }
    // The first fitting value or event after drops closes the run, so its report covers exactly
    // the consecutive refusals.
    if (counted && dropRun_) {
        endedRuns_.push_back(*dropRun_);
        dropRun_.reset();
    }
    if (message.kind == TMqttMessage::Kind::Value)
        ++values_;
    else if (message.kind == TMqttMessage::Kind::Event)
        ++events_;
    // Sequence numbers are consecutive from 1 across all kinds, which lets Acknowledge locate a
    // message by subtraction.
    message.seq = nextSeq_++;
    queue_.push_back(std::move(message));
    return true;
}

void TMqttOutbox::Dropped(TDateTime time)
{
    ++dropped_;
    // A run keeps the time of its first drop in Since and of its latest drop in Time, and Count
    // grows by one per drop.
    if (!dropRun_) {
        dropRun_.emplace();
        dropRun_->Kind = TPlantEventKind::ValuesDropped;
        dropRun_->Since = time;
    }
    dropRun_->Time = time;
    ++dropRun_->Count;
}

std::vector<TPlantEvent> TMqttOutbox::TakeDropReports(bool evenIfOpen)
{
    std::vector<TPlantEvent> reports;
    // The swap leaves endedRuns_ empty for the next call.
    reports.swap(endedRuns_);
    if (evenIfOpen && dropRun_) {
        reports.push_back(*dropRun_);
        dropRun_.reset();
    }
    return reports;
}

TMqttMessage* TMqttOutbox::NextToHand()
{
    // handIndex_ only moves forward here, so repeated calls do not rescan the handed prefix.
    while (handIndex_ < queue_.size() && (queue_[handIndex_].handed || queue_[handIndex_].acked))
        ++handIndex_;
    return handIndex_ < queue_.size() ? &queue_[handIndex_] : nullptr;
}

void TMqttOutbox::MarkHanded(TMqttMessage& message)
{
    // Handing a message twice, or after it was acknowledged, does not raise inFlight_ again.
    if (!message.handed && !message.acked) {
        message.handed = true;
        ++inFlight_;
    }
}

bool TMqttOutbox::Acknowledge(quint64 seq)
{
    if (queue_.empty() || seq < queue_.front().seq)
        return false;
    // Sequence numbers are consecutive and only the front is ever removed, so with front seq 40,
    // ack 43 is at index 3. A seq below the front was already popped.
    const std::size_t i = std::size_t(seq - queue_.front().seq);
    if (i >= queue_.size() || queue_[i].acked)
        return false;
    TMqttMessage& m = queue_[i];
    // A message acknowledged without being handed, such as a Switch taken directly, leaves
    // inFlight_ unchanged.
    if (m.handed)
        --inFlight_;
    m.handed = false;
    m.acked = true;
    if (m.kind == TMqttMessage::Kind::Value || m.kind == TMqttMessage::Kind::Event)
        ++acknowledged_;
    PopAcknowledged();
    return true;
}

void TMqttOutbox::PopAcknowledged()
{
    // Only an acknowledged head is removed. An acknowledged message behind an unacknowledged one
    // keeps its room in values_ until everything before it is acknowledged.
    while (!queue_.empty() && queue_.front().acked) {
        const TMqttMessage::Kind kind = queue_.front().kind;
        if (kind == TMqttMessage::Kind::Value)
            --values_;
        else if (kind == TMqttMessage::Kind::Event)
            --events_;
        queue_.pop_front();
        // Shifting handIndex_ down with the pop keeps it pointing at the same message.
        if (handIndex_ > 0)
            --handIndex_;
    }
}

void TMqttOutbox::Unhand()
{
    // Every unacknowledged message becomes handable again from the front. Acknowledged ones are
    // still skipped by NextToHand.
    for (TMqttMessage& m : queue_)
        m.handed = false;
    inFlight_ = 0;
    handIndex_ = 0;
}
