#pragma once
// The approximation table as the editor holds it, and the rules of its
// cells: how a typed number becomes a table value, how values are shown, and
// the checks a table passes before it is written to the instrument.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

constexpr int kAprocMaxRows = 40;
// A cell that is empty or not a number reads as this many thousandths.
constexpr std::int32_t kAprocEmpty = 1000000000;
// Each value travels in three bytes: the signed 24-bit range without its
// lowest value.
constexpr std::int32_t kAprocCodeMin = -8388607;
constexpr std::int32_t kAprocCodeMax = 8388607;

// Rows 1..40 at indices 1..40; index 0 is unused.
using TAprocColumn = std::array<std::int32_t, kAprocMaxRows + 1>;

struct TAprocTable {
    TAprocColumn Temp{};
    TAprocColumn Code{};
    TAprocColumn Code2{};
};

// The first comma becomes a point; a second one stays and spoils the number.
QString ReplaceFirstComma(QString text);

// A number as a cell of the table holds it: the point or the first comma as
// the decimal separator, surrounding blanks allowed. False for an empty text
// and for anything that is not a number.
bool ReadAprocNumber(const QString& text, double& value);

// Value x 1000 rounded to the nearest whole number (halves to even) and
// limited to the 32-bit range.
std::int32_t ToThousandths(double value);

// A cell's text as a table value in thousandths; kAprocEmpty for an empty
// cell or one that is not a number.
std::int32_t AprocCellValue(const QString& text);

// A cell of the table that holds something other than a number.
struct TAprocBadCell {
    int Row = 0;     // from 1; 0 when there is none
    int Column = 0;  // index in its row's cells as they were given
    QString Text;
};

// The table's rows from the texts of their cells, row 1 first, each row's
// cells in the order of the columns read. The rows end before the first row
// with an empty cell among its first `endColumns` cells; every cell of the
// rows before it must be a number. The first cell that is not ends the
// reading: it is named in Bad and no row is returned, so that it can never
// pass for the end of the table.
struct TAprocRows {
    std::vector<std::vector<double>> Values;
    TAprocBadCell Bad;
};
TAprocRows ReadAprocRows(const std::vector<QStringList>& cells, int endColumns);

// The message naming a cell that is not a number, by its row and the title
// of its column.
QString AprocBadCellMessage(const TAprocBadCell& cell, const QString& columnTitle);

// Only digits, the point, the comma and the minus sign may be typed.
bool AprocCellCharsAllowed(const QString& text);

// Thousandths shown in degrees or code units with `digits` significant
// digits (the editor shows 10, enough for every table value).
QString AprocValueText(std::int32_t thousandths, int digits);
// The ratio column: first code over second with 6 significant digits, empty
// when the second code is 0.
QString AprocRatioText(double code, double code2);
// Division for the ratio line: 0 when the divisor is 0, so that no infinity
// enters a point list or a table.
double AprocQuotient(double dividend, double divisor);

// Outcome of the check before writing: Count rows to write, or the message
// that names the first fault.
struct TAprocCheck {
    bool Ok = false;
    int Count = 0;
    QString Message;
};

// Checks rows 1, 2, ... in order: the table ends at the first row whose
// temperature or code (either code when twoCodes) is empty, and at least 10
// rows must remain; codes in range, temperatures not below TempMin - 600,
// and none of the columns decreasing from one row to the next.
TAprocCheck CheckAprocTable(const TAprocTable& table, bool twoCodes, int tempMin);
