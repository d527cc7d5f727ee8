#pragma once
// The graph window's plot: a time axis at the bottom, a value axis on the
// left, the right and top axes as a frame, and its lines. The plot redraws
// at display rate: every change asks for a redraw and one single-shot timer
// coalesces the requests. Any change is drawn within 40 ms, except what a
// running measurement brings: new points, and the view's moves as it
// follows them, are drawn five times a second, however fast the instrument
// sends (a redraw per value at 25 values a second cost more than the rest
// of the program together). A plot that is not on the screen draws
// nothing; it catches up when it is shown.
#include <QColor>
#include <QMouseEvent>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "graph/GraphAxis.h"
#include "graph/GraphLine.h"

class QCustomPlot;

class QPaintDevice;
class QTimer;

class TGraphPlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRedrawDelayMs = 40;
    static constexpr int kPointsRedrawDelayMs = 200;

    explicit TGraphPlot(QWidget* parent = nullptr);
    ~TGraphPlot() override;

    TGraphAxis& BottomAxis() { return *bottom_; }
    TGraphAxis& LeftAxis() { return *left_; }

    // A new line, owned by the plot, named for lookups ("Line1").
    TGraphLine* AddLine(const QString& name);
    TGraphLine* FindLine(const QString& name) const;
    const std::vector<TGraphLine*>& Lines() const { return lines_; }

    QColor FieldColor() const;
    void SetFieldColor(const QColor& color);

    // While following the newest point, the view's moves are drawn at the
    // pace of the points they follow.
    void BeginFollow() { ++following_; }
    void EndFollow() { --following_; }

    // A redraw within kRedrawDelayMs (kPointsRedrawDelayMs while following).
    void RequestReplot();
    // A redraw for new points, within kPointsRedrawDelayMs.
    void RequestPointsReplot();
    // Redraws at once, or, while the plot is hidden, when it is shown.
    void ReplotNow();
    bool ReplotPending() const;
    // The delay the pending redraw was set for; -1 when none is pending.
    int PendingReplotDelay() const;
    // Redraws done since creation.
    int ReplotCount() const { return replots_; }

    // The plotting component itself: the widget that draws the plot and
    // takes the mouse, what the mouse signals' positions and the axes' pixels
    // refer to, and where marks drawn over the plot belong (the limit lines,
    // the marked period).
    QCustomPlot* Canvas() const { return plot_; }

    // Draws the plot into `target` of a device with no painter active on it
    // (a printer page, an image), or into a picture of its own.
    void Render(QPaintDevice* device, const QRect& target);
    QPixmap ToPixmap(int width, int height);

signals:
    void MouseDown(QMouseEvent* event);
    void MouseMove(QMouseEvent* event);
    void MouseUp(QMouseEvent* event);
    // After every redraw of the plot.
    void Replotted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScheduleReplot(int delayMs);

    QCustomPlot* plot_;
    QTimer* redraw_;
    std::unique_ptr<TGraphAxis> bottom_;
    std::unique_ptr<TGraphAxis> left_;
    std::vector<TGraphLine*> lines_;
    int replots_ = 0;
    bool stale_ = false; // changed while hidden
    int following_ = 0;
};
