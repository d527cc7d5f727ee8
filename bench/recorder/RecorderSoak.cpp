// The recorder's soak: caloriva-rec (the build's, copied into a program
// folder of its own) records pyrosim for a set time at the instrument's
// normal rate and at the most the line carries, and this prints per run the
// CPU the recorder used (per cent of one core), its resident memory when the
// recording began, in the middle and at the end, the records it wrote and
// the records lost: pyrosim's count of the frames it sent against the
// records in the files.
//
//   recorder_soak [--seconds N]      (N per run, default 60; also CALORIVA_SOAK_SECONDS)
//
// Not a test: run it on demand, in an optimised build (scripts/bench.sh).
// Targets: at most 0.5 % of a core at the normal rate and 2 % at the line's
// maximum, memory flat, no record lost.
#include "archive/ArhFile.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// 19200 baud, 10 bits a byte on the line, 7 bytes a frame.
constexpr int kLineMaximum = 19200 / 10 / 7;
constexpr int kNormalRate = 25;

struct Usage {
    double cpuSeconds = 0;
    qint64 rssKiB = 0;
};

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

void Wait(QProcess& process, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        process.waitForReadyRead(50);
    }
}

bool WaitForOutput(QProcess& process, QByteArray& output, const QByteArray& part, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!output.contains(part)) {
        if (deadline.hasExpired())
            return false;
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    return true;
}

// A program folder with caloriva-rec, its libraries and the description files.
bool PrepareProgramFolder(const QString& dir)
{
    const QString bin = QStringLiteral(CALORIVA_BIN_DIR);
    bool ok = QFile::copy(bin + "/caloriva-rec", dir + "/caloriva-rec");
    QDir().mkpath(dir + "/dlls");
    QDir().mkpath(dir + "/ini");
    for (const QFileInfo& f : QDir(bin + "/dlls").entryInfoList(QDir::Files))
        ok = QFile::copy(f.filePath(), dir + "/dlls/" + f.fileName()) && ok;
    ok = QFile::copy(bin + "/ini/Piro21.pir", dir + "/ini/Piro21.pir") && ok;
    QFile settings(dir + "/ini/ProgSet.ini");
    ok = settings.open(QIODevice::WriteOnly) && ok;
    settings.write("[Recorder]\r\nStatusSeconds=0\r\n");
    return ok;
}

// Piro21 that streams only once the recorder starts it, so that every frame
// it sends belongs to the recording.
QString QuietProfile(const QString& dir)
{
    QFile source(QStringLiteral(CALORIVA_SOURCE_DIR) + "/sim/profiles/Piro21.ini");
    source.open(QIODevice::ReadOnly);
    QByteArray text = source.readAll();
    text.replace("Streaming=1", "Streaming=0");
    const QString path = dir + "/Piro21-quiet.ini";
    QFile target(path);
    target.open(QIODevice::WriteOnly);
    target.write(text);
    return path;
}

qint64 RecordsIn(const QString& root)
{
    qint64 records = 0;
    QDirIterator it(root, {QStringLiteral("*.prv")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        TArh arh;
        TArhFile file;
        try {
            file.ReadFile(it.next(), arh);
        } catch (const Exception& e) {
            std::fprintf(stderr, "unreadable recording: %s\n", qPrintable(e.Message()));
        }
        records += qint64(arh.Points.size());
    }
    return records;
}

bool Run(const char* name, int rate, int seconds)
{
    QTemporaryDir dir;
    if (!PrepareProgramFolder(dir.path())) {
        std::fprintf(stderr, "%s: cannot prepare the program folder\n", name);
        return false;
    }
    QProcess sim;
    sim.start(QStringLiteral(CALORIVA_BIN_DIR) + "/pyrosim",
              {"--pty", "--profile", QuietProfile(dir.path()), "--rate", QString::number(rate)});
    QByteArray simOutput;
    if (!WaitForOutput(sim, simOutput, "\n", 5000))
        return false;
    const QString device = QString::fromLatin1(simOutput).trimmed();

    QProcess rec;
    rec.start(dir.path() + "/caloriva-rec", {"--port", "Com1=" + device, "--quiet"});
    QByteArray recOutput;
    if (!WaitForOutput(rec, recOutput, QStringLiteral("запись в файл").toUtf8(), 10000)) {
        std::fprintf(stderr, "%s: the recorder did not start recording:\n%s\n", name, recOutput.constData());
        return false;
    }
    const qint64 pid = rec.processId();
    const Usage first = ReadUsage(pid);
    Wait(rec, seconds * 500);
    const Usage middle = ReadUsage(pid);
    Wait(rec, seconds * 500);
    const Usage last = ReadUsage(pid);
    const double elapsed = double(seconds);

    ::kill(pid_t(pid), SIGTERM);
    rec.waitForFinished(10000);
    ::kill(pid_t(sim.processId()), SIGTERM);
    sim.waitForFinished(5000);
    const QRegularExpressionMatch sent =
        QRegularExpression(QStringLiteral("pyrosim: (\\d+) frames sent")).match(QString::fromLatin1(sim.readAllStandardError()));
    const qint64 frames = sent.hasMatch() ? sent.captured(1).toLongLong() : -1;
    const qint64 records = RecordsIn(dir.path() + "/Arhiv");

    std::printf("%-22s %5d/s  CPU %6.3f %%  RSS %6lld %6lld %6lld KiB  frames sent %8lld  records %8lld  lost %lld  exit %d\n",
                name, rate, 100.0 * (last.cpuSeconds - first.cpuSeconds) / elapsed, (long long)first.rssKiB,
                (long long)middle.rssKiB, (long long)last.rssKiB, (long long)frames, (long long)records,
                (long long)(frames - records), rec.exitCode());
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = qEnvironmentVariableIntValue("CALORIVA_SOAK_SECONDS");
    if (seconds <= 0)
        seconds = 60;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = std::max(2, args[++i].toInt());
    std::printf("caloriva-rec soak, %d s a run (CPU in per cent of one core; RSS when recording began, "
                "halfway, at the end)\n",
                seconds);
    const bool ok = Run("instrument's rate", kNormalRate, seconds) && Run("line maximum", kLineMaximum, seconds);
    return ok ? 0 : 1;
}
