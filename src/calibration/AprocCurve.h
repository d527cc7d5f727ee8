#pragma once
// One approximation curve of the graph editor: the points of the active line
// within the bounds, fitted by a polynomial or a spline, evaluated at evenly
// spaced abscissae.
#include "calibration/AprocFunctions.h"
#include "calibration/AprocPoints.h"

#include <vector>

enum class TAprocKind { Polynom = 0, Spline = 1, Line = 2 };

// The points from the first with its abscissa at least lb to the last with
// its abscissa at most rb (the list is ascending).
void SelectPoints(const TAprocPointList& points, double lb, double rb, TrealArray& X, TrealArray& Y);

// `count` abscissae from lb to rb, the first lb and the last rb, evenly
// spaced; a single one is lb.
TrealArray MakeAbscissae(double lb, double rb, int count);

struct TAprocCurve {
    TrealArray X;
    TrealArray Y;
};

// Fits the points between the bounds cut to whole degrees (the spline's
// nodes go from bound to bound as given) with the degree or node count
// `parameter`, and gives `count` curve points from the left to the right
// bound cut to whole degrees. Throws Exception with a message for the user
// when the bounds are reversed, enclose no point, or the fit refuses its
// parameter. Kind Line has no fit and gives no points.
TAprocCurve FitAprocCurve(const TAprocPointList& points, TAprocKind kind, double leftBound, double rightBound,
                          int parameter, int count);
