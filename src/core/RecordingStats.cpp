/*
 * Computes per-channel figures for a recording file. Every point is read through TRecordingReader
 * into a time list and a value list for its channel. Each channel's lists are then put in time
 * order and passed to ComputePeriodStats with that channel's alarm limit.
 */
#include "core/RecordingStats.h"

#include "archive/RecordingReader.h"

#include <algorithm>
#include <numeric>

namespace {

struct TPoints {
    std::vector<double> Time;
    std::vector<double> Value;
};

// A clock set back while recording leaves points out of time order; the
// figures take them in time order, equal times in file order.
void SortByTime(TPoints& p)
{
    if (std::is_sorted(p.Time.begin(), p.Time.end()))
        return;
    // Indices are stable-sorted by time and the points are copied in that order: times {3, 1, 1}
    // give the order {1, 2, 0}.
    std::vector<std::size_t> order(p.Time.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&p](std::size_t a, std::size_t b) { return p.Time[a] < p.Time[b]; });
    TPoints sorted;
    sorted.Time.reserve(order.size());
    sorted.Value.reserve(order.size());
    for (std::size_t i : order) {
        sorted.Time.push_back(p.Time[i]);
        sorted.Value.push_back(p.Value[i]);
    }
    p = std::move(sorted);
}

} // namespace

std::vector<TLineStats> RecordingStats(const QString& fileName, const TAlarmLimits& limits)
{
    std::vector<TLineStats> lines;
    TRecordingReader reader(fileName);
    for (const TRecordingChannel& channel : reader.Channels())
        lines.push_back({channel.Title, channel.Unit, {}});
    std::vector<TPoints> points(lines.size());
    TArhLine point;
    TDateTime time = 0;
    while (reader.Next(point, time)) {
        // Channel numbers start at 1, so the points of channel i+1 are kept in points[i].
        TPoints& p = points[point.Channel - 1];
        p.Time.push_back(time);
        p.Value.push_back(point.Value);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SortByTime(points[i]);
        // Channels beyond the given limits get a default TAlarmLimit.
        const TAlarmLimit limit = i < limits.size() ? limits[i] : TAlarmLimit();
        lines[i].Stats = ComputePeriodStats(points[i].Time.data(), points[i].Value.data(), points[i].Time.size(), limit);
    }
    return lines;
}
