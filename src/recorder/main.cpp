// caloriva-rec: the unattended recorder (see Recorder.h and --help).
#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/PortMap.h"
#include "core/ProgSettings.h"
#include "export/ExportCommand.h"
#include "recorder/Recorder.h"
#include "recorder/RecorderLog.h"
#include "recorder/RecorderOptions.h"
#include "recorder/ServiceNotifier.h"
#include "recorder/SignalPipe.h"
#include "recorder/TestClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

void PrintError(const QString& text)
{
    // Prefixed with the program name and sent to standard error, apart from the recorder log on
    // standard output.
    const QByteArray line = "caloriva-rec: " + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

// The recording root exists and takes files.
bool ArchiveUsable(const QString& root, QString& why)
{
    if (!QDir().mkpath(root)) {
        why = QStringLiteral("нельзя создать папку записей %1").arg(root);
        return false;
    }
    // A probe file actually created in the folder shows that writing works, which mkpath alone
    // does not; QTemporaryFile removes it again when probe goes out of scope.
    QTemporaryFile probe(root + QStringLiteral("/.caloriva-rec-XXXXXX"));
    if (!probe.open()) {
        why = QStringLiteral("в папку записей %1 нельзя писать: %2").arg(root, probe.errorString());
        return false;
    }
    return true;
}

int RunExport(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The last argument tells the export whether standard output is a terminal.
    const int result = ExportCommand(arguments, out, err, isatty(STDOUT_FILENO) == 1);
    out.flush();
    err.flush();
    return result;
}

int RunRecorder(const QStringList& arguments)
{
    QStringList problems = ParseCommandLine(arguments);
    TRecorderOptions options;
    problems << ParseRecorderOptions(ProgramParams, options);
    // --help wins over every other problem: the help is printed and the run ends with 0 before the
    // settings are read or any error is shown.
    if (options.Help) {
        std::fputs(RecorderHelpText().toUtf8().constData(), stdout);
        return recexit::kDone;
    }
    ExeDir = ApplicationExeDir();
    // Settings problems join the command-line ones, so all are printed together and the run ends
    // with kUsage.
    TRecorderSettings settings = ReadRecorderSettings(ExeDir, &problems);
    if (!problems.isEmpty()) {
        for (const QString& problem : problems)
            PrintError(problem);
        PrintError(QStringLiteral("справка: caloriva-rec --help"));
        return recexit::kUsage;
    }

    TRecorderConfig config{settings, options.ForMs, options.Quiet};
    // Ports given on the command line are the only ones looked on.
    const std::array<TPortMapping, 4> mappings = PortMappings();
    QList<int> given;
    for (int n = 1; n <= 4; ++n)
        if (mappings[std::size_t(n - 1)].Source == TPortSource::CommandLine)
            given << n;
    if (!given.isEmpty())
        config.Ports = given;
    if (!options.Archive.isEmpty())
        config.ArchiveFolder = options.Archive;
    else if (config.ArchiveFolder.isEmpty())
        config.ArchiveFolder = DefaultArhivFolder(ExeDir);
    // A relative folder resolves against the program's folder, not the working directory: "Arhiv"
    // becomes ExeDir/Arhiv; cleanPath folds "." and "..".
    config.ArchiveFolder = QDir::cleanPath(QDir(ExeDir).absoluteFilePath(config.ArchiveFolder));

    QString why;
    // Checked before any logging or device work, so an unusable archive ends the run at once with
    // kArchive.
    if (!ArchiveUsable(config.ArchiveFolder, why)) {
        PrintError(why);
        return recexit::kArchive;
    }

    TRecorderLog log;
    const TLoggedMessages messages(log);
    TSignalPipe signalPipe({SIGTERM, SIGINT, SIGHUP});
    if (!signalPipe.Ok()) {
        PrintError(QStringLiteral("нельзя перехватить сигналы"));
        return recexit::kFailure;
    }
    TServiceNotifier service;
    TRecorder recorder(config, log, service);
    // With recorder as context, the connection goes away with the recorder; SIGHUP starts a new
    // file, and any other caught signal stops it.
    QObject::connect(&signalPipe, &TSignalPipe::Received, &recorder, [&recorder](int signalNumber) {
        if (signalNumber == SIGHUP)
            recorder.NewFile();
        else
            recorder.Stop(QStringLiteral("сигнал %1").arg(SignalName(signalNumber)));
    });
    // The code that Finished carries becomes exec's return value and so the process exit code.
    QObject::connect(&recorder, &TRecorder::Finished, qApp, [](int code) { QCoreApplication::exit(code); });
    recorder.Start();
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("caloriva-rec"));
    // A write to a reader that went away must not end the recording.
    std::signal(SIGPIPE, SIG_IGN);
    // Installed before InitAppState and everything after it, so later readings of the program's
    // clock start from the test time.
    if (!InstallTestClock()) {
        PrintError(QStringLiteral("CALORIVA_TEST_CLOCK: ожидается дата и время, например 2025-12-09T23:59:58"));
        return recexit::kUsage;
    }
    InitAppState();
    const QStringList arguments = QCoreApplication::arguments();
    // A first argument that is a word names a subcommand.
    if (arguments.size() > 1 && arguments[1] == QLatin1String("export")) {
        // mid(2) drops the program path and the word "export".
        const int result = RunExport(arguments.mid(2));
        DoneAppState();
        return result;
    }
    if (arguments.size() > 1 && !arguments[1].startsWith(QLatin1Char('-'))) {
        PrintError(QStringLiteral("неизвестная команда \"%1\"; справка: caloriva-rec --help").arg(arguments[1]));
        DoneAppState();
        return recexit::kUsage;
    }
    // Every path out of main after InitAppState calls DoneAppState exactly once.
    const int result = RunRecorder(arguments);
    DoneAppState();
    return result;
}
