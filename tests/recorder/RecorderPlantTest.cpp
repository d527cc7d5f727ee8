// caloriva-rec publishing to Debian's mosquitto and watching alarm limits, as
// a process against pyrosim on a pseudo-terminal, with a real subscriber:
// every value of a scripted stream on its channel topic, a thinned series
// against the stream it thinned, the status and the will, the alarms of a
// ramp through a limit in the events file, on the alarm topic and in the
// output, a broker that is away for 30 s, and nothing of all this while
// neither section is set.
#include "RecorderFixture.h"

#include "archive/EventsFileName.h"
#include "support/CsvReader.h"
#include "support/MosquittoBroker.h"
#include "support/MqttSubscriber.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

// pyrosim's scripted value at `seconds` of the stream's own clock: the
// points joined by straight lines, the last value held, to 0.001.
double Scripted(const Points& points, double seconds)
{
    if (seconds <= points.front().first)
        return points.front().second;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto& [t0, v0] = points[i - 1];
        const auto& [t1, v1] = points[i];
        if (seconds <= t1) {
            const double v = t1 == t0 ? v1 : v0 + (v1 - v0) * (seconds - t0) / (t1 - t0);
            return std::round(v * 1000) / 1000;
        }
    }
    return points.back().second;
}

void Script(pyrosim::InstrumentState& s, const Points& points)
{
    s.streaming = false;
    s.profiles[0].points.clear();
    for (const auto& [t, v] : points)
        s.profiles[0].points.push_back({t, v});
}

qint64 MsOf(const QString& iso) { return QDateTime::fromString(iso, Qt::ISODateWithMs).toMSecsSinceEpoch(); }

// The events file's time field for a document's time.
QString EventsFileTime(const QString& iso) { return iso.left(23).replace(QLatin1Char('T'), QLatin1Char(' ')); }

class RecorderPlantTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    }

    // ProgSet.ini with the recorder's short pauses and `sections`.
    void Settings(const QByteArray& sections, bool statusLines = false) const
    {
        PrepareRecorderFolder(exe, sections);
        if (statusLines) {
            QByteArray text = exe.ReadFile(QStringLiteral("ini/ProgSet.ini"));
            text.replace("StatusSeconds=0", "StatusSeconds=1");
            exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), text);
        }
    }

    QByteArray Mqtt(const QByteArray& more = {}) const
    {
        return "[Mqtt]\r\nEnabled=1\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(broker.Port()) +
               "\r\nPrefix=test\r\n" + more;
    }

    // The only recording, read back whole.
    QString Recording() const
    {
        const QStringList files = Recordings();
        EXPECT_EQ(files.size(), 1) << files.join(' ').toStdString();
        return files.isEmpty() ? QString() : Archive() + "/" + files.first();
    }

    void StopRecorder(int signalNumber = SIGTERM)
    {
        rec.Signal(signalNumber);
        ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
        if (signalNumber == SIGTERM) {
            EXPECT_EQ(rec.ExitCode(), 0) << rec.Output();
        }
    }

    static bool WaitStatus(MqttSubscriber& subscriber, const QString& topic, const QString& state,
                           const QString& event, int timeoutMs = 15000)
    {
        return subscriber.WaitFor(
            [&](const std::vector<MqttReceived>& all) {
                return std::any_of(all.begin(), all.end(), [&](const MqttReceived& r) {
                    return r.Topic == topic + "/status" && r.Json()["state"].toString() == state &&
                           r.Json()["event"].toString() == event;
                });
            },
            timeoutMs);
    }

    static QJsonObject Last(const MqttSubscriber& subscriber, const QString& topic)
    {
        const std::vector<MqttReceived> got = subscriber.On(topic);
        return got.empty() ? QJsonObject() : got.back().Json();
    }

    MosquittoBroker broker;
};

TEST_F(RecorderPlantTest, PublishesEveryValueOfTheStreamAndTheAlarmsOfARampThroughALimit)
{
    // 50 measurements a second: up by 2 a measurement to 1200, held, down
    // again. The limit 1100 is crossed at measurement 51 (1102); with 400 ms
    // of delay the alarm begins about 20 measurements later, and it ends at
    // the first value at most 1080 on the way down, measurement 210.
    constexpr int kRate = 50;
    const Points profile{{0, 1000}, {2, 1200}, {3, 1200}, {5, 1000}};
    Pyrosim sim(QStringLiteral("Piro21"), kRate, [&](pyrosim::InstrumentState& s) { Script(s, profile); });
    Settings(Mqtt() + "[Alarms]\r\nCh1High=1100\r\nCh1Hysteresis=20\r\nCh1DelayMs=400\r\n");
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const QString topic = QStringLiteral("test/21-1234");

    rec.Start({"--port", "Com1=" + sim.DevicePath()});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    EXPECT_EQ(rec.CountLines(QStringLiteral("публикация на брокер MQTT 127.0.0.1:%1, темы test/<тип>-<заводской "
                                            "№>/..., клиент caloriva-")
                                 .arg(broker.Port())),
              1)
        << rec.Output();
    EXPECT_TRUE(rec.Lines().contains(QStringLiteral("пределы тревог: канал 1: выше 1100, гистерезис 20, задержка 400 мс")))
        << rec.Output();
    ASSERT_TRUE(subscriber.WaitCount(topic + "/ch1", 280, 20000)) << rec.Output();
    ASSERT_TRUE(subscriber.WaitCount(topic + "/alarm", 2)) << rec.Output();
    StopRecorder();
    ASSERT_TRUE(WaitStatus(subscriber, topic, "offline", "stopped")) << rec.Output();

    // Every value of the stream, in its order, exactly as scripted, and
    // the recording holds the same values.
    const std::vector<MqttReceived> docs = subscriber.On(topic + "/ch1");
    const TArh arh = ReadWholeRecording(Recording());
    ASSERT_EQ(arh.Points.size(), docs.size()) << "every recorded value is published, once";
    for (std::size_t i = 0; i < docs.size(); ++i) {
        const QJsonObject doc = docs[i].Json();
        const double expected = Scripted(profile, double(i) / kRate);
        ASSERT_EQ(doc["value"].toDouble(), expected) << "measurement " << i;
        ASSERT_EQ(arh.Points[i].Value, expected) << "measurement " << i;
        EXPECT_EQ(docs[i].Qos, 1);
        EXPECT_EQ(doc["title"].toString(), QStringLiteral("Температура"));
        EXPECT_EQ(doc["unit"].toString(), QStringLiteral("T°C"));
    }
    const auto time = [&](std::size_t i) { return docs[i].Json()["time"].toString(); };

    // The alarm began at the first value that had stayed beyond the limit
    // for the delay, by the values' own times, and ended at 1080.
    const std::vector<MqttReceived> alarms = subscriber.On(topic + "/alarm");
    ASSERT_EQ(alarms.size(), 2u);
    const QJsonObject begin = alarms[0].Json();
    const QJsonObject end = alarms[1].Json();
    EXPECT_EQ(begin["event"].toString(), "begin");
    EXPECT_EQ(begin["limit"].toString(), "high");
    EXPECT_EQ(begin["limit_value"].toDouble(), 1100);
    EXPECT_EQ(begin["since"].toString(), time(51)) << "the first value beyond the limit, 1102";
    std::size_t b = 0;
    while (b < docs.size() && docs[b].Json()["value"].toDouble() != begin["value"].toDouble())
        ++b;
    ASSERT_GT(b, std::size_t(51));
    ASSERT_LT(b, std::size_t(100)) << "on the way up";
    EXPECT_EQ(begin["time"].toString(), time(b));
    EXPECT_GE(MsOf(time(b)) - MsOf(time(51)), 399) << "at least the delay beyond the limit";
    EXPECT_LE(MsOf(time(b - 1)) - MsOf(time(51)), 400) << "the value before had not stayed long enough";
    EXPECT_NEAR(double(b), 51 + 0.4 * kRate, 10) << "by the stream's own clock, about 20 measurements later";
    EXPECT_EQ(end["event"].toString(), "end");
    EXPECT_EQ(end["value"].toDouble(), 1080);
    EXPECT_EQ(end["time"].toString(), time(210));
    EXPECT_EQ(end["since"].toString(), time(51));

    // The same events in the events file beside the recording, as a
    // spreadsheet reader finds them.
    const std::vector<QStringList> rows = ReadCsvRows(ArhEventsFileName(Recording()), QLatin1Char(';'));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("Время"));
    EXPECT_EQ(rows[1], (QStringList{EventsFileTime(time(b)), "1", "Начало тревоги", "верхний", "1100",
                                    QString::number(begin["value"].toDouble()), EventsFileTime(time(51)), "", ""}));
    EXPECT_EQ(rows[2], (QStringList{EventsFileTime(time(210)), "1", "Конец тревоги", "верхний", "1100", "1080",
                                    EventsFileTime(time(51)), "", ""}));

    // And one line each in the recorder's output.
    const QString since = QDateTime::fromString(time(51), Qt::ISODateWithMs).toString("dd.MM.yyyy hh:mm:ss");
    const QString until = QDateTime::fromString(time(210), Qt::ISODateWithMs).toString("dd.MM.yyyy hh:mm:ss");
    EXPECT_EQ(rec.CountLines(QStringLiteral("тревога: Канал 1: выше верхнего предела 1100 с %1, значение %2")
                                 .arg(since, QString::number(begin["value"].toDouble()))),
              1)
        << rec.Output();
    EXPECT_EQ(rec.CountLines(QStringLiteral("Конец тревоги. Канал 1: выше верхнего предела 1100 с %1 до %2, значение 1080")
                                 .arg(since, until)),
              1)
        << rec.Output();

    // The alarm was in force while it stood; the station went offline with
    // the recorder, and stays so for a newcomer.
    EXPECT_TRUE(Last(subscriber, topic + "/status")["alarms"].toArray().isEmpty());
    MqttSubscriber late(broker.Port());
    ASSERT_TRUE(late.WaitSubscribed());
    ASSERT_TRUE(late.WaitCount(topic + "/status", 1));
    EXPECT_EQ(late.On(topic + "/status")[0].Json()["state"].toString(), "offline");
    EXPECT_TRUE(late.On(topic + "/status")[0].Retained);
}

TEST_F(RecorderPlantTest, ThinnedSeriesKeepsTheLastValueAndTheExtremesOfTheStreamInEachInterval)
{
    // 100 measurements a second with a spike up and one down between two
    // documents of a series thinned to two a second.
    const Points profile{{0, 1000}, {1, 1050}, {1.01, 1500}, {1.02, 1050}, {2, 1000}, {2.01, 400}, {2.02, 1000}, {3, 1030}};
    Pyrosim sim(QStringLiteral("Piro21"), 100, [&](pyrosim::InstrumentState& s) { Script(s, profile); });
    Settings(Mqtt("MaxRate=2\r\n"));
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const QString topic = QStringLiteral("test/21-1234/ch1");

    rec.Start({"--port", "Com1=" + sim.DevicePath()});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    ASSERT_TRUE(PumpUntil([&sim] { return sim.Instrument().FramesSent() >= 350; }, 10000));
    StopRecorder();
    ASSERT_TRUE(WaitStatus(subscriber, QStringLiteral("test/21-1234"), "offline", "stopped")) << rec.Output();

    // The recording has every value with its time: cut into half seconds,
    // each half second is one document.
    struct Interval {
        qint64 index;
        int lastMs;
        double last, min, max;
    };
    std::vector<Interval> expected;
    for (const TArhLine& p : ReadWholeRecording(Recording()).Points) {
        const int ms = int(std::llround(p.Time * 86400000.0));
        const qint64 index = ms / 500;
        if (expected.empty() || expected.back().index != index)
            expected.push_back({index, ms, p.Value, p.Value, p.Value});
        Interval& in = expected.back();
        in.lastMs = ms;
        in.last = p.Value;
        in.min = std::min(in.min, p.Value);
        in.max = std::max(in.max, p.Value);
    }
    const std::vector<MqttReceived> docs = subscriber.On(topic);
    ASSERT_EQ(docs.size(), expected.size());
    for (std::size_t i = 0; i < docs.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject doc = docs[i].Json();
        EXPECT_EQ(QDateTime::fromString(doc["time"].toString(), Qt::ISODateWithMs).time().msecsSinceStartOfDay(),
                  expected[i].lastMs);
        EXPECT_EQ(doc["value"].toDouble(), expected[i].last);
        EXPECT_EQ(doc["min"].toDouble(), expected[i].min);
        EXPECT_EQ(doc["max"].toDouble(), expected[i].max);
    }
    // The spikes, one measurement each, are kept.
    const auto has = [&](const char* field, double value) {
        return std::any_of(docs.begin(), docs.end(),
                           [&](const MqttReceived& r) { return r.Json()[field].toDouble() == value; });
    };
    EXPECT_TRUE(has("max", 1500));
    EXPECT_TRUE(has("min", 400));
}

TEST_F(RecorderPlantTest, StatusTellsTheInstrumentAndItsChannelsAndTheWillTellsOfAKilledRecorder)
{
    Pyrosim sim(QStringLiteral("Piro45"), 100, [](pyrosim::InstrumentState& s) { s.activeGraphMode = 1; });
    Settings(Mqtt(), true);
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const QString topic = QStringLiteral("test/45-0042");

    rec.Start({"--port", "Com1=" + sim.DevicePath()});
    ASSERT_TRUE(subscriber.WaitFor([&](const std::vector<MqttReceived>& all) {
        return std::any_of(all.begin(), all.end(), [&](const MqttReceived& r) {
            return r.Topic == topic + "/status" && r.Json()["channels"].toArray().size() == 2;
        });
    })) << rec.Output();
    const QJsonObject status = Last(subscriber, topic + "/status");
    EXPECT_EQ(status["state"].toString(), "online");
    EXPECT_EQ(status["type"].toString(), QStringLiteral("ПДР-3"));
    EXPECT_EQ(status["mode"].toString(), QStringLiteral("Регулирование"));
    const QJsonObject signature = status["signature"].toObject();
    const std::map<QString, int> fields{{"TypeNum", 45},    {"Variant", 1},     {"PlantNumber", 42},
                                        {"WaveLength1", 1000}, {"WaveLength2", 0}, {"TempMin", 300},
                                        {"TempMax", 1300},  {"AligningIndex", 80}, {"ProgramVersion", 10},
                                        {"RegulationType", 2}};
    for (const auto& [name, value] : fields)
        EXPECT_EQ(signature[name].toInt(-1), value) << name.toStdString();
    const QJsonArray channels = status["channels"].toArray();
    EXPECT_EQ(channels[0].toObject(), (QJsonObject{{"channel", 1}, {"title", "Температура"}, {"unit", "T°C"}}));
    EXPECT_EQ(channels[1].toObject(), (QJsonObject{{"channel", 2}, {"title", "Мощность"}, {"unit", "%"}}));
    EXPECT_EQ(status["device"].toString(), "ok");
    EXPECT_EQ(status["stream"].toString(), "ok");

    // Both channels' values, and the publisher's counters in the status line.
    ASSERT_TRUE(subscriber.WaitCount(topic + "/ch2", 50)) << rec.Output();
    EXPECT_EQ(subscriber.On(topic + "/ch2")[0].Json()["unit"].toString(), "%");
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral(", MQTT: связь есть, отправлено "))) << rec.Output();
    EXPECT_TRUE(rec.Lines().filter(QStringLiteral(", MQTT: связь есть, отправлено ")).last().contains(
        QRegularExpression(QStringLiteral("отправлено [1-9]\\d*, в очереди \\d+, не поместилось 0$"))))
        << rec.Output();

    // Killed, it says nothing more: the broker publishes the will.
    StopRecorder(SIGKILL);
    ASSERT_TRUE(WaitStatus(subscriber, topic, "offline", "connection_lost")) << broker.Log().toStdString();
    const QJsonObject will = Last(subscriber, topic + "/status");
    EXPECT_EQ(will["signature"].toObject()["PlantNumber"].toInt(), 42);
    EXPECT_EQ(will["channels"].toArray().size(), 2);
}

TEST_F(RecorderPlantTest, LostInstrumentAndSilentStreamAreEventsOnTheBrokerAndBesideTheirRecordings)
{
    Settings(Mqtt());
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const QString topic = QStringLiteral("test/21-1234");
    // As /dev/serial/by-id names an adapter, and names it again when it is
    // plugged back.
    const QString link = exe.File(QStringLiteral("usb-Caloriva_Pyrosim_1234-if00-port0"));
    auto sim = std::make_unique<Pyrosim>(QStringLiteral("Piro21"), 100);
    ASSERT_TRUE(QFile::link(sim->DevicePath(), link));
    rec.Start({"--port", "Com1=" + link});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    PumpUntil([] { return false; }, 300);

    // Pulled, and plugged back.
    sim.reset();
    QFile::remove(link);
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("связь потеряна"))) << rec.Output();
    sim = std::make_unique<Pyrosim>(QStringLiteral("Piro21"), 100);
    ASSERT_TRUE(QFile::link(sim->DevicePath(), link));
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"), 2)) << rec.Output();
    PumpUntil([] { return false; }, 300);

    // Falls silent; the recorder lets go of it, finds it answering and
    // starts it again.
    sim->ChangeState([](pyrosim::InstrumentState& s) { s.streaming = false; });
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("прибор молчит"))) << rec.Output();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"), 3)) << rec.Output();
    PumpUntil([] { return false; }, 300);
    StopRecorder();
    ASSERT_TRUE(subscriber.WaitFor([&](const std::vector<MqttReceived>& all) {
        return std::count_if(all.begin(), all.end(), [&](const MqttReceived& r) {
                   return r.Topic == topic + "/status" && r.Json()["event"].toString() == "stopped";
               }) == 3;
    })) << rec.Output();

    // Each recording's events file holds what happened to it.
    const QStringList files = Recordings();
    ASSERT_EQ(files.size(), 3) << files.join(' ').toStdString();
    std::vector<QStringList> kinds;
    for (const QString& file : files) {
        const std::vector<QStringList> rows = ReadCsvRows(ArhEventsFileName(Archive() + "/" + file), QLatin1Char(';'));
        QStringList of;
        for (std::size_t i = 1; i < rows.size(); ++i)
            of << rows[i].value(2) + (rows[i].value(8).isEmpty() ? QString() : ": " + rows[i].value(8));
        kinds.push_back(of);
    }
    EXPECT_EQ(kinds[0], QStringList{QStringLiteral("Прибор потерян: порт Com1 (%1) недоступен").arg(link)});
    EXPECT_EQ(kinds[1], (QStringList{"Прибор снова на связи", "Нет данных от прибора"}));
    EXPECT_EQ(kinds[2], QStringList{"Данные снова поступают"});

    // The status topic tells the same, each connection of the instrument
    // ending offline.
    QStringList told;
    for (const MqttReceived& r : subscriber.On(topic + "/status"))
        told << r.Json()["event"].toString() + "/" + r.Json()["device"].toString("-") + "/" +
                    r.Json()["stream"].toString("-");
    EXPECT_EQ(told, (QStringList{"connected/ok/ok", "device_lost/lost/ok", "stopped/-/-", "connected/ok/ok",
                                 "device_back/ok/ok", "stream_silent/ok/silent", "stopped/-/-", "connected/ok/ok",
                                 "stream_back/ok/ok", "stopped/-/-"}));
}

TEST_F(RecorderPlantTest, BrokerAwayForHalfAMinuteLosesNothingThatFitsTheQueueAndCountsTheRest)
{
    // One value more each measurement, 100 a second: every value tells its
    // place in the stream.
    constexpr int kQueue = 1000;
    const Points profile{{0, 1000}, {70, 8000}};
    Pyrosim sim(QStringLiteral("Piro21"), 100, [&](pyrosim::InstrumentState& s) { Script(s, profile); });
    Settings(Mqtt("QueueSize=" + QByteArray::number(kQueue) + "\r\n"));
    // A historian: its session, and what the broker keeps for it, outlive a
    // restart of the broker.
    MqttSubscriber::Options historian;
    historian.ClientId = QStringLiteral("historian");
    MqttSubscriber subscriber(broker.Port(), historian);
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const QString topic = QStringLiteral("test/21-1234");

    rec.Start({"--port", "Com1=" + sim.DevicePath()});
    ASSERT_TRUE(subscriber.WaitCount(topic + "/ch1", 200)) << rec.Output();
    QElapsedTimer away;
    away.start();
    broker.Stop();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("Брокер MQTT недоступен с "), 1, 15000)) << rec.Output();
    PumpUntil([] { return false; }, int(std::max<qint64>(0, 30000 - away.elapsed())));
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("Брокер MQTT снова доступен с "), 1, 15000)) << rec.Output();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("Значения не отправлены брокеру: очередь заполнена, пропущено ")))
        << rec.Output();
    PumpUntil([] { return false; }, 1000);
    StopRecorder();

    // The recording holds the whole stream.
    const TArh arh = ReadWholeRecording(Recording());
    for (std::size_t i = 0; i < arh.Points.size(); ++i)
        ASSERT_EQ(arh.Points[i].Value, 1000.0 + double(i)) << "measurement " << i;
    const double lastValue = arh.Points.back().Value;
    ASSERT_TRUE(subscriber.WaitFor(
        [&](const std::vector<MqttReceived>& all) {
            return std::any_of(all.begin(), all.end(), [&](const MqttReceived& r) {
                return r.Topic == topic + "/ch1" && r.Json()["value"].toDouble() == lastValue;
            });
        },
        15000));

    // What arrived came in the stream's order (a value the broker did not
    // acknowledge may come twice); what did not is one run, right after the
    // queue's worth of values that waited for the broker.
    std::vector<double> arrived;
    std::set<double> seen;
    for (const MqttReceived& r : subscriber.On(topic + "/ch1")) {
        const double value = r.Json()["value"].toDouble();
        if (seen.insert(value).second)
            arrived.push_back(value);
    }
    EXPECT_TRUE(std::is_sorted(arrived.begin(), arrived.end())) << "in the stream's order";
    std::vector<double> missing;
    for (const TArhLine& p : arh.Points)
        if (!seen.count(p.Value))
            missing.push_back(p.Value);
    ASSERT_FALSE(missing.empty()) << "half a minute does not fit a queue of " << kQueue;
    EXPECT_EQ(missing.back() - missing.front() + 1, double(missing.size())) << "one run";
    EXPECT_GE(missing.front() - 1000, kQueue) << "the queue held the values before the run";
    EXPECT_EQ(seen.size() + missing.size(), arh.Points.size());

    // The run is counted and told, in the output, the events file and the
    // status topic, between the outage and its end.
    const QString dropped = QString::number(missing.size());
    EXPECT_EQ(rec.CountLines(QStringLiteral("Значения не отправлены брокеру: очередь заполнена, пропущено %1 значений с ")
                                 .arg(dropped)),
              1)
        << rec.Output();
    const std::vector<QStringList> rows = ReadCsvRows(ArhEventsFileName(Recording()), QLatin1Char(';'));
    QStringList kinds;
    for (std::size_t i = 1; i < rows.size(); ++i)
        kinds << rows[i].value(2);
    EXPECT_EQ(kinds, (QStringList{"Брокер MQTT недоступен", "Брокер MQTT снова доступен",
                                  "Значения не отправлены брокеру"}));
    EXPECT_EQ(rows.back().value(7), dropped);
    const std::vector<MqttReceived> status = subscriber.On(topic + "/status");
    const auto event = [&](const char* name) {
        return std::find_if(status.begin(), status.end(),
                            [&](const MqttReceived& r) { return r.Json()["event"].toString() == name; });
    };
    ASSERT_NE(event("broker_unreachable"), status.end());
    EXPECT_EQ(EventsFileTime(event("broker_unreachable")->Json()["since"].toString()), rows[1].value(0));
    ASSERT_NE(event("values_dropped"), status.end());
    EXPECT_EQ(event("values_dropped")->Json()["count"].toInt(), int(missing.size()));
}

TEST_F(RecorderPlantTest, NeitherSectionSetRecordsAsBeforeWithNoThreadNoEventsFileAndNoExtraLine)
{
    const Points profile{{0, 1000}, {1, 1100}};
    Pyrosim sim(QStringLiteral("Piro21"), 100, [&](pyrosim::InstrumentState& s) { Script(s, profile); });
    // Publishing switched off and limits left empty, as the settings dialog
    // writes them.
    Settings("[Mqtt]\r\nEnabled=0\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(broker.Port()) +
             "\r\n[Alarms]\r\nCh1High=\r\nCh1Low=\r\nCh1Hysteresis=0\r\nCh1DelayMs=0\r\n");
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());

    rec.Start({"--port", "Com1=" + sim.DevicePath()});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    ASSERT_TRUE(PumpUntil([&sim] { return sim.Instrument().FramesSent() >= 150; }, 5000));
    // The process's threads: none of the publisher's.
    QStringList threads;
    for (const QFileInfo& task : QDir(QStringLiteral("/proc/%1/task").arg(rec.ProcessId())).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + "/comm");
        if (comm.open(QIODevice::ReadOnly))
            threads << QString::fromUtf8(comm.readAll()).trimmed();
    }
    EXPECT_FALSE(threads.isEmpty());
    EXPECT_FALSE(threads.contains(QStringLiteral("mqtt-publisher"))) << threads.join(' ').toStdString();
    StopRecorder();

    const QString file = Recording();
    const TArh arh = ReadWholeRecording(file);
    for (std::size_t i = 0; i < arh.Points.size(); ++i)
        ASSERT_EQ(arh.Points[i].Value, Scripted(profile, double(i) / 100)) << "measurement " << i;
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    const QStringList expected{
        QStringLiteral("запущен: поиск прибора на портах Com1 (%1), записи в %2").arg(sim.DevicePath(), Archive()),
        QStringLiteral("подключён: ПД-4-05, заводской № 1234, порт Com1 (%1)").arg(sim.DevicePath()),
        QStringLiteral("запись в файл %1").arg(file),
        QStringLiteral("файл закрыт: %1, записей %2 (измерение остановлено)").arg(file).arg(arh.Points.size()),
        QStringLiteral("остановлен: сигнал SIGTERM"),
    };
    EXPECT_EQ(rec.Lines(), expected) << rec.Output();
    EXPECT_TRUE(subscriber.Messages().empty());
}

}  // namespace
