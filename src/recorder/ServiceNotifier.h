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

private:
    QTimer watchdog_;
};
