#pragma once
// The approximation table as the editor holds it, and the rules of its
// cells: how a typed number becomes a table value, how values are shown, and
// the checks a table passes before it is written to the instrument.
#include <QString>
#include <array>
#include <cstdint>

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

// A number in the calibration editors' format (a point, no comma
// replacement), surrounding blanks allowed. False for anything else.
bool ReadAprocNumber(const QString& text, double& value);

// Value x 1000 rounded to the nearest whole number (halves to even) and
// limited to the 32-bit range.
std::int32_t ToThousandths(double value);

// A cell's text as a table value: comma replaced, read, in thousandths;
// kAprocEmpty for an empty cell or one that is not a number.
std::int32_t AprocCellValue(const QString& text);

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
