#include "GraphicFixture.h"

#include <QCheckBox>
#include <QImage>

namespace {

using GraphPlotRedraw = GraphicTest;

TEST_F(GraphPlotRedraw, AppendingPointsNeverRedrawsByItself)
{
    TGraphic& w = Window();
    w.show();
    TGraphPlot& plot = *w.Graph();
    LetRedrawHappen(plot);
    const int before = plot.ReplotCount();

    const double t0 = plot.BottomAxis().Min();
    for (int i = 0; i < 5000; ++i)
        w.Line(1 + i % 4)->AddXY(t0 + i * 0.001 / 86400, i % 1000);
    EXPECT_EQ(plot.ReplotCount(), before);
    EXPECT_TRUE(plot.ReplotPending());

    // Every request of the burst is served by one redraw.
    LetRedrawHappen(plot);
    EXPECT_EQ(plot.ReplotCount(), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(plot.ReplotCount(), before + 1);
}

TEST_F(GraphPlotRedraw, SuspendedLinesAskForNoRedrawUntilResumed)
{
    TGraphic& w = Window();
    TGraphPlot& plot = *w.Graph();
    LetRedrawHappen(plot);
    for (int i = 1; i <= 4; ++i)
        w.Line(i)->BeginUpdate();
    w.Line(2)->BeginUpdate();   // nested, as the archive loader may hold it
    for (int i = 0; i < 100; ++i)
        w.Line(1 + i % 4)->AddXY(i, i);
    EXPECT_FALSE(plot.ReplotPending());

    for (int i = 1; i <= 4; ++i)
        w.Line(i)->EndUpdate();
    EXPECT_TRUE(w.Line(2)->Updating());
    EXPECT_TRUE(plot.ReplotPending());
    w.Line(2)->EndUpdate();
    EXPECT_FALSE(w.Line(2)->Updating());
    // More resumes than suspensions are harmless.
    w.Line(2)->EndUpdate();
    EXPECT_FALSE(w.Line(2)->Updating());
    w.Line(2)->BeginUpdate();
    EXPECT_TRUE(w.Line(2)->Updating());
    w.Line(2)->EndUpdate();
}

// What a running measurement brings (new points, and the view's moves as
// it follows them) is drawn at the points' pace; anything the user does is
// drawn sooner and takes the points with it.
TEST_F(GraphPlotRedraw, MeasurementIsDrawnAtThePointsPaceUserChangesSooner)
{
    TGraphic& w = Window();
    w.show();
    TGraphPlot& plot = *w.Graph();
    LetRedrawHappen(plot);
    const double t0 = plot.BottomAxis().Min();

    w.Line(1)->AddXY(t0, 500);
    EXPECT_EQ(plot.PendingReplotDelay(), TGraphPlot::kPointsRedrawDelayMs);
    w.btnZoomInYClick();
    EXPECT_EQ(plot.PendingReplotDelay(), TGraphPlot::kRedrawDelayMs);
    w.Line(1)->AddXY(t0 + 1.0 / 86400, 501);
    EXPECT_EQ(plot.PendingReplotDelay(), TGraphPlot::kRedrawDelayMs);
    LetRedrawHappen(plot);

    // The newest point beyond the right end: the follow timer moves the view.
    w.SetAutoLine(1);
    w.TickAutoDrag();
    w.SetYCentred(true);
    const double beyond = plot.BottomAxis().Max() + 5.0 / 86400;
    w.Line(1)->BeginUpdate();
    w.Line(1)->AddXY(beyond, 502);
    w.Line(1)->EndUpdate();
    LetRedrawHappen(plot);
    w.Timer1Timer();
    EXPECT_GT(plot.BottomAxis().Max(), beyond);
    EXPECT_EQ(plot.PendingReplotDelay(), TGraphPlot::kPointsRedrawDelayMs);
    // A pan by the user is not paced.
    w.LeftButtonClick();
    EXPECT_EQ(plot.PendingReplotDelay(), TGraphPlot::kRedrawDelayMs);
    w.cbAutoDrag()->setChecked(false);
    w.cbAutoDragClick();
}

int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A one-pixel line that falls between two pixel rows is drawn
            // half bright in both, so any clearly red pixel counts.
            if (c.red() > 100 && c.green() < 60 && c.blue() < 60)
                ++red;
        }
    return red;
}

// Points that arrive while the window is closed are not drawn for nobody,
// and are on the screen as soon as it opens again.
TEST_F(GraphPlotRedraw, AHiddenPlotDrawsNothingAndCatchesUpWhenShown)
{
    TGraphic& w = Window();
    w.resize(800, 600);
    w.show();
    TGraphPlot& plot = *w.Graph();
    LetRedrawHappen(plot);
    EXPECT_EQ(RedPixels(plot.grab().toImage()), 0);

    w.hide();
    const int before = plot.ReplotCount();
    plot.LeftAxis().SetMinMax(0, 1000);
    const double t0 = plot.BottomAxis().Min();
    for (int i = 0; i <= 60; ++i)
        w.Line(1)->AddXY(t0 + i / 86400.0, 500);
    LetRedrawHappen(plot);
    EXPECT_EQ(plot.ReplotCount(), before);

    w.show();
    EXPECT_GT(plot.ReplotCount(), before);
    QCoreApplication::processEvents();
    EXPECT_GT(RedPixels(plot.grab().toImage()), 100);
}

TEST_F(GraphPlotRedraw, RendersTheLinesOnTheField)
{
    TGraphic& w = Window();
    TGraphPlot& plot = *w.Graph();
    const double t0 = plot.BottomAxis().Min();
    for (int i = 0; i <= 60; ++i)
        w.Line(1)->AddXY(t0 + i / 86400.0, 500);
    const QImage image = plot.ToPixmap(600, 400).toImage();
    ASSERT_EQ(image.size(), QSize(600, 400));
    EXPECT_GT(RedPixels(image), 100);   // line 1 is red by default
}

TEST_F(GraphPlotRedraw, AReversedRangeIsRefused)
{
    TGraphAxis& axis = Window().Graph()->LeftAxis();
    axis.SetMinMax(10, 20);
    axis.SetMinMax(30, 5);
    EXPECT_DOUBLE_EQ(axis.Min(), 10);
    EXPECT_DOUBLE_EQ(axis.Max(), 20);
}

} // namespace
