/*
 * Converts doubles to text and parses text into doubles and ints, with "." as the decimal
 * separator whatever the locale. Each formatter turns the value into a Decimal with ToDecimal. It
 * rounds that Decimal with KeepDigits, either to a count of significant digits or, through
 * RoundToDecimals, to a count of decimals. It then writes the result with FixedText or as
 * scientific text. The fixed formats round twice: first to 15 significant digits, then to the
 * requested decimals. The parsers check their grammar by hand first and only then hand the text to
 * std::from_chars or their own digit loop.
 */
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Significant digits shown before any rounding the caller asked for, so that
// a value such as 1.005 (stored as 1.00499999...) prints the way it was typed.
constexpr int kDisplayDigits = 15;
// A double carries at most 17 meaningful decimal digits.
constexpr int kMaxDigits = 17;

// value = 0.d1 d2 d3 ... * 10^exponent; no digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Resetting the exponent keeps zero in one form: empty digits and exponent 0. Callers test for
// zero with digits.empty() alone.
void StripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// Enough digits that a tie in the binary value shows as an exact tie.
Decimal ToDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    char buf[64];
    // With 20 digits after the point, std::to_chars gives 21 significant digits. For 1234.5 that
    // is "1.23450000000000000000e+03".
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, 20);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    // to_chars writes d.ddd times 10^e, while Decimal holds 0.dddd times 10^exponent, so the
    // exponent is one higher. For 1234.5 the result is digits "12345" and exponent 4. A zero loses
    // all its digits in StripTrailingZeros and ends with exponent 0.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps `count` leading digits, rounding half away from zero.
void KeepDigits(Decimal& d, int count)
{
    // When the value has no more digits than asked for, there is nothing to cut or round.
    if (count >= int(d.digits.size()))
        return;
    // A negative count puts the rounding point left of the first digit, so the value rounds to
    // zero. Example: 0.004 (digits "4", exponent -2) at 1 decimal gives count -1.
    if (count < 0) {
        d.digits.clear();
        StripTrailingZeros(d);
        return;
    }
    // Only the first dropped digit decides the rounding. A count of 0 still works: 0.6 (digits
    // "6", exponent 0) at 0 decimals becomes digits "1", exponent 1, which is 1.
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        int i = count - 1;
        // The carry runs left through the nines. Example: "1995" cut to 3 becomes "199", then
        // "200", and is stripped to "2" with the exponent unchanged.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // Every kept digit was 9. Example: "999" cut to 2 becomes "100" and the exponent grows
            // by one, so 0.999 becomes 1.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
}

// The exponent counts the integer digits, so adding the decimals gives the number of digits to
// keep. Example: 1.005 leaves the 15-digit step as "1005" with exponent 1. At 2 decimals that
// keeps 3 digits, and the 5 rounds the result up to 1.01.
void RoundToDecimals(Decimal& d, int decimals) { KeepDigits(d, d.exponent + decimals); }

// Returns true and sets text only for NaN or an infinity; finite values leave text untouched.
bool NotFinite(double value, QString& text)
{
    if (std::isnan(value))
        text = QStringLiteral("NAN");
    else if (std::isinf(value))
        text = value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    else
        return false;
    return true;
}

// Fixed notation of an already rounded value.
QString FixedText(const Decimal& d, int minIntDigits, int minDecimals, int maxDecimals)
{
    std::string integer;
    // There is one integer digit per unit of exponent, and positions past the stored digits are
    // zeros. Example: digits "12" with exponent 4 gives "1200". An exponent of 0 or less gives no
    // integer digits before the padding.
    for (int i = 0; i < d.exponent; ++i)
        integer.push_back(i < int(d.digits.size()) ? d.digits[i] : '0');
    if (int(integer.size()) < minIntDigits)
        integer.insert(0, minIntDigits - integer.size(), '0');

    std::string fraction;
    for (int i = 0; i < maxDecimals; ++i) {
        // Negative indices are the zeros right after the point. Example: 0.05 is digits "5" with
        // exponent -1; at 2 decimals, index -1 gives '0' and index 0 gives '5', so the fraction is
        // "05".
        const int index = d.exponent + i;
        fraction.push_back(index >= 0 && index < int(d.digits.size()) ? d.digits[index] : '0');
    }
    // Only zeros past minDecimals are dropped, so "0.50" at min 1 and max 2 becomes "0.5".
    while (int(fraction.size()) > minDecimals && fraction.back() == '0')
        fraction.pop_back();

    std::string text;
    // A value that rounds to zero shows no sign.
    if (d.negative && !d.digits.empty())
        text.push_back('-');
    text += integer;
    if (!fraction.empty())
        text += "." + fraction;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Example: (-5, false, 1) gives "-5" and (3, true, 4) gives "+0003".
std::string ExponentText(int exponent, bool forceSign, int minDigits)
{
    std::string digits = std::to_string(std::abs(exponent));
    if (int(digits.size()) < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');
    if (exponent < 0)
        return "-" + digits;
    return forceSign ? "+" + digits : digits;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1 for a character that is no digit of the base.
int DigitValue(char c, int base)
{
    if (IsDigit(c))
        return c - '0';
    // Setting bit 0x20 turns 'A' to 'F' into 'a' to 'f', so both cases of hex digits are read;
    // letters give -1 in base 10.
    const char lower = char(c | 0x20);
    if (base == 16 && lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

}  // namespace

QString FormatFloat(const QString& pattern, double value)
{
    QString special;
    if (NotFinite(value, special))
        return special;

    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString fractionPart = point < 0 ? QString() : pattern.mid(point + 1);
    // A pattern with no digit placeholder at all falls back to the general 15-digit format.
    if (!pattern.contains(QLatin1Char('0')) && !pattern.contains(QLatin1Char('#')))
        return FloatToStr(value);

    // Only '0' characters in the integer part force digits. "###0" needs one integer digit, so 0.5
    // shows as "0.5"; with "#.##" the integer part stays empty and shows as ".5".
    const int minInt = int(integerPart.count(QLatin1Char('0')));
    int maxDecimals = 0;
    int minDecimals = 0;
    // minDecimals ends at the position of the last '0' among the placeholders. Example: "#0.0#"
    // gives maxDecimals 2 and minDecimals 1, so 2 shows as "2.0" and 2.25 shows as "2.25".
    for (QChar c : fractionPart) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++maxDecimals;
        if (c == QLatin1Char('0'))
            minDecimals = maxDecimals;
    }

    Decimal d = ToDecimal(value);
    // Rounding to display digits before rounding to decimals makes ties in the typed value round
    // up, as in the 1.005 example above.
    KeepDigits(d, kDisplayDigits);
    RoundToDecimals(d, maxDecimals);
    return FixedText(d, minInt, minDecimals, maxDecimals);
}

QString FloatToStrGeneral(double value, int digits)
{
    QString special;
    if (NotFinite(value, special))
        return special;
    // The precision is held to 1 to 17, the digits a double can carry.
    const int precision = std::clamp(digits, 1, kMaxDigits);

    Decimal d = ToDecimal(value);
    KeepDigits(d, precision);
    if (d.digits.empty())
        return QStringLiteral("0");
    // Below 0.0001, or more integer digits than the precision holds.
    if (d.exponent > precision || d.exponent < -3) {
        std::string text;
        if (d.negative)
            text.push_back('-');
        text.push_back(d.digits[0]);
        if (d.digits.size() > 1)
            text += "." + d.digits.substr(1);
        text += "E" + ExponentText(d.exponent - 1, false, 1);
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    // The fraction shows exactly the digits left past the point. Example: 123.45 (digits "12345",
    // exponent 3) shows 2 decimals; a whole number shows none.
    return FixedText(d, 1, 0, std::max(0, int(d.digits.size()) - d.exponent));
}

QString FloatToStr(double value) { return FloatToStrGeneral(value, kDisplayDigits); }

QString FloatToStrFixed(double value, int decimals)
{
    QString special;
    if (NotFinite(value, special))
        return special;
    // A negative decimals count is treated as 0. Example: 0.125 at 2 decimals keeps "12" plus a
    // rounded-up 5, which gives "0.13".
    const int places = std::max(0, decimals);
    Decimal d = ToDecimal(value);
    KeepDigits(d, kDisplayDigits);
    RoundToDecimals(d, places);
    return FixedText(d, 1, places, places);
}

QString FloatToStrExp(double value, int digits, int expDigits)
{
    QString special;
    if (NotFinite(value, special))
        return special;
    const int shown = std::max(1, digits);

    Decimal d = ToDecimal(value);
    // Rounding can carry into a new digit, so the exponent is read only after KeepDigits. Example:
    // 9.99 with 2 digits gives "1", exponent 2, which prints as "1.0E+1".
    KeepDigits(d, std::min(shown, kMaxDigits));
    std::string mantissa = d.digits;
    // Digits past the 17 a double can carry, and all digits of a zero, are padded with '0'.
    mantissa.resize(shown, '0');
    const int exponent = d.digits.empty() ? 0 : d.exponent - 1;

    std::string text;
    // A zero, negative or not, prints without a sign.
    if (d.negative && !d.digits.empty())
        text.push_back('-');
    text.push_back(mantissa[0]);
    if (shown > 1)
        text += "." + mantissa.substr(1);
    text += "E" + ExponentText(exponent, true, expDigits);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

bool TryStrToFloat(const char* text, qsizetype n, double& value)
{
    // sign? digits* ["." digits*] [("e"|"E") sign? digits+], at least one
    // mantissa digit; checked here because the converter below accepts more.
    qsizetype i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    qsizetype mantissaDigits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;

    // std::from_chars takes no leading '+', so it is skipped here. The grammar check above has
    // already ruled out the inf, nan and other forms from_chars would accept.
    const char* first = text[0] == '+' ? text + 1 : text;
    double result = 0;
    const auto res = std::from_chars(first, text + n, result);
    // An out-of-range number such as "1e400" comes back with an error code, so it is rejected and
    // value stays unchanged.
    if (res.ec != std::errc() || res.ptr != text + n)
        return false;
    value = result;
    return true;
}

bool TryStrToFloat(const QString& text, double& value)
{
    // Characters outside Latin-1 become '?', which no number contains.
    const QByteArray latin1 = text.toLatin1();
    return TryStrToFloat(latin1.constData(), latin1.size(), value);
}

bool TryStrToFloatCommaOrPoint(const QString& text, double& value)
{
    QString normal = text;
    // A comma is the decimal separator many users type.
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    double number = 0;
    if (!TryStrToFloat(normal, number) || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

bool TryStrToInt(const char* text, qsizetype n, int& value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // A "0x" with nothing after it, or a lone "$", leaves no digits and is rejected at the next
    // check.
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return false;

    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return false;
        magnitude = magnitude * base + std::uint64_t(digit);
        // The magnitude is checked after each digit, so it never exceeds 0xFFFFFFFF times 16,
        // which fits in 64 bits. The same 32-bit cap applies to decimal input.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }

    std::int64_t result = 0;
    if (base == 16) {
        // Hex is a 32-bit pattern, so colours such as 0xFFFFFFFF read as -1.
        result = std::int32_t(std::uint32_t(magnitude));
        if (negative)
            result = -result;
        if (result > INT_MAX || result < INT_MIN)
            return false;
    } else {
        // "-2147483648" fits because the magnitude is negated in 64 bits before the range check;
        // "2147483648" is rejected.
        result = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
        if (result > INT_MAX || result < INT_MIN)
            return false;
    }
    value = int(result);
    return true;
}

bool TryStrToInt(const QString& text, int& value)
{
    const QByteArray latin1 = text.toLatin1();
    return TryStrToInt(latin1.constData(), latin1.size(), value);
}
