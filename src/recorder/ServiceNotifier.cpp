#include "recorder/ServiceNotifier.h"

#include <QByteArray>
#include <algorithm>
#include <systemd/sd-daemon.h>

TServiceNotifier::TServiceNotifier(QObject* parent) : QObject(parent)
{
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        // A ping at half the interval, from the event loop: a loop that
        // hangs stops the pings and systemd restarts the service.
        watchdog_.setInterval(int(std::max<std::uint64_t>(1, usec / 2000)));
        watchdog_.callOnTimeout([] { sd_notify(0, "WATCHDOG=1"); });
        watchdog_.start();
    }
}

void TServiceNotifier::Ready() { sd_notify(0, "READY=1"); }

void TServiceNotifier::Status(const QString& text)
{
    const QByteArray line = "STATUS=" + text.toUtf8();
    sd_notify(0, line.constData());
}

void TServiceNotifier::Stopping()
{
    watchdog_.stop();
    sd_notify(0, "STOPPING=1");
}
