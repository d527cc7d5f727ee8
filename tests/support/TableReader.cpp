/*
 * Runs tests/support/read_table.py on a table file and parses its output one line at a time. A
 * JSON object opens a new sheet with its name, frozen-pane cell and row count. Each JSON array
 * that follows is one row of the most recent sheet. Any other line is reported as a non-fatal
 * failure and skipped.
 */
#include "TableReader.h"

#include "Python.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

std::vector<TableSheet> ReadTable(const QString& path, const TableReadOptions& options)
{
    QStringList arguments{path};
    // --last is passed only for a positive count, and --panes only when asked for, so the defaults
    // read every row without panes.
    if (options.Last > 0)
        arguments << QStringLiteral("--last") << QString::number(options.Last);
    if (options.Panes)
        arguments << QStringLiteral("--panes");
    // The 110 s time-out allows for large workbooks.
    const QByteArray out = RunPythonScript(QStringLiteral("tests/support/read_table.py"), arguments, 110000);
    std::vector<TableSheet> sheets;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject()) {
            TableSheet sheet;
            sheet.Name = doc.object().value(QStringLiteral("sheet")).toString();
            sheet.Frozen = doc.object().value(QStringLiteral("frozen")).toString();
            sheet.RowCount = doc.object().value(QStringLiteral("rows")).toInt();
            sheets.push_back(sheet);
            continue;
        }
        // A row before any sheet header has no sheet to join.
        if (!doc.isArray() || sheets.empty()) {
            ADD_FAILURE() << "unexpected reader line: " << line.toStdString();
            continue;
        }
        std::vector<TableCell> row;
        for (const QJsonValue& v : doc.array()) {
            const QJsonArray a = v.toArray();
            TableCell c;
            // Each cell is an array [kind, text, format]. "s", "n" and "d" set the type; any other
            // kind stays Empty but keeps its text.
            const QString kind = a.at(0).toString();
            c.Text = a.at(1).toString();
            if (kind == QLatin1String("s")) {
                c.Type = TableCell::Kind::Text;
            } else if (kind == QLatin1String("n")) {
                c.Type = TableCell::Kind::Number;
                // The number is parsed from Python's text; text that does not parse gives 0.
                c.Number = c.Text.toDouble();
            } else if (kind == QLatin1String("d")) {
                c.Type = TableCell::Kind::DateTime;
                c.Format = a.at(2).toString();
            }
            row.push_back(c);
        }
        sheets.back().Rows.push_back(row);
    }
    return sheets;
}

QStringList RowTexts(const std::vector<TableCell>& row)
{
    QStringList texts;
    for (const TableCell& c : row)
        texts << c.Text;
    return texts;
}
