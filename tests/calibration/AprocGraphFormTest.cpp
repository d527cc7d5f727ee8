// The approximation graph editor: fits and curves, the point lines and the
// mouse, on its own and as the table editor opens it.
#include "AprocFormFixture.h"

#include "calibration/PointMover.h"
#include "platform/RxSpinEdit.h"
#include "plugins/ModalWatcher.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace {

// Works the graph window directly, without the table editor that opens it in use.
class AprocGraph : public AprocForms {
protected:
    // The window filled as the table editor fills it, shown without a modal
    // loop so that the test can work it.
    void Fill(int rows, bool twoCodes)
    {
        // Twelve rows give temperatures 700 to 1250 in steps of 50. The first code is quadratic in
        // the row, the second code is linear, and the third line is their ratio, the rule
        // ExpectConsistent checks.
        std::vector<double> temps, codes, codes2, ratios;
        for (int i = 0; i < rows; ++i) {
            temps.push_back(700.0 + 50.0 * i);
            codes.push_back(1000.0 + 100.0 * i + 2.0 * i * i);
            codes2.push_back(800.0 + 60.0 * i);
            ratios.push_back(codes.back() / codes2.back());
        }
        graph = std::make_unique<TfrmAprocGraph>();
        graph->LoadPoints(temps, codes, graph->Points1);
        // Only a two-code instrument has the second code and the ratio lines.
        if (twoCodes) {
            graph->LoadPoints(temps, codes2, graph->Points2);
            graph->LoadPoints(temps, ratios, graph->Points3);
        }
        // The lines are set up with the connected instrument's model and the fixture's link. Then
        // the first line is made the active one.
        graph->SetupLines(Pirometr(), Link());
        graph->ActivateLine(1, graph->Points1);
        graph->show();
        // The window is laid out and the plot drawn, so that its axes are in place before any
        // mouse events are sent.
        QCoreApplication::processEvents();
        graph->XYPlot->replot();
    }

    // Checks what every edit must keep: the three lines have the same length and the same X at
    // each index, the third line is code 1 divided by code 2, and the X values do not decrease.
    void ExpectConsistent() const
    {
        const TfrmAprocGraph& g = *graph;
        ASSERT_EQ(g.Points2.size(), g.Points1.size());
        ASSERT_EQ(g.Points3.size(), g.Points1.size());
        for (std::size_t i = 0; i < g.Points1.size(); ++i) {
            EXPECT_EQ(g.Points2[i].X, g.Points1[i].X);
            EXPECT_EQ(g.Points3[i].X, g.Points1[i].X);
            EXPECT_NEAR(g.Points3[i].Y, g.Points1[i].Y / g.Points2[i].Y, 1e-9);
            if (i > 0) {
                EXPECT_LE(g.Points1[i - 1].X, g.Points1[i].X);
            }
        }
    }

    std::unique_ptr<TfrmAprocGraph> graph;
};

TEST_F(AprocGraph, TheDefaultFitDrawsOneCurveOfThirtyPointsPerPress)
{
    Connect("Piro21");
    Fill(12, false);
    EXPECT_EQ(graph->windowTitle(), "Апроксимация");
    // The bounds start at the first and last temperature of the active line.
    EXPECT_EQ(graph->spnedtLeftBound->value(), 700.0);
    EXPECT_EQ(graph->spnedtRightBound->value(), 1250.0);
    EXPECT_EQ(graph->lblAprocValue->text(), "Степень полинома");
    // The fraction is dropped again, so the curve below still starts at 700.
    graph->spnedtLeftBound->setValue(700.9);

    graph->BtnApproc->click();
    ASSERT_EQ(graph->ResultLines.size(), 1u);
    const QCPGraph* curve = graph->ResultLines[0];
    ASSERT_EQ(curve->dataCount(), 30);
    // Both ends of the 30-point curve lie on the bounds.
    EXPECT_EQ(curve->data()->at(0)->key, 700.0);
    EXPECT_EQ(curve->data()->at(29)->key, 1250.0);
    for (int i = 0; i < 30; ++i) {
        const double t = curve->data()->at(i)->key;
        // n is the row index again, for example 900 gives n = 4. So the curve must be the
        // quadratic that the codes were made from.
        const double n = (t - 700.0) / 50.0;
        EXPECT_NEAR(curve->data()->at(i)->value, 1000.0 + 100.0 * n + 2.0 * n * n, 1e-6);
    }
    ASSERT_EQ(graph->lstbxLinesList->count(), 1);
    EXPECT_EQ(graph->lstbxLinesList->item(0)->text(), "AproLine 0");

    // Index 1 is the spline, and the parameter becomes its count.
    graph->SetAprocTypeIndex(1);
    EXPECT_EQ(graph->lblAprocValue->text(), "Колличество сплайнов");
    graph->spnedtAprocValue->setValue(4);
    // Each press adds one curve and one list entry, numbered in order.
    graph->BtnApproc->click();
    ASSERT_EQ(graph->ResultLines.size(), 2u);
    EXPECT_EQ(graph->lstbxLinesList->item(1)->text(), "AproLine 1");
    EXPECT_EQ(graph->Points1.size(), 12u);  // curves change no point
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AprocGraph, TheLineKindHasNoParameterAndAddsNothing)
{
    Connect("Piro21");
    Fill(12, false);
    // The third choice is the line kind. It disables the parameter and its label, and choosing the
    // polynomial again enables them.
    graph->rgrAprocTypeItems[2]->click();
    EXPECT_FALSE(graph->spnedtAprocValue->isEnabled());
    EXPECT_FALSE(graph->lblAprocValue->isEnabled());
    graph->BtnApproc->click();
    EXPECT_TRUE(graph->ResultLines.empty());
    graph->rgrAprocTypeItems[0]->click();
    EXPECT_TRUE(graph->spnedtAprocValue->isEnabled());
}

TEST_F(AprocGraph, AFitThatCannotBeMadeSaysWhyAndAddsNoCurve)
{
    Connect("Piro21");
    Fill(12, false);
    struct Case {
        int type;
        int parameter;
        double left, right;
        const char* message;
    };
    // The points span 700 to 1250, so 1300 to 1400 holds none. Each case breaks one rule, as in
    // the curve tests.
    for (const Case& c : {Case{0, -1, 700, 1250, "Степень полинома не может быть отрицательной"},
                          Case{1, 1, 700, 1250, "Число узлов сплайна должно быть не меньше 2"},
                          Case{0, 3, 1300, 1400, "На участке апроксимации нет точек"},
                          Case{1, 3, 1000, 900, "Левая граница интервала больше правой"}}) {
        // Cleared for each case, so that each press must show exactly one message.
        messages.shown.clear();
        graph->SetAprocTypeIndex(c.type);
        graph->spnedtAprocValue->setValue(c.parameter);
        graph->spnedtLeftBound->setValue(c.left);
        graph->spnedtRightBound->setValue(c.right);
        graph->BtnApproc->click();
        ASSERT_EQ(messages.shown.size(), 1u) << c.message;
        EXPECT_EQ(messages.shown[0].text.toStdString(), c.message);
        EXPECT_TRUE(graph->ResultLines.empty());
        EXPECT_EQ(graph->lstbxLinesList->count(), 0);
    }
}

TEST_F(AprocGraph, CurvesChangeColourAndGo)
{
    Connect("Piro21");
    Fill(12, false);
    graph->BtnApproc->click();
    graph->BtnApproc->click();
    // This press comes with no curve in the list selected.
    graph->btnLineColor->click();  // nothing selected: no dialog
    EXPECT_TRUE(messages.shown.empty());

    graph->lstbxLinesList->setCurrentRow(1);
    // The scripted colour answers the colour dialog, which opens only when a curve is selected.
    messages.colors = {QColor(10, 20, 30)};
    graph->btnLineColor->click();
    EXPECT_EQ(graph->ResultLines[1]->pen().color(), QColor(10, 20, 30));
    EXPECT_EQ(graph->lstbxLinesList->item(1)->foreground().color(), QColor(10, 20, 30));

    graph->lstbxLinesList->setCurrentRow(0);
    // Deleting the first curve leaves the second one. It is renamed "AproLine 0" but keeps the
    // colour it was given.
    graph->btnDelLine->click();
    ASSERT_EQ(graph->ResultLines.size(), 1u);
    // Four graphs stay on the plot besides the one remaining curve.
    EXPECT_EQ(graph->XYPlot->graphCount(), 4 + 1);
    ASSERT_EQ(graph->lstbxLinesList->count(), 1);
    EXPECT_EQ(graph->lstbxLinesList->item(0)->text(), "AproLine 0");
    EXPECT_EQ(graph->lstbxLinesList->item(0)->foreground().color(), QColor(10, 20, 30));
}

TEST_F(AprocGraph, LegendsComeFromTheActiveGraphMode)
{
    Connect("Piro32");
    // With no active graph mode known, filling the window asks the link once. The answer 1 is then
    // stored in the model.
    Pirometr()->GModes.ActiveGMode = -1;
    gmodeAnswer = 1;
    Fill(12, true);
    EXPECT_EQ(gmodeReads, 1);
    EXPECT_EQ(Pirometr()->GModes.ActiveGMode, 1);
    ASSERT_EQ(graph->cbActiveLine->count(), 3);
    // The legends of mode 1 name the code channels and their ratio.
    EXPECT_EQ(graph->cbActiveLine->itemText(0), "Код канала 1");
    EXPECT_EQ(graph->cbActiveLine->itemText(2), "Отношение кодов");

    graph.reset();
    Pirometr()->GModes.ActiveGMode = 0;
    // With mode 0 already known, no second question is asked, and the legends become mode 0's.
    Fill(12, true);
    EXPECT_EQ(gmodeReads, 1);
    EXPECT_EQ(graph->cbActiveLine->itemText(0), "Температура");
    EXPECT_EQ(graph->cbActiveLine->itemText(1), "Код (1,55 мкм)");
}

TEST_F(AprocGraph, TheLineChooserActivatesALine)
{
    Connect("Piro32");
    Fill(12, true);
    // The bound is moved away first, so the check below shows that choosing a line sets it again
    // from that line's first point.
    graph->spnedtLeftBound->setValue(0);
    graph->cbActiveLineChange(2);
    EXPECT_EQ(graph->Mover->ActiveList, 2);
    EXPECT_EQ(graph->FitPoints, &graph->Points3);
    EXPECT_EQ(graph->spnedtLeftBound->value(), 700.0);
    EXPECT_EQ(graph->ndsXYLine[2]->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(graph->ndsXYLine[0]->pen().color(), QColor(Qt::black));
    EXPECT_EQ(graph->cbActiveLine->currentIndex(), 2);
}

TEST_F(AprocGraph, AddModeInsertsWhereTheClickFallsAndFillsTheOtherLines)
{
    Connect("Piro32");
    Fill(12, true);
    // The add button switches the mouse to inserting points.
    graph->btnAddPoint->click();
    EXPECT_TRUE(graph->Mover->AddMode);
    const double y = graph->Points1[2].Y + 30;
    // 825 falls between the points at 800 and 850, so the new point goes in at index 3.
    Mouse(graph->XYPlot, QEvent::MouseButtonPress, 825, y);
    Mouse(graph->XYPlot, QEvent::MouseButtonRelease, 825, y);
    ASSERT_EQ(graph->Points1.size(), 13u);
    EXPECT_NEAR(graph->Points1[3].X, 825, 1.0);
    EXPECT_NEAR(graph->Points1[3].Y, y, 5.0);
    const double x = graph->Points1[3].X;
    // The second code at the new X comes from its neighbours. Since that line is linear in
    // temperature, the result equals the line's formula.
    EXPECT_NEAR(graph->Points2[3].Y, 800.0 + 60.0 * (x - 700.0) / 50.0, 1e-9);
    ExpectConsistent();

    // The delete button turns add mode off.
    graph->btnDelPoint->click();
    EXPECT_FALSE(graph->btnAddPoint->isChecked());
    EXPECT_FALSE(graph->Mover->AddMode);
    // The inserted point near 825 is the one removed, leaving 800 and 850 side by side.
    Mouse(graph->XYPlot, QEvent::MouseButtonPress, 812, 0);
    Mouse(graph->XYPlot, QEvent::MouseButtonRelease, 812, 0);
    ASSERT_EQ(graph->Points1.size(), 12u);
    EXPECT_NEAR(graph->Points1[3].X, 850.0, 1e-9);  // the 4th point went from every line
    EXPECT_NEAR(graph->Points1[2].X, 800.0, 1e-9);
    ExpectConsistent();
}

TEST_F(AprocGraph, FortyPointsRefuseAFortyFirst)
{
    Connect("Piro32");
    // Forty rows is the full count, so a click in add mode changes no line.
    Fill(40, true);
    graph->btnAddPoint->click();
    Mouse(graph->XYPlot, QEvent::MouseButtonPress, 812, 1500);
    Mouse(graph->XYPlot, QEvent::MouseButtonRelease, 812, 1500);
    EXPECT_EQ(graph->Points1.size(), 40u);
    ExpectConsistent();
}

TEST_F(AprocGraph, AltDragMovesTheValueOfThePointBesideTheCursor)
{
    Connect("Piro32");
    Fill(12, true);
    const double xRange = graph->XYPlot->xAxis->range().size();
    const double top = graph->XYPlot->yAxis->range().upper - 1;
    const TAprocPointList before = graph->Points1;
    // 900 is the X of point 4. The press is at the top of the Y range, far from the point, yet
    // still picks it.
    Mouse(graph->XYPlot, QEvent::MouseButtonPress, 900, top, Qt::AltModifier, 3);
    EXPECT_TRUE(graph->Mover->Dragging);
    EXPECT_EQ(graph->Mover->PointIndex, 4);
    // Dragging changes only the value. The point's X stays at 900.
    Mouse(graph->XYPlot, QEvent::MouseMove, 900, 2000, Qt::AltModifier, 3);
    EXPECT_NEAR(graph->Points1[4].Y, 2000, 5.0);
    EXPECT_EQ(graph->Points1[4].X, 900.0);
    // While dragging, the second status panel shows the point and the first one shows the cursor.
    // After release the second panel is emptied.
    EXPECT_TRUE(graph->StatusPanels[1]->text().startsWith(" X=900.0  Y=")) << graph->StatusPanels[1]->text().toStdString();
    EXPECT_TRUE(graph->StatusPanels[0]->text().startsWith(" X=90")) << graph->StatusPanels[0]->text().toStdString();
    Mouse(graph->XYPlot, QEvent::MouseButtonRelease, 900, 2000, Qt::AltModifier, 3);
    EXPECT_FALSE(graph->Mover->Dragging);
    EXPECT_EQ(graph->StatusPanels[1]->text(), "");
    // No other point of the dragged line moves.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i != 4) {
            EXPECT_EQ(graph->Points1[i].Y, before[i].Y) << i;
        }
    ExpectConsistent();  // the ratio follows the dragged code
    EXPECT_NEAR(graph->XYPlot->xAxis->range().size(), xRange, 1e-9);  // no panning meanwhile

    // A plain press picks nothing.
    Mouse(graph->XYPlot, QEvent::MouseButtonPress, 900, top);
    EXPECT_FALSE(graph->Mover->Dragging);
    Mouse(graph->XYPlot, QEvent::MouseButtonRelease, 900, top);
}

TEST_F(AprocGraph, ShiftClickGivesBackTheScaleOfTheActiveLine)
{
    Connect("Piro32");
    Fill(12, true);
    const QCPRange x = graph->XYPlot->xAxis->range();
    const QCPRange y = graph->XYPlot->yAxis->range();
    // The starting view reaches past the first and last temperature on both sides.
    EXPECT_LT(x.lower, 700.0);
    EXPECT_GT(x.upper, 1250.0);
    graph->XYPlot->xAxis->setRange(2000, 3000);
    graph->XYPlot->yAxis->setRange(-5, 5);
    graph->XYPlot->replot();
    // The shift-click is made far from the data, in a view with none of it in sight.
    Mouse(graph->XYPlot, QEvent::MouseButtonPress, 2500, 0, Qt::ShiftModifier);
    Mouse(graph->XYPlot, QEvent::MouseButtonRelease, 2500, 0, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(graph->XYPlot->xAxis->range().lower, x.lower);
    EXPECT_DOUBLE_EQ(graph->XYPlot->yAxis->range().upper, y.upper);

    // The ratio line, near 1, gets a view of its own to be edited in.
    graph->cbActiveLineChange(2);
    // Choosing the ratio line also scales the view to it, and no point changes.
    EXPECT_LT(graph->XYPlot->yAxis->range().upper, 2.0);
    EXPECT_EQ(graph->Points1.size(), 12u);
}

// The table editor hands its active grid over and takes the result back
// into the instrument's table.
class AprocExchange : public AprocForms {};

TEST_F(AprocExchange, TheHandedOverPointsLandInTheFirstGrid)
{
    Connect("Piro32");
    const auto form = OpenTable();
    // The third tab's grid is the one handed over. Its rows hold temperatures from 1000 in steps
    // of 50, two codes and their ratio text.
    form->Tab1->setCurrentIndex(2);
    QTableWidget* scratch = form->StringGrid[2];
    for (int r = 0; r < 12; ++r) {
        scratch->item(r, colTemp)->setText(QString::number(1000 + 50 * r));
        scratch->item(r, colCode)->setText(QString::number(2000 + 100 * r));
        scratch->item(r, colCode2)->setText(QString::number(1000 + 40 * r));
        scratch->item(r, colRatio)->setText(AprocRatioText(2000 + 100 * r, 1000 + 40 * r));
    }
    scratch->item(11, colCode2)->setText("");  // a shorter column cuts every line

    int points = 0;
    // Runs inside the graph window's modal loop. It records how many points arrived, adds one at
    // 1125 between 1100 and 1150, and accepts.
    ModalWatcher watcher([&](QWidget& modal) {
        auto* graph = qobject_cast<TfrmAprocGraph*>(&modal);
        ASSERT_NE(graph, nullptr);
        points = int(graph->Points1.size());
        graph->XYPlot->replot();
        graph->btnAddPoint->click();
        Mouse(graph->XYPlot, QEvent::MouseButtonPress, 1125, 2300);
        Mouse(graph->XYPlot, QEvent::MouseButtonRelease, 1125, 2300);
        graph->BitBtn1->click();
    });
    // Emptied so that the check below shows the exchange sent nothing to the instrument.
    sim->ClearLog();
    form->BitBtn1Click();
    EXPECT_EQ(watcher.Seen(), 1);
    // The emptied second code cuts every line to 11 points.
    EXPECT_EQ(points, 11);
    QTableWidget* grid = form->StringGrid[0];
    // The 11 points plus the added one fill grid rows 1 to 12, and row 13 stays empty. Cell counts
    // rows from 1.
    for (int i = 1; i <= 12; ++i)
        EXPECT_FALSE(Cell(grid, i, colTemp).isEmpty()) << i;
    EXPECT_EQ(Cell(grid, 13, colTemp), "");
    EXPECT_EQ(Cell(grid, 3, colTemp), "1100");
    EXPECT_NEAR(Cell(grid, 4, colTemp).toDouble(), 1125, 1.0);
    EXPECT_EQ(Cell(grid, 5, colTemp), "1150");
    // The inserted row's ratio text is made from the codes that the form now holds for it.
    EXPECT_EQ(Cell(grid, 4, colRatio), AprocRatioText(form->AprocCode[4], form->AprocCode2[4]));
    EXPECT_TRUE(sim->Log().isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AprocExchange, TheCloseBoxReturnsNothing)
{
    Connect("Piro21");
    const auto form = OpenTable();
    QTableWidget* grid = form->StringGrid[0];
    const QString before = Cell(grid, 2, colCode);
    ModalWatcher watcher([&](QWidget& modal) {
        auto* graph = qobject_cast<TfrmAprocGraph*>(&modal);
        ASSERT_NE(graph, nullptr);
        // These edits are made and then discarded, since the window is closed rather than
        // accepted.
        graph->Points1[1].Y = 1;
        graph->Points1.pop_back();
        graph->close();
    });
    form->BitBtn1Click();
    EXPECT_EQ(watcher.Seen(), 1);
    EXPECT_EQ(Cell(grid, 2, colCode), before);
    // Row 15 still holds a code, so the point removed in the window did not shorten the grid.
    EXPECT_FALSE(Cell(grid, 15, colCode).isEmpty());
}

TEST_F(AprocExchange, NoLeadingNumberOpensNothing)
{
    Connect("Piro21");
    const auto form = OpenTable();
    // With the second tab active, pressing the button opens no graph window and shows no message.
    form->Tab1->setCurrentIndex(1);
    ModalWatcher watcher([](QWidget& modal) { modal.close(); });
    form->BitBtn1Click();
    // Gives a window time to appear before the count of seen windows is checked.
    ProcessEventsFor(50);
    EXPECT_EQ(watcher.Seen(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
