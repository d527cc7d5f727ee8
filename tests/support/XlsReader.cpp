/*
 * Runs read_xls.py on a file and builds a map of its cells from tab-separated lines: row, column,
 * type and text. A line without exactly four fields is reported and skipped.
 */
#include "XlsReader.h"

#include "Python.h"

#include <gtest/gtest.h>

std::map<std::pair<int, int>, XlsCell> ReadXlsCells(const QString& path)
{
    std::map<std::pair<int, int>, XlsCell> cells;
    const QString out = QString::fromUtf8(RunPythonScript(QStringLiteral("tests/support/read_xls.py"), {path}));
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 4) {
            ADD_FAILURE() << "unexpected reader line: " << line.toStdString();
            continue;
        }
        XlsCell cell;
        cell.Number = f[2] == QLatin1String("number");
        cell.Text = f[3];
        cell.Value = cell.Number ? f[3].toDouble() : 0;
        // The reader counts rows and columns from 0, so "0\t2\t..." is stored under (1, 3). A
        // repeated position keeps the later line.
        cells[{f[0].toInt() + 1, f[1].toInt() + 1}] = cell;
    }
    return cells;
}
