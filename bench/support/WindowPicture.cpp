/*
 * Runs the event loop for a set time so a window is laid out and painted, then grabs it into a
 * PNG.
 */
#include "WindowPicture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass handles events for at most 20 ms.
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool SavePicture(QWidget& window, const QString& file, int settleMs)
{
    Settle(settleMs);
    if (window.grab().save(file, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}
