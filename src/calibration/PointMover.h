#pragma once
// Takes over the mouse events of the graph editor's plot: adds, deletes and
// drags points of the active line (the plain editing is TAprocPointEdit's),
// in plot values converted from the pixel positions.
#include "calibration/AprocPoints.h"

#include <QObject>
#include <QString>

class QCustomPlot;
class QMouseEvent;

class TPointMover : public QObject, public TAprocPointEdit {
    Q_OBJECT
public:
    explicit TPointMover(QCustomPlot* plot);

    int Tolerance = 5;  // pick distance in pixels
    QCustomPlot* Plot;
    // What must be held to start a drag: Alt and the left button.
    Qt::KeyboardModifiers DragShift = Qt::AltModifier;
    Qt::MouseButton DragButton = Qt::LeftButton;

    void PlotMouseDown(QMouseEvent* event);
    void PlotMouseMove(QMouseEvent* event);
    void PlotMouseUp(QMouseEvent* event);

signals:
    // The points changed; the plot is to be redrawn.
    void PointsChanged();
    // Status bar read-outs: the cursor (panel 0) and the dragged point
    // (panel 1, empty when the drag ends).
    void CursorText(const QString& text);
    void DragText(const QString& text);

private:
    double XValue(double pixel) const;
    double YValue(double pixel) const;
};

// " X=1250.0  Y=3100.5", the read-out of a position in plot values.
QString PositionText(double x, double y);
