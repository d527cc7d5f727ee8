// One approximation curve: the points between the bounds, the fit and the
// abscissae of the curve.
#include "calibration/AprocCurve.h"

#include <gtest/gtest.h>

namespace {

// Twenty points, 42.1 apart, from 600 to 1399.9. They lie on a cubic, so a fit of degree 3 should
// give it back to within rounding.
TAprocPointList Cubic()
{
    TAprocPointList points;
    for (int i = 0; i < 20; ++i) {
        const double t = 600.0 + 42.1 * i;
        points.push_back({t, 100.0 + 2.0 * t + 1e-3 * t * t + 1e-6 * t * t * t});
    }
    return points;
}

TEST(AprocCurve, TheDefaultsDrawThirtyPointsFromBoundToBound)
{
    const TAprocPointList points = Cubic();
    // The bounds are the first and last X, so all twenty points take part.
    const TAprocCurve curve =
        FitAprocCurve(points, TAprocKind::Polynom, points.front().X, points.back().X, 3, 30);
    ASSERT_EQ(curve.X.size(), 30u);
    ASSERT_EQ(curve.Y.size(), 30u);
    EXPECT_EQ(curve.X.front(), 600.0);
    EXPECT_EQ(curve.X.back(), 1399.0);  // 1399.9 with its fraction dropped
    for (std::size_t i = 0; i < curve.X.size(); ++i) {
        const double t = curve.X[i];
        // The fit must give back the cubic at every drawn abscissa, including the end moved to
        // 1399.
        EXPECT_NEAR(curve.Y[i], 100.0 + 2.0 * t + 1e-3 * t * t + 1e-6 * t * t * t, 1e-6) << t;
        if (i > 0) {
            EXPECT_GT(curve.X[i], curve.X[i - 1]);
        }
    }
}

// Every point has Y equal to X, so any fit through them is the line y = x.
TEST(AprocCurve, BoundsWithFractionsSelectFromWholeDegrees)
{
    TAprocPointList points;
    for (double t : {1200.0, 1250.0, 1260.0, 1300.0})
        points.push_back({t, t});
    TrealArray x, y;
    // trunc(1250.7) is 1250, which keeps the point at 1250 inside the range.
    SelectPoints(points, std::trunc(1250.7), 1300, x, y);
    EXPECT_EQ(x, (TrealArray{1250.0, 1260.0, 1300.0}));

    // The polynomial curve starts at the truncated bound of 1250, and its value there is 1250
    // because the points lie on y = x.
    const TAprocCurve poly = FitAprocCurve(points, TAprocKind::Polynom, 1250.7, 1300, 1, 11);
    EXPECT_EQ(poly.X.front(), 1250.0);
    EXPECT_NEAR(poly.Y.front(), 1250.0, 1e-9);

    // The spline keeps the fraction: its nodes start at 1250.7, and a line
    // through the points stays the line whatever the nodes.
    const TAprocCurve spline = FitAprocCurve(points, TAprocKind::Spline, 1250.7, 1300, 2, 11);
    EXPECT_EQ(spline.X.front(), 1250.0);
    EXPECT_NEAR(spline.Y.front(), 1250.0, 1e-6);
}

TEST(AprocCurve, RefusesWithAMessageForTheUser)
{
    const TAprocPointList points = Cubic();
    struct Case {
        TAprocKind kind;
        double left, right;
        int parameter;
        const char* message;
    };
    // The points span 600 to 1399.9, so 100 to 500 lies below them all and 1500 to 2000 above them
    // all. The other cases break one rule each: the order of the bounds, the degree and the
    // spline's node count.
    const std::vector<Case> cases = {
        {TAprocKind::Polynom, 100, 500, 3, "На участке апроксимации нет точек"},
        {TAprocKind::Spline, 1500, 2000, 4, "На участке апроксимации нет точек"},
        {TAprocKind::Polynom, 1000, 900, 3, "Левая граница интервала больше правой"},
        {TAprocKind::Polynom, 600, 1400, -1, "Степень полинома не может быть отрицательной"},
        {TAprocKind::Spline, 600, 1400, 1, "Число узлов сплайна должно быть не меньше 2"},
    };
    for (const Case& c : cases) {
        try {
            FitAprocCurve(points, c.kind, c.left, c.right, c.parameter, 30);
            ADD_FAILURE() << "no refusal: " << c.message;
        } catch (const Exception& e) {
            // Each refusal comes as an exception whose message is the text shown to the user.
            EXPECT_EQ(e.Message().toStdString(), c.message);
        }
    }
}

TEST(AprocCurve, TheLineKindHasNoFit)
{
    // Even with bounds and a parameter that a fit would accept, the line kind gives no curve.
    const TAprocCurve curve = FitAprocCurve(Cubic(), TAprocKind::Line, 600, 1400, 3, 30);
    EXPECT_TRUE(curve.X.empty());
    EXPECT_TRUE(curve.Y.empty());
}

TEST(AprocCurve, AbscissaeRunFromBoundToBound)
{
    // n abscissae are spread evenly from bound to bound with both ends included, so 0 to 10 with 3
    // gives a step of 5. One abscissa is the left bound only, and zero gives none.
    EXPECT_EQ(MakeAbscissae(0, 10, 3), (TrealArray{0, 5, 10}));
    EXPECT_EQ(MakeAbscissae(7, 9, 1), (TrealArray{7}));
    EXPECT_TRUE(MakeAbscissae(7, 9, 0).empty());
}

}  // namespace
