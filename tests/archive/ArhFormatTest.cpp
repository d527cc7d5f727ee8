// The text of archive files: both record forms byte for byte, and the
// reader on in-memory text.
#include "archive/ArhFormat.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// AppendRecordLine writes into a fresh buffer, so the result is that one line alone.
QByteArray RecordText(const TArhLine& point)
{
    QByteArray out;
    AppendRecordLine(out, point);
    return out;
}

// The same for the save form through AppendSavedLine.
QByteArray SavedText(const TArhLine& point)
{
    QByteArray out;
    AppendSavedLine(out, point);
    return out;
}

// Hands out its text a few bytes per read, as a pipe or a slow device may,
// so that every token and line end straddles the reader's chunks.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArray text, qint64 step)
        : text_(std::move(text))
        , step_(step)
    {
    }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // Each read gives at most step bytes, and never more than requested or left. At the end it
        // returns 0. A step of 0 would give nothing, so ReadText uses the buffer for that case.
        const qint64 n = std::min({max, step_, qint64(text_.size()) - pos_});
        std::memcpy(data, text_.constData() + pos_, std::size_t(n));
        pos_ += n;
        return n;
    }
    // The device is read-only, so every write fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray text_;
    qint64 step_;
    qint64 pos_ = 0;
};

// step: bytes per read of the device; 0 hands out the whole text at once.
TArh ReadText(const QByteArray& text, qint64 step = 0)
{
    // QBuffer needs a non-const array. Both devices are built, but only the one bound to device is
    // opened and read.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    TrickleDevice trickle(text, step);
    QIODevice& device = step == 0 ? static_cast<QIODevice&>(buffer) : trickle;
    // Unbuffered passes every read straight to readData, so the reader really gets the chosen
    // piece sizes instead of QIODevice's larger reads.
    EXPECT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    TArhTextReader reader(device);
    TArh arh;
    reader.ReadHead(arh.GMode);
    // ReadPoints returns the line of a cut last record, or 0 when every record is whole.
    arh.IncompleteLine = reader.ReadPoints(arh.Points);
    return arh;
}

// Whole, and in pieces of 1, 2, 3 and 7 bytes.
const qint64 kSteps[] = {0, 1, 2, 3, 7};

struct FormCase {
    TArhLine point;
    const char* text;
};

// Channel in 5 characters, a blank, time in 15 with 12 decimals, a blank, value in 9 with 5
// decimals: 31 characters. A wider value pushes the line longer rather than cutting it.
TEST(ArhRecordForm, FieldsAreRightAlignedAndAlwaysApart)
{
    const FormCase cases[] = {
        // The 31-character line of channel 1 at noon with 234.5.
        {{1, 0.5, 234.5}, "    1  0.500000000000 234.50000\r\n"},
        // 1234.50000 fills its field and still gets a blank in front.
        {{1, 0.5, 1234.5}, "    1  0.500000000000 1234.50000\r\n"},
        {{1, 0.5, -1234.5}, "    1  0.500000000000 -1234.50000\r\n"},
        {{4, 0.25, -3.25}, "    4  0.250000000000  -3.25000\r\n"},
        {{3, 0.75, 8388.607}, "    3  0.750000000000 8388.60700\r\n"},
        // A full date-time overflows the time field.
        {{2, 45000.5, 0}, "    2 45000.500000000000   0.00000\r\n"},
        {{255, 0, 0.00001}, "  255  0.000000000000   0.00001\r\n"},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(RecordText(c.point), QByteArray(c.text)) << c.text;
    // 31 characters plus CR LF.
    EXPECT_EQ(RecordText({1, 0.5, 234.5}).size(), 31 + 2);
}

// The channel is not padded. Three blanks precede each 23-character field, whose first character
// is the sign or a blank. Negative zero is written without a minus.
TEST(ArhSaveForm, ChannelThenTwoScientificNumbers)
{
    const FormCase cases[] = {
        {{1, 0.5, 1234.5}, "1    5.00000000000000E-0001    1.23450000000000E+0003\r\n"},
        {{2, 45000.5, -2.5}, "2    4.50005000000000E+0004   -2.50000000000000E+0000\r\n"},
        {{4, 0, -0.0}, "4    0.00000000000000E+0000    0.00000000000000E+0000\r\n"},
        {{3, 0.1, 8388.607}, "3    1.00000000000000E-0001    8.38860700000000E+0003\r\n"},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(SavedText(c.point), QByteArray(c.text)) << c.text;
}

// A sign slot, one digit, a point, 14 decimals, E, the exponent sign and four exponent digits make
// 23 characters. Exponents of 300 get a leading zero.
TEST(ArhSaveForm, ScientificTextHasTwentyThreeCharacters)
{
    for (double v : {0.0, 1.0, -1.0, 1234.5, -1e-300, 1e300, 45000.123456789012})
        EXPECT_EQ(ScientificText(v).size(), 23) << v;
    EXPECT_EQ(ScientificText(1234.5), QStringLiteral(" 1.23450000000000E+0003"));
    EXPECT_EQ(ScientificText(45000.5), QStringLiteral(" 4.50005000000000E+0004"));
}

// The last digit is cut, not rounded, so the text of the largest double stays at or below it.
TEST(ArhSaveForm, LargestNumbersAreWrittenWithinTheRange)
{
    // Rounded up, 1.7976931348623157E+308 would read back as out of range.
    EXPECT_EQ(ScientificText(1.7976931348623157e308), QStringLiteral(" 1.79769313486231E+0308"));
    EXPECT_EQ(ScientificText(-1.7976931348623157e308), QStringLiteral("-1.79769313486231E+0308"));
    EXPECT_EQ(ScientificText(1.79769313486231e308), QStringLiteral(" 1.79769313486231E+0308"));
    EXPECT_EQ(ScientificText(1.7976931348623e308), QStringLiteral(" 1.79769313486230E+0308"));
}

// The title, the count, then the name and unit of each line, each line ended by CR LF. With no
// lines only the title and 0 remain.
TEST(ArhHead, TitleCountThenNameAndUnitPerLine)
{
    TGraphMode mode;
    mode.Title = QStringLiteral("Температура");
    mode.LinesCount = 2;
    mode.Lines = QStringList{QStringLiteral("Т1"), QStringLiteral("Т2")};
    mode.Dims = QStringList{QStringLiteral("T°C"), QStringLiteral("%")};
    QByteArray out;
    AppendHead(out, mode);
    EXPECT_EQ(out, QByteArray("\xD2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0\r\n2\r\n"
                              "\xD2" "1\r\nT\xB0" "C\r\n\xD2" "2\r\n%\r\n"));

    TGraphMode empty;
    empty.Title = QStringLiteral("Пусто");
    out.clear();
    AppendHead(out, empty);
    EXPECT_EQ(out, QByteArray("\xCF\xF3\xF1\xF2\xEE\r\n0\r\n"));
}

// LinesCount decides how many pairs are written. Missing names and units become empty lines, here
// one name and no units for two lines.
TEST(ArhHead, MissingNamesAreWrittenEmpty)
{
    TGraphMode mode;
    mode.Title = QStringLiteral("M");
    mode.LinesCount = 2;
    mode.Lines = QStringList{QStringLiteral("a")};
    QByteArray out;
    AppendHead(out, mode);
    EXPECT_EQ(out, QByteArray("M\r\n2\r\na\r\n\r\n\r\n\r\n"));
}

// Text written in the two forms from the same points parses to the same header and points.
TEST(ArhReader, ReadsBothFormsAlike)
{
    const TArhLine points[] = {{1, 0.5, 1234.5}, {2, 0.25, -3.25}, {4, 0.125, 8388.607}};
    TGraphMode mode;
    mode.Title = QStringLiteral("Два канала");
    mode.LinesCount = 2;
    mode.Lines = QStringList{QStringLiteral("Температура"), QStringLiteral("Ток")};
    mode.Dims = QStringList{QStringLiteral("T°C"), QStringLiteral("мА")};
    QByteArray recorded, saved;
    AppendHead(recorded, mode);
    AppendHead(saved, mode);
    for (const TArhLine& p : points) {
        AppendRecordLine(recorded, p);
        AppendSavedLine(saved, p);
    }
    for (const QByteArray& text : {recorded, saved}) {
        const TArh arh = ReadText(text);
        EXPECT_EQ(arh.GMode.Title, mode.Title);
        EXPECT_EQ(arh.GMode.LinesCount, 2);
        EXPECT_EQ(arh.GMode.Lines, mode.Lines);
        EXPECT_EQ(arh.GMode.Dims, mode.Dims);
        ASSERT_EQ(arh.Points.size(), std::size(points));
        for (std::size_t i = 0; i < std::size(points); ++i) {
            EXPECT_EQ(arh.Points[i].Channel, points[i].Channel);
            EXPECT_DOUBLE_EQ(arh.Points[i].Time, points[i].Time);
            EXPECT_DOUBLE_EQ(arh.Points[i].Value, points[i].Value);
        }
    }
}

// incompleteLine is 0 unless the last record is cut; it then holds the line where that record
// starts.
struct ReadCase {
    const char* name;
    QByteArray text;
    std::vector<TArhLine> points;
    int incompleteLine = 0;
};

// Numbers are separated by any whitespace, including line ends. After a record's three numbers the
// rest of its line is skipped. The channel keeps its low 8 bits: 257 gives 1 and -1 gives 255. A
// cut last record is dropped and its line reported. CR LF counts as one line end, and a lone CR or
// LF as one each.
TEST(ArhReader, RecordRules)
{
    const ReadCase cases[] = {
        {"numbers may span lines and tabs", "T\r\n0\r\n1\r\n\t0.5\r\n  2.5 tail\r\n3 0.1 4\r\n",
         {{1, 0.5, 2.5}, {3, 0.1, 4}}},
        {"rest of the line is skipped", "T\r\n0\r\n1 0.5 2.5 junk, 9\r\n2 0.6 3.5\r\n",
         {{1, 0.5, 2.5}, {2, 0.6, 3.5}}},
        {"only the low 8 bits of the channel", "T\r\n0\r\n257 0 1\r\n-1 0 2\r\n", {{1, 0, 1}, {255, 0, 2}}},
        {"last line without line end", "T\r\n0\r\n    1  0.500000000000 234.50000", {{1, 0.5, 234.5}}},
        {"last record cut after its time is left out", "T\r\n0\r\n1 0.5 2\r\n    1  0.143509812",
         {{1, 0.5, 2}}, 4},
        {"last record cut after its channel is left out", "T\r\n0\r\n1 0.5 2\r\n2 0.6 3\r\n    2",
         {{1, 0.5, 2}, {2, 0.6, 3}}, 5},
        {"cut record after lone line ends", "T\r0\n1 0.5 2\r\r\n\n3 0.5", {{1, 0.5, 2}}, 6},
        {"a record cut short alone", "T\r\n1\r\nN\r\nU\r\n1", {}, 5},
        {"blank lines after the last record are no record", "T\r\n0\r\n1 0.5 2\r\n\r\n \t\r\n",
         {{1, 0.5, 2}}},
        {"line feeds alone end lines", "T\n0\n1 0.5 2.5\n2 0.5 3.5\n", {{1, 0.5, 2.5}, {2, 0.5, 3.5}}},
        {"no records", "T\r\n0\r\n", {}},
        {"hex channel, signs and exponents", "T\r\n0\r\n$2 +0.5 -1.5e3\r\n0x3 5E-1 .25\r\n",
         {{2, 0.5, -1500}, {3, 0.5, 0.25}}},
        {"carriage returns alone end lines", "T\r0\r1 0.5 2.5 x\r2 0.5 3.5\r", {{1, 0.5, 2.5}, {2, 0.5, 3.5}}},
    };
    // Every case runs at every step size, so chunk boundaries fall inside tokens and between CR
    // and LF.
    for (const qint64 step : kSteps) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << step << " bytes per read");
            const TArh arh = ReadText(c.text, step);
            EXPECT_EQ(arh.IncompleteLine, c.incompleteLine);
            ASSERT_EQ(arh.Points.size(), c.points.size());
            for (std::size_t i = 0; i < c.points.size(); ++i) {
                EXPECT_EQ(arh.Points[i].Channel, c.points[i].Channel);
                EXPECT_DOUBLE_EQ(arh.Points[i].Time, c.points[i].Time);
                EXPECT_DOUBLE_EQ(arh.Points[i].Value, c.points[i].Value);
            }
        }
    }
}

// Empty input gives an empty header without error. The whole first line is the title, and only the
// leading number of the count line is read. A header cut short is padded with empty names and
// units up to LinesCount.
TEST(ArhReader, HeaderRules)
{
    TArh arh = ReadText("");
    EXPECT_EQ(arh.GMode.Title, QString());
    EXPECT_EQ(arh.GMode.LinesCount, 0);
    EXPECT_TRUE(arh.GMode.Lines.isEmpty());
    EXPECT_TRUE(arh.GMode.Dims.isEmpty());
    EXPECT_TRUE(arh.Points.empty());

    arh = ReadText("Title with 2 numbers 3\r\n1 and the rest\r\nName\r\nUnit\r\n");
    EXPECT_EQ(arh.GMode.Title, QStringLiteral("Title with 2 numbers 3"));
    EXPECT_EQ(arh.GMode.LinesCount, 1);
    EXPECT_EQ(arh.GMode.Lines, QStringList{QStringLiteral("Name")});
    EXPECT_EQ(arh.GMode.Dims, QStringList{QStringLiteral("Unit")});
    EXPECT_TRUE(arh.Points.empty());

    // A header cut short still has LinesCount entries.
    arh = ReadText("T\r\n2\r\nOne\r\n");
    EXPECT_EQ(arh.GMode.LinesCount, 2);
    EXPECT_EQ(arh.GMode.Lines, (QStringList{QStringLiteral("One"), QString()}));
    EXPECT_EQ(arh.GMode.Dims, (QStringList{QString(), QString()}));
}

// Each bad token raises EArhTextError with the line on which that token stands. A negative or
// too-large line count has its own text. Tokens over 32 integer or 64 real characters are
// rejected.
TEST(ArhReader, InvalidNumbersAreRejectedWithTheirLine)
{
    const struct {
        const char* name;
        QByteArray text;
        int line;
        const char* what;
    } cases[] = {
        {"comma as decimal separator", "T\r\n0\r\n    1  0.500000000000 234,50000\r\n", 3, "ожидалось число"},
        {"fraction as channel", "T\r\n0\r\n1 0.5 1\r\n1.5 0.5 1\r\n", 4, "ожидалось число"},
        {"word as line count", "T\r\nzwei\r\n", 2, "ожидалось число"},
        {"negative line count", "T\r\n-1\r\n", 2, "неверное число линий графика"},
        {"line count beyond any channel", "T\r\n1000000000\r\n", 2, "неверное число линий графика"},
        {"integer token over 32 characters", "T\r\n0\r\n" + QByteArray(33, '1') + " 0 0\r\n", 3, "ожидалось число"},
        {"real token over 64 characters", "T\r\n0\r\n1 0." + QByteArray(63, '5') + " 0\r\n", 3, "ожидалось число"},
        {"garbage glued to a number", "T\r\n0\r\n1 0.5x 1\r\n", 3, "ожидалось число"},
        {"zero byte inside a number", QByteArray("T\r\n0\r\n1 0.5") + '\0' + "1 1\r\n", 3, "ожидалось число"},
        {"letter beyond ASCII inside a number", "T\r\n0\r\n1 0.5\xB2 1\r\n", 3, "ожидалось число"},
        {"exponent without digits", "T\r\n0\r\n1 0.5e+ 1\r\n", 3, "ожидалось число"},
        {"point alone", "T\r\n0\r\n1 . 1\r\n", 3, "ожидалось число"},
        {"hex beyond 32 bits as channel", "T\r\n0\r\n0x1FFFFFFFF 0 1\r\n", 3, "ожидалось число"},
        // A record may run over line breaks: its value is on line 5.
        {"value on a line of its own", "T\r\n0\r\n1\r\n0.5\r\n\tx\r\n", 5, "ожидалось число"},
        {"lone line ends count as line ends", "T\n0\r1 0.5 1\r\n\n\r1 0.5 y\r\n", 6, "ожидалось число"},
        {"header lines count", "T\r\n2\r\nA\r\nB\r\nC\r\nD\r\n1 0.5 1,0\r\n", 7, "ожидалось число"},
    };
    for (const qint64 step : kSteps) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << step << " bytes per read");
            try {
                ReadText(c.text, step);
                ADD_FAILURE() << "no error";
            } catch (const EArhTextError& e) {
                EXPECT_EQ(e.Line(), c.line);
                EXPECT_EQ(e.What(), QString::fromUtf8(c.what));
                // Message puts the line number before the text of What.
                EXPECT_EQ(e.Message(), QStringLiteral("Строка %1: %2").arg(c.line).arg(QString::fromUtf8(c.what)))
                    << e.Message().toStdString();
            }
        }
    }
}

// Exactly 32 integer characters and 64 real characters are still accepted; leading zeros do not
// change the channel.
TEST(ArhReader, LongestTokensAreAccepted)
{
    for (const qint64 step : kSteps) {
        SCOPED_TRACE(testing::Message() << step << " bytes per read");
        const TArh arh =
            ReadText("T\r\n0\r\n" + QByteArray(31, '0') + "2 0." + QByteArray(62, '5') + " 1\r\n", step);
        ASSERT_EQ(arh.Points.size(), 1u);
        EXPECT_EQ(arh.Points[0].Channel, 2);
        EXPECT_NEAR(arh.Points[0].Time, 0.5555555555, 1e-9);
    }
}

// A device whose reads fail, as a disk with a bad sector does.
class FailingDevice : public QIODevice {
protected:
    // Every read fails with -1 after setting the device's error string.
    qint64 readData(char*, qint64) override
    {
        setErrorString(QStringLiteral("Input/output error"));
        return -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// The first read of the header fails. The reader turns the device's error string into the
// EInOutError message.
TEST(ArhReader, ReadFailureCarriesTheDeviceMessage)
{
    FailingDevice device;
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    TArhTextReader reader(device);
    TGraphMode mode;
    try {
        reader.ReadHead(mode);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Input/output error"));
    }
}

} // namespace
