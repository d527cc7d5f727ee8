// Finding the instrument on the four ports, ports without an instrument, an
// instrument of a type without a description, the factory switch and the
// port commands, against simulated instruments on pseudo-terminals.
#include "MainWindowFixture.h"

#include "platform/CommPortDriver.h"

#include <QAction>

namespace {

// The scan's failure text. The factory-switch cases also use it to tell whether any instrument was
// found.
const QString kNotFoundAnywhere = QStringLiteral("Пирометр не подключен ни к одному из Com-портов");
// Matched as a prefix, since only the start of the unsupported-type message is checked.
const QString kUnsupported = QStringLiteral("Данный тип прибора не поддерживается программой.");

// Whether another opener gets the device: the window has let it go.
bool Released(const QString& devicePath)
{
    // A separate driver tries to open the device. Success is read as the window having let the
    // port go, and failure as the window still holding it.
    TCommPortDriver probe;
    probe.SetPortName(devicePath);
    const bool opened = probe.Connect();
    probe.Disconnect();
    return opened;
}

void ExpectCheckedPort(const TfrmMain& main, int checked)
{
    // actCom holds the four port actions, with Com1 at index 0; a checked value of 0 expects none
    // of them to be checked.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(main.actCom[std::size_t(n - 1)]->isChecked(), n == checked) << "Com" << n;
}

// What the port before the instrument does with the signature request.
enum class Com2Answer { TypeZero, Silent };

// Lets gtest print the parameter as "type 0" or "silent" in failure output.
void PrintTo(Com2Answer a, std::ostream* os) { *os << (a == Com2Answer::TypeZero ? "type 0" : "silent"); }

class InstrumentOnThirdPort : public MainWindowTest, public ::testing::WithParamInterface<Com2Answer> {};

TEST_P(InstrumentOnThirdPort, EarlierPortsAreTriedAndReleased)
{
    // Port 2 holds an instrument whose signature gives type 0 or, with the Silent fault, no answer
    // at all; both count as no instrument.
    Pyrosim& second = SimOn(2, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) {
        s.typeNum = 0;
        s.streaming = false;
    });
    if (GetParam() == Com2Answer::Silent) {
        second.SetFaults(Pyrosim::Silent());
    }
    Pyrosim& third = SimOn(3);
    StartAndScan();

    // The signature request "1" is all that port 2 receives; nothing follows a type 0 answer or a
    // silence.
    EXPECT_EQ(second.Log(), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(Released(second.DevicePath()));
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->Signature.TypeNum, 21);
    EXPECT_TRUE(main->cpDRV.Connected());
    EXPECT_EQ(main->cpDRV.PortName(), PortName(3));
    // Opening port 3 again must fail, which shows the window still holds the connected port.
    EXPECT_FALSE(Released(third.DevicePath()));
    ExpectCheckedPort(*main, 3);
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение установлено Com3"));
    EXPECT_TRUE(main->ConnectLEDLabel->Lit());
    EXPECT_EQ(main->ConnectLEDLabel->Color(), lcGreen);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

INSTANTIATE_TEST_SUITE_P(Com2, InstrumentOnThirdPort, ::testing::Values(Com2Answer::TypeZero, Com2Answer::Silent),
                         [](const auto& info) {
                             return std::string(info.param == Com2Answer::TypeZero ? "TypeZero" : "Silent");
                         });

// The scan's wait for the signature comes from the settings: an instrument
// behind a slow adapter, found by choosing its port with the default wait,
// is found by the scan once the wait is raised.
TEST_F(MainWindowTest, ScanWaitsAsLongAsTheSettingsSay)
{
    // The settings raise the scan wait to 400, while the instrument delays each answer by 150.
    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), "[Ports]\r\nScanWait=400\r\n");
    Pyrosim& sim = SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) { s.streaming = false; });
    pyrosim::Faults slow;
    slow.answerDelayMs = 150;
    sim.SetFaults(slow);
    StartAndScan();

    ASSERT_NE(Pirometr(), nullptr) << ShownText();
    EXPECT_EQ(Pirometr()->Signature.TypeNum, 21);
    EXPECT_EQ(main->cpDRV.PortName(), PortName(1));
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

TEST_F(MainWindowTest, PortWithoutInstrumentIsClosedAgainAndMarked)
{
    // Type 0 means no instrument. The only port gets just "1" and is released. The window then
    // shows the not-found warning, a red unlit lamp, the bare title and a disabled Start.
    Pyrosim& first = SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) { s.typeNum = 0; });
    StartAndScan();

    EXPECT_EQ(first.Log(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Pirometr(), nullptr);
    EXPECT_FALSE(main->cpDRV.Connected());
    EXPECT_TRUE(Released(first.DevicePath()));
    // This caption ends with a space, unlike the one after a failed port change in
    // AnotherPortAcceptedWithoutInstrumentSaysSo; each text is checked as given.
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение разорвано "));
    EXPECT_FALSE(main->ConnectLEDLabel->Lit());
    EXPECT_EQ(main->ConnectLEDLabel->Color(), lcRed);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Caloriva"));
    ExpectCheckedPort(*main, 0);
    EXPECT_FALSE(main->actStart->isEnabled());
    ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_EQ(messages.shown[0].text, kNotFoundAnywhere);
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Внимание"));
}

TEST_F(MainWindowTest, UnsupportedTypeStaysConnectedWithoutStatusLamps)
{
    // Type 17 has no description, and status 0x3F sets the six low bits, matching the six lamps
    // checked below.
    SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) {
        s.typeNum = 17;
        s.variant = 3;
        s.status = 0x3F;
    });
    StartAndScan();

    // Counts by prefix so that other messages may appear; exactly one must be the unsupported-type
    // warning.
    int unsupportedMessages = 0;
    for (const ShownMessage& m : messages.shown)
        unsupportedMessages += m.text.startsWith(kUnsupported) ? 1 : 0;
    EXPECT_EQ(unsupportedMessages, 1) << ShownText();
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_TRUE(Pirometr()->UnknownType);
    EXPECT_TRUE(main->cpDRV.Connected());
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Неизвестный пирометр Com1"));
    EXPECT_TRUE(main->ConnectLEDLabel->Lit());
    EXPECT_EQ(main->ConnectLEDLabel->Color(), lcGreen);
    // Variant 3 appears as two digits, "-03", after the type number in parentheses.
    EXPECT_EQ(main->PiroTypeLabel->text(), QStringLiteral("Пирометр(17)-03"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Caloriva - Неизвестный пирометр(17)-03"));

    // Frames with every status bit set arrive, yet no lamp lights.
    ASSERT_TRUE(PumpUntil([] { return ComBuf->GoodCount() >= 3; }));
    EXPECT_EQ(ComBuf->LastStatus(), 0x3F);
    EXPECT_FALSE(bool(ComBuf->OnStatus));
    for (int n = 1; n <= 6; ++n) {
        EXPECT_TRUE(main->RSPLed[std::size_t(n - 1)]->isHidden()) << n;
        EXPECT_FALSE(main->RSPLed[std::size_t(n - 1)]->Lit()) << n;
        EXPECT_TRUE(graph->RSPLed(n)->isHidden()) << n;
        EXPECT_FALSE(graph->RSPLed(n)->Lit()) << n;
    }
}

TEST_F(MainWindowTest, KnownTypeShowsItsLampsAndFollowsTheStatus)
{
    // Status 0x09 is bits 0 and 3, so lamps 1 and 4 must light and lamp 2 must stay dark, on both
    // the main window and the graph window.
    SimOn(1, QStringLiteral("Piro32"), [](pyrosim::InstrumentState& s) { s.status = 0x09; });
    StartAndScan();

    ASSERT_NE(Pirometr(), nullptr);
    // Piro32 describes four lamps.
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(main->RSPLed[std::size_t(n - 1)]->isHidden(), n > 4) << n;
    EXPECT_EQ(main->RSPLed[3]->Caption(), QStringLiteral("Слабый сигнал"));
    // Waits until a frame has lit lamp 1 before checking the others.
    ASSERT_TRUE(PumpUntil([this] { return main->RSPLed[0]->Lit(); }));
    EXPECT_FALSE(main->RSPLed[1]->Lit());
    EXPECT_TRUE(main->RSPLed[3]->Lit());
    EXPECT_TRUE(graph->RSPLed(1)->Lit());
    EXPECT_TRUE(graph->RSPLed(4)->Lit());
}

// params are the command-line parameters set before the start. instrument places one on Com2.
// factoryMode is the expected outcome.
struct FactorySwitchCase {
    const char* name;
    QStringList params;
    bool instrument;
    bool factoryMode;
};

void PrintTo(const FactorySwitchCase& c, std::ostream* os) { *os << c.name; }

class FactorySwitch : public MainWindowTest, public ::testing::WithParamInterface<FactorySwitchCase> {};

// Factory mode needs both the switch parameter and a found instrument. actGMode is visible only in
// factory mode, and actPlantSet only with an instrument outside it.
TEST_P(FactorySwitch, OpensTheFactoryModeOnlyWithAnInstrument)
{
    const FactorySwitchCase& c = GetParam();
    ProgramParams = c.params;
    if (c.instrument)
        SimOn(2, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) { s.streaming = false; });
    StartAndScan();

    EXPECT_EQ(FactoryMode, c.factoryMode);
    EXPECT_EQ(main->actGMode->isVisible(), c.factoryMode);
    EXPECT_EQ(main->actPlantSet->isVisible(), c.instrument && !c.factoryMode);
    EXPECT_EQ(Shown().contains(kNotFoundAnywhere), !c.instrument) << ShownText();
}

// The switch counts in any position among other parameters. A different code, or the right digits
// without the leading '-', does not switch.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, FactorySwitch,
    ::testing::Values(FactorySwitchCase{"WithInstrument", {"-5047261839"}, true, true},
                      FactorySwitchCase{"WithoutInstrument", {"-5047261839"}, false, false},
                      FactorySwitchCase{"AmongOtherParameters", {"x", "-5047261839", "y"}, true, true},
                      FactorySwitchCase{"WrongCode", {"-5047261838", "5047261839"}, true, false},
                      FactorySwitchCase{"NoParameters", {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

class PortCommands : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Stops here when the base setup failed fatally, because gtest then skips the test body
        // and the simulators would serve no purpose.
        if (HasFatalFailure())
            return;
        // Instruments answer on Com1 and Com2, and the scan connects to Com1, as the asserts below
        // require.
        first = &SimOn(1);
        second = &SimOn(2);
        StartAndScan();
        ASSERT_TRUE(main->cpDRV.Connected());
        ASSERT_EQ(main->cpDRV.PortName(), PortName(1));
        // Kept so later checks can show whether the same TPirometr object survives a command.
        model = Pirometr();
        first->ClearLog();
        messages.shown.clear();
    }

    Pyrosim* first = nullptr;
    Pyrosim* second = nullptr;
    TPirometr* model = nullptr;
};

TEST_F(PortCommands, SamePortOnlySaysSo)
{
    // Choosing the connected port only informs: one information dialog, the same model, and
    // nothing sent to the instrument.
    main->actComExecute(1);

    ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Dialog);
    EXPECT_EQ(messages.shown[0].type, DlgType::Information);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Соединение уже установлено"));
    EXPECT_EQ(Pirometr(), model);
    EXPECT_TRUE(main->cpDRV.Connected());
    EXPECT_TRUE(first->Log().isEmpty()) << first->Log().join(',').toStdString();
    ExpectCheckedPort(*main, 1);
}

TEST_F(PortCommands, AnotherPortDeclinedChangesNothing)
{
    // Cancel is the user's reply to the warning about changing the port.
    messages.answers = {MsgResult::Cancel};
    main->actComExecute(2);

    ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Предупреждение"));
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Невозможно изменить порт при установленном подключении.\r\n"
                             "Разорвать подключение и продолжить?"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(Pirometr(), model);
    EXPECT_EQ(main->cpDRV.PortName(), PortName(1));
    EXPECT_TRUE(second->Log().isEmpty());
    ExpectCheckedPort(*main, 1);
}

TEST_F(PortCommands, AnotherPortAcceptedWhileMeasuringStopsFirst)
{
    // Starting a measurement sends "73 01". Accepting the change must then send "73 00", stop the
    // timer and value handler, release Com1 and send the signature request to Com2.
    main->actStartExecute();
    ASSERT_TRUE(IsMeasuring);
    ASSERT_TRUE(first->Log().contains(QStringLiteral("73 01")));

    messages.answers = {MsgResult::OK};
    main->actComExecute(2);

    const QStringList log = first->Log();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("73 00"));
    EXPECT_FALSE(IsMeasuring);
    EXPECT_FALSE(main->TickTimer.isValid());
    EXPECT_FALSE(bool(ComBuf->OnValue));
    EXPECT_TRUE(Released(first->DevicePath()));
    EXPECT_EQ(second->Log().value(0), QStringLiteral("1"));
    EXPECT_TRUE(main->cpDRV.Connected());
    EXPECT_EQ(main->cpDRV.PortName(), PortName(2));
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение установлено Com2"));
    ExpectCheckedPort(*main, 2);
    // The warning is the only message; stopping and reconnecting raise none.
    EXPECT_EQ(messages.shown.size(), 1u) << ShownText();
}

TEST_F(PortCommands, AnotherPortAcceptedWithoutInstrumentSaysSo)
{
    messages.answers = {MsgResult::OK};
    // Com4 has no instrument. After the warning a second message says so, the connection is
    // dropped and no port stays checked.
    main->actComExecute(4);

    EXPECT_EQ(Pirometr(), nullptr);
    EXPECT_FALSE(main->cpDRV.Connected());
    EXPECT_TRUE(Released(first->DevicePath()));
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение разорвано"));
    ASSERT_EQ(messages.shown.size(), 2u) << ShownText();
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("Пирометр не подключен к данному Com-порту"));
    EXPECT_EQ(messages.shown[1].caption, QStringLiteral("Сообщение"));
    ExpectCheckedPort(*main, 0);
}

TEST_F(PortCommands, SearchAgain)
{
    struct Case {
        const char* name;
        MsgResult answer;
        bool searched;
    };
    // The declined case runs first, so it sees the connection from setup untouched. Yes rescans,
    // and Com1 is found again, so both cases end on Com1.
    for (const Case& c : {Case{"declined", MsgResult::No, false}, Case{"accepted", MsgResult::Yes, true}}) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        messages.answers = {c.answer};
        first->ClearLog();
        main->actComPortExecute();

        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("Соединение уже установлено.\r\n Разорвать соединение и произвести поиск устройств?"));
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(main->cpDRV.Connected());
        EXPECT_EQ(main->cpDRV.PortName(), PortName(1));
        EXPECT_EQ(first->Log().contains(QStringLiteral("1")), c.searched);
        ASSERT_NE(Pirometr(), nullptr);
    }
}

// No instrument exists at the first scan, so the window starts disconnected; Com4 is added
// afterwards.
TEST_F(MainWindowTest, SearchWhileDisconnectedAsksFirst)
{
    StartAndScan();
    ASSERT_FALSE(main->cpDRV.Connected());
    Pyrosim& sim = SimOn(4);
    // Drops the first scan's not-found warning so that only the question is counted.
    messages.shown.clear();

    messages.answers = {MsgResult::No};
    main->actComPortExecute();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Произвести поиск устройств?")});
    // Answering No sends nothing to the new instrument.
    EXPECT_TRUE(sim.Log().isEmpty());

    // Answering Yes scans and finds the instrument on Com4.
    messages.answers = {MsgResult::Yes};
    main->actComPortExecute();
    EXPECT_TRUE(main->cpDRV.Connected());
    EXPECT_EQ(main->cpDRV.PortName(), PortName(4));
    ExpectCheckedPort(*main, 4);
}

}  // namespace
