#pragma once
// Unix signals into the Qt event loop. The handler does nothing but write
// the signal's number into a socket pair, which is safe inside a handler;
// the event loop reads it and emits Received, where the program may do
// anything.
#include <QObject>
#include <QSocketNotifier>
#include <initializer_list>
#include <memory>
#include <vector>

class TSignalPipe : public QObject {
    Q_OBJECT
public:
    // Catches the given signals until destroyed; one pipe per process.
    explicit TSignalPipe(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~TSignalPipe() override;
    // False when the pipe or a handler could not be set up.
    bool Ok() const { return ok_; }

signals:
    void Received(int signalNumber);

private:
    void ReadPending();

    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<int> caught_;
    bool ok_ = false;
};

// "SIGTERM" for SIGTERM.
QString SignalName(int signalNumber);
