/*
 * Connects a QCustomPlot's mouse signals to the point editing inherited from TAprocPointEdit. A
 * press in add or delete mode adds or deletes a point at the cursor. Alt with the left button
 * starts a drag of a point within Tolerance pixels. Each move reports the cursor position and,
 * during a drag, moves the point vertically. Release ends the drag. Pixel positions are turned
 * into plot values through the plot's axes.
 */
#include "calibration/PointMover.h"

#include <QMouseEvent>
#include <qcustomplot.h>

QString PositionText(double x, double y)
{
    return QString::asprintf(" X=%3.1f  Y=%3.1f", x, y);
}

TPointMover::TPointMover(QCustomPlot* plot)
    : QObject(plot), Plot(plot)
{
    connect(plot, &QCustomPlot::mousePress, this, &TPointMover::PlotMouseDown);
    connect(plot, &QCustomPlot::mouseMove, this, &TPointMover::PlotMouseMove);
    connect(plot, &QCustomPlot::mouseRelease, this, &TPointMover::PlotMouseUp);
}

double TPointMover::XValue(double pixel) const { return Plot->xAxis->pixelToCoord(pixel); }
double TPointMover::YValue(double pixel) const { return Plot->yAxis->pixelToCoord(pixel); }

void TPointMover::PlotMouseDown(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // All the bits of DragShift must be held; holding other modifiers as well does not prevent a
    // drag.
    const bool dragKeys = (event->modifiers() & DragShift) == DragShift && event->button() == DragButton;
    // The plot's own panning must not move the field under a point that is
    // being added, deleted or dragged; Shift drags a zoom rectangle.
    const bool editing = AddMode || DeleteMode || dragKeys;
    Plot->setInteraction(QCP::iRangeDrag, !editing);
    Plot->setSelectionRectMode(!editing && (event->modifiers() & Qt::ShiftModifier) ? QCP::srmZoom : QCP::srmNone);

    bool changed = false;
    if (AddMode)
        changed = AddPoint(XValue(pos.x()), YValue(pos.y()));
    else if (DeleteMode)
        changed = DeletePoint(XValue(pos.x()));
    // The drag window is ±Tolerance pixels around the cursor. Example: x 100 gives pixels 95 and
    // 105, and min/max orders the two values even on a reversed axis.
    if (dragKeys && ActiveList != -1) {
        const double a = XValue(pos.x() - Tolerance);
        const double b = XValue(pos.x() + Tolerance);
        StartDrag(std::min(a, b), std::max(a, b));
        changed = true;
    }
    if (changed)
        emit PointsChanged();
}

void TPointMover::PlotMouseMove(QMouseEvent* event)
{
    const QPointF pos = event->position();
    emit CursorText(PositionText(XValue(pos.x()), YValue(pos.y())));
    if (!Dragging)
        return;
    // Only the vertical position is passed, so a drag changes Y and keeps X.
    if (DragTo(YValue(pos.y()))) {
        const TAprocPoint& p = (*ActivePoints())[std::size_t(PointIndex)];
        emit DragText(PositionText(p.X, p.Y));
    }
    // The signal is sent on every move during a drag, even when DragTo reports no change.
    emit PointsChanged();
}

void TPointMover::PlotMouseUp(QMouseEvent*)
{
    // The drag ends on any button release, whatever button was pressed.
    Release();
    emit DragText(QString());
    emit PointsChanged();
}
