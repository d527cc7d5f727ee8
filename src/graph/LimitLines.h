#pragma once
// The channels' alarm limits on the graph: a dashed horizontal line across
// the plot for each high and low limit, in the colour of its channel's
// line, drawn while that line is drawn.
#include "core/AlarmLimits.h"

#include <array>

class QCPItemStraightLine;
class TGraphLine;
class TGraphPlot;

class TLimitLines {
public:
    // `lines` are the plot lines of channels 1..4.
    TLimitLines(TGraphPlot* plot, const std::array<TGraphLine*, 4>& lines);

    void SetLimits(const TAlarmLimits& limits);
    const TAlarmLimits& Limits() const { return limits_; }
    // Takes the colour and the drawn state of each channel's line again.
    void Refresh();

private:
    TGraphPlot* plot_;
    std::array<TGraphLine*, 4> lines_;
    // High and low limit of each channel; the plot owns them.
    std::array<std::array<QCPItemStraightLine*, 2>, 4> items_{};
    TAlarmLimits limits_;
};
