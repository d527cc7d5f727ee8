// The geometry of printing: the rendered size, the 2 % rule, the page
// preview, the image's place, the rendered size when fitting, and the
// printer rectangle.
#include "graph/PrintLayout.h"

#include <QRect>
#include <gtest/gtest.h>

// 50×40 doubled is 100×80, and adding one to each integer part gives 101×81. 400×30 × 2.5 is
// 1000×75, giving 1001×76. 100×75 and 800×600 stay as they are, and 0×0 gives 101×101.
TEST(PrintLayout, SmallPlotsAreScaledUpAndTakeTheIntegerPartPlusOne)
{
    const std::pair<QSize, QSize> cases[] = {
        {{50, 40}, {101, 81}},   {{100, 75}, {100, 75}}, {{99, 300}, {101, 304}},
        {{400, 30}, {1001, 76}}, {{800, 600}, {800, 600}}, {{0, 0}, {101, 101}},
    };
    for (const auto& [plot, rendered] : cases)
        EXPECT_EQ(PrintPlotSize(plot.width(), plot.height()), rendered) << plot.width() << "x" << plot.height();
}

// The ratios are compared: 815×600 is 1.358 against 1.333, 1.9 % off. 824×600 is 3 % off, and
// 800×613 is 2.2 % off. A before-size of 0×0 always counts as changed.
TEST(PrintLayout, ShapeChangesBeyondTwoPercentCount)
{
    const QSize before(800, 600);
    EXPECT_FALSE(PlotShapeChanged(before, {800, 600}));
    EXPECT_FALSE(PlotShapeChanged(before, {808, 606})) << "1 % larger, same shape";
    EXPECT_FALSE(PlotShapeChanged(before, {808, 600})) << "1 % wider";
    EXPECT_FALSE(PlotShapeChanged(before, {815, 600})) << "1.9 % wider";
    EXPECT_TRUE(PlotShapeChanged(before, {824, 600})) << "3 % wider";
    EXPECT_TRUE(PlotShapeChanged(before, {800, 613})) << "2.2 % taller";
    EXPECT_TRUE(PlotShapeChanged({0, 0}, {800, 600})) << "nothing printed before";
}

// The panel keeps 4 pixels on each side, leaving 372. A4 portrait gets height 372 and width 372 ×
// 9583 / 13699 ≈ 260, centred at (380 − 260) / 2 = 60.
TEST(PrintLayout, PreviewPageKeepsThePagesRatioAndIsCentredInTheFreeDirection)
{
    // An A4 page in portrait and in landscape, in a 380 × 380 panel.
    EXPECT_EQ(PreviewPageRect({380, 380}, {9583, 13699}), QRect(60, 4, 260, 372));
    EXPECT_EQ(PreviewPageRect({380, 380}, {13699, 9583}), QRect(4, 60, 372, 260));
    EXPECT_EQ(PreviewPageRect({380, 380}, {1000, 1000}), QRect(4, 4, 372, 372));
}

TEST(PrintLayout, InnerRectLeavesTenPercentAtLeastOnePixel)
{
    // 10 % of 260 is 26 and 10 % of 372 is 37, so the rect is 86, 41, 208 × 298. On a 5-pixel
    // page, 0.5 becomes the minimum of 1.
    EXPECT_EQ(PreviewInnerRect(QRect(60, 4, 260, 372)), QRect(86, 41, 208, 298));
    EXPECT_EQ(PreviewInnerRect(QRect(0, 0, 5, 5)), QRect(1, 1, 3, 3));
}

TEST(PrintLayout, NormalModeCentresThePlotsShapeFitModeFillsTheInnerRect)
{
    const QRect inner(30, 20, 300, 200);
    // The 2:1 plot is limited by the width, 300×150, and centred vertically at 20 + 25 = 45. The
    // 1:2 plot is 100×200 at 30 + 100 = 130.
    EXPECT_EQ(PlaceImageRect(false, inner, {800, 400}), QRect(30, 45, 300, 150));
    EXPECT_EQ(PlaceImageRect(false, inner, {400, 800}), QRect(130, 20, 100, 200));
    for (QSize plot : {QSize(800, 400), QSize(400, 800), QSize(101, 81)})
        EXPECT_EQ(PlaceImageRect(true, inner, plot), inner);
}

TEST(PrintLayout, FitModeRendersAtTheInnerRectsRatio)
{
    const QRect inner(0, 0, 300, 200);
    EXPECT_EQ(RenderSize(false, inner, {800, 400}), QSize(800, 400));
    // The inner ratio is 1.5, so 800 wide needs 800 / 1.5 ≈ 533 high, and 800 high needs 1200
    // wide.
    EXPECT_EQ(RenderSize(true, inner, {800, 400}), QSize(800, 533)) << "wide: the height follows";
    EXPECT_EQ(RenderSize(true, inner, {400, 800}), QSize(1200, 800)) << "tall: the width follows";
}

TEST(PrintLayout, PrinterRectScalesThePlaceOnThePageShapeToThePrinterPage)
{
    const QRect page(10, 20, 200, 100);
    // The 200×100 page shape maps to 4000×2000, a scale of 20. The image's offset inside the page,
    // (20, 25), becomes (400, 500), and its 100×50 size becomes 2000×1000. The whole page shape
    // maps to the whole printer page, even at odd sizes.
    EXPECT_EQ(PrinterRect(page, QRect(30, 45, 100, 50), {4000, 2000}), QRect(400, 500, 2000, 1000));
    EXPECT_EQ(PrinterRect(page, page, {4001, 1999}), QRect(0, 0, 4001, 1999));
}
