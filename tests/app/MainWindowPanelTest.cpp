// The device panel and which commands the window offers, by connection
// state, description and factory mode.
#include "MainWindowFixture.h"

#include <QAction>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <vector>

namespace {

TEST_F(MainWindowTest, PanelShowsTheSignatureAndIsEmptiedOnDisconnection)
{
    exe.CopyData(QStringLiteral("bmp/Piro21.png"));
    SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) {
        s.variant = 12;
        s.plantNumber = 7;
        // The wave lengths are given as 8000 and 14000, but the test expects them in the signature
        // as 8 and 14, and on the panel as "8/14 мкм".
        s.waveLength1 = 8000;
        s.waveLength2 = 14000;
        s.tempMin = -50;
        s.tempMax = 1800;
        // The panel is expected to show this aligning index as "1 : 150", the plant number 7
        // zero-padded as "0007", and program version 10 as "1.0".
        s.aligningIndex = 150;
        s.programVersion = 10;
        s.regulationType = 3;
        s.streaming = false;
    });
    StartAndScan();
    ASSERT_NE(Pirometr(), nullptr);
    const QString type = Pirometr()->PiroType;
    ASSERT_FALSE(type.isEmpty());

    // The variant 12 is joined to the instrument type with a hyphen, both on the type label and in
    // the window title.
    EXPECT_EQ(main->PiroTypeLabel->text(), type + "-12");
    EXPECT_EQ(main->windowTitle(), "Caloriva - " + type + "-12");
    EXPECT_EQ(main->TempRangeLabel->text(), QStringLiteral("-50 - 1800"));
    EXPECT_EQ(main->WaveLengthLabel->text(), QStringLiteral("8/14 мкм"));
    EXPECT_EQ(Pirometr()->Signature.WaveLength1, 8);
    EXPECT_EQ(Pirometr()->Signature.WaveLength2, 14);
    EXPECT_EQ(main->AligningIndexLabel->text(), QStringLiteral("1 : 150"));
    EXPECT_EQ(main->PlantNumberLabel->text(), QStringLiteral("0007"));
    EXPECT_EQ(main->ProgramVersionLabel->text(), QStringLiteral("1.0"));
    // Regulation type 3 is expected to map to this label text, yet the PID command stays hidden.
    EXPECT_EQ(main->RegulationLabel->text(), QStringLiteral("Фазовое"));
    // The description, not the regulation kind, has the last word.
    EXPECT_FALSE(main->actPidRegul->isVisible());
    EXPECT_FALSE(main->PiroImage->pixmap().isNull());

    // Disconnecting must undo everything the connection filled in: the title suffix, every
    // signature label and the picture.
    main->Disconnect();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Caloriva"));
    // The label's object name goes into the failure message, so a failing run names the label that
    // kept its text.
    for (QLabel* label : {main->PiroTypeLabel, main->TempRangeLabel, main->WaveLengthLabel, main->AligningIndexLabel,
                          main->PlantNumberLabel, main->ProgramVersionLabel, main->RegulationLabel})
        EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    EXPECT_TRUE(main->PiroImage->pixmap().isNull());
    // After disconnection the LED is dark, and the Tmax and Tmin captions go back to their bare
    // placeholder texts.
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение разорвано"));
    EXPECT_FALSE(main->ConnectLEDLabel->Lit());
    EXPECT_EQ(main->TmaxLabel->text(), QStringLiteral("Tmax"));
    EXPECT_EQ(main->TminLabel->text(), QStringLiteral("Tmin"));
}

// The actions by state: disconnected, connected, connected in the factory
// mode, for a description with a mix of access flags.
class CommandAvailability : public MainWindowTest {
protected:
    // Indexes Row::visible and names[], so its order must match the three columns of every row.
    enum State { Disconnected, Connected, Factory };

    struct Row {
        const char* name;
        QAction* TfrmMain::*action;
        std::array<bool, 3> visible;
    };

    // Checks the whole picture for one state: visibility of each tabled action, enabling of the
    // measurement actions, the body-temperature timer and panels, and the captions and icons of
    // the two configurable function actions.
    void ExpectState(State state)
    {
        static const char* const names[] = {"disconnected", "connected", "factory mode"};
        SCOPED_TRACE(names[state]);
        // The columns follow the flags that the test writes into the description. For example,
        // actSetCode (acSetCode=1) shows only in factory mode, and actSaveSignature
        // (acSaveSignature=0) is hidden in all three states. actPlantSet shows when connected but
        // disappears in factory mode.
        const Row rows[] = {
            {"actPlantSet", &TfrmMain::actPlantSet, {false, true, false}},
            {"actPiroSettings", &TfrmMain::actPiroSettings, {false, true, true}},
            {"actRegulSet", &TfrmMain::actRegulSet, {false, true, true}},
            {"actPidRegul", &TfrmMain::actPidRegul, {false, false, false}},
            {"actTestCurrent", &TfrmMain::actTestCurrent, {false, false, false}},
            {"actTimeSinhro", &TfrmMain::actTimeSinhro, {false, true, true}},
            {"actUserSetCode", &TfrmMain::actUserSetCode, {false, false, false}},
            {"actReadNote", &TfrmMain::actReadNote, {false, true, true}},
            {"actOff", &TfrmMain::actOff, {false, true, true}},
            {"actOpenAddFunc", &TfrmMain::actOpenAddFunc, {false, true, true}},
            {"actSaveSignature", &TfrmMain::actSaveSignature, {false, false, false}},
            {"actTempCorrect", &TfrmMain::actTempCorrect, {false, false, false}},
            {"actCurrentCorrect", &TfrmMain::actCurrentCorrect, {false, false, false}},
            {"actSetCode", &TfrmMain::actSetCode, {false, false, true}},
            {"actAprocTable", &TfrmMain::actAprocTable, {false, false, true}},
            {"actZeroScale", &TfrmMain::actZeroScale, {false, false, false}},
            {"actThermostatStatus", &TfrmMain::actThermostatStatus, {false, false, false}},
            {"actRload", &TfrmMain::actRload, {false, false, true}},
            {"actGMode", &TfrmMain::actGMode, {false, false, true}},
            {"actAddFunc", &TfrmMain::actAddFunc, {false, false, true}},
        };
        for (const Row& r : rows)
            EXPECT_EQ((main->*r.action)->isVisible(), r.visible[state]) << r.name;

        // Factory mode counts as connected here, so these actions, the timer and the panels depend
        // on the link alone.
        const bool connected = state != Disconnected;
        for (QAction* a : {main->actStart, main->actStop, main->actClear, main->actGraph, main->actConnectQuolity})
            EXPECT_EQ(a->isEnabled(), connected) << a->objectName().toStdString();
        EXPECT_EQ(main->BodyTempTimer->isActive(), connected);
        EXPECT_EQ(main->BodyTempPanel->isHidden(), !connected);
        EXPECT_EQ(main->TermostatTempPanel->isHidden(), !connected);
        if (connected) {
            EXPECT_TRUE(main->actFileSave->isVisible());
            // This caption and icon index match OpenAddFuncName and the description. For AddFunc,
            // plain mode expects a default caption with index 50, while factory mode expects
            // AddFuncName with AddFuncGliph 7.
            EXPECT_EQ(main->actOpenAddFunc->text(), QStringLiteral("Журнал"));
            EXPECT_EQ(main->actOpenAddFunc->property("ImageIndex").toInt(), 49);
        }
        if (state == Connected) {
            EXPECT_EQ(main->actAddFunc->text(), QStringLiteral("Дополнительные функции"));
            EXPECT_EQ(main->actAddFunc->property("ImageIndex").toInt(), 50);
        }
        if (state == Factory) {
            EXPECT_EQ(main->actAddFunc->text(), QStringLiteral("Сервис"));
            EXPECT_EQ(main->actAddFunc->property("ImageIndex").toInt(), 7);
        }
    }
};

TEST_F(CommandAvailability, FollowsConnectionDescriptionAndFactoryMode)
{
    ChangeDescription(QStringLiteral("Piro21.pir"), QStringLiteral("Buttons"),
                      {{"acSaveSignature", "0"},
                       {"acSetCode", "1"},
                       {"acRegul", "1"},
                       {"acNote", "1"},
                       {"acRLoad", "1"},
                       {"acOpenAddFunc", "1"},
                       {"OpenAddFuncName", "Журнал"},
                       {"acAddFunc", "1"},
                       {"AddFuncName", "Сервис"},
                       {"AddFuncGliph", "7"}});
    SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) { s.streaming = false; });
    CreateWindows();
    ExpectState(Disconnected);

    // The factory mode alone reveals nothing.
    main->EnterFactoryMode();
    ExpectState(Disconnected);
    FactoryMode = false;

    main->FormShow();
    ASSERT_TRUE(main->cpDRV.Connected());
    ExpectState(Connected);

    main->EnterFactoryMode();
    ExpectState(Factory);

    main->Disconnect();
    ExpectState(Disconnected);
    EXPECT_TRUE(FactoryMode);

    main->SelectPort(1);
    ASSERT_TRUE(main->cpDRV.Connected());
    ExpectState(Factory);
    // The whole sequence, scan and reconnection included, must pass without any message box.
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

TEST_F(MainWindowTest, FileCommandsFollowMeasurementAndGraphData)
{
    CreateWindows();
    // Each case sets the measuring flag and the graph content, then expects three groups of
    // commands: open and archive, save and the exports, and graph, clear and print.
    struct Case {
        const char* name;
        bool measuring;
        bool graphHasData;
        bool fileOpen, fileSave, graph;
    };
    const Case cases[] = {
        {"idle, empty graph", false, false, true, false, false},
        {"idle, graph with data", false, true, true, true, true},
        {"measuring, graph with data", true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int ch = 1; ch <= 4; ++ch)
            graph->Line(ch)->Clear();
        if (c.graphHasData)
            graph->Line(3)->AddXY(Now(), 1.0);
        IsMeasuring = c.measuring;
        main->UpdateFileActions();
        EXPECT_EQ(main->actFileOpen->isEnabled(), c.fileOpen);
        EXPECT_EQ(main->FileArhiv->isEnabled(), c.fileOpen);
        EXPECT_EQ(main->actFileSave->isEnabled(), c.fileSave);
        EXPECT_EQ(main->actExcelExport->isEnabled(), c.fileSave);
        EXPECT_EQ(main->actCsvExport->isEnabled(), c.fileSave);
        EXPECT_EQ(main->actXlsxExport->isEnabled(), c.fileSave);
        EXPECT_EQ(main->actGraph->isEnabled(), c.graph);
        EXPECT_EQ(main->actClear->isEnabled(), c.graph);
        EXPECT_EQ(main->FilePrint->isEnabled(), c.graph);
        // No instrument is connected in this test, so the connection-quality command stays
        // disabled in every case.
        EXPECT_FALSE(main->actConnectQuolity->isEnabled());
    }
    IsMeasuring = false;
}

// The graph window's tool bar carries the main window's own commands, so
// their state and handlers are the main window's.
TEST_F(MainWindowTest, GraphToolBarHoldsFileCommandsAndClearThenTheMeasurementCommands)
{
    CreateWindows();
    const std::vector<QAction*> expected = {main->actFileOpen,  main->actFileSave,   main->actExcelExport,
                                            main->actCsvExport, main->actXlsxExport, main->FilePrint,
                                            main->FileArhiv,    main->actClear,      nullptr,
                                            main->actStart,     main->actStop,       nullptr};
    // Renders the tool bar as one readable list, with separators as "|" and mnemonic ampersands
    // removed, so a failure shows the whole order at once.
    const auto describe = [](const QList<QAction*>& actions) {
        QStringList items;
        for (const QAction* a : actions)
            items << (a->isSeparator() ? QStringLiteral("|") : QString(a->text()).remove(QLatin1Char('&')));
        return items.join(QStringLiteral(", ")).toStdString();
    };
    const QList<QAction*> actions = graph->GraphActionToolBar()->actions();
    EXPECT_EQ(describe(actions), "Открыть, Сохранить, Экспортировать в Excel, Экспортировать в CSV, "
                                 "Экспортировать в .xlsx, Печать, Архив, Очистить результаты, |, "
                                 "Начать измерения, Остановить измерения, |");
    // The sizes are compared first so that the indexed loop below never reads past the end of
    // actions.
    ASSERT_EQ(std::size_t(actions.size()), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i])
            EXPECT_EQ(actions[qsizetype(i)], expected[i]) << i;
        else
            EXPECT_TRUE(actions[qsizetype(i)]->isSeparator()) << i;
    }
    // The buttons are expected to show icons only, although the actions carry texts.
    EXPECT_EQ(graph->GraphActionToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

}  // namespace
