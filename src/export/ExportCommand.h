#pragma once
// The recorder's subcommand "export": converts recorded files into table
// files, many at once.
//
//     caloriva-rec export --to csv|xlsx [--out DIR] FILE...
//
// Each FILE is written under its own name with the extension .csv or .xlsx,
// beside it or into DIR (created when missing). A file that cannot be
// converted is named on the error stream with the reason and the others go
// on; an output name that two files of one command would share is written
// only from the first of them. On a terminal a progress line shows the file
// being converted; each file written is named on the output stream.
#include <QStringList>
#include <QTextStream>

// Exit codes.
inline constexpr int kExportDone = 0;        // every file converted
inline constexpr int kExportFailed = 1;      // some file not converted; each one named
inline constexpr int kExportUsageError = 2;  // a wrong command line; nothing converted

// `arguments` are those after the word "export". `outIsTerminal` asks for
// the progress line on `out`.
int ExportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err, bool outIsTerminal);

// What "export --help" prints.
QString ExportCommandHelp();
