/*
 * Helpers the shown recorder benchmarks call in turn. PrepareProgramFolder fills a temporary
 * folder and StartPyrosim starts the simulator on a pseudo-terminal. The caller then starts the
 * recorder, follows it with WaitForOutput and Wait, and samples it with RunSeconds or ReadUsage.
 * Last, StopPyrosim stops the simulator and RecordsIn counts the written records. CPU time and
 * memory come from Linux's /proc and sysconf.
 */
#include "RecorderRun.h"

#include "archive/ArhFile.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <unistd.h>

Usage ReadUsage(qint64 pid)
{
    Usage usage;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // Fields after the command name, which is in parentheses.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            usage.cpuSeconds = double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                usage.rssKiB = line.mid(6).trimmed().split(' ').first().toLongLong();
    return usage;
}

double RunSeconds(qint64 pid)
{
    double seconds = 0;
    // Adds the first schedstat field, nanoseconds on the CPU, of each thread still listed; threads
    // that already ended are not counted.
    for (const QFileInfo& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(task.filePath() + "/schedstat");
        if (schedstat.open(QIODevice::ReadOnly))
            seconds += double(schedstat.readAll().split(' ').value(0).toLongLong()) * 1e-9;
    }
    return seconds;
}

void Wait(QProcess& process, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // Each pass is bounded to about 100 ms, so the deadline can be overrun by up to one pass.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        process.waitForReadyRead(50);
    }
}

bool WaitForOutput(QProcess& process, QByteArray& output, const QByteArray& part, int ms)
{
    QDeadlineTimer deadline(ms);
    // The whole accumulated output is searched, so a part split across two reads is still found;
    // output that already holds it returns true at once.
    while (!output.contains(part)) {
        if (deadline.hasExpired())
            return false;
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    return true;
}

bool PrepareProgramFolder(const QString& dir, const QByteArray& settings)
{
    const QString bin = QStringLiteral(CALORIVA_BIN_DIR);
    bool ok = QFile::copy(bin + "/caloriva-rec", dir + "/caloriva-rec");
    QDir().mkpath(dir + "/dlls");
    QDir().mkpath(dir + "/ini");
    for (const QFileInfo& f : QDir(bin + "/dlls").entryInfoList(QDir::Files))
        ok = QFile::copy(f.filePath(), dir + "/dlls/" + f.fileName()) && ok;
    ok = QFile::copy(bin + "/ini/Piro21.pir", dir + "/ini/Piro21.pir") && ok;
    QFile file(dir + "/ini/ProgSet.ini");
    ok = file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size() && ok;
    return ok;
}

bool StartPyrosim(QProcess& sim, const QString& dir, int rate, QString& device)
{
    QFile source(QStringLiteral(CALORIVA_SOURCE_DIR) + "/sim/profiles/Piro21.ini");
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = source.readAll();
    // Only the copy in the temporary folder is changed; the source profile stays as it is.
    text.replace("Streaming=1", "Streaming=0");
    const QString profile = dir + "/Piro21-quiet.ini";
    QFile target(profile);
    if (!target.open(QIODevice::WriteOnly) || target.write(text) != text.size())
        return false;
    target.close();
    sim.start(QStringLiteral(CALORIVA_BIN_DIR) + "/pyrosim",
              {"--pty", "--profile", profile, "--rate", QString::number(rate)});
    QByteArray output;
    // The first line pyrosim prints is taken as its pseudo-terminal path.
    if (!WaitForOutput(sim, output, "\n", 5000))
        return false;
    device = QString::fromLatin1(output).trimmed();
    return true;
}

qint64 StopPyrosim(QProcess& sim)
{
    ::kill(pid_t(sim.processId()), SIGTERM);
    sim.waitForFinished(5000);
    // The count comes from the line the simulator writes to stderr as it exits.
    const QRegularExpressionMatch sent = QRegularExpression(QStringLiteral("pyrosim: (\\d+) frames sent"))
                                             .match(QString::fromLatin1(sim.readAllStandardError()));
    return sent.hasMatch() ? sent.captured(1).toLongLong() : -1;
}

qint64 RecordsIn(const QString& root)
{
    qint64 records = 0;
    QDirIterator it(root, {QStringLiteral("*.prv")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        TArh arh;
        TArhFile file;
        try {
            // An unreadable file is reported, and whatever arh holds after the throw is still
            // counted.
            file.ReadFile(it.next(), arh);
        } catch (const Exception& e) {
            std::fprintf(stderr, "unreadable recording: %s\n", qPrintable(e.Message()));
        }
        records += qint64(arh.Points.size());
    }
    return records;
}
