// The topics and JSON documents the publisher sends, as a subscriber's JSON
// reader sees them.
#include "core/MqttDocuments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A fixed local time with 120 ms, so every ISO text compared below must carry the fractional
// seconds; TDateTime counts days, which is why later offsets are written as seconds / 86400.
const TDateTime kTime = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 33, 120), Qt::LocalTime));

// Two named lines with a unit each: channels are numbered from 1, so channel 1 takes Lines[0] and
// Dims[0] and channel 2 takes Lines[1] and Dims[1]. The type name holds quotes that the status
// document must escape.
TMqttDevice Device()
{
    TMqttDevice d;
    d.Signature.TypeNum = 45;
    d.Signature.Variant = 2;
    d.Signature.PlantNumber = 123;
    d.Signature.WaveLength1 = 1550;
    d.Signature.TempMin = -40;
    d.Signature.TempMax = 2500;
    d.Signature.AligningIndex = 150;
    d.Signature.ProgramVersion = 12;
    d.Signature.RegulationType = 1;
    d.TypeName = QStringLiteral("ПИ-4 \"печь\"");
    d.Mode.Title = QStringLiteral("Два канала");
    d.Mode.LinesCount = 2;
    d.Mode.Lines = QStringList{QStringLiteral("Температура"), QStringLiteral("Т корпуса")};
    d.Mode.Dims = QStringList{QStringLiteral("T°C"), QStringLiteral("°C")};
    return d;
}

// A parse error fails the test and prints the raw bytes. The object is still returned, empty for a
// document that did not parse, so the field checks after it fail too instead of reading garbage.
QJsonObject Parse(const QByteArray& document)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << document.toStdString();
    return json.object();
}

// The device topic is the prefix, then TypeNum, a dash and PlantNumber padded to four digits: 123
// becomes 0123, while 54321 already has five and stays whole. Status, alarm and chN are suffixes
// of that topic.
TEST(MqttDocumentsTest, TopicsNameTheInstrumentByTypeAndSerialNumber)
{
    const TMqttDevice d = Device();
    const QString topic = MqttDeviceTopic(QStringLiteral("plant/line1"), d.Signature);
    EXPECT_EQ(topic, "plant/line1/45-0123");
    EXPECT_EQ(MqttStatusTopic(topic), "plant/line1/45-0123/status");
    EXPECT_EQ(MqttAlarmTopic(topic), "plant/line1/45-0123/alarm");
    EXPECT_EQ(MqttChannelTopic(topic, 3), "plant/line1/45-0123/ch3");
    TPiroSignature big;
    big.TypeNum = 7;
    big.PlantNumber = 54321;
    EXPECT_EQ(MqttDeviceTopic(QStringLiteral("caloriva"), big), "caloriva/7-54321");
}

TEST(MqttDocumentsTest, ValueDocumentsCarryTimeValueTitleAndUnit)
{
    const QString time = FormatIso8601(kTime);
    const QByteArray plainText = MqttValueDocument(MqttChannelJson(Device(), 2), kTime, 1051.586);
    // Checked on the raw text because QJsonObject sorts its keys: time must come first and value
    // second, with value written as given (1051.586, not rounded or in exponent form).
    EXPECT_TRUE(plainText.startsWith("{\"time\":\"" + time.toLatin1() + "\",\"value\":1051.586,")) << plainText.toStdString();
    const QJsonObject plain = Parse(plainText);
    // keys() comes back sorted, so this pins the exact set: a plain value document has no min or
    // max.
    EXPECT_EQ(plain.keys(), (QStringList{"time", "title", "unit", "value"}));
    EXPECT_EQ(plain["time"].toString(), time);
    EXPECT_TRUE(time.startsWith("2026-12-13T14:05:33.120")) << time.toStdString();
    EXPECT_EQ(plain["value"].toDouble(), 1051.586);
    EXPECT_EQ(plain["title"].toString(), "Т корпуса");
    EXPECT_EQ(plain["unit"].toString(), "°C");

    // The arguments after the time are value -0.5, min -3.25 and max 1e-3; channel 1 takes the
    // first line's title.
    const QByteArray thinnedText = MqttThinnedDocument(MqttChannelJson(Device(), 1), kTime, -0.5, -3.25, 1e-3);
    EXPECT_TRUE(thinnedText.contains("\"value\":-0.5")) << "numbers as written, whatever the locale";
    const QJsonObject thinned = Parse(thinnedText);
    EXPECT_EQ(thinned["min"].toDouble(), -3.25);
    EXPECT_EQ(thinned["max"].toDouble(), 1e-3);
    EXPECT_EQ(thinned["title"].toString(), "Температура");

    // Channel 4 is past the mode's two lines, so title and unit fall back to empty strings rather
    // than failing.
    const QJsonObject outside = Parse(MqttValueDocument(MqttChannelJson(Device(), 4), kTime, 1));
    EXPECT_EQ(outside["title"].toString(), "") << "a channel the mode does not name";

    // Titles and units come from description files: whatever they hold
    // stays a string, and a value that is not a number stays valid JSON.
    TMqttDevice odd = Device();
    // Quotes, a backslash, a newline, a tab and a control character must come back unchanged after
    // parsing. NaN has no JSON form, so the value must arrive as null and the document must still
    // parse.
    odd.Mode.Lines[0] = QStringLiteral("\"quoted\" \\ back\nnew line\t\x01");
    const QJsonObject escaped = Parse(MqttValueDocument(MqttChannelJson(odd, 1), kTime, std::nan("")));
    EXPECT_EQ(escaped["title"].toString(), odd.Mode.Lines[0]);
    EXPECT_TRUE(escaped["value"].isNull());
}

TEST(MqttDocumentsTest, StatusTellsTheInstrumentItsChannelsAndItsState)
{
    TMqttStatus status;
    status.Event = QStringLiteral("stream_silent");
    status.Time = kTime;
    // Five seconds before the status time: the status carries both the current time and the start
    // of the current state.
    status.Since = kTime - 5.0 / 86400;
    status.StreamSilent = true;
    status.Dropped = 7;
    TPlantEvent alarm;
    alarm.Kind = TPlantEventKind::AlarmBegin;
    alarm.Channel = 1;
    alarm.Side = TAlarmSide::Low;
    alarm.Limit = 800;
    alarm.Since = kTime - 1.0 / 86400;
    status.Alarms.push_back(alarm);
    // One low alarm in force, the stream silent and 7 values dropped, all of which the online
    // document must show.
    const QJsonObject online = Parse(MqttStatusDocument(Device(), status));
    EXPECT_EQ(online["state"].toString(), "online");
    EXPECT_EQ(online["event"].toString(), "stream_silent");
    EXPECT_EQ(online["time"].toString(), FormatIso8601(kTime));
    EXPECT_EQ(online["since"].toString(), FormatIso8601(status.Since));
    EXPECT_EQ(online["type"].toString(), "ПИ-4 \"печь\"");
    EXPECT_EQ(online["mode"].toString(), "Два канала");
    EXPECT_EQ(online["device"].toString(), "ok");
    EXPECT_EQ(online["stream"].toString(), "silent");
    EXPECT_EQ(online["dropped"].toInt(), 7);
    const QJsonObject sig = online["signature"].toObject();
    EXPECT_EQ(sig["TypeNum"].toInt(), 45);
    EXPECT_EQ(sig["Variant"].toInt(), 2);
    EXPECT_EQ(sig["PlantNumber"].toInt(), 123);
    EXPECT_EQ(sig["WaveLength1"].toInt(), 1550);
    // WaveLength2 is never set by Device(), so the signature carries its default of 0; every
    // signature field is written, not only the set ones.
    EXPECT_EQ(sig["WaveLength2"].toInt(), 0);
    EXPECT_EQ(sig["TempMin"].toInt(), -40);
    EXPECT_EQ(sig["TempMax"].toInt(), 2500);
    EXPECT_EQ(sig["AligningIndex"].toInt(), 150);
    EXPECT_EQ(sig["ProgramVersion"].toInt(), 12);
    EXPECT_EQ(sig["RegulationType"].toInt(), 1);
    // One entry per mode line, numbered from 1, each with its title and unit.
    const QJsonArray channels = online["channels"].toArray();
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels[1].toObject()["channel"].toInt(), 2);
    EXPECT_EQ(channels[1].toObject()["title"].toString(), "Т корпуса");
    EXPECT_EQ(channels[1].toObject()["unit"].toString(), "°C");
    const QJsonArray alarms = online["alarms"].toArray();
    ASSERT_EQ(alarms.size(), 1);
    // The side goes out as the word "low" under "limit", and the threshold as a number under
    // "limit_value".
    EXPECT_EQ(alarms[0].toObject()["limit"].toString(), "low");
    EXPECT_EQ(alarms[0].toObject()["limit_value"].toDouble(), 800);

    // A default status with Online false and no Time: the will is built at connect time, so it
    // must leave out time and alarms yet still name the instrument by its signature.
    TMqttStatus will;
    will.Online = false;
    will.Event = QStringLiteral("connection_lost");
    const QJsonObject offline = Parse(MqttStatusDocument(Device(), will));
    EXPECT_EQ(offline["state"].toString(), "offline");
    EXPECT_FALSE(offline.contains("time")) << "the will is made before it is needed";
    EXPECT_FALSE(offline.contains("alarms"));
    EXPECT_EQ(offline["signature"].toObject()["PlantNumber"].toInt(), 123);
}

// An alarm end on channel 1 takes title and unit from the first line; its since is one minute
// before its time, and value is the reading when the alarm ended.
TEST(MqttDocumentsTest, AlarmDocumentsSayWhichLimitSinceWhenAndTheValue)
{
    TPlantEvent e;
    e.Kind = TPlantEventKind::AlarmEnd;
    e.Channel = 1;
    e.Side = TAlarmSide::High;
    e.Limit = 1200;
    e.Value = 1194.5;
    e.Time = kTime;
    e.Since = kTime - 60.0 / 86400;
    const QJsonObject end = Parse(MqttAlarmDocument(Device(), e));
    EXPECT_EQ(end["event"].toString(), "end");
    EXPECT_EQ(end["channel"].toInt(), 1);
    EXPECT_EQ(end["title"].toString(), "Температура");
    EXPECT_EQ(end["unit"].toString(), "T°C");
    EXPECT_EQ(end["limit"].toString(), "high");
    EXPECT_EQ(end["limit_value"].toDouble(), 1200);
    EXPECT_EQ(end["value"].toDouble(), 1194.5);
    EXPECT_EQ(end["time"].toString(), FormatIso8601(kTime));
    EXPECT_EQ(end["since"].toString(), FormatIso8601(e.Since));
}

}  // namespace
