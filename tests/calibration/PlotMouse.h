#pragma once
// Mouse events sent to a plot at plot values, as the graph editor's mouse
// handling receives them from a user.
#include <QApplication>
#include <QMouseEvent>
#include <qcustomplot.h>

// A press or release of the left button, or a move with no button changing,
// at plot values (x, y), `pixelShift` pixels to the right.
inline void Mouse(QCustomPlot* plot, QEvent::Type type, double x, double y,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier, double pixelShift = 0)
{
    const QPointF pos(plot->xAxis->coordToPixel(x) + pixelShift, plot->yAxis->coordToPixel(y));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, pos, plot->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(plot, &event);
}
