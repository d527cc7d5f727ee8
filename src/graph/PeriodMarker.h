#pragma once
// Marking a period of the graph with the mouse: the left button pressed on
// the plot and dragged sideways marks the times between where it went down
// and where it came up, and the marked period shows as a band over the
// plot. The window's own use of the mouse goes on beside it unchanged (the
// read-out, repainting held while a button is down, following the newest
// point meanwhile); a press that does not move at least kMinDragPixels
// sideways marks nothing.
#include <QWidget>

#include <optional>

class QMouseEvent;
class TGraphPlot;

class TPeriodMarker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinDragPixels = 5;

    // Lies over the plot's canvas and follows its size.
    explicit TPeriodMarker(TGraphPlot* plot);

    // The band of a period, in the time axis' days; kept in time, so it
    // moves with the view.
    void ShowPeriod(double from, double to);
    void HidePeriod();
    bool Marking() const { return dragTo_.has_value(); }

signals:
    // The mouse marked a period, from < to, within the visible times.
    void PeriodMarked(double from, double to);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlotMouseDown(QMouseEvent* event);
    void PlotMouseMove(QMouseEvent* event);
    void PlotMouseUp(QMouseEvent* event);
    double TimeAt(double x) const;

    TGraphPlot* plot_;
    std::optional<double> pressX_;
    double pressTime_ = 0;
    std::optional<double> dragTo_;
    std::optional<std::pair<double, double>> period_;
};
