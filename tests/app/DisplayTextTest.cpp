// The texts of the indicator, the device panel and the archive file names.
#include "app/DisplayText.h"
#include "core/ProgSettings.h"
#include "core/Recording.h"

#include "device/PiroSignature.h"

#include <gtest/gtest.h>

namespace {

// The expected texts show rounding to the given number of decimals, e.g. 1234.567 gives "1234.6"
// at 1 and "1234.57" at 2, and zeros padded out, e.g. 7 gives "7.000" at 3; the precisions 4 and
// -1 are expected to give an empty string.
TEST(DisplayText, IndicatorValueHasExactlyThePrecisionsDecimals)
{
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // The rows cover rounding down to zero (0.4 at 0 gives "0"), a negative value rounded at its
    // last kept digit (-12.3456 gives "-12.35") and a five-digit result (12345.6 at 0 gives
    // "12346").
    const Case cases[] = {
        {1234.567, 0, "1235"},  {1234.567, 1, "1234.6"}, {1234.567, 2, "1234.57"}, {1234.567, 3, "1234.567"},
        {7, 3, "7.000"},        {0.4, 0, "0"},           {0.04, 2, "0.04"},        {-12.3456, 2, "-12.35"},
        {-1234.5, 1, "-1234.5"}, {8388.607, 3, "8388.607"}, {12345.6, 0, "12346"},
        {1234.567, 4, ""},      {1234.567, -1, ""},
    };
    // The value and the precision go into the failure message so a failing row can be told apart
    // from the others.
    for (const Case& c : cases)
        EXPECT_EQ(FormatIndicatorValue(c.value, c.precision), QString::fromLatin1(c.text))
            << c.value << " with " << c.precision;
}

// The expected names put a day folder written as day, month and two-digit year under the Arhiv
// folder of "/p", and the time of day with dots in place of colons plus ".prv"; e.g. 29 Feb 2000
// 23:59:59 becomes "/p/Arhiv/29.02.00/23.59.59.prv".
TEST(DisplayText, ArchiveFileNameHasDayFolderAndTimeWithoutColons)
{
    struct Case {
        QDateTime at;
        const char* name;
    };
    const Case cases[] = {
        {{QDate(2025, 12, 9), QTime(14, 5, 33)}, "/p/Arhiv/09.12.25/14.05.33.prv"},
        {{QDate(2026, 1, 31), QTime(9, 0, 7)}, "/p/Arhiv/31.01.26/09.00.07.prv"},
        {{QDate(2000, 2, 29), QTime(23, 59, 59)}, "/p/Arhiv/29.02.00/23.59.59.prv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArhRecordingFileName(DefaultArhivFolder(QStringLiteral("/p")), QDateTimeToDateTime(c.at)), QString::fromLatin1(c.name));
}

// An unknown type puts its number in parentheses before the dash, e.g. (true, 17, 3) gives
// "(17)-03"; the variant has at least two digits, so 0 gives "-00" and 255 stays "-255".
TEST(DisplayText, TypeSuffixNamesUnknownTypesAndPadsTheVariant)
{
    struct Case {
        bool unknown;
        int typeNum, variant;
        const char* suffix;
    };
    const Case cases[] = {
        {false, 21, 5, "-05"}, {false, 21, 12, "-12"}, {false, 21, 0, "-00"},
        {true, 17, 3, "(17)-03"}, {true, 200, 10, "(200)-10"}, {false, 17, 255, "-255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeSuffix(c.unknown, c.typeNum, c.variant), QString::fromLatin1(c.suffix)) << c.suffix;
}

// The expected texts show that a wavelength above 3000 is divided by 1000 with halves going to the
// even number (4500 gives 4, 5500 gives 6) while 3000 itself stays. The unit follows the first
// wavelength ("мкм" above 3000, "нм" otherwise). A second wavelength of 0 leaves the text a single
// number with no unit.
TEST(DisplayText, WaveLengthsAboveThreeMicrometresAreStoredBackInMicrometres)
{
    struct Case {
        int wl1, wl2;
        char dilimiter;
        const char* text;
        int stored1, stored2;
    };
    const Case cases[] = {
        {8000, 14000, '/', "8/14 мкм", 8, 14},
        {900, 0, '/', "900", 900, 0},
        {4500, 0, '/', "4", 4, 0},
        {5500, 0, '/', "6", 6, 0},
        {1600, 2200, '-', "1600-2200 нм", 1600, 2200},
        {3000, 3001, '/', "3000/3 нм", 3000, 3},
        {3001, 900, '/', "3/900 мкм", 3, 900},
        {2500, 14500, '/', "2500/14 нм", 2500, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The signature is passed in and checked again afterwards, because WaveLengthText is
        // expected to write the converted values back into it.
        TPiroSignature sig;
        sig.WaveLength1 = std::uint16_t(c.wl1);
        sig.WaveLength2 = std::uint16_t(c.wl2);
        EXPECT_EQ(WaveLengthText(sig, QLatin1Char(c.dilimiter)), QString::fromUtf8(c.text));
        EXPECT_EQ(sig.WaveLength1, c.stored1);
        EXPECT_EQ(sig.WaveLength2, c.stored2);
    }
}

// The range is joined with " - " even when a bound is negative, so -50 and -10 read "-50 - -10";
// plant numbers are padded to four digits (7 gives "0007") but longer ones stay whole; a version
// counts tenths, so 23 reads "2.3".
TEST(DisplayText, PanelNumbers)
{
    EXPECT_EQ(TempRangeText(400, 1800), QStringLiteral("400 - 1800"));
    EXPECT_EQ(TempRangeText(-50, -10), QStringLiteral("-50 - -10"));
    EXPECT_EQ(AligningIndexText(150), QStringLiteral("1 : 150"));

    const std::pair<int, const char*> plantNumbers[] = {
        {7, "0007"}, {42, "0042"}, {123, "0123"}, {1234, "1234"}, {65535, "65535"}, {0, "0000"}};
    for (const auto& [number, text] : plantNumbers)
        EXPECT_EQ(PlantNumberText(number), QString::fromLatin1(text)) << number;

    const std::pair<int, const char*> versions[] = {{23, "2.3"}, {5, "0.5"}, {10, "1.0"}, {0, "0.0"}, {255, "25.5"}};
    for (const auto& [version, text] : versions)
        EXPECT_EQ(ProgramVersionText(version), QString::fromLatin1(text)) << version;
}

// Types 0 to 3 are known and only 2 and 3 set the PID flag; type 0 shows a dash between spaces,
// and the text of an unknown type is not checked.
TEST(DisplayText, RegulationKinds)
{
    struct Case {
        int type;
        bool known, pid;
        const char* text;
    };
    const Case cases[] = {
        {0, true, false, "   -   "}, {1, true, false, "Релейное"}, {2, true, true, "ШИМ"},
        {3, true, true, "Фазовое"},  {4, false, false, ""},          {255, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Both out-flags start opposite to the expected result, so the checks below fail unless
        // RegulationText writes each of them.
        bool known = !c.known;
        bool pid = !c.pid;
        const QString text = RegulationText(c.type, known, pid);
        EXPECT_EQ(known, c.known);
        EXPECT_EQ(pid, c.pid);
        if (c.known) {
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
    }
}

// The expected bytes are second, minute, hour, weekday from Monday as 1 to Sunday as 7, day, month
// and two-digit year; 1 Mar 2026 is a Sunday, hence 7, and 3 Jan 2000 is a Monday with year byte
// 0.
TEST(DisplayText, ClockBytesCountTheWeekFromMonday)
{
    struct Case {
        QDateTime at;
        std::array<unsigned char, 7> bytes;
    };
    const Case cases[] = {
        {{QDate(2025, 12, 9), QTime(14, 5, 33)}, {33, 5, 14, 2, 9, 12, 25}},
        {{QDate(2026, 3, 1), QTime(0, 0, 0)}, {0, 0, 0, 7, 1, 3, 26}},
        {{QDate(2000, 1, 3), QTime(23, 59, 59)}, {59, 59, 23, 1, 3, 1, 0}},
    };
    for (const Case& c : cases) {
        // The buffer is zeroed so that any byte ClockBytes leaves unwritten shows up as 0 in the
        // comparison.
        std::array<unsigned char, 7> bytes{};
        ClockBytes(c.at, bytes.data());
        EXPECT_EQ(bytes, c.bytes) << c.at.toString(Qt::ISODate).toStdString();
    }
}

}  // namespace
