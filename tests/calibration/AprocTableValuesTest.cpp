// The cells of the approximation table and the check before writing.
#include "calibration/AprocTableValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cell text is read as a whole number of thousandths, with a comma serving as the decimal point:
// "1500,25" and "1500.25" both give 1500.25 × 1000 = 1500250. Text that is not a single number
// gives kAprocEmpty. Values past the int32 range are clamped to its ends, as 1e20 and -1e20 show.
TEST(AprocCellValue, ReadsNumbersInThousandths)
{
    // One cell text and the thousandths it must read as.
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const std::vector<Case> cases = {
        {"1500.25", 1500250}, {"1500,25", 1500250}, {" 700 ", 700000}, {"-0.5", -500},
        {"8388.607", 8388607}, {"0.0005", 0}, {"0.0015", 2},  // halves to even
        {"", kAprocEmpty}, {"abc", kAprocEmpty}, {"1,500,25", kAprocEmpty}, {"-", kAprocEmpty},
        {"1e20", 2147483647}, {"-1e20", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AprocCellValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The typing filter passes empty or partial entries such as "-" or "." but rejects spaces, letters
// (an exponent among them), a plus sign and digits from another script. This holds even though
// AprocCellValue itself reads "1e20".
TEST(AprocCellValue, OnlyDigitsPointCommaAndMinusMayBeTyped)
{
    for (const char* text : {"", "-", ".", ",", "12.5", "-3,25", "0123456789"})
        EXPECT_TRUE(AprocCellCharsAllowed(QString::fromUtf8(text))) << text;
    for (const char* text : {"a", "12 5", "1e5", "+1", "٣", "12;"})
        EXPECT_FALSE(AprocCellCharsAllowed(QString::fromUtf8(text))) << text;
}

// AprocValueText takes thousandths and a digit count. 1234500 with 10 digits shows 1234.5.
// 1234567891 with only 5 digits has seven integer digits and so turns to exponent form, 1.2346E6.
// AprocRatioText keeps six significant digits and drops trailing zeros, so 2600/2100 = 1.238095…
// shows as 1.2381. A zero divisor gives empty text, and AprocQuotient gives 0.
TEST(AprocCellValue, ShowsValuesAndRatios)
{
    EXPECT_EQ(AprocValueText(1234500, 10), "1234.5");
    EXPECT_EQ(AprocValueText(1234567891, 10), "1234567.891");
    EXPECT_EQ(AprocValueText(1234567891, 5), "1.2346E6");
    EXPECT_EQ(AprocValueText(-8388607, 5), "-8388.6");
    EXPECT_EQ(AprocRatioText(2600, 2100), "1.2381");
    EXPECT_EQ(AprocRatioText(1, 3), "0.333333");
    EXPECT_EQ(AprocRatioText(1, 0), "");
    EXPECT_EQ(AprocQuotient(5, 0), 0.0);
}

// ReadAprocRows stops at the first row with a blank cell among its first endColumns cells and
// reads nothing after it. A blank cell further right is bad. A bad cell carries a 1-based row, a
// 0-based column and its text, and it leaves Values empty: {2, 1, ""} is the second row's second
// cell.
TEST(AprocRows, OnlyAnEmptyCellEndsTheTableAndABadCellIsNamed)
{
    // One grid given as rows of cell text, with the values expected when every read cell is a
    // number and the bad cell expected otherwise; a default-built bad cell stands for no fault.
    struct Case {
        const char* name;
        std::vector<QStringList> cells;
        int endColumns;
        std::vector<std::vector<double>> values;
        TAprocBadCell bad;
    };
    const std::vector<Case> cases = {
        {"comma or point", {{"1500,25", " 2 "}, {"1500.5", "-3,5"}}, 2, {{1500.25, 2}, {1500.5, -3.5}}, {}},
        {"ends at an empty cell", {{"1", "2"}, {"3", " "}, {"5", "6"}}, 2, {{1, 2}}, {}},
        {"what follows the end is not read", {{"1", "2"}, {"", ""}, {"x", "y"}}, 2, {{1, 2}}, {}},
        {"an empty cell beyond the end columns is bad", {{"1", "2"}, {"3", ""}}, 1, {}, {2, 1, ""}},
        {"two commas", {{"1", "2"}, {"1,2,3", "4"}}, 2, {}, {2, 0, "1,2,3"}},
        {"a lone minus", {{"-", "2"}}, 2, {}, {1, 0, "-"}},
        {"a minus inside", {{"1", "2"}, {"3", "4"}, {"5", "55-60"}}, 2, {}, {3, 1, "55-60"}},
        {"too large for a double", {{"1e400", "2"}}, 2, {}, {1, 0, "1e400"}},
        {"NaN", {{"1", "NaN"}}, 2, {}, {1, 1, "NaN"}},
    };
    for (const Case& c : cases) {
        // With endColumns of 1, only a blank in the first column ends the table.
        const TAprocRows rows = ReadAprocRows(c.cells, c.endColumns);
        EXPECT_EQ(rows.Values, c.values) << c.name;
        EXPECT_EQ(rows.Bad.Row, c.bad.Row) << c.name;
        EXPECT_EQ(rows.Bad.Column, c.bad.Column) << c.name;
        EXPECT_EQ(rows.Bad.Text, c.bad.Text) << c.name;
    }
    // The message puts the row number and the quoted column header before the quoted offending
    // text.
    EXPECT_EQ(AprocBadCellMessage({12, 1, "55-60"}, "T°C"),
              "Строка №12, столбец \"T°C\": \"55-60\" - не является числовым выражением");
}

// Rows of temperature and code; the second code equals the first.
TAprocTable Table(int rows, double firstTemp = 700.0)
{
    // Every slot starts empty, so the table ends right after the filled rows. Rows are filled from
    // index 1 in thousandths, 50 degrees and 100 code apart: row 3 gets 800000 and 1200000.
    TAprocTable t;
    t.Temp.fill(kAprocEmpty);
    t.Code.fill(kAprocEmpty);
    t.Code2.fill(kAprocEmpty);
    for (int i = 1; i <= rows; ++i) {
        t.Temp[i] = ToThousandths(firstTemp + 50.0 * (i - 1));
        t.Code[i] = ToThousandths(1000.0 + 100.0 * (i - 1));
        t.Code2[i] = t.Code[i];
    }
    return t;
}

// The rows built by Table, an optional change to them, whether the second code column counts, the
// expected verdict, the row count (compared only on success) and the message (empty on success).
struct CheckCase {
    std::string name;
    int rows;
    std::function<void(TAprocTable&)> change;
    bool twoCodes;
    bool ok;
    int count;
    std::string message;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class AprocTableCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AprocTableCheck, FindsTheFirstFault)
{
    const CheckCase& c = GetParam();
    TAprocTable t = Table(c.rows);
    if (c.change)
        c.change(t);
    // The third argument is 600 in every case; against it, a first temperature of 0 passes and one
    // of -500 thousandths fails.
    const TAprocCheck check = CheckAprocTable(t, c.twoCodes, 600);
    EXPECT_EQ(check.Ok, c.ok);
    // The Count of a failed check is not compared.
    if (c.ok) {
        EXPECT_EQ(check.Count, c.count);
    }
    EXPECT_EQ(check.Message.toStdString(), c.message);
}

// The message for fewer than 10 rows, with a CR LF line break; nine rows give it and ten pass.
const char* const kTooFew = "Колличество точек меньше допустимого.\r\nКолличество точек должно быть не меньше 10";

// An empty code ends the table before its own row: at row 12 it leaves 11 rows, at row 5 only 4,
// which is too few. An empty second code does this only when two codes are checked. Codes may
// reach 8388607 but not 8388608 or -8388608. In RangeBeforeOrder, the temperature fault of row 2
// is reported even though row 3's code is out of range. Each name becomes the test's suffix, so it
// must be a valid gtest parameter name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AprocTableCheck,
    ::testing::Values(
        CheckCase{"NineRows", 9, {}, false, false, 0, kTooFew},
        CheckCase{"TenRows", 10, {}, false, true, 10, ""},
        CheckCase{"FortyRows", 40, {}, false, true, 40, ""},
        CheckCase{"EmptyCodeEndsTheTable", 20, [](TAprocTable& t) { t.Code[12] = kAprocEmpty; }, false, true, 11, ""},
        CheckCase{"EmptyCodeTooEarly", 20, [](TAprocTable& t) { t.Code[5] = kAprocEmpty; }, false, false, 0, kTooFew},
        CheckCase{"EqualTemperaturesPass", 12,
                  [](TAprocTable& t) { t.Temp[2] = 1200500; t.Temp[3] = 1200500; t.Temp[1] = 1200000;
                                       // From row 4 the temperatures rise by one thousandth per
                                       // row from 1200504, so only rows 2 and 3 are equal.
                                       for (int i = 4; i <= 12; ++i) t.Temp[i] = 1200500 + i; },
                  false, true, 12, ""},
        CheckCase{"TemperatureOrder", 12,
                  [](TAprocTable& t) { t.Temp[2] = 1200500; t.Temp[3] = 1200400; t.Temp[1] = 1200000; }, false,
                  false, 0, "Значение температуры №3 меньше значение температуры №2"},
        CheckCase{"CodeOrder", 12, [](TAprocTable& t) { t.Code[7] = t.Code[6] - 1; }, false, false, 0,
                  "Значение кода №7 меньше значения кода №6"},
        CheckCase{"SecondCodeOrder", 12, [](TAprocTable& t) { t.Code2[4] = t.Code2[3] - 1; }, true, false, 0,
                  "Значение кода 2 №4 меньше значения кода 2 №3"},
        CheckCase{"SecondCodeOrderIgnoredForOneCode", 12, [](TAprocTable& t) { t.Code2[4] = -5; }, false, true,
                  12, ""},
        CheckCase{"EmptySecondCodeEndsTheTable", 12, [](TAprocTable& t) { t.Code2[11] = kAprocEmpty; }, true,
                  true, 10, ""},
        CheckCase{"EmptySecondCodesIgnoredForOneCode", 12, [](TAprocTable& t) { t.Code2.fill(kAprocEmpty); },
                  false, true, 12, ""},
        CheckCase{"SecondCodeAboveTheMaximum", 12, [](TAprocTable& t) { t.Code2[12] = 8388608; }, true, false, 0,
                  "Код 2 №12 больше максимально допустимого кода"},
        CheckCase{"SecondCodeBelowTheMinimum", 12, [](TAprocTable& t) { t.Code2[1] = -8388608; }, true, false, 0,
                  "Код 2 №1 меньше минимально допустимого кода"},
        CheckCase{"CodeAtTheMaximumPasses", 10, [](TAprocTable& t) { t.Code[10] = 8388607; }, false, true, 10, ""},
        CheckCase{"CodeAboveTheMaximum", 10, [](TAprocTable& t) { t.Code[10] = 8388608; }, false, false, 0,
                  "Код №10 больше максимально допустимого кода"},
        CheckCase{"CodeBelowTheMinimum", 10, [](TAprocTable& t) { t.Code[1] = -8388608; }, false, false, 0,
                  "Код №1 меньше минимально допустимого кода"},
        CheckCase{"TemperatureZeroPasses", 10, [](TAprocTable& t) { t.Temp[1] = 0; }, false, true, 10, ""},
        CheckCase{"TemperatureBelowTempMinLess600", 10, [](TAprocTable& t) { t.Temp[1] = -500; }, false, false, 0,
                  "Значение температуры №1 меньше минимально допустимой температуры"},
        CheckCase{"RangeBeforeOrder", 10, [](TAprocTable& t) { t.Code[3] = 9000000; t.Temp[2] = 0; }, false,
                  false, 0, "Значение температуры №2 меньше значение температуры №1"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
