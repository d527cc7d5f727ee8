#pragma once
// The figures of one line over a period of time: how many points, the
// lowest and highest value and when they came, the mean, the standard
// deviation, and how long the line stayed above its high and below its low
// limit (the alarm limits of the settings file).
//
// Time beyond a limit, for sampled points: between two neighbouring points
// the line is taken as straight, as the graph draws it, and the time it
// spends above the high limit (below the low one) is summed, a stretch that
// crosses the limit counting from the moment the straight line meets it.
// A value equal to the limit is not beyond it. A single point therefore
// counts no time, however far beyond the limit it lies.
//
// Gaps: where two neighbouring points lie further apart than ten times the
// line's usual spacing (the median of its spacings), and at least
// kMinGapSeconds, the recording missed values (the measurement stopped, the
// line was quiet). Nothing is known of the value there, so a gap counts
// neither as beyond a limit nor as within it; the figures report the gaps
// and the time the points cover without them.
#include "core/AlarmLimits.h"
#include "platform/DateTime.h"

#include <QString>

#include <cstddef>
#include <optional>

struct TPeriodStats {
    std::size_t Count = 0;
    // Valid when Count > 0; the times are those of the first point with the
    // lowest and the highest value.
    double Min = 0;
    TDateTime MinTime = 0;
    double Max = 0;
    TDateTime MaxTime = 0;
    double Mean = 0;
    // Of the points themselves (divided by the count, not the count less
    // one): 0 for a single point.
    double StdDev = 0;
    // Seconds; present only where the limit is set.
    std::optional<double> SecondsAbove;
    std::optional<double> SecondsBelow;
    // Seconds from the first to the last point, less the gaps.
    double CoveredSeconds = 0;
    int Gaps = 0;
    double GapSeconds = 0;
};

// One line's figures, with its title and unit.
struct TLineStats {
    QString Title;
    QString Unit;
    TPeriodStats Stats;
};

inline constexpr double kMinGapSeconds = 2.0;
inline constexpr double kGapSpacings = 10.0;

// The figures of `count` points whose times (days, ascending) and values
// lie side by side in `time` and `value`.
TPeriodStats ComputePeriodStats(const double* time, const double* value, std::size_t count,
                                const TAlarmLimit& limits);

// Spacings longer than this many seconds are gaps.
double GapThresholdSeconds(const double* time, std::size_t count);
