/*
 * Turns the texts of the approximation table's cells into numbers and back, and checks a whole
 * table before it is written. A cell's text is trimmed, its first comma becomes a point, and the
 * parsed number is stored as rounded thousandths in a 32-bit value. A cell that cannot be parsed
 * becomes kAprocEmpty, which CheckAprocTable treats as the end of the table. ReadAprocRows works
 * on raw texts instead, so that a cell that is not a number is reported by row and column instead
 * of silently ending the table.
 */
#include "calibration/AprocTableValues.h"

#include "platform/NumberText.h"

#include <cmath>
#include <limits>

namespace {

QString RowText(int row) { return QString::number(row); }

}  // namespace

QString ReplaceFirstComma(QString text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    return text;
}

bool ReadAprocNumber(const QString& text, double& value)
{
    // Trimming comes before the comma is replaced, so " 1,5 " becomes "1.5" before it is parsed.
    return TryStrToFloat(ReplaceFirstComma(text.trimmed()), value);
}

std::int32_t ToThousandths(double value)
{
    // Example: 1250.25 becomes 1250250; the value is rounded before any range check, so the clamps
    // below compare whole numbers.
    const double scaled = std::nearbyint(value * 1000.0);
    // NaN has no sensible thousandths and gives 0; infinities fall through to the clamps, and the
    // clamps keep the cast below within range.
    if (std::isnan(scaled))
        return 0;
    // Example: 3000000 becomes 3e9, which is above 2147483647 and is stored as that maximum.
    if (scaled >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (scaled <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

std::int32_t AprocCellValue(const QString& text)
{
    double value = 0.0;
    // A parse failure becomes the empty marker, so the caller cannot tell an empty cell from a
    // cell that is not a number.
    if (!ReadAprocNumber(text, value))
        return kAprocEmpty;
    return ToThousandths(value);
}

TAprocRows ReadAprocRows(const std::vector<QStringList>& cells, int endColumns)
{
    TAprocRows rows;
    // Rows are walked in order, and the position r is reported as row r + 1.
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const QStringList& texts = cells[r];
        for (int c = 0; c < endColumns; ++c) {
            // QStringList::value gives an empty string past the end of the list, so a row shorter
            // than endColumns also ends the table.
            if (texts.value(c).trimmed().isEmpty())
                return rows;
        }
        // Every cell the row holds must parse, not only the first endColumns.
        std::vector<double> values(std::size_t(texts.size()));
        for (int c = 0; c < texts.size(); ++c) {
            if (!ReadAprocNumber(texts[c], values[std::size_t(c)])) {
                // Rows already read are dropped, so a caller never takes a partial table as valid.
                rows.Values.clear();
                rows.Bad = {int(r) + 1, c, texts[c]};
                return rows;
            }
        }
        rows.Values.push_back(std::move(values));
    }
    return rows;
}

QString AprocBadCellMessage(const TAprocBadCell& cell, const QString& columnTitle)
{
    return "Строка №" + RowText(cell.Row) + ", столбец \"" + columnTitle + "\": \"" + cell.Text +
           "\" - не является числовым выражением";
}

bool AprocCellCharsAllowed(const QString& text)
{
    for (QChar c : text) {
        // isDigit alone would also accept non-ASCII digits; the code-point test keeps only 0 to 9.
        // An empty text passes.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char(',') &&
            c != QLatin1Char('-'))
            return false;
    }
    return true;
}

QString AprocValueText(std::int32_t thousandths, int digits)
{
    // Example: 1250250 thousandths is shown as 1250.25.
    return FloatToStrGeneral(thousandths / 1000.0, digits);
}

QString AprocRatioText(double code, double code2)
{
    // Only an exact zero gives the empty text; a tiny nonzero second code still gives a ratio.
    if (code2 == 0.0)
        return QString();
    return FloatToStrGeneral(code / code2, 6);
}

double AprocQuotient(double dividend, double divisor)
{
    return divisor == 0.0 ? 0.0 : dividend / divisor;
}

TAprocCheck CheckAprocTable(const TAprocTable& t, bool twoCodes, int tempMin)
{
    TAprocCheck result;
    // Every failure path returns through this lambda with Ok set to false and the message that
    // names the row.
    const auto fail = [&result](const QString& message) {
        result.Ok = false;
        result.Message = message;
        return result;
    };
    // In thousandths, so that a temperature of -0.5 below a limit of 0 is
    // caught without rounding.
    const double lowestTemp = (double(tempMin) - 600.0) * 1000.0;
    // Example for the limit: with tempMin 600 the lowest temperature is 0, and a temperature of
    // -0.5 (-500 thousandths) fails.
    for (int i = 1; i <= kAprocMaxRows; ++i) {
        // An empty second code would otherwise reach the instrument as the
        // largest code the three bytes hold.
        if (t.Temp[i] == kAprocEmpty || t.Code[i] == kAprocEmpty || (twoCodes && t.Code2[i] == kAprocEmpty)) {
            // i - 1 is the number of complete rows before the empty one. An empty row 11 gives
            // Count 10 and passes; an empty row 10 gives 9 and fails, as does an empty row 1.
            if (i - 1 < 10)
                return fail(QStringLiteral("Колличество точек меньше допустимого.\r\n"
                                           "Колличество точек должно быть не меньше 10"));
            result.Ok = true;
            result.Count = i - 1;
            return result;
        }
        if (t.Code[i] < kAprocCodeMin)
            return fail("Код №" + RowText(i) + " меньше минимально допустимого кода");
        if (t.Code[i] > kAprocCodeMax)
            return fail("Код №" + RowText(i) + " больше максимально допустимого кода");
        if (twoCodes && t.Code2[i] < kAprocCodeMin)
            return fail("Код 2 №" + RowText(i) + " меньше минимально допустимого кода");
        if (twoCodes && t.Code2[i] > kAprocCodeMax)
            return fail("Код 2 №" + RowText(i) + " больше максимально допустимого кода");
        if (double(t.Temp[i]) < lowestTemp)
            return fail("Значение температуры №" + RowText(i) + " меньше минимально допустимой температуры");
        // The comparisons are strict, so equal neighbouring values pass.
        if (i >= 2) {
            if (t.Temp[i] < t.Temp[i - 1])
                return fail("Значение температуры №" + RowText(i) + " меньше " + "значение температуры №" +
                            RowText(i - 1));
            if (t.Code[i] < t.Code[i - 1])
                return fail("Значение кода №" + RowText(i) + " меньше " + "значения кода №" + RowText(i - 1));
            if (twoCodes && t.Code2[i] < t.Code2[i - 1])
                return fail("Значение кода 2 №" + RowText(i) + " меньше " + "значения кода 2 №" +
                            RowText(i - 1));
        }
        result.Count = i;
    }
    result.Ok = true;
    // Reached only when all 40 rows are filled and valid.
    result.Count = kAprocMaxRows;
    return result;
}
