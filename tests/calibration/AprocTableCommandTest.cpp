// The factory command "Таблица аппроксимации" of the main window on a
// simulated two-code instrument: a point dragged in the graph editor,
// applied, is in the instrument and in the table opened again.
#include "PlotMouse.h"

#include "app/MainWindowFixture.h"
#include "calibration/AprocGraphForm.h"
#include "calibration/AprocTableForm.h"
#include "plugins/ModalWatcher.h"
#include "vendrix/Vendrix.h"

#include <QTableWidget>

namespace {

using AprocTableCommand = MainWindowTest;

void AltDrag(QCustomPlot* plot, double x, double fromY, double toY)
{
    plot->replot();
    Mouse(plot, QEvent::MouseButtonPress, x, fromY, Qt::AltModifier);
    Mouse(plot, QEvent::MouseMove, x, toY, Qt::AltModifier);
    Mouse(plot, QEvent::MouseButtonRelease, x, toY, Qt::AltModifier);
}

TEST_F(AprocTableCommand, AnEditInTheGraphEditorReachesTheInstrumentAndComesBack)
{
    Pyrosim& sim = SimOn(1, QStringLiteral("Piro32"), [](pyrosim::InstrumentState& s) { s.streaming = false; });
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected());
    EXPECT_FALSE(main->actAprocTable->isVisible());
    main->EnterFactoryMode();
    ASSERT_TRUE(main->actAprocTable->isVisible());
    const std::int32_t third = sim.State().aprocCode[2];
    sim.ClearLog();

    QString secondOpening;
    int opened = 0;
    ModalWatcher watcher([&](QWidget& modal) {
        if (auto* table = qobject_cast<TAprocTableForm*>(&modal)) {
            ++opened;
            if (opened == 1) {
                // Outside the watcher's own timer, which does not fire again
                // for the graph editor's modal loop until it returns.
                QTimer::singleShot(0, table, [table] {
                    table->BitBtn1->click();
                    table->AplayBtn->click();
                });
            } else {
                secondOpening = table->StringGrid[0]->item(2, colCode)->text();
                table->CancelBtn->click();
            }
        } else if (auto* graph = qobject_cast<TfrmAprocGraph*>(&modal)) {
            const TAprocPoint p = graph->Points1[2];
            AltDrag(graph->XYPlot, p.X, p.Y, p.Y + 40);
            graph->BitBtn1->click();
        } else {
            modal.close();
        }
    });
    main->actAprocTable->trigger();
    main->actAprocTable->trigger();

    EXPECT_EQ(watcher.Seen(), 3);  // the table, its graph editor, the table again
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
    const pyrosim::InstrumentState s = sim.State();
    EXPECT_NEAR(s.aprocCode[2], third + 40000, 3000);
    EXPECT_EQ(secondOpening, AprocValueText(s.aprocCode[2], 10));
    const QStringList log = sim.Log();
    ASSERT_EQ(log.size(), 10) << log.join(" | ").toStdString();
    EXPECT_EQ(log[0], "4");
    EXPECT_EQ(log[1], "5");
    EXPECT_EQ(log[2], "21");
    EXPECT_EQ(log[3], "10");  // the graph editor asks for the active graph mode
    EXPECT_TRUE(log[4].startsWith("68 "));
    EXPECT_TRUE(log[5].startsWith("69 "));
    EXPECT_TRUE(log[6].startsWith("89 "));
    EXPECT_EQ(log.mid(7), (QStringList{"4", "5", "21"}));
}

TEST_F(AprocTableCommand, AFailedReadShowsNoWindow)
{
    Pyrosim& sim = SimOn(1, QStringLiteral("Piro21"), [](pyrosim::InstrumentState& s) { s.streaming = false; });
    StartAndScan();
    main->EnterFactoryMode();
    pyrosim::Faults faults;
    faults.refused = {4};
    sim.SetFaults(faults);
    ModalWatcher watcher([](QWidget& modal) { modal.close(); });
    main->actAprocTable->trigger();
    ProcessEventsFor(50);
    EXPECT_EQ(watcher.Seen(), 0);
    EXPECT_TRUE(AprocReadFailed);
    EXPECT_EQ(Shown(), QStringList{vendrix::ErrorText(vendrix::ErrNotSupported)});
    EXPECT_TRUE(main->cpDRV.Connected());
}

}  // namespace
