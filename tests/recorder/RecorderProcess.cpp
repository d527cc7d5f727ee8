/*
 * Runs the recorder binary copied into a test's program folder under QProcess and collects its
 * standard output as lines with their time stamps removed. Output and errors arrive only through
 * the readyRead handlers connected in the constructor, and those fire only while the event loop
 * runs, so every wait goes through PumpUntil. Start must follow construction, and Output joins the
 * lines with standard error for assertion messages.
 */
#include "RecorderProcess.h"

#include "support/EventLoop.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

RecorderProcess::RecorderProcess(const TempExeDir& exe) : exe_(exe)
{
    const QString program = exe_.File(QStringLiteral("caloriva-rec"));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(program);
    EXPECT_TRUE(QFile::copy(BuildBinDir() + "/caloriva-rec", program));
    exe_.CopyBuiltDlls();
    // These handlers are connected once and run only inside the event loop, which WaitForLine and
    // WaitForExit pump.
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { ReadOutput(); });
    QObject::connect(&process_, &QProcess::readyReadStandardError,
                     [this] { errors_ += process_.readAllStandardError(); });
}

RecorderProcess::~RecorderProcess()
{
    // The process is killed and waited for because destroying a QProcess that is still running
    // leaves the program behind and makes Qt warn.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void RecorderProcess::Start(const QStringList& arguments, const QMap<QString, QString>& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Not under systemd, whatever runs the tests.
    env.remove(QStringLiteral("NOTIFY_SOCKET"));
    env.remove(QStringLiteral("JOURNAL_STREAM"));
    env.remove(QStringLiteral("WATCHDOG_USEC"));
    // The caller's variables go in after the systemd ones are removed, so a test can put
    // NOTIFY_SOCKET or WATCHDOG_USEC back on purpose.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process_.setProcessEnvironment(env);

    process_.start(exe_.File(QStringLiteral("caloriva-rec")), arguments);
    // A failed ASSERT here returns only from Start; the test records the fatal failure and goes on
    // unless it checks for it.
    ASSERT_TRUE(process_.waitForStarted(5000)) << process_.errorString().toStdString();
}

void RecorderProcess::ReadOutput()
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    partial_ += process_.readAllStandardOutput();
    qsizetype end = 0;
    // Bytes after the last newline stay in partial_ until the rest arrives: the chunk "a\nb"
    // yields the line "a" and keeps "b". Each line is decoded only once it is whole, so a UTF-8
    // character split between two reads is never broken.
    while ((end = partial_.indexOf('\n')) >= 0) {
        QString line = QString::fromUtf8(partial_.left(end));
        partial_.remove(0, end + 1);
        // Lines without a leading stamp are kept unchanged.
        lines_ << line.remove(stamp);
    }
}

int RecorderProcess::CountLines(const QString& part) const
{
    // Each matching line counts once, even when it contains `part` twice.
    int n = 0;
    for (const QString& line : lines_)
        if (line.contains(part))
            ++n;
    return n;
}

bool RecorderProcess::WaitForLine(const QString& part, int count, int timeoutMs)
{
    // Lines printed before the call are counted too, so waiting for a second occurrence takes
    // count 2.
    return PumpUntil([&] { return CountLines(part) >= count; }, timeoutMs);
}

std::string RecorderProcess::Output() const
{
    return (lines_.join(QLatin1Char('\n')) + QStringLiteral("\n-- stderr:\n") + QString::fromUtf8(errors_))
        .toStdString();
}

void RecorderProcess::Signal(int signalNumber)
{
    // processId is 0 when no process runs; the signal is sent with kill because QProcess itself
    // offers only SIGTERM and SIGKILL.
    ASSERT_NE(process_.processId(), 0);
    ::kill(pid_t(process_.processId()), signalNumber);
}

bool RecorderProcess::WaitForExit(int timeoutMs)
{
    const bool ended = PumpUntil([this] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    // Output written just before the exit may not have come through the handlers yet; reading it
    // here completes Lines and Output. A last line without a newline stays in partial_.
    ReadOutput();
    errors_ += process_.readAllStandardError();
    return ended;
}

int RecorderProcess::ExitCode() const
{
    // A program ended by a signal it did not handle reports CrashExit and gives -1 here.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}
