#pragma once
// "Статистика отрезка": the figures of a period of the graph for each line
// that is drawn (points, extremes and their times, mean, standard
// deviation, time beyond the alarm limits of the settings file, gaps). The
// period is marked with the mouse on the plot or taken from the visible
// times; the figures follow the lines as they change and copy as text. A
// panel docked below the plot, shown and hidden from its own tool bar.
#include "core/PeriodStats.h"

#include <QDockWidget>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class TGraphic;
class TPeriodMarker;
class TPeriodStatsTable;

class TPeriodPanel : public QDockWidget {
    Q_OBJECT
public:
    // While lines change, the figures are worked out again this long after
    // the plot was last redrawn.
    static constexpr int kRefreshDelayMs = 250;

    explicit TPeriodPanel(TGraphic* window);

    // Takes the period (days of the time axis) and shows its figures.
    void SetPeriod(double from, double to);
    void ClearPeriod();
    std::optional<std::pair<double, double>> Period() const { return period_; }

    // The figures of the drawn lines over the period, as the table shows them.
    std::vector<TLineStats> Figures() const;
    QString Heading() const;

    QLabel* PeriodLabel() const { return PeriodLabel_; }
    TPeriodStatsTable* StatsTable() const { return StatsTable_; }
    TPeriodMarker* Marker() const { return Marker_; }

public slots:
    void btnVisibleRangeClick();
    void btnCopyStatsClick();
    void btnClearPeriodClick();
    void Recalculate();

private:
    TGraphic* window_;
    TPeriodMarker* Marker_ = nullptr;
    QLabel* PeriodLabel_ = nullptr;
    TPeriodStatsTable* StatsTable_ = nullptr;
    QTimer* refresh_ = nullptr;
    std::optional<std::pair<double, double>> period_;
};
