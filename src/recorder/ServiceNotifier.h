#pragma once
// What systemd hears from the recorder when it runs as a notify service
// (NOTIFY_SOCKET set): ready once it runs, a status text, alive at half the
// watchdog's interval while the event loop turns, and stopping. Without
// systemd every call does nothing.
#include <QObject>
#include <QString>
#include <QTimer>

class TServiceNotifier : public QObject {
    Q_OBJECT
public:
    explicit TServiceNotifier(QObject* parent = nullptr);

    void Ready();
    void Status(const QString& text);
    void Stopping();
    // The watchdog's interval systemd asked for; 0 when it asked none.
    qint64 WatchdogMs() const { return watchdogMs_; }

private:
    QTimer watchdog_;
    qint64 watchdogMs_ = 0;
};
