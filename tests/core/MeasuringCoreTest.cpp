// The measuring core on a simulated instrument, without a window: what it
// tells its consumers, what the instrument receives and what the archive
// files hold.
#include "core/AppState.h"
#include "core/InstrumentCommands.h"
#include "core/MeasuringCore.h"
#include "archive/ArhFile.h"
#include "device/Pirometr.h"
#include "link/ComBuf.h"
#include "platform/CommPortDriver.h"
#include "platform/Messages.h"
#include "support/EventLoop.h"
#include "support/Pyrosim.h"
#include "support/TempExeDir.h"
#include "vendrix/Vendrix.h"

#include <QDir>
#include <gtest/gtest.h>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace {

// The moment that tests which fix the clock expect the recording to be named after.
const QDateTime kStart(QDate(2025, 12, 9), QTime(14, 5, 33));

class MeasuringCoreTest : public ::testing::Test {
protected:
    // InitAppState clears ExeDir, so ExeDir is set only after it. The instrument descriptions are
    // copied into the temporary folder, and AutoSave makes a start of measuring also start a
    // recording.
    void SetUp() override
    {
        InitAppState();
        ExeDir = exe.Path();
        for (const char* file : {"ini/Piro21.pir", "ini/Piro45.pir", "ini/PiroU.pir"})
            exe.CopyData(QString::fromLatin1(file));
        AutoSave = true;
        core = std::make_unique<TMeasuringCore>(port);
        // Each signal is logged as a line of text in events and each decoded value in values, so a
        // test can compare a whole sequence at once.
        QObject::connect(core.get(), &TMeasuringCore::Connected, [this](const TInstrumentInfo& i) {
            events << QStringLiteral("connected %1 %2").arg(i.Signature.TypeNum).arg(i.PiroType);
        });
        QObject::connect(core.get(), &TMeasuringCore::Disconnected,
                         [this](TDisconnectReason r) { events << QStringLiteral("disconnected %1").arg(int(r)); });
        QObject::connect(core.get(), &TMeasuringCore::MeasuringStarted, [this] { events << "started"; });
        QObject::connect(core.get(), &TMeasuringCore::MeasuringStopped, [this] { events << "stopped"; });
        QObject::connect(core.get(), &TMeasuringCore::RecordingStarted,
                         [this](const QString& file) { events << "file " + Relative(file); });
        // The log line gives the file, the end reason as a number and the record count, followed
        // directly by the error text; the last parameter is not logged.
        QObject::connect(core.get(), &TMeasuringCore::RecordingStopped,
                         [this](const QString& file, TRecordingEnd why, qint64 records, const QString& error, int) {
                             events << QStringLiteral("closed %1 %2 %3%4")
                                           .arg(Relative(file))
                                           .arg(int(why))
                                           .arg(records)
                                           .arg(error);
                         });
        QObject::connect(core.get(), &TMeasuringCore::ValueDecoded,
                         [this](std::uint8_t ch, TDateTime time, double value) {
                             values.push_back({ch, time, value});
                         });
        QObject::connect(core.get(), &TMeasuringCore::StreamSilent, [this](int) { events << "silent"; });
        QObject::connect(core.get(), &TMeasuringCore::StreamResumed, [this] { events << "resumed"; });
    }

    void TearDown() override
    {
        // The core goes first, before the current Pirometr is cleared and the simulator destroyed;
        // the clock is restored and the app state freed last.
        core.reset();
        SetPirometr(nullptr);
        sim.reset();
        SetClock({});
        DoneAppState();
    }

    // A Piro45 streaming `channels` channels (1 or 2) at 200 measurements a second.
    Pyrosim& StartSim(int channels = 1)
    {
        sim = std::make_unique<Pyrosim>(QStringLiteral("Piro45"), 200);
        sim->ChangeState([channels](pyrosim::InstrumentState& s) { s.activeGraphMode = channels - 1; });
        // Points the port at the simulator's device so that Connect opens it.
        port.SetPortName(sim->DevicePath());
        return *sim;
    }

    void ConnectAndStart()
    {
        // Reads the active graph mode from the connected instrument and starts measuring in it;
        // both result codes must be 0.
        ASSERT_EQ(core->Connect(300), TMeasuringCore::TConnectResult::Connected);
        int result = -1;
        const int active = ReadActiveGMode(*Pirometr(), port, result);
        ASSERT_EQ(result, 0);
        ASSERT_TRUE(core->StartMeasuring(active, result));
        EXPECT_EQ(result, 0);
    }

    // Runs the event loop until n values have been decoded or 3000 ms have passed.
    bool WaitForValues(std::size_t n) { return PumpUntil([&] { return values.size() >= n; }, 3000); }

    QString Relative(const QString& file) const { return QDir(exe.Path()).relativeFilePath(file); }

    TArh Read(const QString& relative) const
    {
        // If reading throws, the test fails and the archive is returned as far as it was filled.
        TArh arh;
        TArhFile file;
        EXPECT_NO_THROW(file.ReadFile(exe.File(relative), arh)) << relative.toStdString();
        return arh;
    }

    // The time of day a value decoded at `time` is recorded with.
    static TDateTime TimeOfDay(TDateTime time) { return time - std::floor(time); }

    // Members are destroyed in reverse order, so messages outlives every other member.
    ScriptedResponder messages;
    TempExeDir exe;
    std::unique_ptr<Pyrosim> sim;
    TCommPortDriver port;
    std::unique_ptr<TMeasuringCore> core;
    QStringList events;
    std::vector<TArhLine> values;
};

TEST_F(MeasuringCoreTest, RecordsEveryValueItReportsInTheDayFolder)
{
    // The clock stays at kStart, so the file is named after that moment; two channels are
    // streamed.
    SetClock([] { return kStart; });
    Pyrosim& instrument = StartSim(2);
    ConnectAndStart();
    ASSERT_TRUE(WaitForValues(40));
    EXPECT_EQ(core->StopMeasuring(), 0);
    // The instrument receives exactly these four commands, in this order, over connect, start and
    // stop.
    EXPECT_EQ(instrument.Log(), (QStringList{"1", "10", "73 01", "73 00"}));
    EXPECT_FALSE(IsMeasuring);
    // Stopping unhooks the decoder's value callback as well as clearing IsMeasuring.
    EXPECT_FALSE(bool(ComBuf->OnValue));

    const QString file = QStringLiteral("Arhiv/09.12.25/14.05.33.prv");
    // The events run: connect, start, file opened, file closed by the stop with every reported
    // value, then stop. The recording closes before MeasuringStopped is sent.
    const QStringList expected{QStringLiteral("connected 45 ПДР-3"), "started", "file " + file,
                               QStringLiteral("closed %1 %2 %3").arg(file).arg(int(TRecordingEnd::Stopped)).arg(values.size()),
                               "stopped"};
    EXPECT_EQ(events, expected);
    const TArh arh = Read(file);
    EXPECT_EQ(arh.GMode.LinesCount, 2);
    ASSERT_EQ(arh.Points.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(arh.Points[i].Channel, values[i].Channel) << i;
        // The archive keeps only each value's time of day, compared within 1e-12 days, and each
        // value within 5e-6.
        EXPECT_NEAR(arh.Points[i].Time, TimeOfDay(values[i].Time), 1e-12) << i;
        EXPECT_NEAR(arh.Points[i].Value, values[i].Value, 5e-6) << i;
    }
    EXPECT_EQ(core->Values(), std::int64_t(values.size()));
    EXPECT_GE(core->GoodFrames(), std::int64_t(values.size()));
}

TEST_F(MeasuringCoreTest, FramesThatComeBeforeTheStartsAnswerAreKept)
{
    // The instrument streams from the moment it takes the start; its answer
    // comes late, after the first frames.
    Pyrosim& instrument = StartSim();
    // Streaming is turned off before connecting, so frames from before the start are kept apart
    // from the measurement's.
    instrument.ChangeState([](pyrosim::InstrumentState& s) { s.streaming = false; });
    ASSERT_EQ(core->Connect(300), TMeasuringCore::TConnectResult::Connected);
    // Frames the instrument sent before it went quiet belong to no
    // measurement; its answer to the signature comes after the last of them.
    const std::uint64_t before = instrument.Instrument().FramesSent();
    // The answer to the start is held back 100 ms while the instrument already streams.
    pyrosim::Faults late;
    late.answerDelayMs = 100;
    instrument.SetFaults(late);
    int result = -1;
    ASSERT_TRUE(core->StartMeasuring(0, result));
    instrument.SetFaults({});
    ASSERT_TRUE(WaitForValues(60));
    core->StopMeasuring();
    // The event loop runs 100 ms more after the stop, so frames still in flight are decoded before
    // counting.
    PumpUntil([] { return false; }, 100);
    const std::uint64_t sent = instrument.Instrument().FramesSent() - before;
    EXPECT_GE(sent, 60u);
    // The values equal the frames sent since before, so none that came ahead of the start's answer
    // were dropped.
    EXPECT_EQ(values.size(), sent);
}

TEST_F(MeasuringCoreTest, RefusedStartLeavesNoFileAndNoFolder)
{
    Pyrosim& instrument = StartSim();
    ASSERT_EQ(core->Connect(300), TMeasuringCore::TConnectResult::Connected);
    // The simulator refuses command 73, and StartMeasuring passes the instrument's error code back
    // in result.
    instrument.SetFaults(Pyrosim::Refusing({73}));
    int result = 0;
    EXPECT_FALSE(core->StartMeasuring(0, result));
    EXPECT_EQ(result, vendrix::ErrNotSupported);
    EXPECT_FALSE(IsMeasuring);
    EXPECT_FALSE(bool(ComBuf->OnValue));
    // The Arhiv folder holds no entry at all, not even a day folder.
    EXPECT_TRUE(QDir(exe.File("Arhiv")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(events.contains("started"));
    // The core tells its owner, who tells the user.
    EXPECT_TRUE(messages.shown.empty());
}

// Answers every message as a person would who looks away meanwhile: while
// the box is open, `meanwhile` happens and the event loop runs on.
class AwayUser : public MessageResponder {
public:
    // Installs itself as the message responder for its lifetime and puts next back when destroyed,
    // so it must be destroyed before next.
    AwayUser(MessageResponder& next, std::function<void()> meanwhile) : next_(next), meanwhile_(std::move(meanwhile))
    {
        SetMessageResponder(this);
    }
    ~AwayUser() override { SetMessageResponder(&next_); }
    MsgResult Answer(const ShownMessage& message) override
    {
        // std::exchange clears meanwhile_ before calling it. A message shown while it runs
        // therefore does not run it again, and each later message is only passed on.
        if (meanwhile_)
            std::exchange(meanwhile_, nullptr)();
        return next_.Answer(message);
    }
    QString AnswerFile(const ShownMessage& message) override { return next_.AnswerFile(message); }
    bool AnswerColor(const ShownMessage& message, QColor& color) override { return next_.AnswerColor(message, color); }

private:
    MessageResponder& next_;
    std::function<void()> meanwhile_;
};

TEST_F(MeasuringCoreTest, DeviceLostWhileTheDescriptionIsReadEndsTheConnectionAfterIt)
{
    // An instrument of a type without a description: reading the
    // description says so, and while that message waits the adapter is
    // pulled.
    StartSim().ChangeState([](pyrosim::InstrumentState& s) { s.typeNum = 17; });
    // Pulling the adapter here drops the port while Connect is still inside the message about the
    // missing description.
    const AwayUser user(messages, [this] {
        sim.reset();
        PumpUntil([this] { return !port.Connected(); });
        PumpUntil([] { return false; }, 100);
    });
    // Connect reports Ended, and no connected event is sent, only the disconnect for a lost
    // device. The one message shown is the one about the unsupported type.
    EXPECT_EQ(core->Connect(300), TMeasuringCore::TConnectResult::Ended);
    EXPECT_EQ(Pirometr(), nullptr);
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(events, QStringList{QStringLiteral("disconnected %1").arg(int(TDisconnectReason::DeviceLost))});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("Данный тип прибора не поддерживается программой.")));
}

TEST_F(MeasuringCoreTest, SilentLineIsNoInstrument)
{
    StartSim().SetFaults(Pyrosim::Silent());
    // A silent line fails the connect without a single signal and leaves the port closed.
    EXPECT_EQ(core->Connect(100), TMeasuringCore::TConnectResult::NoInstrument);
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(Pirometr(), nullptr);
    EXPECT_TRUE(events.isEmpty());
}

// Whether a new file starts at midnight, and the archive files that together must hold every
// value, in order.
struct NewDayCase {
    const char* name;
    bool newFileEachDay;
    QStringList files;
};

void PrintTo(const NewDayCase& c, std::ostream* os) { *os << c.name; }

class MeasuringCoreNewDay : public MeasuringCoreTest, public ::testing::WithParamInterface<NewDayCase> {};

TEST_P(MeasuringCoreNewDay, FirstValueAfterMidnight)
{
    const NewDayCase& c = GetParam();
    // Shared with the clock lambda, so the test can move the time while the core reads it.
    auto clock = std::make_shared<QDateTime>(QDateTime(QDate(2025, 12, 9), QTime(23, 59, 59, 500)));
    SetClock([clock] { return *clock; });
    core->SetNewFileEachDay(c.newFileEachDay);
    StartSim();
    ConnectAndStart();
    ASSERT_TRUE(WaitForValues(5));
    *clock = QDateTime(QDate(2025, 12, 10), QTime(0, 0, 0, 200));
    const std::size_t before = values.size();
    ASSERT_TRUE(WaitForValues(before + 5));
    core->StopMeasuring();

    QStringList files;
    std::vector<TArhLine> recorded;
    // Concatenated in order, the points of the files must line up one to one with the reported
    // values, so no value is lost or doubled at midnight.
    for (const QString& file : c.files) {
        const TArh arh = Read(file);
        EXPECT_FALSE(arh.Points.empty()) << file.toStdString();
        recorded.insert(recorded.end(), arh.Points.begin(), arh.Points.end());
    }
    ASSERT_EQ(recorded.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_NEAR(recorded[i].Time, TimeOfDay(values[i].Time), 1e-12) << i;
    }
    // With a new file each day, the first file is closed with the NewDay reason and its own point
    // count.
    if (c.newFileEachDay) {
        EXPECT_TRUE(events.contains(QStringLiteral("closed %1 %2 %3")
                                        .arg(c.files[0])
                                        .arg(int(TRecordingEnd::NewDay))
                                        .arg(Read(c.files[0]).Points.size())))
            << events.join(" | ").toStdString();
    }
}

// Each file is named after the clock time truncated to seconds: 23.59.59 for 23:59:59.500 and
// 00.00.00 for 0:00:00.200.
INSTANTIATE_TEST_SUITE_P(
    Recording, MeasuringCoreNewDay,
    ::testing::Values(NewDayCase{"GoesOnInTheNewDaysFolder", true,
                                 {"Arhiv/09.12.25/23.59.59.prv", "Arhiv/10.12.25/00.00.00.prv"}},
                      NewDayCase{"StaysInOneFileForTheWindow", false, {"Arhiv/09.12.25/23.59.59.prv"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasuringCoreTest, SilenceIsToldOnceAndSoIsItsEnd)
{
    Pyrosim& instrument = StartSim();
    // Sets a 300 ms silence timeout.
    core->SetSilenceTimeout(300);
    ConnectAndStart();
    ASSERT_TRUE(WaitForValues(5));
    instrument.ChangeState([](pyrosim::InstrumentState& s) { s.streaming = false; });
    ASSERT_TRUE(PumpUntil([this] { return events.contains("silent"); }, 3000));
    // Another 400 ms, longer than the timeout, must bring no second silence event, and measuring
    // goes on throughout.
    PumpUntil([] { return false; }, 400);
    EXPECT_EQ(events.count("silent"), 1);
    EXPECT_TRUE(IsMeasuring);
    instrument.ChangeState([](pyrosim::InstrumentState& s) { s.streaming = true; });
    EXPECT_TRUE(PumpUntil([this] { return events.contains("resumed"); }, 3000));
}

TEST_F(MeasuringCoreTest, LostDeviceEndsTheConnectionWithTheFileWhole)
{
    SetClock([] { return kStart; });
    StartSim();
    ConnectAndStart();
    ASSERT_TRUE(WaitForValues(20));
    // Destroying the simulator pulls the device away in the middle of a recording.
    sim.reset();
    ASSERT_TRUE(PumpUntil([this] { return !port.Connected() && Pirometr() == nullptr; }, 3000));
    EXPECT_FALSE(IsMeasuring);
    const QString file = QStringLiteral("Arhiv/09.12.25/14.05.33.prv");
    // The last three events are the recording closed for the ended connection with every value,
    // then stop, then the disconnect for a lost device.
    EXPECT_EQ(events.mid(events.size() - 3),
              (QStringList{QStringLiteral("closed %1 %2 %3").arg(file).arg(int(TRecordingEnd::ConnectionEnded)).arg(values.size()),
                           "stopped", QStringLiteral("disconnected %1").arg(int(TDisconnectReason::DeviceLost))}));
    EXPECT_EQ(Read(file).Points.size(), values.size());
}

TEST_F(MeasuringCoreTest, NewFileClosesTheCurrentOneAndGoesOn)
{
    auto clock = std::make_shared<QDateTime>(kStart);
    SetClock([clock] { return *clock; });
    StartSim();
    ConnectAndStart();
    ASSERT_TRUE(WaitForValues(10));
    *clock = kStart.addSecs(7);
    const std::size_t first = values.size();
    ASSERT_TRUE(core->StartNewFile());
    ASSERT_TRUE(WaitForValues(values.size() + 10));
    core->StopMeasuring();
    const std::size_t inFirst = Read("Arhiv/09.12.25/14.05.33.prv").Points.size();
    // Values decoded between reading first and the switch still land in the first file. So it
    // holds at least first points, and the two files together hold every value.
    EXPECT_GE(inFirst, first);
    EXPECT_EQ(inFirst + Read("Arhiv/09.12.25/14.05.40.prv").Points.size(), values.size());
}

TEST(DisconnectDetail, NamesThePortAndItsDeviceForALineFault)
{
    // A Windows-style port name with its device path; the detail shows the port as Com2 followed
    // by the device in parentheses. Only the two line faults give a detail; a requested end and
    // silence give empty text.
    const TInstrumentInfo instrument{QStringLiteral("\\\\.\\Com2"), QStringLiteral("/dev/ttyUSB0"), {}, {}, false};
    const struct {
        TDisconnectReason reason;
        QString text;
    } cases[] = {
        {TDisconnectReason::DeviceLost, QStringLiteral("порт Com2 (/dev/ttyUSB0) недоступен")},
        {TDisconnectReason::CommandsFailed, QStringLiteral("прибор на порту Com2 (/dev/ttyUSB0) не отвечает на команды")},
        {TDisconnectReason::Requested, QString()},
        {TDisconnectReason::Silent, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisconnectDetail(c.reason, instrument), c.text) << int(c.reason);
}

}  // namespace
