#pragma once
// Runs a Python script of the source tree with the distribution's
// interpreter, where the readers the tests rely on live (python3-xlrd,
// python3-openpyxl, python3-numpy). A script that fails, or that runs
// longer than the time given, fails the test and gives an empty output.
#include <QByteArray>
#include <QString>
#include <QStringList>

// `script` relative to the source tree ("tests/support/read_xls.py").
QByteArray RunPythonScript(const QString& script, const QStringList& arguments, int timeoutMs = 60000);
