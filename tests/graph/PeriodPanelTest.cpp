// "Статистика отрезка" in the graph window: a period marked with the mouse
// or taken from the view, the figures the table shows for the drawn lines,
// the copied text, and the window's own mouse handling left as it was.
#include "GraphicFixture.h"

#include "core/PeriodStatsText.h"
#include "device/GraphMode.h"
#include "graph/PeriodMarker.h"
#include "graph/PeriodPanel.h"
#include "graph/PeriodStatsTable.h"
#include "platform/NumberText.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>

#include <numeric>

#include <qcustomplot.h>

namespace {

// Fixture over GraphicTest. LoadedWindow fills and shows the window, Mouse sends mouse events to
// the plot's canvas, X turns seconds after t0 into a canvas pixel, and Row reads a table row as
// text.
class PeriodPanelTest : public GraphicTest {
protected:
    // Two lines, 25 points a second from 14:00:00 for a minute: line 1 rises
    // by 1 a point from 1000, line 2 stays at 4.5.
    TGraphic& LoadedWindow()
    {
        TGraphic& w = Window();
        TGraphMode mode;
        mode.Title = "Режим";
        mode.LinesCount = 2;
        mode.Lines = QStringList{"Температура", "Ток"};
        mode.Dims = QStringList{"T°C", "мА"};
        // The captions expected in the stats table, such as "Температура (T°C)", come from these
        // line names and dimensions.
        w.FillLines(mode);
        QVector<double> x;
        QVector<double> y1;
        QVector<double> y2;
        for (int i = 0; i < 1500; ++i) {
            x << t0 + i * 0.04 * kSecond;
            y1 << 1000 + i;
            y2 << 4.5;
        }
        w.Line(1)->AddPoints(x, y1);
        w.Line(2)->AddPoints(x, y2);
        // Ten seconds of margin on each side keep the whole minute in view. The value axis from 0
        // to 3000 holds every point of both lines.
        w.Graph()->BottomAxis().SetMinMax(t0 - 10 * kSecond, t0 + 70 * kSecond);
        w.Graph()->LeftAxis().SetMinMax(0, 3000);
        w.resize(900, 700);
        w.show();
        // X and the pixel checks need the canvas to have its size, so the window is shown and
        // redrawn before it is handed out.
        LetRedrawHappen(*w.Graph());
        return w;
    }

    // Every event lands at height 200 on the canvas. A move reports no button of its own but the
    // given one as held, and a release reports nothing held. sendEvent delivers the event at once,
    // so a check right after the call sees its effect.
    void Mouse(TGraphic& w, QEvent::Type type, double x, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* canvas = w.Graph()->Canvas();
        const QPointF at(x, 200);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, canvas->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }

    double X(TGraphic& w, double seconds) { return w.Graph()->BottomAxis().CoordToPixel(t0 + seconds * kSecond); }

    // A cell with no item reads as an empty string, so a missing cell shows up as a mismatch
    // instead of a crash.
    static QStringList Row(TPeriodStatsTable* table, int row)
    {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
        return cells;
    }

    // Time of point 0; kSecond is one second in the same units.
    const double t0 = QDateTimeToDateTime(QDateTime(QDate(2025, 12, 9), QTime(14, 0)));
};

// Before the toolbar action is triggered, the panel stays hidden even though the window is shown;
// it then opens with no period and an empty table.
TEST_F(PeriodPanelTest, ThePanelWaitsHiddenBehindItsToolBarButton)
{
    TGraphic& w = Window();
    TPeriodPanel* panel = w.PeriodPanel();
    ASSERT_NE(panel, nullptr);
    w.show();
    EXPECT_FALSE(panel->isVisible());
    auto* bar = w.findChild<QToolBar*>("PeriodToolBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "Статистика отрезка");
    bar->actions()[0]->trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->PeriodLabel()->text(),
              "Отрезок не выбран: проведите мышью по графику с нажатой левой кнопкой или нажмите «Видимый диапазон».");
    EXPECT_EQ(panel->StatsTable()->rowCount(), 0);
}

// The drag runs from 20 s back to 10 s, yet the period comes out ordered. The odd value axis of
// 12.3 to 3012.3 shows that the plot's own rounding on release still happens.
TEST_F(PeriodPanelTest, ADragMarksAPeriodAndThePlotKeepsItsOwnMouseHandling)
{
    TGraphic& w = LoadedWindow();
    w.Graph()->LeftAxis().SetMinMax(12.3, 3012.3);
    const double from = X(w, 10);
    const double to = X(w, 20);

    Mouse(w, QEvent::MouseButtonPress, to);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(w.Line(i)->Updating()) << "repainting is held while the button is down";
    Mouse(w, QEvent::MouseMove, (from + to) / 2);
    EXPECT_TRUE(w.PeriodPanel()->Marker()->Marking());
    Mouse(w, QEvent::MouseMove, from);
    EXPECT_TRUE(w.StatusText().startsWith(" X=14:00:1")) << w.StatusText().toStdString();
    Mouse(w, QEvent::MouseButtonRelease, from);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(w.Line(i)->Updating());
    EXPECT_NEAR(w.Graph()->LeftAxis().Min(), 0, 1e-9) << "the release still rounds the value axis";

    TPeriodPanel* panel = w.PeriodPanel();
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->Period().has_value());
    // The period is where the mouse went down and up, to the pixel.
    const double pixel = w.Graph()->BottomAxis().Span() / w.Graph()->Canvas()->width();
    EXPECT_NEAR(panel->Period()->first, t0 + 10 * kSecond, pixel);
    EXPECT_NEAR(panel->Period()->second, t0 + 20 * kSecond, pixel);

    // Line 1's points in the period, worked out here: point i lies at
    // i * 0.04 s with the value 1000 + i.
    int first = 0;
    // first is the first point at or after the period's start, and last the last one at or before
    // its end, never past index 1499. A period of about 10 s to 20 s gives about 250 to 500, so
    // 251 points.
    while (t0 + first * 0.04 * kSecond < panel->Period()->first)
        ++first;
    int last = first;
    while (last + 1 < 1500 && t0 + (last + 1) * 0.04 * kSecond <= panel->Period()->second)
        ++last;
    const int count = last - first + 1;
    const auto time = [&](int i) { return StatsTimeText(t0 + i * 0.04 * kSecond); };
    TPeriodStatsTable* table = panel->StatsTable();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(Row(table, 0), QStringList({"Температура (T°C)", QString::number(count),
                                          FormatFloat("###0.000", 1000 + first), time(first),
                                          FormatFloat("###0.000", 1000 + last), time(last),
                                          FormatFloat("###0.000", 1000 + (first + last) / 2.0),
                                          FormatFloat("###0.000", std::sqrt((double(count) * count - 1) / 12)),
                                          "нет предела", "нет предела", "0"}));
    EXPECT_EQ(Row(table, 1).mid(0, 3), QStringList({"Ток (мА)", QString::number(count), "4.500"}));
    EXPECT_TRUE(panel->PeriodLabel()->text().startsWith("Отрезок 09.12.25 14:00:1"))
        << panel->PeriodLabel()->text().toStdString();
}

// A left drag shorter than kMinDragPixels marks nothing and leaves the panel hidden. A
// right-button drag of 100 pixels marks nothing either.
TEST_F(PeriodPanelTest, APressWithoutADragOrWithAnotherButtonMarksNothing)
{
    TGraphic& w = LoadedWindow();
    const double x = X(w, 30);
    Mouse(w, QEvent::MouseButtonPress, x);
    Mouse(w, QEvent::MouseMove, x + TPeriodMarker::kMinDragPixels - 1);
    Mouse(w, QEvent::MouseButtonRelease, x + TPeriodMarker::kMinDragPixels - 1);
    EXPECT_FALSE(w.PeriodPanel()->Period().has_value());
    EXPECT_FALSE(w.PeriodPanel()->isVisible());

    Mouse(w, QEvent::MouseButtonPress, x, Qt::RightButton);
    Mouse(w, QEvent::MouseMove, x + 100, Qt::RightButton);
    Mouse(w, QEvent::MouseButtonRelease, x + 100, Qt::RightButton);
    EXPECT_FALSE(w.PeriodPanel()->Period().has_value());
}

TEST_F(PeriodPanelTest, TheVisibleRangeCountsThePointsInViewAgainstTheAlarmLimits)
{
    // Line 1 rises from 1000 by 25 a second: above 1100 from 4 s on, below
    // 1050 until 2 s. Line 2 has limits that its steady 4.5 never passes.
    dir.WriteFile("ini/ProgSet.ini", "[Alarms]\r\nCh1High=1100\r\nCh1Low=1050\r\nCh2High=5\r\n");
    TGraphic& w = LoadedWindow();
    w.Graph()->BottomAxis().SetMinMax(t0, t0 + 10 * kSecond);
    w.PeriodPanel()->findChild<QPushButton*>("btnVisibleRange")->click();

    const QStringList line1 = Row(w.PeriodPanel()->StatsTable(), 0);
    EXPECT_EQ(line1[1], "251") << "0 s to 10 s, both ends included";
    EXPECT_EQ(line1[8], "0:00:06.0");
    EXPECT_EQ(line1[9], "0:00:02.0");
    const QStringList line2 = Row(w.PeriodPanel()->StatsTable(), 1);
    EXPECT_EQ(line2[8], "0:00:00.0");
    EXPECT_EQ(line2[9], "нет предела");
}

TEST_F(PeriodPanelTest, OnlyDrawnLinesCountAndAnEmptyPeriodSaysSo)
{
    TGraphic& w = LoadedWindow();
    w.GLine(1).ShowBox->click();
    w.PeriodPanel()->SetPeriod(t0 + 100 * kSecond, t0 + 110 * kSecond);
    TPeriodStatsTable* table = w.PeriodPanel()->StatsTable();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(Row(table, 0), QStringList({"Ток (мА)", "0", "—", "—", "—", "—", "—", "—", "нет предела",
                                          "нет предела", "0"}));
}

// The period of 50 to 100 s holds points 1250 to 1499, 250 of them. The point added at 80 s with
// value 7 makes it 251 and becomes the new minimum.
TEST_F(PeriodPanelTest, TheFiguresFollowNewPointsAndCopyAsText)
{
    TGraphic& w = LoadedWindow();
    TPeriodPanel* panel = w.PeriodPanel();
    panel->SetPeriod(t0 + 50 * kSecond, t0 + 100 * kSecond);
    EXPECT_EQ(Row(panel->StatsTable(), 0)[1], "250");

    w.Line(1)->AddXY(t0 + 80 * kSecond, 7);
    w.Graph()->ReplotNow();
    QElapsedTimer t;
    t.start();
    // The table follows the new point only after the replot, through the event loop, so the test
    // waits up to 3 s for the count to change.
    while (Row(panel->StatsTable(), 0)[1] == "250" && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Row(panel->StatsTable(), 0)[1], "251");
    EXPECT_EQ(Row(panel->StatsTable(), 0)[2], "7.000");

    panel->findChild<QPushButton*>("btnCopyStats")->click();
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    // Lines for the label, the captions and each of the two rows, plus an empty part after the
    // last newline.
    ASSERT_EQ(copied.size(), 5);
    EXPECT_EQ(copied[0], panel->PeriodLabel()->text());
    EXPECT_EQ(copied[1], PeriodStatsCaptions().join('\t'));
    EXPECT_EQ(copied[2], Row(panel->StatsTable(), 0).join('\t'));
    EXPECT_EQ(copied[3], Row(panel->StatsTable(), 1).join('\t'));

    panel->findChild<QPushButton*>("btnClearPeriod")->click();
    EXPECT_FALSE(panel->Period().has_value());
    EXPECT_EQ(panel->StatsTable()->rowCount(), 0);
}

// With both lines cleared, the sampled pixels show only the background and the band.
TEST_F(PeriodPanelTest, TheMarkedPeriodShowsAsABandOverThePlot)
{
    TGraphic& w = LoadedWindow();
    w.Line(1)->Clear();
    w.Line(2)->Clear();
    LetRedrawHappen(*w.Graph());
    const int y = w.Graph()->Canvas()->height() / 2;
    // Reads the canvas colour at mid-height at the given second.
    const auto pixel = [&](double seconds) { return w.Graph()->Canvas()->grab().toImage().pixelColor(int(X(w, seconds)), y); };
    const QColor inside = pixel(31.3);
    const QColor outside = pixel(51.3);
    w.PeriodPanel()->SetPeriod(t0 + 20 * kSecond, t0 + 40 * kSecond);
    // 31.3 s lies inside the period of 20 to 40 s and 51.3 s lies outside it; clearing the period
    // brings back the colour from before.
    EXPECT_NE(pixel(31.3), inside) << "inside the band";
    EXPECT_EQ(pixel(51.3), outside) << "outside the band";
    w.PeriodPanel()->ClearPeriod();
    EXPECT_EQ(pixel(31.3), inside);
}

} // namespace
