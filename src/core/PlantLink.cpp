/*
 * Connects a measuring core to limit alarms, an MQTT publisher and an events file placed beside
 * the recording. The constructor subscribes to the core's signals. Values go to the publisher and
 * the alarm monitor, and every event passes through Happened to the events file, the broker and
 * EventOccurred. Events for the broker wait in forBroker_ until the instrument's graph mode is
 * known and the publisher has been opened. A "back on line" event waits in forNextFile_ until the
 * recording's file opens. When neither publishing nor any limit is set, Active() is false and no
 * event is made.
 */
#include "core/PlantLink.h"

#include "core/AppState.h"
#include "core/MeasuringCore.h"
#include "device/Pirometr.h"

#include <algorithm>
#include <utility>

namespace {

bool AnyLimit(const TAlarmLimits& limits)
{
    // A single limit set on any channel is enough to make the link active.
    return std::any_of(limits.begin(), limits.end(), [](const TAlarmLimit& l) { return l.Any(); });
}

TPlantEvent Event(TPlantEventKind kind, TDateTime time)
{
    TPlantEvent e;
    e.Kind = kind;
    e.Time = time;
    return e;
}

}  // namespace

TPlantLink::TPlantLink(TMeasuringCore& core, QObject* parent)
    : QObject(parent), core_(core)
{
    // Registers TPlantEvent as a metatype so it can be carried through queued signal connections.
    qRegisterMetaType<TPlantEvent>();
    connect(&core_, &TMeasuringCore::Connected, this, &TPlantLink::CoreConnected);
    connect(&core_, &TMeasuringCore::Disconnected, this, &TPlantLink::CoreDisconnected);
    connect(&core_, &TMeasuringCore::MeasuringStarted, this, &TPlantLink::CoreMeasuringStarted);
    connect(&core_, &TMeasuringCore::ValueDecoded, this,
            [this](std::uint8_t channel, TDateTime time, double value) { CoreValue(channel, time, value); });
    connect(&core_, &TMeasuringCore::StreamSilent, this, &TPlantLink::CoreSilent);
    connect(&core_, &TMeasuringCore::StreamResumed, this, &TPlantLink::CoreResumed);
    connect(&core_, &TMeasuringCore::RecordingStarted, this, &TPlantLink::CoreRecordingStarted);
    connect(&core_, &TMeasuringCore::RecordingStopped, this,
            [this](const QString&, TRecordingEnd why, qint64, const QString&, int) { CoreRecordingStopped(why); });
}

TPlantLink::~TPlantLink() { Shutdown(); }

void TPlantLink::ReadSettings(QStringList* problems)
{
    SetAlarmLimits(ReadAlarmLimits(ExeDir, problems));
    SetMqttSettings(ReadMqttSettings(ExeDir, problems));
}

void TPlantLink::SetMqttSettings(const TMqttSettings& settings)
{
    // When the settings are equal and a publisher exists exactly when Enabled, this returns early.
    // Any other change stops the old publisher and builds a new one.
    if (settings == mqtt_ && (publisher_ != nullptr) == settings.Enabled)
        return;
    mqtt_ = settings;
    if (publisher_) {
        publisher_->Stop();
        publisher_.reset();
    }
    // The outage belonged to the publisher that was just replaced.
    brokerOutage_.reset();
    if (mqtt_.Enabled) {
        publisher_ = std::make_unique<TMqttPublisher>(mqtt_, ExeDir);
        connect(publisher_.get(), &TMqttPublisher::Event, this, &TPlantLink::PublisherEvent);
        // A new publisher does not know the instrument yet; if one is connected, it is opened at
        // once through GraphModeChanged.
        opened_ = false;
        if (connected_)
            GraphModeChanged();
    }
    // Turning publishing on or off can change Active(), so the events file is opened or closed to
    // match.
    FollowRecording();
}

void TPlantLink::SetAlarmLimits(const TAlarmLimits& limits)
{
    alarms_.SetLimits(limits);
    FollowRecording();
}

bool TPlantLink::Active() const { return publisher_ || AnyLimit(alarms_.Limits()); }

std::optional<TMqttCounters> TPlantLink::Counters() const
{
    if (!publisher_)
        return std::nullopt;
    return publisher_->Counters();
}

QString TPlantLink::ClientId() const { return publisher_ ? publisher_->ClientId() : QString(); }

qint64 TPlantLink::Shutdown(int waitMs)
{
    if (!publisher_)
        return 0;
    const qint64 unsent = publisher_->Stop(waitMs);
    publisher_.reset();
    return unsent;
}

int TPlantLink::KnownMode() const
{
    const TPirometr* model = Pirometr();
    if (!model)
        return -1;
    const TGModes& modes = model->GModes;
    // Out-of-range and negative modes fall through to the fallback for a single-mode instrument.
    if (modes.ActiveGMode >= 0 && modes.ActiveGMode < int(modes.GMods.size()))
        return modes.ActiveGMode;
    // An instrument of one mode can stream in no other.
    return modes.GMods.size() == 1 ? 0 : -1;
}

void TPlantLink::GraphModeChanged()
{
    if (!connected_ || !publisher_)
        return;
    const int mode = KnownMode();
    // The will that the broker keeps names the channels: the instrument goes
    // to the broker once they are known, and again when they change.
    if (mode < 0 || (opened_ && mode == publishedMode_))
        return;
    TMqttDevice device;
    device.Signature = core_.Instrument().Signature;
    device.TypeName = core_.Instrument().PiroType;
    device.Mode = Pirometr()->GModes.GMods[std::size_t(mode)];
    publishedMode_ = mode;
    opened_ = true;
    publisher_->Open(device);
    // exchange empties the buffer, so each event that waited goes to the broker once, in order,
    // after Open.
    for (const TPlantEvent& e : std::exchange(forBroker_, {}))
        publisher_->AddEvent(e);
}

void TPlantLink::CoreConnected(const TInstrumentInfo&)
{
    connected_ = true;
    // Each connection opens the publisher anew, and events held from the previous connection are
    // dropped.
    opened_ = false;
    forBroker_.clear();
    GraphModeChanged();
    if (!lost_)
        return;
    const TPlantEventKind back =
        *lost_ == TPlantEventKind::StreamSilent ? TPlantEventKind::StreamBack : TPlantEventKind::DeviceBack;
    // This is cleared before the Active check, so a return that goes unreported now is never
    // reported later.
    lost_.reset();
    if (!Active())
        return;
    // The recording this return belongs to opens once the measurement runs.
    const TPlantEvent e = Event(back, Now());
    // The events file of this connection is not open yet. CoreRecordingStarted writes the event
    // there, while the broker gets it now or once the mode is known.
    forNextFile_ = e;
    ToBroker(e);
    emit EventOccurred(e);
}

void TPlantLink::CoreDisconnected(TDisconnectReason reason)
{
    connected_ = false;
    // A return event that is still waiting is dropped if the connection ends before a recording
    // opens.
    forNextFile_.reset();
    switch (reason) {
    case TDisconnectReason::Requested:
        lost_.reset();
        break;
    case TDisconnectReason::Silent:
        // The silence itself was the event.
        lost_ = TPlantEventKind::StreamSilent;
        break;
    case TDisconnectReason::DeviceLost:
    case TDisconnectReason::CommandsFailed: {
        lost_ = TPlantEventKind::DeviceLost;
        TPlantEvent e = Event(TPlantEventKind::DeviceLost, Now());
        e.Detail = DisconnectDetail(reason, core_.Instrument());
        // The event is written before events_.Close below, so it lands in the file of the
        // recording this connection closed.
        if (Active())
            Happened(e);
        break;
    }
    }
    // The recording that the connection's end closed has its last event now.
    events_.Close();
    if (publisher_ && opened_)
        publisher_->Close();
    opened_ = false;
    forBroker_.clear();
    ForgetAlarms();
}

void TPlantLink::CoreMeasuringStarted()
{
    // Resetting this makes a silence that comes before any value carry Since 0, and its text then
    // shows the event time.
    lastValueTime_ = 0;
    ForgetAlarms();
    // The start has asked the instrument for its graph mode.
    GraphModeChanged();
}

void TPlantLink::CoreValue(int channel, TDateTime time, double value)
{
    lastValueTime_ = time;
    if (publisher_)
        publisher_->AddValue(channel, time, value);
    // Feed returns the alarms that began or ended with this value. AlarmsChanged is emitted once,
    // after all of them have been handled.
    const std::vector<TPlantEvent> changes = alarms_.Feed(channel, time, value);
    if (changes.empty())
        return;
    for (const TPlantEvent& e : changes)
        Happened(e);
    emit AlarmsChanged();
}

void TPlantLink::CoreSilent()
{
    if (!Active())
        return;
    TPlantEvent e = Event(TPlantEventKind::StreamSilent, Now());
    e.Since = lastValueTime_;
    Happened(e);
}

void TPlantLink::CoreResumed()
{
    if (Active())
        Happened(Event(TPlantEventKind::StreamBack, Now()));
}

void TPlantLink::CoreRecordingStarted(const QString& fileName)
{
    if (!Active())
        return;
    OpenEventsFile(fileName);
    if (forNextFile_)
        WriteEvent(*std::exchange(forNextFile_, std::nullopt));
}

void TPlantLink::OpenEventsFile(const QString& arhFileName)
{
    events_.Open(arhFileName);
    // Each new file gets its own single failure report.
    eventsFileFailed_ = false;
}

void TPlantLink::FollowRecording()
{
    // Opens the events file for a recording already running when the settings make the link
    // active, and closes it when they make it inactive.
    if (!Active())
        events_.Close();
    else if (!events_.IsOpen() && IsMeasuring && core_.Recording().IsOpen())
        OpenEventsFile(core_.Recording().FileName());
}

void TPlantLink::CoreRecordingStopped(TRecordingEnd why)
{
    // A connection's end tells why once the recording is closed: that event
    // still belongs beside it.
    if (why != TRecordingEnd::ConnectionEnded)
        events_.Close();
}

void TPlantLink::PublisherEvent(const TPlantEvent& event)
{
    // BrokerOutage() reports this from the unreachable event until the broker comes back.
    if (event.Kind == TPlantEventKind::BrokerUnreachable)
        brokerOutage_ = event;
    else if (event.Kind == TPlantEventKind::BrokerBack)
        brokerOutage_.reset();
    Happened(event);
}

void TPlantLink::Happened(const TPlantEvent& event)
{
    WriteEvent(event);
    ToBroker(event);
    emit EventOccurred(event);
}

void TPlantLink::ToBroker(const TPlantEvent& event)
{
    if (!publisher_)
        return;
    // Events go straight to an opened publisher, wait while connected but not yet opened, and are
    // not sent while disconnected.
    if (opened_)
        publisher_->AddEvent(event);
    else if (connected_)
        forBroker_.push_back(event);
}

void TPlantLink::WriteEvent(const TPlantEvent& event)
{
    // Nothing happens without a file or when the write succeeds. After the first failure, later
    // failures in the same file stay silent.
    if (!events_.IsOpen() || events_.Add(event) || eventsFileFailed_)
        return;
    eventsFileFailed_ = true;
    emit EventsFileFailed(events_.FileName(), events_.ErrorString());
}

void TPlantLink::ForgetAlarms()
{
    // AlarmsChanged is emitted only if at least one alarm was actually cleared.
    const bool hadAlarms = !alarms_.ActiveAlarms().empty();
    alarms_.Reset();
    if (hadAlarms)
        emit AlarmsChanged();
}
