#pragma once
// What the recorder's benchmarks share: caloriva-rec (the build's) in a
// program folder of its own, pyrosim (the build's) streaming only once the
// recorder starts it, and the recorder's CPU time and memory read from /proc.
#include <QByteArray>
#include <QProcess>
#include <QString>

// 19200 baud, 10 bits a byte on the line, 7 bytes a frame.
constexpr int kLineMaximum = 19200 / 10 / 7;

struct Usage {
    double cpuSeconds = 0;
    qint64 rssKiB = 0;
};
Usage ReadUsage(qint64 pid);
// The time the process's threads have run, to the nanosecond (the
// scheduler's own account; the user and system times of ReadUsage count
// in clock ticks, too coarse for a program that takes a per cent of a core).
double RunSeconds(qint64 pid);

// Runs the event loop for `ms`, reading what `process` prints meanwhile.
void Wait(QProcess& process, int ms);
// Reads what `process` prints into `output` until it holds `part`; false
// when it did not come within `ms`.
bool WaitForOutput(QProcess& process, QByteArray& output, const QByteArray& part, int ms);

// caloriva-rec, its libraries and the description file of Piro21 in `dir`,
// with ini/ProgSet.ini holding `settings` (CR LF lines).
bool PrepareProgramFolder(const QString& dir, const QByteArray& settings);

// pyrosim as Piro21 at `rate` measurements a second, streaming only once the
// recorder starts it, so that every frame it sends belongs to the recording;
// `device` gets its pseudo-terminal. False when it did not start.
bool StartPyrosim(QProcess& sim, const QString& dir, int rate, QString& device);
// Stops pyrosim and returns the frames it says it sent; -1 when it did not say.
qint64 StopPyrosim(QProcess& sim);

// The records of the recordings under `root`.
qint64 RecordsIn(const QString& root);
