#pragma once
// The approximation table file: an INI file with sections Temp, Code, Code2
// (two-code instruments only) and Main. Keys are the section name followed
// by the row number ("Temp1", "Code212"), values are thousandths as decimal
// integers, and Main's RecordCount, written last, says how many rows count.
// Keys of rows beyond it may be left from a longer earlier table.
#include "calibration/AprocTableValues.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

struct TAprocFileRow {
    std::int32_t Temp = 0;
    std::int32_t Code = 0;
    std::int32_t Code2 = 0;
};

// A row as a file gives it: a value for each of its keys that holds a
// whole number.
struct TAprocLoadedRow {
    std::optional<std::int32_t> Temp;
    std::optional<std::int32_t> Code;
    std::optional<std::int32_t> Code2;
};

struct TAprocFileTable {
    std::vector<TAprocLoadedRow> Rows;  // RecordCount rows, at most 40
    // What was not loaded, a line each with the key and its text: a key
    // that is missing or holds no whole number, a missing section, a
    // missing or unusable RecordCount, or one beyond the rows the file holds.
    QStringList Unread;
};

// Reads a table file. RecordCount is 1 when missing and is limited to 0..40
// (the table has room for 40 rows); Code2 is read only when twoCodes. A
// value that is missing or not a whole number stays empty and is listed in
// Unread; nothing takes its place. Never throws; a missing file reads as one
// empty row.
TAprocFileTable LoadAprocTableFile(const QString& fileName, bool twoCodes);

// The rows of a grid to be saved, from the cell texts of temperature, code
// and second code, in row order. The rows end before the first empty
// temperature cell; every other cell of those rows must be a number that a
// table value holds, or Bad names the first that is not and Rows is empty.
struct TAprocSaveRows {
    std::vector<TAprocFileRow> Rows;
    TAprocBadCell Bad;
};
TAprocSaveRows AprocRowsToSave(const std::vector<QStringList>& cells, bool twoCodes);

// Writes the rows in order (Temp, Code, then Code2 of each row) and then
// RecordCount; other keys of an existing file stay. False when the file
// could not be written.
bool SaveAprocTableFile(const QString& fileName, const std::vector<TAprocFileRow>& rows, bool twoCodes);
