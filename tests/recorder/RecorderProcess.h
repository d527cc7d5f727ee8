#pragma once
// caloriva-rec as a user runs it: the built program, copied with its
// libraries into a test's program folder, so that it reads that folder's
// ini/ProgSet.ini and records into its Arhiv/. Its output is collected line
// by line while the event loop runs.
#include "support/TempExeDir.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

class RecorderProcess {
public:
    // Copies the program into `exe`.
    explicit RecorderProcess(const TempExeDir& exe);
    ~RecorderProcess();
    RecorderProcess(const RecorderProcess&) = delete;
    RecorderProcess& operator=(const RecorderProcess&) = delete;

    void Start(const QStringList& arguments, const QMap<QString, QString>& environment = {});
    // Runs the event loop until a printed line contains `part` (the
    // `count`-th such line); false when none came in time.
    bool WaitForLine(const QString& part, int count = 1, int timeoutMs = 10000);
    // The lines printed so far, without their time stamps.
    QStringList Lines() const { return lines_; }
    int CountLines(const QString& part) const;
    // Every line and what went to standard error, for a failure's message.
    std::string Output() const;

    void Signal(int signalNumber);
    // The running program's process id, for what /proc tells of it.
    qint64 ProcessId() const { return process_.processId(); }
    // Runs the event loop until the program has ended; false when it did
    // not end in time.
    bool WaitForExit(int timeoutMs = 15000);
    // The exit code, or -1 when it did not end normally.
    int ExitCode() const;

private:
    void ReadOutput();

    const TempExeDir& exe_;
    QProcess process_;
    QStringList lines_;
    QByteArray partial_;
    QByteArray errors_;
};
