#pragma once
// The command line of caloriva-rec:
//   caloriva-rec [--port ComN=DEVICE]... [--archive DIR] [--for DURATION] [--quiet] [--help]
// A first argument that is a word (no leading "-") names a subcommand:
// "export" converts recordings into tables (export/ExportCommand.h).
#include <QString>
#include <QStringList>

// What ended the recorder, as its exit code.
namespace recexit {
constexpr int kDone = 0;          // stopped by SIGTERM or SIGINT, or the --for time ran out
constexpr int kFailure = 1;       // the program could not run (signals, the event loop)
constexpr int kUsage = 2;         // a wrong command line or [Recorder] setting
constexpr int kArchive = 3;       // the archive folder cannot be created or written
constexpr int kNoInstrument = 4;  // the --for time ran out without an instrument ever found
}  // namespace recexit

struct TRecorderOptions {
    bool Help = false;
    bool Quiet = false;
    QString Archive;      // --archive; empty: the settings' folder
    qint64 ForMs = 0;     // --for; 0: until a signal stops it
};

// Parses the parameters that ParseCommandLine (core/CommandLine.h) leaves
// after the port options. Returns one text per error.
QStringList ParseRecorderOptions(const QStringList& params, TRecorderOptions& options);

// "90", "90s", "15m", "2h", "1d" and sums of them ("1h30m"); false for
// anything else, for zero and for more than a year.
bool ParseDuration(const QString& text, qint64& ms);

// The text of --help.
QString RecorderHelpText();
