// The figures of a period against numpy's computation on the same points
// (tests/core/period_stats.py), and a few small periods worked by hand.
#include "core/PeriodStats.h"

#include "support/Python.h"
#include "support/TempExeDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr double kDay0 = 46369.5;   // 13 December 2026, noon
// Times are day numbers, so kSecond is one second as a fraction of a day. The same conversion is
// used for both the numpy input and ComputePeriodStats.
constexpr double kSecond = 1.0 / 86400;

// The seconds and values vectors are parallel and have the same length. An unset limit means there
// is no limit, and it reaches the script as JSON null.
struct Case {
    const char* name;
    std::vector<double> seconds;
    std::vector<double> values;
    std::optional<double> high;
    std::optional<double> low;
};

// Points every `step` seconds from `from` for `span` seconds, on a slow
// sine around 1000 that swings 150 either way.
void AddWave(Case& c, double from, double span, double step)
{
    // The floating-point sum decides the exact point count, but both sides receive the same
    // points. The wave runs from 850 to 1150, so limits of 1100 and 900 are crossed.
    for (double s = from; s < from + span; s += step) {
        c.seconds.push_back(s);
        c.values.push_back(1000 + 150 * std::sin(s / 37.0));
    }
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"no point", {}, {}, 1100, 900});
    // The low limit of 1600 sits above the high limit of 1100, so the single value of 1500 is
    // beyond both.
    cases.push_back({"one point beyond both limits", {5}, {1500}, 1100, 1600});
    // The first point, 1050, is below the low limit of 1060, and the line rises through the high
    // limit of 1100 halfway between the two points.
    cases.push_back({"two points", {0, 1}, {1050, 1150}, 1100, 1060});

    Case steady{"one a second crossing both limits", {}, {}, 1100, 900};
    AddWave(steady, 0, 600, 1);
    cases.push_back(steady);

    Case gap{"25 a second with a gap of a minute", {}, {}, 1100, 900};
    // The two runs of 0.04 s spacing leave a 60 s hole between 40 s and 100 s.
    AddWave(gap, 0, 40, 0.04);
    AddWave(gap, 100, 40, 0.04);
    cases.push_back(gap);

    Case irregular{"irregular spacing, several gaps, an even count", {}, {}, 1080, 950};
    // The fixed seed keeps the points, and so numpy's figures, the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spacing(0.05, 0.3);
    std::normal_distribution<double> noise(0, 20);
    double s = 0;
    for (int i = 0; i < 4000; ++i) {
        // Each time i is a multiple of 997, the step is a jump instead of a random spacing: 30 s
        // at i=0, 39.97 s at 997, 49.94 s at 1994 and 59.91 s at 2991.
        s += i % 997 == 0 ? 30 + i / 100.0 : spacing(random);
        irregular.seconds.push_back(s);
        irregular.values.push_back(1000 + 100 * std::sin(s / 20) + noise(random));
    }
    cases.push_back(irregular);

    // Ten points lie exactly on the high limit of 1000 before the line steps to 1001. This pins
    // down whether a value equal to the limit counts as above it.
    Case flat{"flat on the high limit, then above it", {}, {}, 1000, std::nullopt};
    for (int i = 0; i < 20; ++i) {
        flat.seconds.push_back(i);
        flat.values.push_back(i < 10 ? 1000 : 1001);
    }
    cases.push_back(flat);

    Case noLimits{"no limits set", {}, {}, std::nullopt, std::nullopt};
    AddWave(noLimits, 0, 120, 0.2);
    cases.push_back(noLimits);

    // The maximum of 9 occurs at t=0 and t=1, and the minimum of 1 at t=1 and t=2. MinTime and
    // MaxTime must therefore pick the same occurrence that the script picks.
    Case repeats{"repeated times, repeated extremes", {0, 0, 1, 1, 2, 3, 3}, {5, 9, 1, 9, 1, 4, 4}, 4, 2};
    cases.push_back(repeats);
    return cases;
}

QJsonValue Optional(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

// numpy's figures of every case, in order.
QJsonArray NumpyFigures(const std::vector<Case>& cases)
{
    QJsonArray input;
    for (const Case& c : cases) {
        QJsonArray time;
        QJsonArray value;
        for (std::size_t i = 0; i < c.seconds.size(); ++i) {
            time.append(kDay0 + c.seconds[i] * kSecond);
            value.append(c.values[i]);
        }
        input.append(QJsonObject{{"time", time}, {"value", value}, {"high", Optional(c.high)}, {"low", Optional(c.low)}});
    }
    // The temporary directory is removed when this function returns, which happens only after the
    // script has read the file.
    QTemporaryDir dir;
    QFile file(dir.filePath("cases.json"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    file.close();
    // The script's output is parsed as one JSON array with one object per case, in input order.
    return QJsonDocument::fromJson(RunPythonScript("tests/core/period_stats.py", {file.fileName()})).array();
}

// A null from numpy means there is no figure, so ours must be empty. Otherwise the two must agree
// within a microsecond. The ASSERT ends only this helper.
void ExpectSeconds(const std::optional<double>& ours, const QJsonValue& theirs, const char* what)
{
    if (theirs.isNull()) {
        EXPECT_FALSE(ours.has_value()) << what;
        return;
    }
    ASSERT_TRUE(ours.has_value()) << what;
    EXPECT_NEAR(*ours, theirs.toDouble(), 1e-6) << what;
}

TEST(PeriodStatsTest, FiguresAgreeWithNumpyOnTheSamePoints)
{
    const std::vector<Case> cases = Cases();
    const QJsonArray expected = NumpyFigures(cases);
    // This size check guards the expected[k] lookups in the loop.
    ASSERT_EQ(expected.size(), qsizetype(cases.size()));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        std::vector<double> time;
        for (double s : c.seconds)
            time.push_back(kDay0 + s * kSecond);
        TAlarmLimit limit;
        limit.High = c.high;
        limit.Low = c.low;
        const TPeriodStats ours = ComputePeriodStats(time.data(), c.values.data(), time.size(), limit);
        const QJsonObject np = expected[qsizetype(k)].toObject();

        EXPECT_EQ(ours.Count, std::size_t(np["count"].toInt()));
        // With no points there is no minimum, maximum, mean or spread to compare.
        if (ours.Count > 0) {
            // The extremes and their times are taken from the inputs, not computed, so they must
            // match exactly.
            EXPECT_EQ(ours.Min, np["min"].toDouble());
            EXPECT_EQ(ours.MinTime, np["min_time"].toDouble());
            EXPECT_EQ(ours.Max, np["max"].toDouble());
            EXPECT_EQ(ours.MaxTime, np["max_time"].toDouble());
            EXPECT_NEAR(ours.Mean, np["mean"].toDouble(), 1e-9 * std::abs(np["mean"].toDouble()));
            // The tolerance has a floor of 1, so a spread near zero is not held to a zero
            // tolerance.
            EXPECT_NEAR(ours.StdDev, np["std"].toDouble(), 1e-9 * std::max(1.0, np["std"].toDouble()));
        }
        EXPECT_EQ(ours.Gaps, np["gaps"].toInt());
        EXPECT_NEAR(ours.GapSeconds, np["gap_seconds"].toDouble(), 1e-6);
        EXPECT_NEAR(ours.CoveredSeconds, np["covered"].toDouble(), 1e-6);
        ExpectSeconds(ours.SecondsAbove, np["above"], "above");
        ExpectSeconds(ours.SecondsBelow, np["below"], "below");
    }
}

TEST(PeriodStatsTest, SmallPeriodsWorkedByHand)
{
    struct Hand {
        const char* name;
        std::vector<double> seconds;
        std::vector<double> values;
        double above;
        double covered;
        int gaps;
    };
    // The worked values use straight lines between points. For example, 110 falling to 70 crosses
    // 100 a quarter of a second in, so the time above is 1 + 0.25 s. In the short pause case, the
    // spacings of 0.04, 0.04, 1.42 and 0.04 add up to 1.54 s.
    const Hand cases[] = {
        // Crossing half-way between two points a second apart.
        {"rising through the limit", {0, 1}, {90, 110}, 0.5, 1, 0},
        {"falling through the limit", {0, 1, 2}, {110, 110, 70}, 1.25, 2, 0},
        // 1 s spacing makes gaps from 10 s on; the minute between the runs
        // is not known to be above the limit although both ends are.
        {"above on both sides of a gap", {0, 1, 2, 62, 63, 64}, {120, 120, 120, 120, 120, 120}, 4, 4, 1},
        // A lone point beyond the limit counts no time.
        {"a single point above", {3}, {500}, 0, 0, 0},
        // Spacings under the two seconds that any gap is at least are not gaps.
        {"short pause at a fast rate", {0, 0.04, 0.08, 1.5, 1.54}, {120, 120, 120, 120, 120}, 1.54, 1.54, 0},
    };
    // Only a high limit is set, so SecondsBelow must be empty in every case.
    TAlarmLimit limit;
    limit.High = 100;
    for (const Hand& h : cases) {
        SCOPED_TRACE(h.name);
        std::vector<double> time;
        for (double s : h.seconds)
            time.push_back(kDay0 + s * kSecond);
        const TPeriodStats s = ComputePeriodStats(time.data(), h.values.data(), time.size(), limit);
        ASSERT_TRUE(s.SecondsAbove.has_value());
        EXPECT_NEAR(*s.SecondsAbove, h.above, 1e-6);
        EXPECT_NEAR(s.CoveredSeconds, h.covered, 1e-6);
        EXPECT_EQ(s.Gaps, h.gaps);
        EXPECT_FALSE(s.SecondsBelow.has_value()) << "no low limit, no time below it";
    }
}

TEST(PeriodStatsTest, TheGapThresholdFollowsTheLinesOwnSpacing)
{
    std::vector<double> time;
    for (int i = 0; i < 10; ++i)
        time.push_back(kDay0 + i * 3 * kSecond);
    // A spacing of 3 s gives a threshold of 30 s, ten times the spacing. A spacing of 0.04 s would
    // give 0.4 s, which falls below the floor, so kMinGapSeconds is returned instead. A single
    // point has no spacing at all, so the floor is returned for it too.
    EXPECT_NEAR(GapThresholdSeconds(time.data(), time.size()), 30, 1e-6);
    time = {kDay0, kDay0 + 0.04 * kSecond, kDay0 + 0.08 * kSecond};
    EXPECT_EQ(GapThresholdSeconds(time.data(), time.size()), kMinGapSeconds);
    EXPECT_EQ(GapThresholdSeconds(time.data(), 1), kMinGapSeconds);
}

} // namespace
