#pragma once
// A spreadsheet file as Debian's python3-xlrd reads it: the non-empty cells
// of its first sheet, keyed by (row, column), 1-based as the program writes
// them. A file that xlrd cannot read fails the test.
#include <QString>
#include <map>
#include <utility>

struct XlsCell {
    bool Number = false;
    QString Text;     // the text, or the number as Python writes it
    double Value = 0;
};

std::map<std::pair<int, int>, XlsCell> ReadXlsCells(const QString& path);
