// How a measurement and its recording end when the instrument or the line
// misbehaves: a stop the instrument does not obey, a refused start, the
// connection ending in the middle of a recording, a stream that falls
// silent, and starts that find their file name taken.
#include "RecordingFixture.h"

#include "app/ArhivForm.h"
#include "vendrix/Vendrix.h"

#include <QComboBox>
#include <set>

namespace {

const QString kDeviceLost =
    QStringLiteral("Соединение с пирометром разорвано: порт Com1 недоступен.");

// The recorded values start with `graphed`; values that arrived while the
// window let go of the connection may follow.
void ExpectRecordedFirst(const std::vector<double>& recorded, const std::vector<double>& graphed)
{
    ASSERT_GE(recorded.size(), graphed.size());
    for (std::size_t i = 0; i < graphed.size(); ++i)
        EXPECT_NEAR(recorded[i], graphed[i], 1e-9) << "point " << i;
}

struct DisobeyedStopCase {
    const char* name;
    pyrosim::Faults faults;
    int error;
};

void PrintTo(const DisobeyedStopCase& c, std::ostream* os) { *os << c.name; }

class DisobeyedStop : public Recording, public ::testing::WithParamInterface<DisobeyedStopCase> {};

TEST_P(DisobeyedStop, EndsTheMeasurementAndShowsTheError)
{
    const DisobeyedStopCase& c = GetParam();
    Pyrosim& sim = StartRecording(0);
    ASSERT_TRUE(IsMeasuring);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 10 && IndicatorShowsAValue(); }));
    sim.SetFaults(c.faults);

    main->actStopExecute();
    EXPECT_EQ(Shown(), QStringList{vendrix::ErrorText(c.error)});
    ExpectMeasurementEnded();
    EXPECT_EQ(IndicatorText(), QString());
    EXPECT_TRUE(main->actFileOpen->isEnabled());
    EXPECT_TRUE(main->cpDRV.Connected());
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_FALSE(Pirometr()->ArhFile->Opened());
    EXPECT_FALSE(OpenInThisProcess(exe.File(kRecording)));

    // The instrument streams on (one whose answer was garbled took the
    // stop, so it is started again behind the window's back), but nothing
    // reaches the graph or the file.
    sim.ChangeState([](pyrosim::InstrumentState& s) { s.streaming = true; });
    const std::vector<double> graphed = LineValues(1);
    const QByteArray recorded = exe.ReadFile(kRecording);
    const std::int32_t frames = ComBuf->GoodCount();
    ASSERT_TRUE(PumpUntil([frames] { return ComBuf->GoodCount() >= frames + 20; }));
    EXPECT_EQ(LineValues(1), graphed);
    EXPECT_EQ(exe.ReadFile(kRecording), recorded);
    ExpectSameValues(Recorded(ReadRecording(), 1), graphed);
}

INSTANTIATE_TEST_SUITE_P(
    Instrument, DisobeyedStop,
    ::testing::Values(DisobeyedStopCase{"Silent", Pyrosim::Silent(), vendrix::ErrNoAnswer},
                      DisobeyedStopCase{"RefusesTheStop", Pyrosim::Refusing({73}), vendrix::ErrNotSupported},
                      DisobeyedStopCase{"AnswersWithABadChecksum", Pyrosim::BadChecksum(), vendrix::ErrChecksum}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedStartCase {
    const char* name;
    std::set<int> refused;
    // A quiet line lets the refused start count as the second failure in a
    // row, which ends the connection.
    bool streaming;
    int messages;
};

void PrintTo(const RefusedStartCase& c, std::ostream* os) { *os << c.name; }

class RefusedStart : public Recording, public ::testing::WithParamInterface<RefusedStartCase> {};

TEST_P(RefusedStart, LeavesNoRecordingBehind)
{
    const RefusedStartCase& c = GetParam();
    Pyrosim& sim = SimOn(1, QStringLiteral("Piro45"),
                         [&c](pyrosim::InstrumentState& s) { s.streaming = c.streaming; }, 200);
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected());
    AutoSave = true;
    sim.SetFaults(Pyrosim::Refusing(c.refused));

    for (int attempt = 1; attempt <= 2 && main->cpDRV.Connected(); ++attempt) {
        SCOPED_TRACE(attempt);
        main->actStartExecute();
        EXPECT_FALSE(IsMeasuring);
        EXPECT_FALSE(QDir(exe.File(kDayFolder)).exists()) << DayFiles().join(' ').toStdString();
        EXPECT_FALSE(OpenInThisProcess(exe.File(kRecording)));
        if (Pirometr()) {
            EXPECT_FALSE(Pirometr()->ArhFile->Opened());
        }
    }
    EXPECT_EQ(int(messages.shown.size()), c.messages) << ShownText();

    // A day folder that was there before stays.
    if (!main->cpDRV.Connected())
        return;
    ASSERT_TRUE(QDir().mkpath(exe.File(kDayFolder)));
    main->actStartExecute();
    EXPECT_TRUE(QDir(exe.File(kDayFolder)).exists());
    EXPECT_EQ(DayFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Instrument, RefusedStart,
    ::testing::Values(RefusedStartCase{"WhileStreaming", {73}, true, 2},
                      RefusedStartCase{"AfterARefusedGraphModeRequest", {10, 73}, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Ending { SwitchedOff, DeviceGone };

struct EndingCase {
    const char* name;
    Ending ending;
    QStringList messages;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ConnectionEnds : public Recording, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ConnectionEnds, RecordingIsClosedAtOnceAndComplete)
{
    const EndingCase& c = GetParam();
    Pyrosim& sim = StartRecording(1);
    ASSERT_TRUE(
        PumpUntil([this] { return LineCount(1) >= 10 && LineCount(2) >= 10 && IndicatorShowsAValue(); }));
    const std::vector<double> graphed1 = LineValues(1);
    const std::vector<double> graphed2 = LineValues(2);

    switch (c.ending) {
    case Ending::SwitchedOff:
        main->actOffExecute();
        EXPECT_EQ(sim.Log().last(), QStringLiteral("73 03"));
        break;
    case Ending::DeviceGone:
        sims[0].reset();
        ASSERT_TRUE(PumpUntil([] { return Pirometr() == nullptr; })) << "the window never noticed";
        break;
    }

    EXPECT_FALSE(OpenInThisProcess(exe.File(kRecording)));
    ExpectMeasurementEnded();
    EXPECT_EQ(IndicatorText(), QString());
    EXPECT_FALSE(main->cpDRV.Connected());
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение разорвано"));
    EXPECT_EQ(main->ConnectLEDLabel->Color(), lcRed);
    EXPECT_FALSE(main->ConnectLEDLabel->Lit());
    EXPECT_EQ(main->PiroTypeLabel->text(), QString());
    EXPECT_FALSE(main->actCom[0]->isChecked());
    EXPECT_FALSE(main->actStart->isEnabled());
    EXPECT_TRUE(main->actFileOpen->isEnabled());

    const TArh arh = ReadRecording();
    EXPECT_EQ(arh.GMode.Title, QStringLiteral("Регулирование"));
    ExpectRecordedFirst(Recorded(arh, 1), graphed1);
    ExpectRecordedFirst(Recorded(arh, 2), graphed2);

    // Told once, however long the window runs on.
    PumpUntilQuiet(300);
    EXPECT_EQ(Shown(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    DuringARecording, ConnectionEnds,
    ::testing::Values(EndingCase{"SwitchedOff", Ending::SwitchedOff, {}},
                      EndingCase{"DeviceGone", Ending::DeviceGone, {kDeviceLost}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recording, StreamThatStopsLeavesNothingInMemory)
{
    Pyrosim& sim = StartRecording(0);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 10; }));
    // The instrument falls silent in the middle of the recording (switched
    // off at its own keys, a cable cut): no further record comes.
    sim.ChangeState([](pyrosim::InstrumentState& s) { s.streaming = false; });
    PumpUntilQuiet();
    const std::vector<double> graphed = LineValues(1);

    ASSERT_TRUE(PumpUntil([&] { return Recorded(ReadRecording(), 1).size() == graphed.size(); }))
        << "the last records stayed in memory";
    EXPECT_TRUE(IsMeasuring);
    EXPECT_TRUE(Pirometr()->ArhFile->Opened());
    ExpectSameValues(Recorded(ReadRecording(), 1), graphed);
}

TEST_F(Recording, DeviceGoneWhileIdleIsADisconnectionToo)
{
    SimOn(1, QStringLiteral("Piro21"));
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected());

    sims[0].reset();
    ASSERT_TRUE(PumpUntil([] { return Pirometr() == nullptr; })) << "the window never noticed";
    PumpUntilQuiet(300);
    EXPECT_EQ(Shown(), QStringList{kDeviceLost});
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение разорвано"));
    EXPECT_FALSE(main->BodyTempTimer->isActive());
    EXPECT_EQ(DayFiles(), QStringList());

    // The port is free for the next instrument.
    SimOn(1, QStringLiteral("Piro21"));
    main->SelectPort(1);
    EXPECT_TRUE(main->cpDRV.Connected());
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение установлено Com1"));
}

TEST_F(Recording, StartsUnderATakenNameKeepEveryRecording)
{
    // An earlier recording of the same time of day, from before the clock
    // was set back.
    const QByteArray earlier = "T\r\n1\r\nT\r\nC\r\n    1  0.587187500000  1000.00000\r\n";
    exe.WriteFile(kRecording, earlier);

    StartRecording(0);
    std::vector<std::vector<double>> graphed;
    for (int start = 1; start <= 2; ++start) {
        if (start > 1) {
            main->actClearExecute();
            main->actStartExecute();
        }
        ASSERT_TRUE(IsMeasuring);
        ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 5; }));
        main->actStopExecute();
        graphed.push_back(LineValues(1));
    }

    EXPECT_EQ(exe.ReadFile(kRecording), earlier);
    const QStringList names{QStringLiteral("14.05.33.prv"), QStringLiteral("14.05.33_2.prv"),
                            QStringLiteral("14.05.33_3.prv")};
    ASSERT_EQ(DayFiles(), names);
    ExpectSameValues(Recorded(ReadRecording(kDayFolder + "/" + names[1]), 1), graphed[0]);
    ExpectSameValues(Recorded(ReadRecording(kDayFolder + "/" + names[2]), 1), graphed[1]);

    // The archive browser lists all three under their day, in the order
    // they were made.
    TArhivForm browser(main);
    QStringList listed;
    for (int i = 0; i < browser.ComboBox1()->count(); ++i)
        listed << browser.ComboBox1()->itemText(i);
    EXPECT_EQ(listed, names);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

}  // namespace
