/*
 * Builds the MQTT topic strings and the compact JSON payloads the publisher sends. Status and
 * alarm documents are assembled as QJsonObject and serialized by Compact. Value documents are
 * instead concatenated by hand from the time, a formatted number, and the title and unit fragments
 * that MqttChannelJson escapes once per channel. ValueText leaves that object open, so
 * MqttValueDocument closes it directly and MqttThinnedDocument first appends min and max. Channels
 * are numbered from 1 throughout.
 */
#include "core/MqttDocuments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace {

// The Compact format writes no spaces or line breaks, so each document is a single line.
QByteArray Compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QJsonObject SignatureObject(const TPiroSignature& s)
{
    return QJsonObject{
        {QStringLiteral("TypeNum"), s.TypeNum},
        {QStringLiteral("Variant"), s.Variant},
        {QStringLiteral("PlantNumber"), s.PlantNumber},
        {QStringLiteral("WaveLength1"), s.WaveLength1},
        {QStringLiteral("WaveLength2"), s.WaveLength2},
        {QStringLiteral("TempMin"), qint64(s.TempMin)},
        {QStringLiteral("TempMax"), qint64(s.TempMax)},
        {QStringLiteral("AligningIndex"), s.AligningIndex},
        {QStringLiteral("ProgramVersion"), s.ProgramVersion},
        {QStringLiteral("RegulationType"), s.RegulationType},
    };
}

// Any side other than High is written as "low".
QString SideName(TAlarmSide side) { return side == TAlarmSide::High ? QStringLiteral("high") : QStringLiteral("low"); }

// Numbers as QJsonDocument writes them, whatever the locale; JSON has no
// word for what is not a finite number.
QByteArray JsonNumber(double value)
{
    // The 'g' format with FloatingPointShortest gives the shortest text that reads back to the
    // same double, always with '.' as the decimal point: 0.1 gives "0.1". NaN and both infinities
    // become the JSON literal null.
    return std::isfinite(value) ? QByteArray::number(value, 'g', QLocale::FloatingPointShortest)
                                : QByteArrayLiteral("null");
}

// Values go out hundreds of times a second: their documents are put
// together from parts made once, the strings escaped by QJsonDocument.
QByteArray ValueText(const TMqttChannelJson& channel, TDateTime time, double value)
{
    QByteArray text;
    // Reserving room up front means the appends below reallocate less often.
    text.reserve(128);
    text += "{\"time\":\"";
    text += FormatIso8601(time).toLatin1();
    text += "\",\"value\":";
    text += JsonNumber(value);
    text += ",\"title\":";
    // Title and Unit already carry their own quotes and escapes from JsonString, so they are
    // appended unchanged.
    text += channel.Title;
    text += ",\"unit\":";
    text += channel.Unit;
    // The object is deliberately left without its closing brace, so callers can append fields
    // before closing it.
    return text;
}

// Escapes text by wrapping it in a one-element array, serializing it, and cutting off the
// brackets. The text a"b becomes ["a\"b"], which is returned as "a\"b" with its quotes.
QByteArray JsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

}  // namespace

// Channel 1 reads entry 0 of the mode's lines.
QString TMqttDevice::Title(int channel) const { return Mode.Lines.value(channel - 1); }

QString TMqttDevice::Unit(int channel) const { return Mode.Dims.value(channel - 1); }

QString MqttDeviceTopic(const QString& prefix, const TPiroSignature& signature)
{
    // A field width of 4 with '0' fill pads on the left and never truncates, so PlantNumber 12345
    // stays 12345.
    return prefix + QLatin1Char('/') + QString::number(signature.TypeNum) + QLatin1Char('-') +
           QStringLiteral("%1").arg(signature.PlantNumber, 4, 10, QLatin1Char('0'));
}

QString MqttStatusTopic(const QString& deviceTopic) { return deviceTopic + QStringLiteral("/status"); }

QString MqttAlarmTopic(const QString& deviceTopic) { return deviceTopic + QStringLiteral("/alarm"); }

QString MqttChannelTopic(const QString& deviceTopic, int channel)
{
    return deviceTopic + QStringLiteral("/ch") + QString::number(channel);
}

TMqttChannelJson MqttChannelJson(const TMqttDevice& device, int channel)
{
    // Both strings are escaped here once, and every value document of the channel reuses the
    // bytes.
    return {JsonString(device.Title(channel)), JsonString(device.Unit(channel))};
}

QByteArray MqttValueDocument(const TMqttChannelJson& channel, TDateTime time, double value)
{
    return ValueText(channel, time, value) + '}';
}

QByteArray MqttThinnedDocument(const TMqttChannelJson& channel, TDateTime time, double value, double min, double max)
{
    // Min and max also pass through JsonNumber, so a non-finite bound is written as null.
    return ValueText(channel, time, value) + ",\"min\":" + JsonNumber(min) + ",\"max\":" + JsonNumber(max) + '}';
}

QByteArray MqttStatusDocument(const TMqttDevice& device, const TMqttStatus& status)
{
    QJsonArray channels;
    // Lists at most four channels, stopping earlier when the mode has fewer lines.
    for (int ch = 1; ch <= device.Mode.LinesCount && ch <= 4; ++ch)
        channels.append(QJsonObject{
            {QStringLiteral("channel"), ch},
            {QStringLiteral("title"), device.Title(ch)},
            {QStringLiteral("unit"), device.Unit(ch)},
        });
    QJsonObject object{
        {QStringLiteral("state"), status.Online ? QStringLiteral("online") : QStringLiteral("offline")},
        {QStringLiteral("event"), status.Event},
        {QStringLiteral("type"), device.TypeName},
        {QStringLiteral("signature"), SignatureObject(device.Signature)},
        {QStringLiteral("mode"), device.Mode.Title},
        {QStringLiteral("channels"), channels},
    };
    // A zero time leaves out the "time" field entirely instead of formatting time 0.
    if (status.Time > 0)
        object.insert(QStringLiteral("time"), FormatIso8601(status.Time));
    // Only an online document reports device, stream, alarms and dropped. Offline documents such
    // as the will or "stopped" carry just the identity, event and channels.
    if (status.Online) {
        QJsonArray alarms;
        // Each alarm in force is listed with where and since when it began. The value that crossed
        // the limit appears only in alarm documents.
        for (const TPlantEvent& a : status.Alarms)
            alarms.append(QJsonObject{
                {QStringLiteral("channel"), a.Channel},
                {QStringLiteral("limit"), SideName(a.Side)},
                {QStringLiteral("limit_value"), a.Limit},
                {QStringLiteral("since"), FormatIso8601(a.Since)},
            });
        object.insert(QStringLiteral("device"), status.DeviceLost ? QStringLiteral("lost") : QStringLiteral("ok"));
        object.insert(QStringLiteral("stream"), status.StreamSilent ? QStringLiteral("silent") : QStringLiteral("ok"));
        object.insert(QStringLiteral("alarms"), alarms);
        object.insert(QStringLiteral("dropped"), status.Dropped);
    }
    // These optional fields are omitted when zero or empty, so a "count" of 0 is never written.
    if (status.Since > 0)
        object.insert(QStringLiteral("since"), FormatIso8601(status.Since));
    if (status.Count > 0)
        object.insert(QStringLiteral("count"), status.Count);
    if (!status.Detail.isEmpty())
        object.insert(QStringLiteral("detail"), status.Detail);
    return Compact(object);
}

QByteArray MqttAlarmDocument(const TMqttDevice& device, const TPlantEvent& alarm)
{
    // AlarmBegin is written as "begin"; every other kind is written as "end".
    return Compact(QJsonObject{
        {QStringLiteral("event"),
         alarm.Kind == TPlantEventKind::AlarmBegin ? QStringLiteral("begin") : QStringLiteral("end")},
        {QStringLiteral("time"), FormatIso8601(alarm.Time)},
        {QStringLiteral("channel"), alarm.Channel},
        {QStringLiteral("title"), device.Title(alarm.Channel)},
        {QStringLiteral("unit"), device.Unit(alarm.Channel)},
        {QStringLiteral("limit"), SideName(alarm.Side)},
        {QStringLiteral("limit_value"), alarm.Limit},
        {QStringLiteral("value"), alarm.Value},
        {QStringLiteral("since"), FormatIso8601(alarm.Since)},
    });
}

QString MqttStatusEventName(TPlantEventKind kind)
{
    switch (kind) {
    case TPlantEventKind::DeviceLost: return QStringLiteral("device_lost");
    case TPlantEventKind::DeviceBack: return QStringLiteral("device_back");
    case TPlantEventKind::StreamSilent: return QStringLiteral("stream_silent");
    case TPlantEventKind::StreamBack: return QStringLiteral("stream_back");
    case TPlantEventKind::BrokerUnreachable: return QStringLiteral("broker_unreachable");
    case TPlantEventKind::BrokerBack: return QStringLiteral("broker_unreachable");
    case TPlantEventKind::ValuesDropped: return QStringLiteral("values_dropped");
    // Alarm kinds fall through to the empty string below, because their documents go to the alarm
    // topic instead.
    case TPlantEventKind::AlarmBegin:
    case TPlantEventKind::AlarmEnd: break;
    }
    return QString();
}
