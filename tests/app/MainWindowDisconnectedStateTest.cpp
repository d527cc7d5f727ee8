// A window whose instrument went away (switched off, or its port gone)
// shows nothing of it any more: lamps dark, readings blank, the instrument's
// controls disabled, on the main and the graph window alike.
#include "MainWindowFixture.h"

#include "platform/RxSpinEdit.h"

#include <QPushButton>

namespace {

// Checks, for both ways an instrument can go away, that the main and graph windows drop every
// trace of it once the link ends. Each case connects a streaming simulator on port 1, opens the
// graph window, starts a measurement and waits until the lamps, readings and extremes show
// something. It then ends the link in the chosen way and waits for the port to fall quiet. It
// checks that everything is dark, blank or disabled, and finally connects a fresh simulator to
// show the display comes back.
enum class Ending { SwitchedOff, DeviceGone };

struct EndingCase {
    const char* name;
    Ending ending;
};

// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class DisconnectedWindow : public MainWindowTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DisconnectedWindow, ShowsNoInstrumentState)
{
    // Lamps 1 ("Батарея разряжена" on the graph window) and 3 lit.
    SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) { s.status = 0x05; }, 100);
    // The main window's first show scans the ports and finds the simulator on port 1.
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected());
    main->actGraphExecute();
    main->actStartExecute();
    // Every display must hold real content before the link ends, or the blank checks below would
    // pass without proving anything.
    ASSERT_TRUE(PumpUntil([this] {
        return main->RSPLed[0]->Lit() && main->RSPLed[2]->Lit() && graph->RSPLed(1)->Lit() &&
               !graph->TemperatureLabel()->text().isEmpty() && graph->TmaxLabel()->text() != QStringLiteral("Tmax") &&
               !IndicatorText().isEmpty();
    }));
    ASSERT_FALSE(main->BodyTemperatureLabel->text().isEmpty());
    ASSERT_TRUE(main->rseBlackOrder->isEnabled());
    ASSERT_TRUE(main->btnSaveToFlash->isEnabled());

    switch (GetParam().ending) {
    case Ending::SwitchedOff:
        main->actOffExecute();
        break;
    case Ending::DeviceGone:
        // Destroying the simulator removes the device behind port 1, and the window must notice
        // this by itself; a null Pirometr() is the sign that it has.
        sims[0].reset();
        ASSERT_TRUE(PumpUntil([] { return Pirometr() == nullptr; })) << "the window never noticed";
        break;
    }
    // Lets any last frame and queued events settle, so that a late value cannot relight a display
    // after the checks.
    PumpUntilQuiet();

    EXPECT_FALSE(main->cpDRV.Connected());
    // Each lamp must be hidden as well as dark on both windows. The main window's array counts
    // from 0 and the graph window's RSPLed counts from 1.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(main->RSPLed[std::size_t(n - 1)]->Lit());
        EXPECT_TRUE(main->RSPLed[std::size_t(n - 1)]->isHidden());
        EXPECT_FALSE(graph->RSPLed(n)->Lit());
        EXPECT_TRUE(graph->RSPLed(n)->isHidden());
    }
    EXPECT_EQ(IndicatorText(), QString());
    // The extremes fall back to their bare captions, not to empty text.
    EXPECT_EQ(main->TmaxLabel->text(), QStringLiteral("Tmax"));
    EXPECT_EQ(main->TminLabel->text(), QStringLiteral("Tmin"));
    EXPECT_EQ(graph->TemperatureLabel()->text(), QString());
    EXPECT_EQ(graph->TmaxLabel()->text(), QStringLiteral("Tmax"));
    EXPECT_EQ(graph->TminLabel()->text(), QStringLiteral("Tmin"));
    EXPECT_EQ(main->BodyTemperatureLabel->text(), QString());
    EXPECT_EQ(main->TermostatTemperatureLabel->text(), QString());
    EXPECT_FALSE(main->rseBlackOrder->isEnabled());
    EXPECT_FALSE(main->btnSaveToFlash->isEnabled());

    // The next instrument lights its own state again.
    SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) { s.status = 0x02; }, 100);
    main->SelectPort(1);
    ASSERT_TRUE(main->cpDRV.Connected());
    EXPECT_TRUE(main->rseBlackOrder->isEnabled());
    // Lamp 2 is not among the lamps the first status lit (1 and 3), so its lighting here can only
    // come from the new instrument's status.
    EXPECT_TRUE(PumpUntil([this] { return main->RSPLed[1]->Lit() && graph->RSPLed(2)->Lit(); }));
    EXPECT_FALSE(main->RSPLed[1]->isHidden());
}

// Each case's name becomes the last part of the test name, as in
// ShowsNoInstrumentState/DeviceGone.
INSTANTIATE_TEST_SUITE_P(
    Instrument, DisconnectedWindow,
    ::testing::Values(EndingCase{"SwitchedOff", Ending::SwitchedOff}, EndingCase{"DeviceGone", Ending::DeviceGone}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
