/*
 * Parses, checks and evaluates scripted value courses. ParsePoint reads one pair of SECONDS,
 * separator, VALUE; PointProblem checks a point against the one before it; ParsePointList applies
 * both to a command-line list. ValueAt then turns the accepted points into a value by
 * straight-line interpolation.
 */
#include "sim/ValueProfile.h"

#include "sim/InstrumentWire.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace pyrosim {

namespace {

std::string_view Trimmed(std::string_view text)
{
    // Only spaces and tabs count as blanks; an all-blank text becomes empty.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseNumber(std::string_view text, double& value)
{
    text = Trimmed(text);
    return TryStrToFloat(text.data(), qsizetype(text.size()), value);
}

std::string Number(double value)
{
    return FloatToStr(value).toStdString();
}

}  // namespace

double ValueProfile::ValueAt(double seconds) const
{
    // Requires at least one point. With repeat, the last point's time is the period; a period of 0
    // leaves the time unchanged.
    const double period = points.back().seconds;
    if (repeat && period > 0.0)
        seconds = std::fmod(seconds, period);
    // The first point later than `seconds` ends the line it lies on; of
    // points at one time (a step) the last one starts the next line.
    const auto next = std::upper_bound(points.begin(), points.end(), seconds,
                                       [](double t, const ProfilePoint& p) { return t < p.seconds; });
    if (next == points.begin())
        return points.front().value;
    if (next == points.end())
        return points.back().value;
    const ProfilePoint& from = *(next - 1);
    // The divisor is never 0, because next lies strictly after seconds, and seconds is at or after
    // from. Example: for points (0, 1000), (2, 1100), (4, 1000) at 3 s, the result is 1100 - 100 *
    // 1 / 2 = 1050; with repeat, 5 s wraps to 1 s and also gives 1050.
    return from.value + (next->value - from.value) * (seconds - from.seconds) / (next->seconds - from.seconds);
}

std::string PointProblem(const ProfilePoint& point, const ProfilePoint* previous)
{
    if (!std::isfinite(point.seconds) || point.seconds < 0.0)
        return "the time " + Number(point.seconds) + " s is not 0 or later";
    if (previous && point.seconds < previous->seconds)
        return "the time " + Number(point.seconds) + " s is before the previous point's " +
               Number(previous->seconds) + " s";
    // The negated test, like isfinite above, also refuses NaN; time problems are reported before
    // value problems.
    if (!(std::fabs(point.value) <= kLargestFrameValue))
        return "the value " + Number(point.value) + " is outside -" + Number(kLargestFrameValue) + " to " +
               Number(kLargestFrameValue);
    return {};
}

bool ParsePoint(std::string_view text, char separator, ProfilePoint& point)
{
    // Splits at the first separator; point is written only when both numbers parse.
    const auto split = text.find(separator);
    if (split == std::string_view::npos)
        return false;
    ProfilePoint parsed;
    if (!ParseNumber(text.substr(0, split), parsed.seconds) || !ParseNumber(text.substr(split + 1), parsed.value))
        return false;
    point = parsed;
    return true;
}

std::string ParsePointList(std::string_view text, int& channel, std::vector<ProfilePoint>& points)
{
    int parsedChannel = 1;
    const auto equals = text.find('=');
    if (equals != std::string_view::npos) {
        const std::string_view prefix = Trimmed(text.substr(0, equals));
        // After trimming, the channel must be a single digit from 1 to 4, so "2=" works but "02="
        // does not.
        if (prefix.size() != 1 || prefix[0] < '1' || prefix[0] > '4')
            return "the channel \"" + std::string(prefix) + "\" is not 1 to 4";
        parsedChannel = prefix[0] - '0';
        text.remove_prefix(equals + 1);
    }
    std::vector<ProfilePoint> parsed;
    for (std::size_t start = 0;;) {
        const auto comma = text.find(',', start);
        // A trailing or doubled comma yields an empty item, which has no separator and is refused.
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        const std::string number = std::to_string(parsed.size() + 1);
        ProfilePoint point;
        if (!ParsePoint(item, ':', point))
            return "point " + number + " \"" + std::string(item) + "\" is not SECONDS:VALUE";
        const std::string problem = PointProblem(point, parsed.empty() ? nullptr : &parsed.back());
        if (!problem.empty())
            return "point " + number + " \"" + std::string(item) + "\": " + problem;
        parsed.push_back(point);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // channel and points change only when the whole list is accepted.
    channel = parsedChannel;
    points = std::move(parsed);
    return {};
}

}  // namespace pyrosim
