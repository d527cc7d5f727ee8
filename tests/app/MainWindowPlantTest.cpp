// The main window with alarm limits and publishing to Debian's mosquitto:
// while an alarm stands the indicator is red and a line under it says which
// limit and since when; "Применить" gives the running measurement new limits
// and a new publisher; a disconnection takes the line away; a broker that
// cannot be reached shows in the same line; closing the window leaves the
// station offline on the broker.
#include "MainWindowFixture.h"

#include "app/ProgSetForm.h"
#include "core/PlantEvent.h"
#include "support/CsvReader.h"
#include "support/MosquittoBroker.h"
#include "support/MqttSubscriber.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

class MainWindowPlant : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    }

    void WriteSettings(const QByteArray& more) const
    {
        exe.WriteFile(QStringLiteral("ini/ProgSet.ini"),
                      "[Ports]\r\nScanWait=300\r\n[Main]\r\nAutoSave=1\r\nNotConfirmClose=1\r\n[Mqtt]\r\nEnabled=1\r\n"
                      "Host=127.0.0.1\r\nPort=" +
                          QByteArray::number(broker.Port()) + "\r\nPrefix=test\r\n" + more);
    }

    // Piro21 at 50 measurements a second: up by 2 a measurement from 1000 to
    // 1100 in the first second, held for a second, down to 1000 in the
    // third, then held.
    Pyrosim& Ramp()
    {
        return SimOn(1, QStringLiteral("Piro21"),
                     [](pyrosim::InstrumentState& s) {
                         s.streaming = false;
                         s.profiles[0].points = {{0, 1000}, {1, 1100}, {2, 1100}, {3, 1000}};
                     },
                     50);
    }

    QColor IndicatorColor() const { return main->TempIndicator->palette().color(QPalette::WindowText); }
    bool AlarmLineShown() const { return !main->AlarmLabel->isHidden(); }

    // What the alarm line says of the alarm a document of the alarm topic began.
    static QString LineOf(const QJsonObject& begin, const QString& beyond)
    {
        return QStringLiteral("Канал 1: %1 %2 с %3, значение %4")
            .arg(beyond)
            .arg(begin["limit_value"].toDouble())
            .arg(QDateTime::fromString(begin["since"].toString(), Qt::ISODateWithMs).toString("dd.MM.yyyy hh:mm:ss"))
            .arg(begin["value"].toDouble());
    }

    static bool WaitStatus(MqttSubscriber& subscriber, const QString& topic, const QString& state,
                           const QString& event)
    {
        return subscriber.WaitFor([&](const std::vector<MqttReceived>& all) {
            return std::any_of(all.begin(), all.end(), [&](const MqttReceived& r) {
                return r.Topic == topic + "/status" && r.Json()["state"].toString() == state &&
                       r.Json()["event"].toString() == event;
            });
        });
    }

    MosquittoBroker broker;
};

TEST_F(MainWindowPlant, AlarmTurnsTheIndicatorRedAndItsLineTellsTheLimitUntilItEndsOrTheInstrumentGoes)
{
    WriteSettings("[Alarms]\r\nCh1High=1050\r\nCh1Hysteresis=10\r\nCh1DelayMs=200\r\n");
    Ramp();
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected()) << ShownText();
    EXPECT_FALSE(AlarmLineShown());
    EXPECT_EQ(IndicatorColor(), kBlue);

    main->actStartExecute();
    ASSERT_TRUE(PumpUntil([this] { return AlarmLineShown(); }, 5000));
    EXPECT_EQ(IndicatorColor(), kRed);
    ASSERT_TRUE(subscriber.WaitCount(QStringLiteral("test/21-1234/alarm"), 1));
    const QJsonObject high = subscriber.On(QStringLiteral("test/21-1234/alarm"))[0].Json();
    EXPECT_EQ(main->AlarmLabel->text(), LineOf(high, QStringLiteral("выше верхнего предела")));
    EXPECT_EQ(main->AlarmLabel->palette().color(QPalette::WindowText), kRed);

    // Back at 1040 on the way down: the alarm is over.
    ASSERT_TRUE(PumpUntil([this] { return !AlarmLineShown(); }, 5000));
    EXPECT_EQ(IndicatorColor(), kBlue);
    ASSERT_TRUE(subscriber.WaitCount(QStringLiteral("test/21-1234/alarm"), 2));
    const QJsonObject end = subscriber.On(QStringLiteral("test/21-1234/alarm"))[1].Json();
    EXPECT_EQ(end["event"].toString(), "end");
    EXPECT_EQ(end["value"].toDouble(), 1040);

    // Both are in the events file beside the recording.
    QDirIterator it(exe.File(QStringLiteral("Arhiv")), {QStringLiteral("*.events.csv")}, QDir::Files,
                    QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    const std::vector<QStringList> rows = ReadCsvRows(it.next(), QLatin1Char(';'));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].value(2), QStringLiteral("Начало тревоги"));
    EXPECT_EQ(rows[2].value(2), QStringLiteral("Конец тревоги"));
    EXPECT_EQ(rows[2].value(5), QStringLiteral("1040"));

    // A low limit and another topic prefix from the settings dialog: the
    // running measurement holds at 1000, below the new limit, and the
    // station moves to the new topics.
    ASSERT_TRUE(PumpUntil([this] { return main->PlantLink().ActiveAlarms().empty() && LineCount(1) > 160; }, 5000));
    {
        TProgSetForm form(main);
        form.edAlarmLow[0]->setText(QStringLiteral("1010"));
        form.edMqttPrefix->setText(QStringLiteral("test2"));
        form.ApplyBtn->click();
        EXPECT_TRUE(Shown().isEmpty()) << ShownText();
    }
    ASSERT_TRUE(WaitStatus(subscriber, QStringLiteral("test/21-1234"), "offline", "stopped"));
    ASSERT_TRUE(PumpUntil([this] { return AlarmLineShown(); }, 5000));
    EXPECT_EQ(IndicatorColor(), kRed);
    ASSERT_TRUE(subscriber.WaitCount(QStringLiteral("test2/21-1234/alarm"), 1));
    const QJsonObject low = subscriber.On(QStringLiteral("test2/21-1234/alarm"))[0].Json();
    EXPECT_EQ(low["limit"].toString(), "low");
    EXPECT_EQ(main->AlarmLabel->text(), LineOf(low, QStringLiteral("ниже нижнего предела")));
    EXPECT_EQ(graph->AlarmLimits()[0].Low, std::optional<double>(1010)) << "the graph draws the new limit";

    // The instrument goes: so does the line, and the station is offline.
    main->Disconnect();
    EXPECT_FALSE(AlarmLineShown());
    EXPECT_EQ(IndicatorColor(), kBlue);
    ASSERT_TRUE(WaitStatus(subscriber, QStringLiteral("test2/21-1234"), "offline", "stopped"));
}

TEST_F(MainWindowPlant, BrokerAwayShowsInTheLineAndClosingLeavesTheStationOfflineWithinTheBoundedWait)
{
    WriteSettings({});
    Ramp();
    broker.Stop();
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected()) << ShownText();
    ASSERT_TRUE(PumpUntil([this] { return AlarmLineShown(); }, 5000));
    EXPECT_TRUE(main->AlarmLabel->text().startsWith(QStringLiteral("Брокер MQTT недоступен с ")))
        << main->AlarmLabel->text().toStdString();
    EXPECT_TRUE(main->AlarmLabel->text().contains(QStringLiteral("127.0.0.1:%1: ").arg(broker.Port())))
        << main->AlarmLabel->text().toStdString();
    EXPECT_NE(main->AlarmLabel->palette().color(QPalette::WindowText), kRed) << "no alarm";
    EXPECT_EQ(IndicatorColor(), kBlue);

    ASSERT_TRUE(broker.Start()) << broker.Error().toStdString();
    MqttSubscriber subscriber(broker.Port());
    ASSERT_TRUE(subscriber.WaitSubscribed());
    ASSERT_TRUE(PumpUntil([this] { return !AlarmLineShown(); }, 10000)) << "the broker is back";
    main->actStartExecute();
    // The window reads its port in the event loop.
    ASSERT_TRUE(PumpUntil([&] { return subscriber.On(QStringLiteral("test/21-1234/ch1")).size() >= 20; }));

    QElapsedTimer closing;
    closing.start();
    EXPECT_TRUE(main->close());
    EXPECT_LT(closing.elapsed(), 3000);
    ASSERT_TRUE(WaitStatus(subscriber, QStringLiteral("test/21-1234"), "offline", "stopped"));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(subscriber.On(QStringLiteral("test/21-1234/status")).back().Json()["event"].toString(), "stopped")
        << "a clean goodbye: no will follows";
}

}  // namespace
