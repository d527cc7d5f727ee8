#pragma once
// Shared pieces of the fuzz targets: the headless application that the
// program's code expects, a scratch folder for the files a target writes,
// and the check that turns a broken invariant into a crash libFuzzer reports
// and keeps the input of.
#include <QByteArray>
#include <QString>

// Creates the one headless application of the process; safe to call for
// every input.
void FuzzApplication();

// A folder of this process, removed at exit.
QString ScratchDir();

// Writes `bytes` to `fileName`, replacing it.
void WriteScratchFile(const QString& fileName, const QByteArray& bytes);
QByteArray ReadScratchFile(const QString& fileName);

// Bytes as spaced hex pairs, for the detail of a failed check.
QString Hex(const QByteArray& bytes);

[[noreturn]] void FuzzFail(const char* invariant, const QString& detail, const char* file, int line);

#define FUZZ_CHECK(condition, detail)                                 \
    do {                                                              \
        if (!(condition))                                             \
            FuzzFail(#condition, (detail), __FILE__, __LINE__);       \
    } while (false)
