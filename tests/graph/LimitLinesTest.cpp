// The alarm limits on the graph: dashed lines across the plot at the
// limits' values, in the colour of their channel's line, while that line is
// drawn.
#include "GraphicFixture.h"

#include "graph/GraphPlot.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <set>

namespace {

class LimitLinesTest : public GraphicTest {
protected:
    // The pixel rows in which at least a quarter of the plot's width has
    // the colour.
    std::set<int> RowsOf(const std::function<bool(const QColor&)>& colour)
    {
        TGraphPlot& plot = *Window().Graph();
        LetRedrawHappen(plot);
        const QImage image = plot.grab().toImage();
        std::set<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            int n = 0;
            for (int x = 0; x < image.width(); ++x)
                n += colour(image.pixelColor(x, y));
            if (n > image.width() / 4)
                rows.insert(y);
        }
        return rows;
    }

    // The row of a value on the left axis, as drawn (a line between two rows
    // may light either).
    int RowOf(double value) { return int(std::lround(Window().Graph()->LeftAxis().CoordToPixel(value))); }

    static bool Near(const std::set<int>& rows, int row)
    {
        return rows.count(row) || rows.count(row - 1) || rows.count(row + 1);
    }

    void ShowWindow()
    {
        TGraphic& w = Window();
        w.resize(800, 600);
        w.show();
        w.Graph()->LeftAxis().SetMinMax(700, 1300);
    }
};

bool Red(const QColor& c) { return c.red() > 100 && c.green() < 60 && c.blue() < 60; }
bool Green(const QColor& c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; }
bool Blue(const QColor& c) { return c.blue() > 100 && c.red() < 60 && c.green() < 60; }

TEST_F(LimitLinesTest, LimitsFromTheSettingsFileAreDrawnInTheirChannelsColours)
{
    dir.WriteFile("ini/ProgSet.ini", "[Alarms]\r\nCh1High=1200\r\nCh1Low=800\r\nCh2High=1000\r\n");
    ShowWindow();

    const std::set<int> red = RowsOf(Red);
    ASSERT_EQ(red.size(), 2u) << "the high and the low limit of channel 1, nothing else red";
    EXPECT_TRUE(Near(red, RowOf(1200)));
    EXPECT_TRUE(Near(red, RowOf(800)));
    const std::set<int> green = RowsOf(Green);
    ASSERT_EQ(green.size(), 1u);
    EXPECT_TRUE(Near(green, RowOf(1000)));
    EXPECT_TRUE(RowsOf(Blue).empty()) << "channel 4 has no limits";
}

TEST_F(LimitLinesTest, LinesFollowTheLimitsAndTheirChannelsLine)
{
    ShowWindow();
    TGraphic& w = Window();
    EXPECT_TRUE(RowsOf(Red).empty()) << "no [Alarms] section: no limit lines";

    TAlarmLimits limits;
    limits[0].High = 1100;
    w.SetAlarmLimits(limits);
    std::set<int> red = RowsOf(Red);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_TRUE(Near(red, RowOf(1100)));
    EXPECT_EQ(w.AlarmLimits()[0].High, 1100);

    w.ShowLine(1, false);
    EXPECT_TRUE(RowsOf(Red).empty()) << "an absent line takes its limits along";
    w.ShowLine(1, true);
    w.EnableLine(1, false);
    EXPECT_TRUE(RowsOf(Red).empty()) << "so does a line the user unticked";
    w.EnableLine(1, true);

    w.SetLineColor(1, 0xFF0000);   // blue in the 0x00BBGGRR layout
    EXPECT_TRUE(RowsOf(Red).empty());
    const std::set<int> blue = RowsOf(Blue);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_TRUE(Near(blue, RowOf(1100)));
}

}  // namespace
