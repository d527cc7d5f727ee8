// The least-squares polynomial of the calibration editor.
#include "calibration/AprocFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Horner's rule with the coefficients lowest power first, the order AprocPolynom returns them in:
// c = {1, 2} at x = 3 gives 0 * 3 + 2 = 2, then 2 * 3 + 1 = 7; an empty c gives 0.
double Evaluate(const TrealArray& c, double x)
{
    double result = 0.0;
    // k-- > 0 tests before it decrements, so the unsigned index runs from size-1 down to 0 without
    // wrapping.
    for (std::size_t k = c.size(); k-- > 0;)
        result = result * x + c[k];
    return result;
}

// The range includes the end value: the half-step slack keeps the last value despite rounding in
// the repeated additions, so Range(-2, 3, 0.5) gives 11 values.
TrealArray Range(double from, double to, double step)
{
    TrealArray result;
    for (double x = from; x <= to + step / 2; x += step)
        result.push_back(x);
    return result;
}

// A least-squares constant minimises the sum of squared deviations, which the mean does; the cases
// include a single point and two values near 1e6 that differ by 1.
TEST(AprocPolynom, DegreeZeroGivesTheMean)
{
    const std::vector<TrealArray> values = {{5}, {1, 2, 3, 4}, {-1250.5, 3000.25, 18.0}, {1e6, 1e6 + 1}};
    for (const TrealArray& y : values) {
        TrealArray x(y.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = 600.0 + 37.0 * i;
        double mean = 0.0;
        for (double v : y)
            mean += v;
        mean /= y.size();

        // M is the full count here, so every point enters the fit.
        const TrealArray c = AprocPolynom(x, y, static_cast<int>(y.size()), 0);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_NEAR(c[0], mean, 1e-12 * std::fabs(mean));
    }
}

struct ExactCase {
    std::string name;
    TrealArray coefficients;
    TrealArray x;
    double coefficientTolerance;  // relative to the largest coefficient
    double valueTolerance;        // relative to each value
    friend void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }
};

class AprocPolynomExactTest : public ::testing::TestWithParam<ExactCase> {};

// y is computed from the known coefficients, so with degree = count - 1 the fit has zero residual
// and must return those coefficients.
TEST_P(AprocPolynomExactTest, GivesBackThePolynomialOfExactData)
{
    const ExactCase& c = GetParam();
    TrealArray y;
    for (double x : c.x)
        y.push_back(Evaluate(c.coefficients, x));
    const int degree = static_cast<int>(c.coefficients.size()) - 1;

    const TrealArray fit = AprocPolynom(c.x, y, static_cast<int>(c.x.size()), degree);

    ASSERT_EQ(fit.size(), c.coefficients.size());
    double largest = 0.0;
    for (double v : c.coefficients)
        largest = std::max(largest, std::fabs(v));
    for (std::size_t k = 0; k < fit.size(); ++k)
        EXPECT_NEAR(fit[k], c.coefficients[k], c.coefficientTolerance * largest) << "coefficient " << k;
    // Scaling by 1 + |y| keeps a usable tolerance where y is near zero.
    for (std::size_t i = 0; i < c.x.size(); ++i)
        EXPECT_NEAR(Evaluate(fit, c.x[i]), y[i], c.valueTolerance * (1 + std::fabs(y[i]))) << "point " << i;
}

// The name generator uses each case's name, so the names must stay valid gtest names, made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Polynomials, AprocPolynomExactTest,
    ::testing::Values(
        ExactCase{"Cubic", {1.5, -2.0, 0.5, 0.25}, Range(-2.0, 3.0, 0.5), 1e-12, 1e-12},
        ExactCase{"CubicOnFourPoints", {-3.0, 1.0, 2.0, -1.0}, {-1.0, 0.5, 2.0, 4.0}, 1e-11, 1e-11},
        // Monomial coefficients over temperatures are ill-conditioned in
        // themselves; the fit must still give them back.
        ExactCase{"QuadraticOverTemperatures", {-120.0, 2.5, 0.004}, Range(600.0, 1400.0, 50.0), 1e-9, 1e-9},
        ExactCase{"QuadraticOverHighTemperatures", {35.0, 1.2, 0.0009}, Range(1000.0, 2500.0, 100.0), 1e-9, 1e-9},
        ExactCase{"LineOverTemperatures", {1000.0, 12.5}, Range(500.0, 2000.0, 100.0), 1e-9, 1e-10}),
    [](const auto& info) { return info.param.name; });

TEST(AprocPolynom, GivesBackAnExactCubicOverACalibrationRange)
{
    const TrealArray coefficients = {-850.0, 3.2, -1.5e-3, 8.0e-7};
    // This gives 33 abscissae from 600 to 1400 in steps of 25; the coefficients span about nine
    // orders of magnitude, hence a relative tolerance for each coefficient.
    const TrealArray x = Range(600.0, 1400.0, 25.0);
    TrealArray y;
    for (double t : x)
        y.push_back(Evaluate(coefficients, t));

    const TrealArray fit = AprocPolynom(x, y, static_cast<int>(x.size()), 3);

    ASSERT_EQ(fit.size(), 4u);
    for (std::size_t k = 0; k < fit.size(); ++k)
        EXPECT_NEAR(fit[k], coefficients[k], 1e-6 * std::fabs(coefficients[k])) << "coefficient " << k;
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(Evaluate(fit, x[i]), y[i], 1e-6) << "point " << i;
}

// An independent least-squares polynomial in the Legendre basis over the
// abscissae mapped to -1..1, by modified Gram-Schmidt on the design matrix:
// well conditioned whatever the range.
std::vector<double> ReferenceFitValues(const TrealArray& x, const TrealArray& y, int degree)
{
    // Returns fitted values, not coefficients, so the comparison rests on residuals rather than on
    // ill-conditioned monomial coefficients; it needs hi > lo.
    const double lo = *std::min_element(x.begin(), x.end());
    const double hi = *std::max_element(x.begin(), x.end());
    const std::size_t m = x.size();
    std::vector<std::vector<double>> columns;
    for (int k = 0; k <= degree; ++k) {
        std::vector<double> column(m);
        for (std::size_t i = 0; i < m; ++i) {
            // Maps lo to -1 and hi to 1: over 600..1400, x = 1000 gives (2000 - 2000) / 800 = 0.
            const double s = (2.0 * x[i] - lo - hi) / (hi - lo);
            double p0 = 1.0, p1 = s;
            double value = k == 0 ? p0 : p1;
            for (int j = 2; j <= k; ++j) {
                // Legendre recurrence j P_j = (2j - 1) s P_{j-1} - (j - 1) P_{j-2}; for j = 2 it
                // gives (3 s^2 - 1) / 2.
                const double p2 = ((2.0 * j - 1.0) * s * p1 - (j - 1.0) * p0) / j;
                p0 = p1;
                p1 = p2;
                value = p2;
            }
            column[i] = value;
        }
        columns.push_back(column);
    }
    std::vector<double> residual = y;
    // Each column is made orthogonal to the already normalised columns before it and then
    // normalised, and its component is removed from the residual; the columns span the polynomials
    // of the given degree, so y - residual is the least-squares projection.
    for (std::size_t k = 0; k < columns.size(); ++k) {
        std::vector<double>& q = columns[k];
        for (std::size_t j = 0; j < k; ++j) {
            double dot = 0.0;
            for (std::size_t i = 0; i < m; ++i)
                dot += columns[j][i] * q[i];
            for (std::size_t i = 0; i < m; ++i)
                q[i] -= dot * columns[j][i];
        }
        double norm = 0.0;
        for (double v : q)
            norm += v * v;
        norm = std::sqrt(norm);
        for (double& v : q)
            v /= norm;
        double dot = 0.0;
        for (std::size_t i = 0; i < m; ++i)
            dot += q[i] * residual[i];
        for (std::size_t i = 0; i < m; ++i)
            residual[i] -= dot * q[i];
    }
    std::vector<double> values(m);
    for (std::size_t i = 0; i < m; ++i)
        values[i] = y[i] - residual[i];
    return values;
}

// Root mean square of y - values over y.size() entries; values must be at least as long as y.
double Rms(const TrealArray& y, const std::vector<double>& values)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i)
        sum += (y[i] - values[i]) * (y[i] - values[i]);
    return std::sqrt(sum / y.size());
}

TEST(AprocPolynom, FitsASmoothCodeTableAsWellAsAWellConditionedFit)
{
    // A code table as an instrument keeps it: 20 rows from 600 to 1400 °C,
    // codes growing like the radiance, with the rounding of thousandths.
    TrealArray x, y;
    for (int i = 0; i < 20; ++i) {
        // i = 19 gives exactly 1400, so the rows run evenly from 600 to 1400 inclusive.
        const double t = 600.0 + 800.0 * i / 19.0;
        x.push_back(t);
        // At t = 1400 the two exponent terms cancel, since 1400 + 273.15 = 1673.15, so the code
        // there is 8000 and falls steeply toward 600; multiplying by 1000, rounding and dividing
        // back keeps three decimals.
        y.push_back(std::round(8000.0 * std::exp(-14388.0 / 0.95 / (t + 273.15) + 14388.0 / 0.95 / 1673.15) * 1000.0) /
                    1000.0);
    }
    // The monomial fit may reach 1.5 times the reference RMS, plus 1e-6 for degrees where the
    // reference fits almost exactly.
    for (int degree = 1; degree <= 8; ++degree) {
        const TrealArray fit = AprocPolynom(x, y, static_cast<int>(x.size()), degree);
        std::vector<double> values;
        for (double t : x)
            values.push_back(Evaluate(fit, t));
        const double reference = Rms(y, ReferenceFitValues(x, y, degree));
        EXPECT_LE(Rms(y, values), 1.5 * reference + 1e-6) << "degree " << degree << ", reference RMS " << reference;
    }
}

TEST(AprocPolynom, DegreeOneGivesTheLeastSquaresLine)
{
    const TrealArray x = {600, 700, 800, 900, 1000, 1100};
    const TrealArray y = {1510, 1790, 2012, 2305, 2490, 2810};
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // Closed-form solution of the normal equations for y = intercept + slope * x.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;

    const TrealArray c = AprocPolynom(x, y, static_cast<int>(x.size()), 1);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0], intercept, 1e-9 * std::fabs(intercept));
    EXPECT_NEAR(c[1], slope, 1e-9 * std::fabs(slope));
}

TEST(AprocPolynom, UsesOnlyTheFirstMPoints)
{
    const TrealArray x = {1, 2, 3, 100};
    const TrealArray y = {2, 4, 6, -5000};
    // With M = 3, the first three points lie on y = 2x, so the outlier at x = 100 must not be
    // read.
    const TrealArray c = AprocPolynom(x, y, 3, 1);
    EXPECT_NEAR(c[0], 0.0, 1e-12);
    EXPECT_NEAR(c[1], 2.0, 1e-12);
}

// With fewer points than coefficients the system is underdetermined; the result still has degree +
// 1 coefficients and must pass through every point.
TEST(AprocPolynom, FewerPointsThanCoefficientsStillPassThroughThePoints)
{
    struct Case {
        TrealArray x, y;
        int degree;
    };
    const std::vector<Case> cases = {
        {{700}, {1800}, 2},
        {{-1, 2}, {3, -3}, 3},
        {{0.5, 1.0, 1.5}, {1, 4, 2}, 5},
    };
    for (const Case& c : cases) {
        const TrealArray fit = AprocPolynom(c.x, c.y, static_cast<int>(c.x.size()), c.degree);
        ASSERT_EQ(fit.size(), static_cast<std::size_t>(c.degree) + 1);
        for (std::size_t i = 0; i < c.x.size(); ++i)
            EXPECT_NEAR(Evaluate(fit, c.x[i]), c.y[i], 1e-6 * (1 + std::fabs(c.y[i])))
                << "degree " << c.degree << ", point " << i;
    }
}

TEST(AprocPolynom, NoPointsGiveTheZeroPolynomial)
{
    for (int degree : {0, 1, 4}) {
        // M = 0 is accepted for any non-negative degree and gives degree + 1 zeros.
        const TrealArray c = AprocPolynom({}, {}, 0, degree);
        EXPECT_EQ(c, TrealArray(static_cast<std::size_t>(degree) + 1, 0.0)) << "degree " << degree;
    }
}

TEST(AprocPolynom, RefusesWhatItCannotFit)
{
    const TrealArray x = {1, 2, 3};
    const TrealArray y = {1, 4, 9};
    struct Case {
        int m, degree;
        TAprocFault fault;
    };
    // A negative degree is reported as NegativeDegree even with M = 0; an M above the 3 points
    // held, or below 0, is BadCount.
    for (const Case& c : {Case{3, -1, TAprocFault::NegativeDegree}, Case{0, -5, TAprocFault::NegativeDegree},
                          Case{4, 2, TAprocFault::BadCount}, Case{-1, 1, TAprocFault::BadCount}}) {
        try {
            AprocPolynom(x, y, c.m, c.degree);
            ADD_FAILURE() << "no refusal for M " << c.m << ", degree " << c.degree;
        } catch (const EAprocError& e) {
            EXPECT_EQ(e.Fault(), c.fault);
        }
    }
    // y holds only two values for M = 3, and that is refused as well; the kind of fault is not
    // checked here.
    EXPECT_THROW(AprocPolynom(x, {1, 4}, 3, 1), EAprocError);
}

TEST(AprocPolynom, RefusalCarriesAMessageForTheUser)
{
    try {
        AprocPolynom({}, {}, 0, -1);
        FAIL() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Степень полинома не может быть отрицательной"));
    }
}

} // namespace
