#pragma once
// Publishes the measurement to an MQTT broker (docs/mqtt.md): each value of
// channel k on <Prefix>/<TypeNum>-<PlantNumber>/ch<k>, alarm events on .../alarm,
// and the station's state, retained, on .../status ("offline" as the will and
// when publishing ends).
//
// The core feeds it from its own thread and never waits on the network:
// every call only queues under a short lock. A thread of the publisher's
// own ("mqtt-publisher") runs libmosquitto's loop itself and takes the
// queue to the broker in batches, every 10 ms while values flow (a value
// after a quiet spell goes at once), reading the broker's acknowledgements
// at the same moments; so the thread wakes at most a hundred times a
// second whatever the rate. It connects, notices a lost connection and
// connects again by itself, each connection with a new client instance. While the broker is away the values wait in a queue of
// QueueSize values and go out in their order when it is back; the broker's
// acknowledgement (QoS 1) takes a value off the queue, so a connection lost
// on the way sends again what it did not acknowledge (at least once). What
// does not fit is counted and reported as a ValuesDropped event.
#include "core/MqttDocuments.h"
#include "core/MqttSettings.h"
#include "core/PlantEvent.h"

#include <QObject>
#include <QString>
#include <memory>

struct TMqttCounters {
    bool Connected = false;
    qint64 Sent = 0;       // values and events the broker took
    int Queued = 0;        // values waiting, or on their way
    qint64 Dropped = 0;    // values and events that did not fit
};

class TMqttPublisher : public QObject {
    Q_OBJECT
public:
    static constexpr int kStopWaitMs = 2000;

    // Made when the settings have Enabled set; the publisher itself does not
    // look at it. A relative CaFile is taken beside the program (exeDir).
    // Nothing is sent before Open.
    TMqttPublisher(const TMqttSettings& settings, const QString& exeDir, QObject* parent = nullptr);
    // Stop(kStopWaitMs) unless stopped before.
    ~TMqttPublisher() override;

    // The instrument whose values follow. Another instrument than before
    // ends the one before ("offline" on its status topic once its queued
    // values are out) and connects anew with its own will; the same one in
    // another graph mode only publishes its new status.
    void Open(const TMqttDevice& device);
    // The instrument is gone: "offline" on its status once its values are out.
    void Close();

    // One value of channel 1..4, at its time of arrival.
    void AddValue(int channel, TDateTime time, double value);
    // An event of the stream: alarms go to the alarm topic, a lost
    // instrument and a silent stream (and their ends) to the status topic.
    // The publisher's own events (broker, dropped values) are not taken.
    void AddEvent(const TPlantEvent& event);

    // Ends publishing. While the broker is connected, the queued values and
    // the "offline" status go out for at most waitMs, then the connection
    // ends cleanly; a broker that is away has published the will already.
    // Returns the values left unsent (dropped ones not counted).
    qint64 Stop(int waitMs = kStopWaitMs);

    TMqttCounters Counters() const;
    // The client id the broker knows this publisher by.
    QString ClientId() const;

signals:
    // BrokerUnreachable (once an outage begins), BrokerBack and
    // ValuesDropped, delivered on the thread this object lives in.
    void Event(const TPlantEvent& event);

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};
