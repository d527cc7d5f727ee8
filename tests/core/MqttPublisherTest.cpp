// The publisher against Debian's mosquitto broker on a loopback port, with a
// real subscriber comparing what arrived with what was fed: every value at
// QoS 1, thinned series, the status and the will, alarm and stream events,
// credentials and TLS, and a broker that is away and comes back.
#include "core/MqttPublisher.h"

#include "support/EventLoop.h"
#include "support/MosquittoBroker.h"
#include "support/MqttSubscriber.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace {

// A whole second, so the millisecond offsets in At give exact times.
const TDateTime kStart = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 0), Qt::LocalTime));
// The "test" prefix from Settings() plus type 45 and plant number 123 padded to four digits.
const QString kTopic = QStringLiteral("test/45-0123");

TDateTime At(int ms) { return kStart + ms / 86400000.0; }

// 123 matches kTopic; another plant number makes another topic, as the instrument switch below
// uses with 124.
TMqttDevice Device(quint16 plantNumber = 123)
{
    TMqttDevice d;
    d.Signature.TypeNum = 45;
    d.Signature.PlantNumber = plantNumber;
    d.Signature.TempMin = 600;
    d.Signature.TempMax = 2500;
    d.TypeName = QStringLiteral("ПИ-4");
    d.Mode.Title = QStringLiteral("Два канала");
    d.Mode.LinesCount = 2;
    d.Mode.Lines = QStringList{QStringLiteral("Температура"), QStringLiteral("Т корпуса")};
    d.Mode.Dims = QStringList{QStringLiteral("T°C"), QStringLiteral("°C")};
    return d;
}

// The events the publisher reported to its owner, as they arrived.
class EventLog : public QObject {
public:
    // Records every Event signal in the order it came, so tests can check counts and the order of
    // kinds.
    explicit EventLog(TMqttPublisher& publisher)
    {
        QObject::connect(&publisher, &TMqttPublisher::Event, this,
                         [this](const TPlantEvent& e) { events.push_back(e); });
    }
    std::vector<TPlantEvent> Of(TPlantEventKind kind) const
    {
        std::vector<TPlantEvent> of;
        for (const TPlantEvent& e : events)
            if (e.Kind == kind)
                of.push_back(e);
        return of;
    }
    // Pumps the event loop until at least count events of that kind have come, 15 s at most by
    // default.
    bool WaitFor(TPlantEventKind kind, std::size_t count = 1, int timeoutMs = 15000)
    {
        return PumpUntil([&] { return Of(kind).size() >= count; }, timeoutMs);
    }
    std::vector<TPlantEvent> events;
};

class MqttPublisherTest : public ::testing::Test {
protected:
    // Each test gets its own broker; if it fails to start, the broker's error text is shown.
    void SetUp() override { ASSERT_TRUE(broker.Start()) << broker.Error().toStdString(); }

    TMqttSettings Settings() const
    {
        TMqttSettings s;
        s.Enabled = true;
        s.Host = QStringLiteral("127.0.0.1");
        // The broker's own port, so parallel runs need no fixed port.
        s.Port = broker.Port();
        s.Prefix = QStringLiteral("test");
        return s;
    }

    // The last status document that arrived.
    static QJsonObject LastStatus(const MqttSubscriber& subscriber)
    {
        // An empty object when no status has come, so field reads then give empty values instead
        // of failing.
        const std::vector<MqttReceived> status = subscriber.On(kTopic + "/status");
        return status.empty() ? QJsonObject() : status.back().Json();
    }

    static bool WaitStatus(MqttSubscriber& subscriber, const QString& state, const QString& event,
                           int timeoutMs = 15000)
    {
        // Searches every status received, not only the last, so a status later superseded by
        // another still counts.
        return subscriber.WaitFor(
            [&](const std::vector<MqttReceived>& all) {
                for (const MqttReceived& r : all)
                    if (r.Topic == kTopic + "/status" && r.Json()["state"].toString() == state &&
                        r.Json()["event"].toString() == event)
                        return true;
                return false;
            },
            timeoutMs);
    }

    MosquittoBroker broker;
};

TEST_F(MqttPublisherTest, EveryValueArrivesInOrderAtQos1WithThinningOff)
{
    // Subscribed before the publisher opens, so nothing unretained is missed, including the first
    // online status.
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    TMqttPublisher publisher(Settings(), QString());
    publisher.Open(Device());

    // 3000 values alternating over two channels, 1500 each, 1 ms apart. Values are rounded to
    // three decimals so that written text and parsed doubles compare exactly.
    constexpr int kValues = 3000;
    std::map<int, std::vector<std::pair<TDateTime, double>>> fed;
    for (int i = 0; i < kValues; ++i) {
        const int channel = 1 + i % 2;
        const double value = std::round((1000 + 50 * std::sin(i / 40.0)) * 1000) / 1000;
        publisher.AddValue(channel, At(i), value);
        fed[channel].push_back({At(i), value});
    }
    ASSERT_TRUE(subscriber.WaitCount(kTopic + "/ch2", kValues / 2, 30000));
    ASSERT_TRUE(subscriber.WaitCount(kTopic + "/ch1", kValues / 2, 30000));

    for (int channel : {1, 2}) {
        SCOPED_TRACE(channel);
        const std::vector<MqttReceived> got = subscriber.On(kTopic + "/ch" + QString::number(channel));
        ASSERT_EQ(got.size(), fed[channel].size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const QJsonObject doc = got[i].Json();
            // ASSERT stops at the first mismatch instead of reporting thousands of follow-on
            // failures.
            ASSERT_EQ(doc["time"].toString(), FormatIso8601(fed[channel][i].first)) << "value " << i;
            ASSERT_EQ(doc["value"].toDouble(), fed[channel][i].second) << "value " << i;
            EXPECT_EQ(got[i].Qos, 1);
            EXPECT_FALSE(got[i].Retained);
            // No min in any document shows that no value went through thinning.
            EXPECT_FALSE(doc.contains("min"));
        }
        EXPECT_EQ(got[0].Json()["title"].toString(), channel == 1 ? "Температура" : "Т корпуса");
        EXPECT_EQ(got[0].Json()["unit"].toString(), channel == 1 ? "T°C" : "°C");
    }

    const std::vector<MqttReceived> status = subscriber.On(kTopic + "/status");
    ASSERT_FALSE(status.empty());
    // The first status is online with event connected, and carries the signature and both
    // channels.
    const QJsonObject online = status.front().Json();
    EXPECT_EQ(online["state"].toString(), "online");
    EXPECT_EQ(online["event"].toString(), "connected");
    EXPECT_EQ(online["type"].toString(), "ПИ-4");
    EXPECT_EQ(online["signature"].toObject()["PlantNumber"].toInt(), 123);
    EXPECT_EQ(online["signature"].toObject()["TempMax"].toInt(), 2500);
    EXPECT_EQ(online["channels"].toArray().size(), 2);
    EXPECT_EQ(online["channels"].toArray()[0].toObject()["title"].toString(), "Температура");

    // The broker's acknowledgements may come after the subscriber's copies.
    ASSERT_TRUE(PumpUntil([&] { return publisher.Counters().Queued == 0; }, 5000));
    // Sent counts values only: it equals kValues although status documents were published too.
    const TMqttCounters counters = publisher.Counters();
    EXPECT_TRUE(counters.Connected);
    EXPECT_EQ(counters.Sent, kValues);
    EXPECT_EQ(counters.Dropped, 0);
    EXPECT_EQ(counters.Queued, 0);
}

TEST_F(MqttPublisherTest, ThinnedSeriesKeepTheLastValueAndTheExtremesOfEachInterval)
{
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    TMqttSettings settings = Settings();
    // 10 a second means intervals of 100 ms, so 5000 values 1 ms apart make about fifty documents.
    settings.MaxRate = 10;
    TMqttPublisher publisher(settings, QString());
    publisher.Open(Device());

    // Five seconds of values a millisecond apart, with spikes between the
    // values that a thinned series would keep if it only took samples.
    constexpr int kValues = 5000;
    std::vector<std::pair<TDateTime, double>> fed;
    for (int i = 0; i < kValues; ++i) {
        double value = 1000 + 10 * std::sin(i / 300.0);
        // Spikes at i = 13, 990, 1967 and so on, and dips at 7, 1238, 2469 and so on: single
        // values that min and max must keep.
        if (i % 977 == 13)
            value = 1500 + i / 100.0;
        if (i % 1231 == 7)
            value = 500 - i / 100.0;
        publisher.AddValue(1, At(i), value);
        fed.push_back({At(i), value});
    }
    // The last interval goes out once the channel has been quiet for one.
    ASSERT_TRUE(subscriber.WaitFor(
        [&](const std::vector<MqttReceived>& all) {
            for (const MqttReceived& r : all)
                if (r.Topic == kTopic + "/ch1" && r.Json()["time"].toString() == FormatIso8601(fed.back().first))
                    return true;
            return false;
        },
        15000));

    const std::vector<MqttReceived> got = subscriber.On(kTopic + "/ch1");
    // Fifty intervals, with room for one more when the intervals do not line up with the fed
    // times.
    EXPECT_LE(got.size(), std::size_t(kValues / 100 + 1)) << "at most ten a second";
    EXPECT_GE(got.size(), std::size_t(kValues / 100));
    // Each document stands for the values after the one before it, up to
    // and including its own.
    std::size_t next = 0;
    for (std::size_t d = 0; d < got.size(); ++d) {
        SCOPED_TRACE(d);
        const QJsonObject doc = got[d].Json();
        double min = fed[next].second;
        double max = fed[next].second;
        // Scans forward for the fed value with this document's time, folding every skipped value
        // into min and max, so each document must cover exactly the values since the one before
        // it.
        while (next < fed.size() && FormatIso8601(fed[next].first) != doc["time"].toString()) {
            min = std::min(min, fed[next].second);
            max = std::max(max, fed[next].second);
            ++next;
        }
        // No remaining fed value with this time means a document out of order or one never fed.
        ASSERT_LT(next, fed.size()) << "a document for no fed value: " << got[d].Payload.toStdString();
        min = std::min(min, fed[next].second);
        max = std::max(max, fed[next].second);
        EXPECT_EQ(doc["value"].toDouble(), fed[next].second);
        EXPECT_EQ(doc["min"].toDouble(), min);
        EXPECT_EQ(doc["max"].toDouble(), max);
        ++next;
    }
    // The last document covered the last fed value, so no value was left behind.
    EXPECT_EQ(next, fed.size());
}

TEST_F(MqttPublisherTest, StatusGoesOfflineWhenPublishingEndsAndTheWillWhenTheProgramDies)
{
    {
        // In its own scope, so this subscriber and publisher are gone before the late subscriber
        // connects.
        MqttSubscriber subscriber(broker.Port());
        ASSERT_TRUE(subscriber.WaitSubscribed());
        TMqttPublisher publisher(Settings(), QString());
        publisher.Open(Device());
        publisher.AddValue(1, At(0), 1000);
        ASSERT_TRUE(subscriber.WaitCount(kTopic + "/ch1", 1));
        EXPECT_EQ(publisher.Stop(), 0);
        // Stop must leave a clean offline status with event stopped.
        ASSERT_TRUE(WaitStatus(subscriber, "offline", "stopped"));
    }
    // A newcomer gets the retained state: offline, and no will followed the
    // clean goodbye.
    MqttSubscriber late(broker.Port());
    ASSERT_TRUE(late.WaitSubscribed());
    ASSERT_TRUE(late.WaitCount(kTopic + "/status", 1));
    // Time for any further status, a will included, to arrive, so a single retained message proves
    // none followed.
    QThread::msleep(300);
    const std::vector<MqttReceived> retained = late.On(kTopic + "/status");
    ASSERT_EQ(retained.size(), 1u);
    EXPECT_TRUE(retained[0].Retained);
    EXPECT_EQ(retained[0].Json()["state"].toString(), "offline");
    EXPECT_EQ(retained[0].Json()["event"].toString(), "stopped");
    EXPECT_EQ(retained[0].Json()["signature"].toObject()["PlantNumber"].toInt(), 123);

    // A program that dies leaves its will.
    QProcess program;
    // Merged output, so a failure shows what the program printed.
    program.setProcessChannelMode(QProcess::MergedChannels);
    // A separate process killed without a clean disconnect is what makes the broker publish the
    // will. It is built beside the test binary and takes the port and the prefix.
    program.start(QCoreApplication::applicationDirPath() + "/mqtt_publisher_process",
                  {QString::number(broker.Port()), "test"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(WaitStatus(late, "online", "connected")) << program.readAll().toStdString();
    program.kill();
    program.waitForFinished();
    // The will names the instrument and its two channels, since it was built at open.
    ASSERT_TRUE(WaitStatus(late, "offline", "connection_lost"));
    const QJsonObject will = LastStatus(late);
    // LastStatus is the will here: it came after the online status above.
    EXPECT_EQ(will["signature"].toObject()["PlantNumber"].toInt(), 123);
    EXPECT_EQ(will["channels"].toArray().size(), 2);
}

TEST_F(MqttPublisherTest, EventsOfTheStreamReachTheAlarmAndStatusTopics)
{
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    TMqttPublisher publisher(Settings(), QString());
    publisher.Open(Device());

    TPlantEvent begin;
    begin.Kind = TPlantEventKind::AlarmBegin;
    begin.Channel = 1;
    begin.Side = TAlarmSide::High;
    begin.Limit = 1200;
    begin.Value = 1203.5;
    begin.Since = At(0);
    // The alarm began at 0 and is reported at 1500; a value at 1400 is fed before it, to check
    // order on arrival.
    begin.Time = At(1500);
    publisher.AddValue(1, At(1400), 1202);
    publisher.AddEvent(begin);
    TPlantEvent silent;
    silent.Kind = TPlantEventKind::StreamSilent;
    silent.Time = At(9000);
    silent.Since = At(4000);
    publisher.AddEvent(silent);
    // The stream silent status is fed last, so once it has arrived the alarm before it has been
    // published too.
    ASSERT_TRUE(WaitStatus(subscriber, "online", "stream_silent"));

    const std::vector<MqttReceived> alarms = subscriber.On(kTopic + "/alarm");
    ASSERT_EQ(alarms.size(), 1u);
    const QJsonObject alarm = alarms[0].Json();
    EXPECT_EQ(alarm["event"].toString(), "begin");
    EXPECT_EQ(alarm["limit"].toString(), "high");
    EXPECT_EQ(alarm["limit_value"].toDouble(), 1200);
    EXPECT_EQ(alarm["value"].toDouble(), 1203.5);
    EXPECT_EQ(alarm["since"].toString(), FormatIso8601(At(0)));
    EXPECT_EQ(alarm["time"].toString(), FormatIso8601(At(1500)));
    const QJsonObject status = LastStatus(subscriber);
    EXPECT_EQ(status["stream"].toString(), "silent");
    // since is the start of the silence (4000), not the event's time.
    EXPECT_EQ(status["since"].toString(), FormatIso8601(At(4000)));
    // The begun alarm is still in force, so the status lists it.
    ASSERT_EQ(status["alarms"].toArray().size(), 1) << "the status tells the alarms in force";
    EXPECT_EQ(status["alarms"].toArray()[0].toObject()["channel"].toInt(), 1);
    ASSERT_EQ(subscriber.On(kTopic + "/ch1").size(), 1u);
    EXPECT_LT(subscriber.On(kTopic + "/ch1")[0].At, alarms[0].At) << "in the order fed";

    // A copy of begin, so channel, side and limit match and the alarm in force is cleared.
    TPlantEvent end = begin;
    end.Kind = TPlantEventKind::AlarmEnd;
    end.Time = At(9500);
    end.Value = 1190;
    publisher.AddEvent(end);
    TPlantEvent lost;
    lost.Kind = TPlantEventKind::DeviceLost;
    lost.Time = At(10000);
    lost.Detail = QStringLiteral("нет ответа на Com1");
    publisher.AddEvent(lost);
    ASSERT_TRUE(WaitStatus(subscriber, "online", "device_lost"));
    EXPECT_EQ(subscriber.On(kTopic + "/alarm").back().Json()["event"].toString(), "end");
    const QJsonObject afterLoss = LastStatus(subscriber);
    EXPECT_EQ(afterLoss["device"].toString(), "lost");
    EXPECT_EQ(afterLoss["detail"].toString(), "нет ответа на Com1");
    // After the end no alarm is in force, while device lost keeps its detail.
    EXPECT_TRUE(afterLoss["alarms"].toArray().isEmpty());

    // The same instrument in another graph mode, then another instrument.
    TMqttDevice oneChannel = Device();
    oneChannel.Mode.Title = QStringLiteral("Температура");
    oneChannel.Mode.LinesCount = 1;
    // Same signature, other mode: the status reports the mode change with one channel on the same
    // topic.
    publisher.Open(oneChannel);
    ASSERT_TRUE(WaitStatus(subscriber, "online", "mode"));
    EXPECT_EQ(LastStatus(subscriber)["channels"].toArray().size(), 1);
    EXPECT_EQ(LastStatus(subscriber)["device"].toString(), "lost") << "the mode changes nothing else";

    // Another plant number means another topic: the old one goes offline with stopped, and the new
    // one starts online with device ok, not the lost state of before.
    publisher.Open(Device(124));
    publisher.AddValue(1, At(20000), 999);
    ASSERT_TRUE(WaitStatus(subscriber, "offline", "stopped"));
    ASSERT_TRUE(subscriber.WaitCount("test/45-0124/ch1", 1));
    const std::vector<MqttReceived> next = subscriber.On("test/45-0124/status");
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0].Json()["state"].toString(), "online");
    EXPECT_EQ(next[0].Json()["device"].toString(), "ok");

    // Close publishes offline on the current topic. After it the publisher has no instrument, so a
    // value is not queued.
    publisher.Close();
    ASSERT_TRUE(subscriber.WaitFor([](const std::vector<MqttReceived>& all) {
        for (const MqttReceived& r : all)
            if (r.Topic == "test/45-0124/status" && r.Json()["state"].toString() == "offline")
                return true;
        return false;
    }));
    // The broker's acknowledgements may come after the subscriber's copies.
    ASSERT_TRUE(PumpUntil([&] { return publisher.Counters().Queued == 0; }, 5000));
    publisher.AddValue(1, At(30000), 1);
    EXPECT_EQ(publisher.Counters().Queued, 0) << "no instrument, nothing to publish";
}

TEST_F(MqttPublisherTest, BrokerAwayInTheMiddleLosesNothingThatFitsTheQueueAndCountsTheRest)
{
    // A fixed client id keeps the subscriber the same client across the broker's restart.
    MqttSubscriber::Options persistent;
    persistent.ClientId = QStringLiteral("historian");
    MqttSubscriber subscriber(broker.Port(), persistent);
    ASSERT_TRUE(subscriber.WaitSubscribed());
    TMqttSettings settings = Settings();
    constexpr int kQueue = 300;
    settings.QueueSize = kQueue;
    TMqttPublisher publisher(settings, QString());
    EventLog log(publisher);
    publisher.Open(Device());

    // Values at the line's pace, a few milliseconds apart, while the event
    // loop runs for the publisher's reports.
    std::vector<std::pair<TDateTime, double>> fed;
    // Values 4 ms apart with unique values; PumpUntil with a false predicate just runs the event
    // loop for 3 ms between them.
    const auto feed = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const int n = int(fed.size());
            fed.push_back({At(n * 4), 1000 + n * 0.001});
            publisher.AddValue(1, fed.back().first, fed.back().second);
            PumpUntil([] { return false; }, 3);
        }
    };
    feed(200);
    ASSERT_TRUE(subscriber.WaitCount(kTopic + "/ch1", 200));
    // Stopped only after the first 200 have arrived, so the outage starts with an empty queue.
    broker.Stop();
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerUnreachable));
    EXPECT_FALSE(publisher.Counters().Connected);
    // 600 values while the broker is away: the first kQueue fit and the rest are dropped, so
    // exactly kQueue stay queued.
    feed(2 * kQueue);
    EXPECT_EQ(publisher.Counters().Queued, kQueue);
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerBack));
    // Values after the broker is back fit as the queue drains, which ends the run of dropped
    // values.
    feed(200);

    // Every value either arrived or was counted.
    ASSERT_TRUE(subscriber.WaitFor(
        [&](const std::vector<MqttReceived>& all) {
            // Times are collected into a set, so resent duplicates count once; the wait ends when
            // arrived plus dropped account for all 1000 values fed.
            std::set<QString> times;
            for (const MqttReceived& r : all)
                if (r.Topic == kTopic + "/ch1")
                    times.insert(r.Json()["time"].toString());
            return qint64(times.size()) + publisher.Counters().Dropped == qint64(fed.size());
        },
        30000))
        << "dropped " << publisher.Counters().Dropped;
    // The ending run of dropped values reaches the owner once something fits.
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::ValuesDropped));

    // In order, at least once: a value may come again (sent again after the
    // lost connection, or by the broker to its own subscriber), but its first
    // arrival keeps its place.
    std::vector<QString> arrived;
    std::set<QString> seen;
    for (const MqttReceived& r : subscriber.On(kTopic + "/ch1")) {
        const QString time = r.Json()["time"].toString();
        if (seen.insert(time).second)
            arrived.push_back(time);
    }
    // Each distinct arrival must be found further along fed; the fed values skipped over are the
    // dropped ones.
    std::vector<bool> kept(fed.size(), false);
    std::size_t f = 0;
    for (const QString& time : arrived) {
        while (f < fed.size() && FormatIso8601(fed[f].first) != time)
            ++f;
        ASSERT_LT(f, fed.size()) << "out of order or never fed: " << time.toStdString();
        kept[f++] = true;
    }
    const qint64 dropped = std::count(kept.begin(), kept.end(), false);
    EXPECT_EQ(dropped, publisher.Counters().Dropped);
    EXPECT_GT(dropped, 0);

    // What was dropped is one run, reported with its count and times, and the
    // queue held the kQueue values fed before it.
    const auto first = std::find(kept.begin(), kept.end(), false) - kept.begin();
    const auto last = kept.rend() - std::find(kept.rbegin(), kept.rend(), false) - 1;
    EXPECT_EQ(last - first + 1, dropped) << "the dropped values are one run";
    ASSERT_GE(first, kQueue);
    for (auto i = first - kQueue; i < first; ++i)
        ASSERT_TRUE(kept[std::size_t(i)]) << "value " << i << " fitted the queue";
    const std::vector<TPlantEvent> reports = log.Of(TPlantEventKind::ValuesDropped);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Count, dropped);
    // The report's since is the time of the first dropped value and its time is that of the last.
    EXPECT_EQ(FormatIso8601(reports[0].Since), FormatIso8601(fed[std::size_t(first)].first));
    EXPECT_EQ(FormatIso8601(reports[0].Time), FormatIso8601(fed[std::size_t(last)].first));

    // The outage and the loss are on the status topic too.
    ASSERT_TRUE(WaitStatus(subscriber, "online", "values_dropped"));
    const std::vector<MqttReceived> status = subscriber.On(kTopic + "/status");
    const auto outage = std::find_if(status.begin(), status.end(), [](const MqttReceived& r) {
        return r.Json()["event"].toString() == "broker_unreachable";
    });
    ASSERT_NE(outage, status.end());
    // The outage status dates its since from the time of the BrokerUnreachable event.
    EXPECT_EQ(outage->Json()["since"].toString(),
              FormatIso8601(log.Of(TPlantEventKind::BrokerUnreachable)[0].Time));
    // count is the run just reported; dropped is the publisher's total, the same here since only
    // one run occurred.
    EXPECT_EQ(LastStatus(subscriber)["count"].toInt(), dropped);
    EXPECT_EQ(LastStatus(subscriber)["dropped"].toInt(), dropped);
}

TEST_F(MqttPublisherTest, ValuesABrokerDiedWithUnacknowledgedGoAgain)
{
    MqttSubscriber::Options persistent;
    persistent.ClientId = QStringLiteral("historian");
    MqttSubscriber subscriber(broker.Port(), persistent);
    ASSERT_TRUE(subscriber.WaitSubscribed());
    TMqttPublisher publisher(Settings(), QString());
    EventLog log(publisher);
    publisher.Open(Device());
    for (int i = 0; i < 50; ++i)
        publisher.AddValue(1, At(i), i);
    ASSERT_TRUE(subscriber.WaitCount(kTopic + "/ch1", 50));
    // Called while the first 50 are all acknowledged; the pause gives the broker time for it.
    broker.Save();
    QThread::msleep(300);

    // The broker hangs with the next values on their way, then dies: they
    // were handed over and never acknowledged.
    broker.Freeze();
    for (int i = 50; i < 120; ++i)
        publisher.AddValue(1, At(i), i);
    QThread::msleep(300);
    EXPECT_EQ(publisher.Counters().Queued, 70);
    broker.Kill();
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerUnreachable));
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerBack));

    ASSERT_TRUE(subscriber.WaitFor(
        [&](const std::vector<MqttReceived>& all) {
            std::set<double> values;
            for (const MqttReceived& r : all)
                if (r.Topic == kTopic + "/ch1")
                    values.insert(r.Json()["value"].toDouble());
            // Distinct values, so resent copies count once; all 120 must arrive.
            return values.size() == 120;
        },
        20000));
    // A value may come again (sent again by the publisher, or by the broker
    // to its own subscriber); its first arrival keeps its place.
    std::vector<double> arrived;
    std::set<double> seen;
    for (const MqttReceived& r : subscriber.On(kTopic + "/ch1")) {
        const double value = r.Json()["value"].toDouble();
        if (seen.insert(value).second)
            arrived.push_back(value);
    }
    std::vector<double> fed(120);
    // Expected 0..119 in feed order, compared with first arrivals only.
    std::iota(fed.begin(), fed.end(), 0);
    EXPECT_EQ(arrived, fed);
    // The default queue holds all 120, so nothing may be dropped.
    EXPECT_EQ(publisher.Counters().Dropped, 0);
    EXPECT_TRUE(PumpUntil([&] { return publisher.Counters().Queued == 0; }, 5000));
}

TEST_F(MqttPublisherTest, BrokerUnreachableAtTheStartIsReportedAndValuesWaitForIt)
{
    TMqttSettings settings = Settings();
    // Stopped before the publisher starts, so its first connection attempt fails.
    broker.Stop();
    TMqttPublisher publisher(settings, QString());
    EventLog log(publisher);
    publisher.Open(Device());
    for (int i = 0; i < 100; ++i)
        publisher.AddValue(1, At(i), i);
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerUnreachable));
    const TPlantEvent unreachable = log.Of(TPlantEventKind::BrokerUnreachable)[0];
    // The detail starts with host and port, followed by the reason.
    EXPECT_TRUE(unreachable.Detail.startsWith(QStringLiteral("127.0.0.1:%1: ").arg(broker.Port())))
        << unreachable.Detail.toStdString();
    EXPECT_EQ(publisher.Counters().Queued, 100);

    PumpUntil([] { return false; }, 1500);
    // 1.5 s of retries must not produce a second report.
    EXPECT_EQ(log.Of(TPlantEventKind::BrokerUnreachable).size(), 1u) << "once per outage, not per attempt";

    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerBack));
    // BrokerBack's since is the time the outage was reported, linking the two events.
    EXPECT_EQ(log.Of(TPlantEventKind::BrokerBack)[0].Since, unreachable.Time);
    ASSERT_TRUE(PumpUntil([&] { return publisher.Counters().Queued == 0; }, 10000));
    // All 100 values waited in the queue and went out once the broker was back.
    EXPECT_EQ(publisher.Counters().Sent, 100);
}

TEST_F(MqttPublisherTest, BrokerThatTakesTheConnectionButNeverAnswersIsGivenUp)
{
    // A hung broker: the system still takes connections for it.
    broker.Freeze();
    TMqttPublisher publisher(Settings(), QString());
    EventLog log(publisher);
    publisher.Open(Device());
    publisher.AddValue(1, At(0), 1);
    // 20 s leaves room for the publisher's own time-out, which the detail text below names.
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerUnreachable, 1, 20000));
    EXPECT_TRUE(log.Of(TPlantEventKind::BrokerUnreachable)[0].Detail.endsWith(QStringLiteral("брокер не ответил за 10 с")))
        << log.Of(TPlantEventKind::BrokerUnreachable)[0].Detail.toStdString();

    // Killed and restarted, the broker answers again and the waiting value goes out.
    broker.Kill();
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerBack));
    ASSERT_TRUE(PumpUntil([&] { return publisher.Counters().Queued == 0; }, 10000));
    EXPECT_EQ(publisher.Counters().Sent, 1);
}

TEST(MqttPublisherSecureTest, UserPasswordAndTlsWithTheBrokersAuthority)
{
    MosquittoBroker::Options options;
    options.Users = {{QStringLiteral("caloriva"), QStringLiteral("s3cret")}};
    options.Tls = true;
    MosquittoBroker broker(options);
    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    MqttSubscriber::Options sub;
    sub.User = QStringLiteral("caloriva");
    sub.Password = QStringLiteral("s3cret");
    sub.CaFile = broker.CaFile();
    MqttSubscriber subscriber(broker.Port(), sub);
    ASSERT_TRUE(subscriber.WaitSubscribed()) << broker.Log().toStdString();

    TMqttSettings settings;
    settings.Enabled = true;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = broker.Port();
    settings.Prefix = QStringLiteral("test");
    settings.User = QStringLiteral("caloriva");
    settings.Password = QStringLiteral("s3cret");
    // Beside the program: a relative name.
    settings.CaFile = QFileInfo(broker.CaFile()).fileName();
    {
        TMqttPublisher publisher(settings, QFileInfo(broker.CaFile()).path());
        publisher.Open(Device());
        publisher.AddValue(1, At(0), 1051.586);
        ASSERT_TRUE(subscriber.WaitCount(kTopic + "/ch1", 1)) << broker.Log().toStdString();
        EXPECT_EQ(subscriber.On(kTopic + "/ch1")[0].Json()["value"].toDouble(), 1051.586);
    }

    struct Case {
        const char* name;
        QString password;
        QString caFile;
    };
    // Each of these must be refused: a wrong password, a certificate authority that did not sign
    // the broker's certificate, and a missing file.
    const Case refused[] = {
        {"wrong password", QStringLiteral("guess"), broker.CaFile()},
        {"a certificate authority that did not sign the broker's certificate", QStringLiteral("s3cret"),
         QString::fromLatin1(CALORIVA_SOURCE_DIR) + "/tests/core/data/other-ca.crt"},
        {"no such certificate file", QStringLiteral("s3cret"), QStringLiteral("/nonexistent/ca.crt")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        settings.Password = c.password;
        settings.CaFile = c.caFile;
        TMqttPublisher publisher(settings, QString());
        EventLog log(publisher);
        publisher.Open(Device());
        publisher.AddValue(1, At(1), 1);
        // Well before a connection attempt's time-out: each of these fails at once.
        ASSERT_TRUE(log.WaitFor(TPlantEventKind::BrokerUnreachable, 1, 5000));
        EXPECT_FALSE(log.Of(TPlantEventKind::BrokerUnreachable)[0].Detail.isEmpty());
        EXPECT_FALSE(publisher.Counters().Connected);
        // The refused value stays queued rather than being dropped.
        EXPECT_EQ(publisher.Counters().Queued, 1);
    }
    // Only the one value from the accepted publisher reached the subscriber.
    EXPECT_EQ(subscriber.On(kTopic + "/ch1").size(), 1u);
}

}  // namespace
