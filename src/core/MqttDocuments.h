#pragma once
// The topics and JSON documents (UTF-8) that the publisher sends; docs/mqtt.md
// describes them for the people who subscribe.
//
//   <Prefix>/<TypeNum>-<PlantNumber>/status  retained: the station's state
//   <Prefix>/<TypeNum>-<PlantNumber>/ch<k>   the values of channel k
//   <Prefix>/<TypeNum>-<PlantNumber>/alarm   alarm begin and end
#include "core/PlantEvent.h"
#include "device/GraphMode.h"
#include "device/PiroSignature.h"
#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The instrument whose values are published.
struct TMqttDevice {
    TPiroSignature Signature;
    QString TypeName;      // the description file's PiroType
    // The graph mode the instrument streams in: line j is channel j+1.
    TGraphMode Mode;

    QString Title(int channel) const;
    QString Unit(int channel) const;
};

// "<prefix>/<TypeNum>-<PlantNumber>", the serial number with at least four
// digits: "caloriva/45-0123".
QString MqttDeviceTopic(const QString& prefix, const TPiroSignature& signature);
QString MqttStatusTopic(const QString& deviceTopic);
QString MqttAlarmTopic(const QString& deviceTopic);
QString MqttChannelTopic(const QString& deviceTopic, int channel);

// A channel's title and unit as JSON strings, quotes included, made once
// for all its values.
struct TMqttChannelJson {
    QByteArray Title;
    QByteArray Unit;
};
TMqttChannelJson MqttChannelJson(const TMqttDevice& device, int channel);

// {"time": ..., "value": ..., "title": ..., "unit": ...}; a value that is not
// a number is null.
QByteArray MqttValueDocument(const TMqttChannelJson& channel, TDateTime time, double value);
// The same for the last value of a thinned interval, with the interval's
// "min" and "max".
QByteArray MqttThinnedDocument(const TMqttChannelJson& channel, TDateTime time, double value, double min, double max);

// What the status document says besides the instrument.
struct TMqttStatus {
    bool Online = true;
    // What made this document: "connected", "mode", "device_lost",
    // "device_back", "stream_silent", "stream_back", "broker_unreachable",
    // "values_dropped", "stopped", "connection_lost" (the will).
    QString Event;
    TDateTime Time = 0;           // 0: none (the will is made in advance)
    TDateTime Since = 0;          // the event's start, when it has one
    qint64 Count = 0;             // values_dropped: how many
    QString Detail;
    bool DeviceLost = false;
    bool StreamSilent = false;
    std::vector<TPlantEvent> Alarms;   // the alarms in force, as begun
    qint64 Dropped = 0;           // values that did not fit the queue since the start
};
QByteArray MqttStatusDocument(const TMqttDevice& device, const TMqttStatus& status);

// {"event": "begin"|"end", "time", "channel", "title", "unit", "limit":
// "high"|"low", "limit_value", "value", "since"}.
QByteArray MqttAlarmDocument(const TMqttDevice& device, const TPlantEvent& alarm);

// The status document's "event" for an event of the stream; empty for
// alarms.
QString MqttStatusEventName(TPlantEventKind kind);
