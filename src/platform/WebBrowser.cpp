#include "platform/WebBrowser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {

// xdg-open ends with an error at once when it finds nothing to open with;
// with a browser it may run as long as the browser does, and an error of
// the browser's at its end says nothing about opening the page.
constexpr qint64 kVerdictMs = 5000;

} // namespace

void OpenInWebBrowser(const QUrl& url, QObject* context, std::function<void()> failed)
{
    QPointer<QObject> guard(context);
    const auto fail = [guard, failed] {
        if (guard)
            failed();
    };
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) {
        // Later, as every other answer comes: the caller finishes first.
        QTimer::singleShot(0, context, fail);
        return;
    }
    // Owned by the application, so that closing the window that asked does
    // not end a browser that xdg-open keeps in the foreground. No pipes: a
    // browser left behind must not write into a closed one.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(process, &QProcess::finished, process,
                     [process, clock, fail](int exitCode, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || exitCode != 0) && clock->elapsed() < kVerdictMs)
                             fail();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        fail();
        process->deleteLater();
    });
    process->start(launcher, {url.toString(QUrl::FullyEncoded)});
}
