#pragma once
// A scripted course of one channel's value over the stream's own time, so
// that a test (or a user trying the alarms) knows which value each frame
// carries: points of (seconds since the stream started, value) joined by
// straight lines. Before the first point the value is the first point's;
// after the last point it is the last value, or, repeating, the course runs
// again from 0 with the last point's time as its period. Two points at the
// same time make a step: from that time on the later one's value holds.
#include <string>
#include <string_view>
#include <vector>

namespace pyrosim {

struct ProfilePoint {
    double seconds = 0.0;
    double value = 0.0;

    bool operator==(const ProfilePoint& other) const
    {
        return seconds == other.seconds && value == other.value;
    }
};

struct ValueProfile {
    std::vector<ProfilePoint> points;   // in time order; none: the channel is not scripted
    bool repeat = false;

    bool Scripted() const { return !points.empty(); }
    // The value at `seconds` of the stream's time; needs a point.
    double ValueAt(double seconds) const;

    bool operator==(const ValueProfile& other) const
    {
        return points == other.points && repeat == other.repeat;
    }
    bool operator!=(const ValueProfile& other) const { return !(*this == other); }
};

// Why `point` cannot follow `previous` (nullptr for a first point): a time
// below 0 or before the previous point's, a value the frame cannot carry.
// Empty when it can.
std::string PointProblem(const ProfilePoint& point, const ProfilePoint* previous);

// "SECONDS<separator>VALUE", blanks allowed around each number; false
// unless both are numbers. The order and the range are PointProblem's.
bool ParsePoint(std::string_view text, char separator, ProfilePoint& point);

// The command line's form "[CHANNEL=]SECONDS:VALUE[,SECONDS:VALUE]...",
// channel 1 to 4 (1 when not given). Returns why the text is refused, empty
// when `channel` and `points` hold what it says.
std::string ParsePointList(std::string_view text, int& channel, std::vector<ProfilePoint>& points);

}  // namespace pyrosim
