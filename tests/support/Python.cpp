/*
 * Runs `script` under SourceDir() with /usr/bin/python3 and returns its standard output. If the
 * script runs past timeoutMs, crashes or exits non-zero, the process is killed and reaped, its
 * standard error goes into a non-fatal test failure, and the result is empty.
 */
#include "Python.h"

#include "TempExeDir.h"

#include <QProcess>
#include <gtest/gtest.h>

QByteArray RunPythonScript(const QString& script, const QStringList& arguments, int timeoutMs)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{SourceDir() + "/" + script} + arguments);
    if (!python.waitForFinished(timeoutMs) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        python.kill();
        python.waitForFinished();
        ADD_FAILURE() << script.toStdString() << " failed on " << arguments.join(' ').toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return QByteArray();
    }
    return python.readAllStandardOutput();
}
