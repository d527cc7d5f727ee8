// "Сервисные команды": the instrument's graph modes, reading and switching
// the mode, and the graph window following it; a simulated two-mode
// instrument (ПСЦ-2: "Температура" and "Коды с АЦП").
#include "MainWindowFixture.h"

#include "app/GraphModeForm.h"
#include "plugins/ModalWatcher.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Item captions in the form's order: index 0 is temperature and index 1 the converter codes. The
// line captions checked below follow the same split.
const QString kTemperature = QStringLiteral("Температура");
const QString kCodes = QStringLiteral("Коды с АЦП");

// Chooses which button leaves the mode form after any click.
enum class Button { Ok, Close };

class GraphModeWindow : public MainWindowTest {
protected:
    // ПСЦ-2 streaming in mode `reported` + 1 (what command 10 answers),
    // connected, in the factory mode.
    Pyrosim& Start(int reported)
    {
        // The state callback sets activeGraphMode before the instrument runs. Start(1) therefore
        // makes command 10 answer 2, the codes mode.
        Pyrosim& sim = SimOn(1, QStringLiteral("Piro32"),
                             [reported](pyrosim::InstrumentState& s) { s.activeGraphMode = reported; });
        StartAndScan();
        main->EnterFactoryMode();
        // Log and messages are cleared after the connection exchanges, so each check sees only
        // what the graph mode command caused.
        sim.ClearLog();
        messages.shown.clear();
        return sim;
    }

    // Runs the command; on the window, notes what it shows, clicks item
    // `click` (none when -1) and leaves with `button`.
    void RunCommand(int click, Button button)
    {
        ModalWatcher watcher([&](QWidget& modal) {
            auto* form = qobject_cast<TfrmGraphMode*>(&modal);
            ASSERT_NE(form, nullptr);
            // Recorded before any click, so shownIndex is the selection the form opened with.
            shownItems = form->RadioGroup1->Items();
            shownIndex = form->RadioGroup1->ItemIndex();
            if (click >= 0)
                form->RadioGroup1->ClickItem(click);
            ClickButton(modal, button == Button::Ok ? QStringLiteral("Ок") : QStringLiteral("Закрыть "));
        });
        main->actGModeExecute();
        // Zero means the form was never shown, as when the mode read fails or gives no valid mode.
        shownCount = watcher.Seen();
    }

    // The graph window's line i as the user sees it: its caption, or null
    // when the line is hidden.
    QString LineCaption(int i) const
    {
        const TGLine& line = graph->GLine(i);
        return line.ShowBox->isHidden() ? QString() : line.ShowBox->text();
    }

    QStringList shownItems;
    // Starts at -2 so that an unshown form can be told apart from -1, the no-selection index.
    int shownIndex = -2;
    int shownCount = 0;
};

TEST_F(GraphModeWindow, ShowsTheInstrumentsModeAndSwitchesOnOk)
{
    struct Case {
        const char* name;
        int reported;        // the instrument's mode, 0-based
        int click;           // the item clicked, -1 for none
        Button button;
        QStringList log;
        int selectedOnShow;
        int activeAfter;
        bool cleared;
    };
    // Every run first logs the read "10". A switch adds "71 0n", with n the chosen index plus one;
    // for example, clicking item 1 logs "71 02".
    const QString read = QStringLiteral("10");
    // With OK and no click, reported mode 1 stays selected and "71 02" is still sent. "Same mode
    // again" sends "71 01" but clears nothing, because the graph is cleared only when the active
    // mode changes. Close sends nothing after the read.
    const Case cases[] = {
        {"codes to temperature", 1, 0, Button::Ok, {read, QStringLiteral("71 01")}, 1, 0, true},
        {"temperature to codes", 0, 1, Button::Ok, {read, QStringLiteral("71 02")}, 0, 1, true},
        {"same mode again", 0, 0, Button::Ok, {read, QStringLiteral("71 01")}, 0, 0, false},
        {"ok without a click", 1, -1, Button::Ok, {read, QStringLiteral("71 02")}, 1, 1, false},
        {"closed after a click", 1, 0, Button::Close, {read}, 1, 1, false},
        {"beyond the modes, closed", 4, -1, Button::Close, {read}, 1, 1, false},
        {"beyond the modes, ok sends the mode shown", 4, -1, Button::Ok, {read, QStringLiteral("71 02")}, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pyrosim& sim = Start(c.reported);
        // Kept so the case can show that the command reuses the form made at startup instead of
        // making another.
        TfrmGraphMode* const startupWindow = main->frmGraphMode;
        ASSERT_NE(startupWindow, nullptr);
        graph->Line(1)->AddXY(Now(), 1000.0);
        main->TmaxLabel->setText(QStringLiteral("Tmax 1000.00"));

        RunCommand(c.click, c.button);

        EXPECT_EQ(shownCount, 1);
        EXPECT_EQ(shownItems, (QStringList{kTemperature, kCodes}));
        EXPECT_EQ(shownIndex, c.selectedOnShow);
        EXPECT_EQ(sim.Log(), c.log);
        // The simulated instrument changes its mode only when a switch was sent, that is, when the
        // log holds more than the read.
        EXPECT_EQ(sim.State().activeGraphMode, c.log.size() > 1 ? c.activeAfter : c.reported);
        ASSERT_NE(Pirometr(), nullptr);
        EXPECT_EQ(Pirometr()->GModes.ActiveGMode, c.activeAfter);
        EXPECT_EQ(main->frmGraphMode, startupWindow);
        EXPECT_TRUE(messages.shown.empty()) << ShownText();
        // The graph window's lines are those of the active mode.
        if (c.activeAfter == 0) {
            EXPECT_EQ(LineCaption(1), kTemperature);
            EXPECT_EQ(LineCaption(2), QString());
        } else {
            EXPECT_EQ(LineCaption(1), QStringLiteral("Код канала 1"));
            EXPECT_EQ(LineCaption(2), QStringLiteral("Код канала 2"));
            EXPECT_EQ(LineCaption(3), QStringLiteral("Отношение кодов"));
        }
        EXPECT_EQ(LineCaption(4), QString());
        EXPECT_EQ(LineCount(1), c.cleared ? 0 : 1);
        EXPECT_EQ(main->TmaxLabel->text(), c.cleared ? QStringLiteral("Tmax") : QStringLiteral("Tmax 1000.00"));
        // Resets the fixture's windows to a default value before the next case calls Start again.
        windows = TStartupWindows();
    }
}

// Deleting through data() leaves frmGraphMode null, as the assert confirms. The command then has
// to build a form parented to the main window and show it with reported mode 1 selected.
TEST_F(GraphModeWindow, CommandCreatesTheWindowWhenThereIsNone)
{
    Start(1);
    delete main->frmGraphMode.data();
    ASSERT_EQ(main->frmGraphMode, nullptr);
    RunCommand(-1, Button::Close);

    EXPECT_EQ(shownCount, 1);
    EXPECT_EQ(shownIndex, 1);
    ASSERT_NE(main->frmGraphMode, nullptr);
    EXPECT_EQ(main->frmGraphMode->parent(), main);
}

TEST_F(GraphModeWindow, NoValidModeReportedKeepsTheWindowClosed)
{
    // Command 10 then answers 0, which names no mode. The form is not shown, only "10" is sent,
    // the active mode stays -1 and the existing form has no selection.
    Pyrosim& sim = Start(-1);   // the instrument answers 0
    RunCommand(-1, Button::Ok);

    EXPECT_EQ(shownCount, 0);
    EXPECT_EQ(sim.Log(), QStringList{QStringLiteral("10")});
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->GModes.ActiveGMode, -1);
    EXPECT_EQ(main->frmGraphMode->RadioGroup1->ItemIndex(), -1);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

TEST_F(GraphModeWindow, FailedReadShowsTheErrorAndKeepsTheWindowClosed)
{
    Pyrosim& sim = Start(1);
    // Refusing the read gives one message and no form, while the port stays connected.
    sim.SetFaults(Pyrosim::Refusing({10}));
    RunCommand(-1, Button::Ok);

    EXPECT_EQ(shownCount, 0);
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->GModes.ActiveGMode, -1);
    EXPECT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_TRUE(main->cpDRV.Connected());
}

TEST_F(GraphModeWindow, RefusedSwitchStillTakesTheChosenModeForTheLines)
{
    // With the switch refused, the instrument keeps mode 0 and one message appears. The program
    // still takes mode 1 and shows the codes lines.
    Pyrosim& sim = Start(0);
    sim.SetFaults(Pyrosim::Refusing({71}));
    RunCommand(1, Button::Ok);

    EXPECT_EQ(sim.Log(), (QStringList{QStringLiteral("10"), QStringLiteral("71 02")}));
    EXPECT_EQ(sim.State().activeGraphMode, 0);
    EXPECT_EQ(messages.shown.size(), 1u) << ShownText();
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->GModes.ActiveGMode, 1);
    EXPECT_EQ(LineCaption(3), QStringLiteral("Отношение кодов"));
}

TEST_F(GraphModeWindow, SwitchingDuringAMeasurementGraphsTheNewModesLines)
{
    Start(0);
    main->actStartExecute();
    ASSERT_TRUE(IsMeasuring);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 3; }, 10000));
    EXPECT_EQ(LineCount(2), 0);

    RunCommand(1, Button::Ok);

    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->GModes.ActiveGMode, 1);
    // The stream goes on into the lines of the converter codes.
    EXPECT_TRUE(PumpUntil([this] { return LineCount(2) >= 3 && LineCount(3) >= 3; }, 10000));
    EXPECT_EQ(LineCaption(2), QStringLiteral("Код канала 2"));
    EXPECT_GT(graph->Line(2)->Count(), 0);
    EXPECT_NEAR(graph->Line(2)->YValue(graph->Line(2)->Count() - 1), 3100.0, 10.0);
    EXPECT_TRUE(IsMeasuring);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

}  // namespace
