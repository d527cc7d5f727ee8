#include "recorder/SignalPipe.h"

#include <QString>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The write end for the handler; -1 while no pipe exists.
volatile std::sig_atomic_t g_writeFd = -1;

void Handler(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a signal to read; nothing is lost that matters.
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = saved;
}
}  // namespace

TSignalPipe::TSignalPipe(std::initializer_list<int> signalNumbers, QObject* parent) : QObject(parent)
{
    if (g_writeFd != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0)
        return;
    g_writeFd = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TSignalPipe::ReadPending);
    ok_ = true;
    for (const int signalNumber : signalNumbers) {
        struct sigaction action {};
        action.sa_handler = Handler;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls go on: the program's own waits must not
        // fail because a signal came.
        action.sa_flags = SA_RESTART;
        if (::sigaction(signalNumber, &action, nullptr) == 0)
            caught_.push_back(signalNumber);
        else
            ok_ = false;
    }
}

TSignalPipe::~TSignalPipe()
{
    for (const int signalNumber : caught_)
        std::signal(signalNumber, SIG_DFL);
    notifier_.reset();
    if (fds_[0] >= 0) {
        g_writeFd = -1;
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
}

void TSignalPipe::ReadPending()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(fds_[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit Received(bytes[i]);
}

QString SignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("сигнал %1").arg(signalNumber);
    }
}
