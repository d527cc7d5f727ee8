#pragma once
// A table file as Debian's readers see it: a .csv through Python's csv
// module, an .xlsx through python3-openpyxl (tests/support/read_table.py).
// A file the reader cannot read fails the test and reads as no sheet.
#include "QtPrinters.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TableCell {
    enum class Kind { Empty, Text, Number, DateTime };
    Kind Type = Kind::Empty;
    // The text, a number as Python writes it, or a date-time as ISO 8601
    // with milliseconds ("2026-12-13T14:05:33.120").
    QString Text;
    double Number = 0;
    // The number format of a date-time cell.
    QString Format;
};

struct TableSheet {
    QString Name;
    // The top-left cell of the scrolling pane ("A2" below a frozen first
    // row); empty without frozen panes, or when not asked for.
    QString Frozen;
    // The sheet's row count, as the file states it.
    int RowCount = 0;
    // All rows, or the last ones asked for.
    std::vector<std::vector<TableCell>> Rows;
};

struct TableReadOptions {
    // Only the last rows of each sheet; 0 for all.
    int Last = 0;
    bool Panes = false;
};

std::vector<TableSheet> ReadTable(const QString& path, const TableReadOptions& options = {});

// The cells of a row as texts, empty cells as "".
QStringList RowTexts(const std::vector<TableCell>& row);
