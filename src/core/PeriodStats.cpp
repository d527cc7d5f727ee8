/*
 * Summarises one sampled line: count, extremes with their times, mean, population standard
 * deviation, gaps, and time spent beyond alarm limits. GapThresholdSeconds takes the median
 * positive spacing, and ComputePeriodStats uses it to split each neighbouring pair into a gap or
 * covered time. Covered pairs add their share of time beyond a limit through FractionAbove.
 */
#include "core/PeriodStats.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// The part of the straight stretch from a to b (values measured from the
// limit) that lies above zero, as a fraction of the stretch.
double FractionAbove(double a, double b)
{
    // Zero counts as not above. Example: a=-1, b=3 takes the second branch, 3/(3+1) = 0.75 of the
    // stretch.
    if (a > 0 && b > 0)
        return 1;
    if (a <= 0 && b <= 0)
        return 0;
    return a > 0 ? a / (a - b) : b / (b - a);
}

} // namespace

double GapThresholdSeconds(const double* time, std::size_t count)
{
    std::vector<double> spacings;
    spacings.reserve(count);
    for (std::size_t i = 1; i < count; ++i) {
        // Times are in days, so multiplying by 86400 gives seconds; repeated or backward times
        // give dt <= 0 and are ignored.
        const double dt = (time[i] - time[i - 1]) * kSecondsPerDay;
        if (dt > 0)
            spacings.push_back(dt);
    }
    if (spacings.empty())
        return kMinGapSeconds;
    const std::size_t mid = spacings.size() / 2;
    std::nth_element(spacings.begin(), spacings.begin() + std::ptrdiff_t(mid), spacings.end());
    double median = spacings[mid];
    // For an even count, nth_element puts the upper middle at mid, and the largest of the lower
    // half is the lower middle. Spacings {1,2,3,4} give (3+2)/2 = 2.5 and a threshold of 25 s.
    if (spacings.size() % 2 == 0)
        median = (median + *std::max_element(spacings.begin(), spacings.begin() + std::ptrdiff_t(mid))) / 2;
    return std::max(kGapSpacings * median, kMinGapSeconds);
}

TPeriodStats ComputePeriodStats(const double* time, const double* value, std::size_t count,
                                const TAlarmLimit& limits)
{
    TPeriodStats s;
    s.Count = count;
    // Set before the empty check, so an empty period still reports 0 for each limit that exists.
    if (limits.High)
        s.SecondsAbove = 0.0;
    if (limits.Low)
        s.SecondsBelow = 0.0;
    if (count == 0)
        return s;

    double sum = 0;
    s.Min = s.Max = value[0];
    s.MinTime = s.MaxTime = time[0];
    for (std::size_t i = 0; i < count; ++i) {
        sum += value[i];
        // The strict comparisons keep the first point when the extreme value repeats.
        if (value[i] < s.Min) {
            s.Min = value[i];
            s.MinTime = time[i];
        }
        if (value[i] > s.Max) {
            s.Max = value[i];
            s.MaxTime = time[i];
        }
    }
    s.Mean = sum / double(count);
    double squares = 0;
    for (std::size_t i = 0; i < count; ++i)
        squares += (value[i] - s.Mean) * (value[i] - s.Mean);
    s.StdDev = std::sqrt(squares / double(count));

    const double gap = GapThresholdSeconds(time, count);
    for (std::size_t i = 1; i < count; ++i) {
        const double dt = (time[i] - time[i - 1]) * kSecondsPerDay;
        if (dt <= 0)
            continue;
        if (dt > gap) {
            ++s.Gaps;
            s.GapSeconds += dt;
            continue;
        }
        s.CoveredSeconds += dt;
        if (limits.High)
            *s.SecondsAbove += dt * FractionAbove(value[i - 1] - *limits.High, value[i] - *limits.High);
        if (limits.Low)
            *s.SecondsBelow += dt * FractionAbove(*limits.Low - value[i - 1], *limits.Low - value[i]);
    }
    return s;
}
