/*
 * Draws the period band on a transparent overlay child of the plot canvas and turns the plot's
 * mouse signals into a marked period. A press records its x and time, and a move at least
 * kMinDragPixels sideways starts the drag. Each later move updates the drag's end, and a release
 * emits PeriodMarked when the two times differ. paintEvent draws the band being dragged, otherwise
 * the period given to ShowPeriod.
 */
#include "graph/PeriodMarker.h"

#include "graph/GraphPlot.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBandFill(0, 160, 255, 45);
const QColor kBandEdge(0, 160, 255);

} // namespace

TPeriodMarker::TPeriodMarker(TGraphPlot* plot)
    : QWidget(plot->Canvas()), plot_(plot)
{
    setObjectName(QStringLiteral("PeriodMarker"));
    // Mouse events pass through to the canvas, so the plot still gets presses and sends the
    // signals this class listens to.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(plot->Canvas()->rect());
    plot->Canvas()->installEventFilter(this);
    connect(plot, &TGraphPlot::MouseDown, this, &TPeriodMarker::PlotMouseDown);
    connect(plot, &TGraphPlot::MouseMove, this, &TPeriodMarker::PlotMouseMove);
    connect(plot, &TGraphPlot::MouseUp, this, &TPeriodMarker::PlotMouseUp);
    show();
}

bool TPeriodMarker::eventFilter(QObject* watched, QEvent* event)
{
    // The filter on the canvas keeps the overlay covering it after each resize.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(plot_->Canvas()->rect());
    return QWidget::eventFilter(watched, event);
}

void TPeriodMarker::ShowPeriod(double from, double to)
{
    period_ = {from, to};
    update();
}

void TPeriodMarker::HidePeriod()
{
    period_.reset();
    update();
}

double TPeriodMarker::TimeAt(double x) const
{
    TGraphAxis& axis = plot_->BottomAxis();
    // Clamped to the visible time range, so a drag past either edge stops at that edge.
    return std::clamp(axis.PixelToCoord(x), axis.Min(), axis.Max());
}

void TPeriodMarker::PlotMouseDown(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressX_ = event->position().x();
    pressTime_ = TimeAt(*pressX_);
    dragTo_.reset();
}

void TPeriodMarker::PlotMouseMove(QMouseEvent* event)
{
    if (!pressX_ || !(event->buttons() & Qt::LeftButton))
        return;
    const double x = event->position().x();
    // Press at x 100: a move to 103 is ignored, one to 106 starts the drag, and after that even
    // moves back near 100 still update it.
    if (!dragTo_ && std::abs(x - *pressX_) < kMinDragPixels)
        return;
    dragTo_ = TimeAt(x);
    update();
}

void TPeriodMarker::PlotMouseUp(QMouseEvent* event)
{
    if (!pressX_ || event->button() != Qt::LeftButton)
        return;
    pressX_.reset();
    // A click without a drag clears the press and marks nothing.
    if (!dragTo_)
        return;
    const double to = TimeAt(event->position().x());
    dragTo_.reset();
    update();
    // Both ends clamped to the same edge give equal times and emit nothing.
    if (to != pressTime_)
        emit PeriodMarked(std::min(pressTime_, to), std::max(pressTime_, to));
}

void TPeriodMarker::paintEvent(QPaintEvent*)
{
    std::optional<std::pair<double, double>> band = period_;
    if (dragTo_)
        band = std::make_pair(std::min(pressTime_, *dragTo_), std::max(pressTime_, *dragTo_));
    if (!band)
        return;
    TGraphAxis& time = plot_->BottomAxis();
    TGraphAxis& value = plot_->LeftAxis();
    const double left = time.CoordToPixel(time.Min());
    const double right = time.CoordToPixel(time.Max());
    const double x0 = std::clamp(time.CoordToPixel(band->first), left, right);
    const double x1 = std::clamp(time.CoordToPixel(band->second), left, right);
    // After clamping to the view, a band wholly outside it collapses to one edge.
    if (x1 <= x0)
        return;   // out of view
    const double top = value.CoordToPixel(value.Max());
    const double bottom = value.CoordToPixel(value.Min());
    QPainter painter(this);
    painter.fillRect(QRectF(QPointF(x0, top), QPointF(x1, bottom)), kBandFill);
    painter.setPen(QPen(kBandEdge, 1, Qt::DashLine));
    painter.drawLine(QPointF(x0, top), QPointF(x0, bottom));
    painter.drawLine(QPointF(x1, top), QPointF(x1, bottom));
}
