/*
 * Keeps eight straight-line items on the plot canvas, a high and a low one per channel, all
 * created hidden once in the constructor. SetLimits stores the limits and calls Refresh. Refresh
 * shows an item only when its limit has a value and its channel's line exists and is active, sets
 * the item to that value with a dashed pen in the line's colour, and asks the plot to replot.
 */
#include "graph/LimitLines.h"

#include "graph/GraphLine.h"
#include "graph/GraphPlot.h"

#include <qcustomplot.h>

TLimitLines::TLimitLines(TGraphPlot* plot, const std::array<TGraphLine*, 4>& lines)
    : plot_(plot)
    , lines_(lines)
{
    for (auto& channel : items_)
        for (QCPItemStraightLine*& item : channel) {
            item = new QCPItemStraightLine(plot_->Canvas());
            item->setVisible(false);
            item->setSelectable(false);
        }
}

void TLimitLines::SetLimits(const TAlarmLimits& limits)
{
    limits_ = limits;
    Refresh();
}

void TLimitLines::Refresh()
{
    for (std::size_t ch = 0; ch < items_.size(); ++ch) {
        const TAlarmLimit& limit = limits_[ch];
        const TGraphLine* line = lines_[ch];
        // Index 0 is the high limit and 1 the low, matching items_[ch][side].
        const std::optional<double> values[] = {limit.High, limit.Low};
        for (std::size_t side = 0; side < 2; ++side) {
            QCPItemStraightLine* item = items_[ch][side];
            const bool shown = values[side].has_value() && line && line->Active();
            item->setVisible(shown);
            if (!shown)
                continue;
            // Two points of the same value: a horizontal line, whatever the
            // time axis shows.
            item->point1->setCoords(0, *values[side]);
            item->point2->setCoords(1, *values[side]);
            item->setPen(QPen(line->Color(), 1, Qt::DashLine));
        }
    }
    plot_->RequestReplot();
}
