// Measurements against the simulated instrument: the start and stop
// commands, recording into the archive, body temperature, and a connection
// that fails in the middle of a recording.
#include "RecordingFixture.h"

#include "vendrix/Vendrix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCheckBox>
#include <QTimer>

namespace {

// Runs measurements end to end against a simulated instrument. The window connects through its
// first-show scan. actStartExecute and actStopExecute then send or skip the run-state command,
// depending on the description file. The Recording tests read back the archive file written during
// a run, including runs that cannot be recorded and a run cut short. In that run, two failed
// commands in a row must disconnect while the file is kept. The BodyTemperature tests check the
// reading taken at connection and on each timer tick.
QStringList RunStateCommands(const Pyrosim& sim)
{
    return sim.Log().filter(QRegularExpression(QStringLiteral("^73\\b")));
}

// The acStartStop value written to the description, and the run-state commands the simulator's log
// must hold after start and after stop. The log accumulates, so afterStop includes the start
// command.
struct StartStopCase {
    const char* name;
    const char* acStartStop;
    QStringList afterStart;
    QStringList afterStop;
};

void PrintTo(const StartStopCase& c, std::ostream* os) { *os << c.name; }

class StartStop : public MainWindowTest, public ::testing::WithParamInterface<StartStopCase> {};

TEST_P(StartStop, RunStateCommandFollowsTheDescription)
{
    const StartStopCase& c = GetParam();
    // The acStartStop key in Piro21.pir's Buttons section decides whether start and stop send
    // run-state commands at all.
    ChangeDescription(QStringLiteral("Piro21.pir"), QStringLiteral("Buttons"),
                      {{QStringLiteral("acStartStop"), QString::fromLatin1(c.acStartStop)}});
    Pyrosim& sim = SimOn(1, QStringLiteral("Piro21"), {}, 100);
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected());

    // Sets a different auto line and centred Y beforehand, so that the start's resetting of both
    // can be seen.
    graph->SetAutoLine(3);
    graph->SetYCentred(true);
    main->actStartExecute();
    EXPECT_EQ(RunStateCommands(sim), c.afterStart);
    EXPECT_TRUE(IsMeasuring);
    // The graph follows channel 1 from now on, over the next minute.
    EXPECT_EQ(graph->AutoLine(), 1);
    EXPECT_TRUE(graph->cbAutoDrag()->isChecked());
    EXPECT_FALSE(graph->YCentred());
    const TGraphAxis& axis = graph->Graph()->BottomAxis();
    // The axis spans 1/1440 of a day, one minute, and starts within 5 seconds of the current time.
    EXPECT_NEAR(axis.Max() - axis.Min(), 1.0 / 1440, 1e-9);
    EXPECT_NEAR(axis.Min(), Now(), 5.0 / 86400);
    EXPECT_TRUE(main->TickTimer.isValid());
    // Opening archives is disabled while a measurement runs, and enabled again after stop.
    EXPECT_FALSE(main->actFileOpen->isEnabled());
    EXPECT_FALSE(main->FileArhiv->isEnabled());
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 3; })) << "no values reached the graph";
    EXPECT_TRUE(PumpUntil([this] { return !IndicatorText().isEmpty(); }))
        << "the indicator never showed a value";

    main->actStopExecute();
    EXPECT_EQ(RunStateCommands(sim), c.afterStop);
    ExpectMeasurementEnded();
    EXPECT_DOUBLE_EQ(main->TempIndicator->value(), 0.0);
    EXPECT_TRUE(main->actFileOpen->isEnabled());
    EXPECT_TRUE(main->actFileSave->isEnabled());

    // Stopping again while idle sends only the stop command and takes the
    // port's bytes back.
    main->cpDRV.OnReceiveData = nullptr;
    main->actStopExecute();
    // An idle stop repeats only the last command: for WithStartStop the log becomes "73 01", "73
    // 00", "73 00"; without it, the log stays empty.
    QStringList twice = c.afterStop;
    if (!c.afterStop.isEmpty())
        twice << c.afterStop.last();
    EXPECT_EQ(RunStateCommands(sim), twice);
    EXPECT_TRUE(bool(main->cpDRV.OnReceiveData));
    EXPECT_FALSE(IsMeasuring);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

INSTANTIATE_TEST_SUITE_P(
    Description, StartStop,
    ::testing::Values(StartStopCase{"WithStartStop", "1", {"73 01"}, {"73 01", "73 00"}},
                      StartStopCase{"WithoutStartStop", "0", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StartOnAClosedPortDoesNothing)
{
    StartAndScan();
    ASSERT_FALSE(main->cpDRV.Connected());
    // With no open port the start sets up nothing: no measuring flag, no tick clock and no value
    // handler.
    main->actStartExecute();
    EXPECT_FALSE(IsMeasuring);
    EXPECT_FALSE(main->TickTimer.isValid());
    EXPECT_FALSE(bool(ComBuf->OnValue));
}

TEST_F(MainWindowTest, StartRefusedByTheInstrumentDoesNotStart)
{
    Pyrosim& sim = SimOn(1);
    StartAndScan();
    // The faults are installed after the scan so that the connection succeeds; afterwards the
    // instrument refuses only command 73.
    sim.SetFaults(Pyrosim::Refusing({73}));

    main->actStartExecute();
    EXPECT_FALSE(IsMeasuring);
    EXPECT_FALSE(main->TickTimer.isValid());
    EXPECT_FALSE(bool(ComBuf->OnValue));
    // The refusal shows exactly one message, and the link stays up because a refused command is
    // not a lost connection.
    EXPECT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_TRUE(main->cpDRV.Connected());
}

TEST_F(Recording, FileHoldsTheActiveModeAndEveryGraphedValue)
{
    StartRecording(1);
    ASSERT_TRUE(IsMeasuring);
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->GModes.ActiveGMode, 1);
    // The archive is open only while measuring, and stopping closes it.
    EXPECT_TRUE(Pirometr()->ArhFile->Opened());
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 10 && LineCount(2) >= 10; }));
    main->actStopExecute();
    ASSERT_FALSE(IsMeasuring);
    EXPECT_FALSE(Pirometr()->ArhFile->Opened());

    // There is exactly one day folder holding exactly one .prv file, both named from the fixture's
    // clock.
    const QStringList days = QDir(exe.File("Arhiv")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(days, QStringList{QStringLiteral("09.12.25")});
    EXPECT_EQ(QDir(exe.File("Arhiv/09.12.25")).entryList(QDir::Files), QStringList{QStringLiteral("14.05.33.prv")});

    const TArh arh = ReadRecording();
    // The file's header must carry the description of the mode the instrument reported.
    const TGraphMode& mode = Pirometr()->GModes.GMods[1];
    EXPECT_EQ(arh.GMode.Title, QStringLiteral("Регулирование"));
    EXPECT_EQ(arh.GMode.LinesCount, mode.LinesCount);
    EXPECT_EQ(arh.GMode.Lines, mode.Lines);
    EXPECT_EQ(arh.GMode.Dims, mode.Dims);
    // The file holds every graphed point of both lines and nothing more.
    EXPECT_EQ(arh.Points.size(), std::size_t(LineCount(1) + LineCount(2)));
    ExpectSameValues(Recorded(arh, 1), LineValues(1));
    ExpectSameValues(Recorded(arh, 2), LineValues(2));
    const double timeOfDay = QTimeToDateTime(kStart.time());
    // The fixture's clock stands still at kStart, so every point carries that time of day.
    for (const TArhLine& p : arh.Points)
        EXPECT_NEAR(p.Time, timeOfDay, 1e-9);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

TEST_F(Recording, SwitchedOffDuringTheMeasurementKeepsWhatWasRecorded)
{
    StartRecording(0);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 5; }));
    // Turning AutoSave off mid-run stops writing. The file must then hold exactly the values
    // graphed up to this moment.
    AutoSave = false;
    const std::vector<double> recorded = LineValues(1);
    // Further values keep reaching the graph but must not reach the file.
    ASSERT_TRUE(PumpUntil([&] { return LineCount(1) >= int(recorded.size()) + 3; }));
    main->actStopExecute();

    EXPECT_FALSE(Pirometr()->ArhFile->Opened());
    ExpectSameValues(Recorded(ReadRecording(), 1), recorded);
}

struct NoGraphModeCase {
    const char* name;
    pyrosim::Faults faults;
    int mode;        // the instrument's graph mode, counted from 0
    bool noModes;    // the description lists no graph mode
    QStringList messages;
};

void PrintTo(const NoGraphModeCase& c, std::ostream* os) { *os << c.name; }

class NoGraphMode : public Recording, public ::testing::WithParamInterface<NoGraphModeCase> {};

TEST_P(NoGraphMode, MeasurementRunsUnrecordedAndSaysSoOnce)
{
    const NoGraphModeCase& c = GetParam();
    // Setting GModsCount to 0 removes every graph mode from Piro45.pir's description.
    if (c.noModes)
        ChangeDescription(QStringLiteral("Piro45.pir"), QStringLiteral("GraphMods"),
                          {{QStringLiteral("GModsCount"), QStringLiteral("0")}});
    StartRecording(c.mode, c.faults);
    ASSERT_TRUE(IsMeasuring);
    // The measurement runs without an archive, yet AutoSave stays on; compare the day folder
    // failure below, which switches it off.
    EXPECT_FALSE(Pirometr()->ArhFile->Opened());
    EXPECT_TRUE(AutoSave);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 10; }));
    main->actStopExecute();

    // Not even the day folder is created when nothing is recorded.
    EXPECT_FALSE(QDir(exe.File(kDayFolder)).exists()) << DayFiles().join(' ').toStdString();
    // The explanation appears once despite many values. In the refusal case, the instrument's
    // error text comes first.
    EXPECT_EQ(Shown(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Recording, NoGraphMode,
    ::testing::Values(
        NoGraphModeCase{"InstrumentRefusesTheGraphModeRequest", Pyrosim::Refusing({10}), 0, false,
                        {vendrix::ErrorText(vendrix::ErrNotSupported),
                         QStringLiteral("Измерение не записывается в архив: прибор не сообщил свой графический режим.")}},
        NoGraphModeCase{"DescriptionHasNoGraphModes", {}, 0, true,
                        {QStringLiteral("Измерение не записывается в архив: в описании прибора нет графических режимов.")}},
        NoGraphModeCase{"InstrumentReportsAModeTheDescriptionLacks", {}, 4, false,
                        {QStringLiteral("Измерение не записывается в архив: прибор сообщил графический режим 5, "
                                        "которого нет в описании прибора.")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recording, DayFolderThatCannotBeCreatedSwitchesRecordingOff)
{
    // A file where the day folder should be.
    exe.WriteFile(QStringLiteral("Arhiv/09.12.25"), "x");
    // Creating the day folder fails because a plain file already has its name.
    StartRecording(0);

    EXPECT_TRUE(IsMeasuring);
    // A folder failure switches AutoSave off, so the measurement continues unrecorded with one
    // error message.
    EXPECT_FALSE(AutoSave);
    EXPECT_FALSE(Pirometr()->ArhFile->Opened());
    ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_EQ(messages.shown[0].type, DlgType::Error);
    EXPECT_EQ(messages.shown[0].text, "Неудалось создать директорию " + exe.File("Arhiv/09.12.25") +
                                          ". Возможно стоит защита от записи.");
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 3; }));
}

TEST_F(Recording, TwoFailuresInARowDisconnectAndKeepTheFile)
{
    Pyrosim& sim = StartRecording(0);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 10; }));
    // A quiet line, so that no frame marks the link alive between the two
    // failures.
    sim.ChangeState([](pyrosim::InstrumentState& s) { s.streaming = false; });
    PumpUntilQuiet();
    const std::vector<double> graphed = LineValues(1);
    // From here on the instrument answers nothing.
    sim.SetFaults(Pyrosim::Silent());

    // The first failed command leaves the connection and the measurement in place.
    main->ReadBodyTemp();
    ASSERT_NE(Pirometr(), nullptr) << "one failure must not disconnect";
    EXPECT_TRUE(IsMeasuring);
    // The second failure in a row disconnects: the instrument model is dropped, the port is
    // closed, the measurement ends and the graph is emptied.
    main->btnSaveToFlashClick();

    EXPECT_EQ(Pirometr(), nullptr);
    EXPECT_FALSE(main->cpDRV.Connected());
    ExpectMeasurementEnded();
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение разорвано"));
    EXPECT_EQ(LineCount(1), 0);
    EXPECT_TRUE(main->actFileOpen->isEnabled());
    // The last two log entries are the two failed commands, so nothing was sent after the
    // disconnect.
    EXPECT_EQ(sim.Log().mid(sim.Log().size() - 2), (QStringList{QStringLiteral("15"), QStringLiteral("67 01 03 84")}));

    // After the disconnect the file is no longer held open and can be read back whole, with its
    // mode 0 header and every graphed value.
    EXPECT_FALSE(OpenInThisProcess(exe.File(kRecording)));
    const TArh arh = ReadRecording();
    EXPECT_EQ(arh.GMode.Title, QStringLiteral("Температура"));
    ExpectSameValues(Recorded(arh, 1), graphed);
}

class BodyTemperature : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The temperatures are set before the scan so that the reading taken at connection has
        // known values. Streaming is off so the port carries only command answers.
        sim = &SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) {
            s.bodyTemp = 27.0;
            s.thermostatTemp = 40.0;
            s.streaming = false;
        });
        StartAndScan();
        ASSERT_TRUE(main->cpDRV.Connected());
    }
    Pyrosim* sim = nullptr;
};

TEST_F(BodyTemperature, ReadAtConnectionAndByTheTimer)
{
    EXPECT_TRUE(main->BodyTempTimer->isActive());
    // The timer repeats the reading every 60 s.
    EXPECT_EQ(main->BodyTempTimer->interval(), 60000);
    EXPECT_FALSE(main->BodyTempPanel->isHidden());
    // The instrument answers 75 30 7A 44: 300.00 K and 313.00 K.
    EXPECT_EQ(main->BodyTemperatureLabel->text(), QStringLiteral("27°C"));
    EXPECT_EQ(main->TermostatTemperatureLabel->text(), QStringLiteral("40°C"));

    struct Case {
        double body, thermostat;
        const char* bodyText;
        const char* thermostatText;
    };
    // Temperatures show without trailing zeros: 0.0 shows as "0°C", while -10.25 keeps both
    // decimals.
    for (const Case& c : {Case{31.5, 35.2, "31.5°C", "35.2°C"}, Case{-10.25, 0.0, "-10.25°C", "0°C"}}) {
        SCOPED_TRACE(c.bodyText);
        sim->ChangeState([&c](pyrosim::InstrumentState& s) {
            s.bodyTemp = c.body;
            s.thermostatTemp = c.thermostat;
        });
        // Calling the timer's handler directly takes a reading at once instead of waiting a
        // minute.
        main->BodyTempTimerTimer();
        EXPECT_EQ(main->BodyTemperatureLabel->text(), QString::fromUtf8(c.bodyText));
        EXPECT_EQ(main->TermostatTemperatureLabel->text(), QString::fromUtf8(c.thermostatText));
    }
}

TEST_F(BodyTemperature, FailedReadingKeepsTheLabelsAndPausesTheTimer)
{
    sim->SetFaults(Pyrosim::Silent());
    // Clearing the log leaves only the requests sent from now on.
    sim->ClearLog();

    main->BodyTempTimerTimer();
    EXPECT_EQ(main->BodyTemperatureLabel->text(), QStringLiteral("27°C"));
    EXPECT_EQ(main->TermostatTemperatureLabel->text(), QStringLiteral("40°C"));
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
    ASSERT_NE(Pirometr(), nullptr);
    // A failed reading keeps the old labels and shows no message. It marks the link as not alive
    // but does not disconnect.
    EXPECT_FALSE(Pirometr()->LinkAlive);

    // Until data arrives again the timer asks nothing.
    main->BodyTempTimerTimer();
    // The log still holds only the first tick's request, because the second tick sends nothing
    // while the link is marked not alive.
    EXPECT_EQ(sim->Log(), QStringList{QStringLiteral("15")});
    EXPECT_NE(Pirometr(), nullptr);
}

}  // namespace
