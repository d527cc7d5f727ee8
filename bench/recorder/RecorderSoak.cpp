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
#include "RecorderRun.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

namespace {

constexpr int kNormalRate = 25;

bool Run(const char* name, int rate, int seconds)
{
    QTemporaryDir dir;
    if (!PrepareProgramFolder(dir.path(), "[Recorder]\r\nStatusSeconds=0\r\n")) {
        std::fprintf(stderr, "%s: cannot prepare the program folder\n", name);
        return false;
    }
    QProcess sim;
    QString device;
    if (!StartPyrosim(sim, dir.path(), rate, device))
        return false;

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
    const qint64 frames = StopPyrosim(sim);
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
