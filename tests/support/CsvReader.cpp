/*
 * Reads a delimited text file by running python3 with a short script that parses it with the csv
 * module in strict mode and prints the rows as JSON, then turns that JSON into one QStringList per
 * row. Any failure of the script is reported as a test failure.
 */
#include "CsvReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// The file is opened as the csv module's documentation asks: newline="".
constexpr char kScript[] =
    "import csv, json, sys\n"
    "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
    "    rows = list(csv.reader(f, delimiter=sys.argv[2], strict=True))\n"
    "print(json.dumps(rows))\n";
}

std::vector<QStringList> ReadCsvRows(const QString& path, QChar delimiter)
{
    std::vector<QStringList> rows;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {"-c", kScript, path, QString(delimiter)});
    // A run past 60 s, a crash or a nonzero exit (strict mode raises on bad quoting) adds a
    // non-fatal failure with Python's error output and yields no rows.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "Python's csv module could not read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return rows;
    }
    // The output is a JSON array of arrays of strings; each inner array becomes one row.
    const QJsonArray all = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue& row : all) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows.push_back(fields);
    }
    return rows;
}
