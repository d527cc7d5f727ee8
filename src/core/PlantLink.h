#pragma once
// What a measurement gives the plant besides its archive: its values and
// events on an MQTT broker, limit alarms, and the events file beside the
// recording (docs/mqtt.md). One beside each measuring core: the main window
// and the recorder each make one right after their core, before they
// connect to the core themselves, so that it hears of every event before
// they act on it (the recorder ends a silent connection at once).
//
// It listens to the core: values of a running measurement go to the
// publisher and the alarm monitor; alarms, a lost instrument and its
// return, a silent stream and its return, and the publisher's own events
// (a broker that cannot be reached, values that did not fit its queue) go
// to the events file and to the broker, and are reported by EventOccurred
// for the owner to show or print.
//
// With publishing off and no limit set it does nothing at all: no thread,
// no events file, no event.
//
// Threading: the core's thread. EventOccurred and AlarmsChanged may come
// from inside the decoder (alarms): their slots must not call back into
// the core.
#include "core/AlarmLimits.h"
#include "core/AlarmMonitor.h"
#include "core/EventsFile.h"
#include "core/MqttPublisher.h"
#include "core/MqttSettings.h"
#include "core/PlantEvent.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TMeasuringCore;
enum class TDisconnectReason;
enum class TRecordingEnd;
struct TInstrumentInfo;

class TPlantLink : public QObject {
    Q_OBJECT
public:
    explicit TPlantLink(TMeasuringCore& core, QObject* parent = nullptr);
    // Shutdown.
    ~TPlantLink() override;

    // Takes sections [Mqtt] and [Alarms] of the program's settings file
    // beside the program (ExeDir); what is wrong with them goes into
    // `problems`.
    void ReadSettings(QStringList* problems = nullptr);
    // Settings other than the ones in use end the publisher (its queued
    // values and the offline status go out within a bounded wait) and,
    // while Enabled, start a new one, which publishes the instrument
    // connected now.
    void SetMqttSettings(const TMqttSettings& settings);
    // New limits act from the next value on (TAlarmMonitor::SetLimits).
    void SetAlarmLimits(const TAlarmLimits& limits);
    const TMqttSettings& MqttSettings() const { return mqtt_; }
    const TAlarmLimits& AlarmLimits() const { return alarms_.Limits(); }

    // Publishing or watching limits: the link has something to do.
    bool Active() const;
    bool Publishing() const { return publisher_ != nullptr; }
    // The publisher's counters; nothing while not publishing.
    std::optional<TMqttCounters> Counters() const;
    QString ClientId() const;

    // The instrument's graph mode may be known or another now (the mode
    // command, a measurement's start): the broker hears of the channels.
    void GraphModeChanged();

    // The alarms in force, as they began.
    std::vector<TPlantEvent> ActiveAlarms() const { return alarms_.ActiveAlarms(); }
    // While the broker cannot be reached: how that began.
    const std::optional<TPlantEvent>& BrokerOutage() const { return brokerOutage_; }
    // The events file of the running recording (made with its first
    // event); empty when none.
    QString EventsFileName() const { return events_.FileName(); }

    // The end of the program: the publisher's queued values and the offline
    // status go out for at most waitMs; the values left unsent.
    qint64 Shutdown(int waitMs = TMqttPublisher::kStopWaitMs);

signals:
    // An event, once it is in the events file and on its way to the broker.
    void EventOccurred(const TPlantEvent& event);
    // An alarm began or ended, or the alarms were forgotten (a new
    // measurement, the end of the connection).
    void AlarmsChanged();
    // The events file could not take an event; told once per file.
    void EventsFileFailed(const QString& fileName, const QString& error);

private:
    void CoreConnected(const TInstrumentInfo& instrument);
    void CoreDisconnected(TDisconnectReason reason);
    void CoreMeasuringStarted();
    void CoreValue(int channel, TDateTime time, double value);
    void CoreSilent();
    void CoreResumed();
    void CoreRecordingStarted(const QString& fileName);
    void CoreRecordingStopped(TRecordingEnd why);
    void PublisherEvent(const TPlantEvent& event);

    // The graph mode the instrument streams in; -1 while unknown.
    int KnownMode() const;
    // To the broker once it knows the instrument.
    void ToBroker(const TPlantEvent& event);
    // To the events file, to the broker (unless it is the publisher's own)
    // and to the owner.
    void Happened(const TPlantEvent& event);
    void WriteEvent(const TPlantEvent& event);
    void OpenEventsFile(const QString& arhFileName);
    // Settings changed during a recording: its events file follows them.
    void FollowRecording();
    void ForgetAlarms();

    TMeasuringCore& core_;
    TMqttSettings mqtt_;
    std::unique_ptr<TMqttPublisher> publisher_;
    TAlarmMonitor alarms_;
    TEventsFile events_;
    bool eventsFileFailed_ = false;
    bool connected_ = false;
    // The publisher has the instrument, in this mode.
    bool opened_ = false;
    int publishedMode_ = -1;
    // Events of the connection before the instrument's mode was known.
    std::vector<TPlantEvent> forBroker_;
    TDateTime lastValueTime_ = 0;
    // How the last connection ended, when the instrument was lost: its
    // return is an event of the next connection.
    std::optional<TPlantEventKind> lost_;
    // An event of the connection that waits for the recording's file.
    std::optional<TPlantEvent> forNextFile_;
    std::optional<TPlantEvent> brokerOutage_;
};
