/*
 * Builds one approximation curve. SelectPoints takes the points between the truncated bounds, and
 * AprocPolynom or AprocSpline fits them. The fit is then evaluated at the evenly spread abscissae
 * from MakeAbscissae.
 */
#include "calibration/AprocCurve.h"

#include <cmath>

void SelectPoints(const TAprocPointList& points, double lb, double rb, TrealArray& X, TrealArray& Y)
{
    X.clear();
    Y.clear();
    for (const TAprocPoint& p : points) {
        // Stopping at the first point past rb relies on the list being ascending.
        if (p.X > rb)
            break;
        if (p.X >= lb) {
            X.push_back(p.X);
            Y.push_back(p.Y);
        }
    }
}

TrealArray MakeAbscissae(double lb, double rb, int count)
{
    TrealArray x;
    if (count < 1)
        return x;
    if (count == 1)
        return {lb};
    for (int i = 0; i < count; ++i)
        x.push_back(i == count - 1 ? rb : lb + (rb - lb) * i / (count - 1));
    return x;
}

TAprocCurve FitAprocCurve(const TAprocPointList& points, TAprocKind kind, double leftBound, double rightBound,
                          int parameter, int count)
{
    TAprocCurve curve;
    // Line returns before any check, so its bounds and points are never looked at.
    if (kind == TAprocKind::Line)
        return curve;
    if (leftBound > rightBound)
        throw EAprocError(TAprocFault::ReversedBounds);
    // trunc cuts toward zero, so 3.7 becomes 3 and -3.7 becomes -3, and both bounds move toward
    // zero.
    const double lb = std::trunc(leftBound);
    const double rb = std::trunc(rightBound);
    TrealArray x, y;
    SelectPoints(points, lb, rb, x, y);
    if (x.empty())
        throw Exception(QStringLiteral("На участке апроксимации нет точек"));
    const int m = int(x.size());

    curve.X = MakeAbscissae(lb, rb, count);
    if (kind == TAprocKind::Polynom) {
        const TrealArray c = AprocPolynom(x, y, m, parameter);
        for (double t : curve.X) {
            double value = 0.0;
            // Horner's rule from the highest coefficient: c = {1, 2, 3} at t = 2 gives (3*2 + 2)*2
            // + 1 = 17.
            for (std::size_t k = c.size(); k-- > 0;)
                value = value * t + c[k];
            curve.Y.push_back(value);
        }
    } else {
        // Every point carries the same weight in the spline fit.
        const TrealArray w(x.size(), 1.0);
        const TReal2DArray table = AprocSpline(x, y, w, leftBound, rightBound, m, parameter);
        for (double t : curve.X)
            curve.Y.push_back(SplineValue(parameter, table, t));
    }
    return curve;
}
