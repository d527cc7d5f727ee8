/*
 * Writes archive text (header, recording-form and save-form record lines) into byte buffers and
 * reads it back through TArhTextReader. The reader pulls its device in 64 KiB chunks, and every
 * read method shares the chunk, the position in it and Peek/Fill. PassLineEnd and afterCr_ keep
 * the text-line count that errors and TokenLine report. ReadHead has to run before ReadPoint or
 * ReadPoints, because records follow the header. Tokens have a bounded length, so damaged text
 * raises EArhTextError instead of growing a buffer.
 */
#include "archive/ArhFormat.h"

#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

const char kLineEnd[] = "\r\n";
constexpr qint64 kChunkSize = 64 * 1024;
// Longest number token, as the Windows program's text files read them.
constexpr int kIntegerTokenMax = 32;
constexpr int kRealTokenMax = 64;
// A channel is one byte, so a file cannot have points on more lines than
// this; a larger count is damage, not a header to allocate for.
constexpr int kLinesCountMax = 255;
// The largest double that 15 significant digits write without rounding up.
constexpr double kLargestSaved = 1.79769313486231e308;

const QString kNotANumber = QStringLiteral("ожидалось число");

// Right-aligns text in `width`: "42" in width 5 gets three blanks, while a text of 5 or more
// characters gets exactly one blank in front.
void AppendField(QByteArray& out, const QString& text, int width)
{
    const qsizetype length = text.size();
    if (length < width)
        out.append(width - length, ' ');
    else
        out.append(' ');
    out.append(text.toLatin1());
}

// CR and LF count as blanks too, so a token never runs into the next text line.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

EArhTextError::EArhTextError(int line, const QString& what)
    : EConvertError(QStringLiteral("Строка %1: %2").arg(line).arg(what))
    , line_(line)
    , what_(what)
{
}

QString ScientificText(double value)
{
    // Negative zero is zero: it takes the blank sign position.
    if (value == 0)
        value = 0;
    // Rounded to 15 digits, the largest doubles would be written beyond the
    // range that any reader accepts; they keep the largest 15-digit value
    // instead, so that every file read can be saved and read again.
    if (std::fabs(value) > kLargestSaved && std::isfinite(value))
        value = std::copysign(kLargestSaved, value);
    const QString text = FloatToStrExp(value, 15, 4);
    // Non-negative values take a blank where the sign goes, so both signs give text of the same
    // width.
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char(' ') + text;
}

void AppendHead(QByteArray& out, const TGraphMode& mode)
{
    out.append(StringToCp1251(mode.Title)).append(kLineEnd);
    // Written as plain decimal; the reader accepts only 0 to 255 here.
    out.append(QByteArray::number(mode.LinesCount)).append(kLineEnd);
    // A mode whose lists are shorter than its count still gives a header
    // of the right length, with empty texts for the missing entries.
    for (int i = 0; i < mode.LinesCount; ++i) {
        out.append(StringToCp1251(mode.Lines.value(i))).append(kLineEnd);
        out.append(StringToCp1251(mode.Dims.value(i))).append(kLineEnd);
    }
}

void AppendRecordLine(QByteArray& out, const TArhLine& point)
{
    AppendField(out, QString::number(point.Channel), 5);
    AppendField(out, FloatToStrFixed(point.Time, 12), 16);
    AppendField(out, FloatToStrFixed(point.Value, 5), 10);
    out.append(kLineEnd);
}

void AppendSavedLine(QByteArray& out, const TArhLine& point)
{
    out.append(QByteArray::number(point.Channel));
    out.append("   ").append(ScientificText(point.Time).toLatin1());
    out.append("   ").append(ScientificText(point.Value).toLatin1());
    out.append(kLineEnd);
}

TArhTextReader::TArhTextReader(QIODevice& device)
    : device_(device)
{
}

bool TArhTextReader::Fill()
{
    if (atEnd_)
        return false;
    // Resized to a full chunk for the read, then shrunk to what arrived. A read of 0 bytes sets
    // atEnd_, after which Fill never touches the device again.
    chunk_.resize(kChunkSize);
    const qint64 got = device_.read(chunk_.data(), kChunkSize);
    if (got < 0)
        throw EInOutError(device_.errorString());
    chunk_.resize(got);
    pos_ = 0;
    if (got == 0)
        atEnd_ = true;
    return got > 0;
}

int TArhTextReader::Peek()
{
    // Refills only once the chunk is used up. The byte is returned unsigned, so byte 0xFF is never
    // mistaken for the -1 end marker.
    if (pos_ >= chunk_.size() && !Fill())
        return -1;
    return static_cast<unsigned char>(chunk_[pos_]);
}

bool TArhTextReader::Eof() { return Peek() < 0; }

QString TArhTextReader::ReadLine()
{
    QByteArray line;
    // Copies whole runs of the chunk at a time; Peek refills when a line crosses a chunk boundary.
    for (int c = Peek(); c >= 0 && c != '\r' && c != '\n'; c = Peek()) {
        const qsizetype start = pos_;
        while (pos_ < chunk_.size() && chunk_[pos_] != '\r' && chunk_[pos_] != '\n')
            ++pos_;
        line.append(chunk_.constData() + start, pos_ - start);
    }
    // Text after a CR means a following LF starts a new line end rather than finishing CR LF.
    if (!line.isEmpty())
        afterCr_ = false;
    SkipLine();
    return Cp1251ToString(line);
}

void TArhTextReader::PassLineEnd(char c)
{
    // An LF right after a CR is the second half of CR LF and adds nothing: "\r\n" counts one line,
    // while "\n\n" and "\r\r" each count two.
    if (c == '\r' || !afterCr_)
        ++line_;
    afterCr_ = c == '\r';
}

void TArhTextReader::SkipLine()
{
    for (;;) {
        const char* data = chunk_.constData();
        const qsizetype size = chunk_.size();
        const qsizetype start = pos_;
        while (pos_ < size && data[pos_] != '\r' && data[pos_] != '\n')
            ++pos_;
        if (pos_ > start)
            afterCr_ = false;
        if (pos_ < size)
            break;
        // At the end of the file the last line has no line end, so no line is counted.
        if (!Fill())
            return;
    }
    const char c = chunk_[pos_++];
    PassLineEnd(c);
    // Peek refills here, so a CR LF split across two chunks still counts as one line end.
    if (c == '\r' && Peek() == '\n')
        PassLineEnd(chunk_[pos_++]);
}

void TArhTextReader::SkipBlanks()
{
    for (;;) {
        const char* data = chunk_.constData();
        const qsizetype size = chunk_.size();
        for (; pos_ < size && IsBlank(data[pos_]); ++pos_) {
            if (data[pos_] == '\r' || data[pos_] == '\n')
                PassLineEnd(data[pos_]);
            else
                afterCr_ = false;
        }
        if (pos_ < size || !Fill())
            return;
    }
}

std::string_view TArhTextReader::ReadToken(int maxLength)
{
    SkipBlanks();
    // Taken after the blanks are skipped, so an error names the token's own line rather than the
    // line where the previous token ended.
    tokenLine_ = line_;
    const char* data = chunk_.constData();
    const qsizetype size = chunk_.size();
    qsizetype end = pos_;
    while (end < size && !IsBlank(data[end]))
        ++end;
    if (end - pos_ > maxLength)
        throw EArhTextError(tokenLine_, kNotANumber);
    if (end > pos_)
        afterCr_ = false;
    // Fast path: the view points into chunk_ and stays valid only until the next Fill replaces it.
    if (end < size) {
        const std::string_view token(data + pos_, std::size_t(end - pos_));
        pos_ = end;
        return token;
    }
    // The token may go on in the next chunk.
    const std::size_t limit = std::min(std::size_t(maxLength), token_.size());
    std::size_t length = 0;
    for (int c = Peek(); c >= 0 && !IsBlank(c); c = Peek()) {
        if (length == limit)
            throw EArhTextError(tokenLine_, kNotANumber);
        token_[length++] = char(c);
        ++pos_;
        afterCr_ = false;
    }
    return std::string_view(token_.data(), length);
}

template <typename T>
bool TArhTextReader::ReadNumber(T& value, std::string* text)
{
    constexpr bool integer = std::is_same_v<T, int>;
    const std::string_view token = ReadToken(integer ? kIntegerTokenMax : kRealTokenMax);
    if (text)
        text->assign(token.data(), token.size());
    // After SkipBlanks, an empty token only happens at the end of the file.
    if (token.empty()) {
        value = 0;
        return false;
    }
    bool ok = false;
    // The whole token must convert, so "12ab" raises instead of reading 12.
    if constexpr (integer)
        ok = TryStrToInt(token.data(), qsizetype(token.size()), value);
    else
        ok = TryStrToFloat(token.data(), qsizetype(token.size()), value);
    if (!ok)
        throw EArhTextError(tokenLine_, kNotANumber);
    return true;
}

int TArhTextReader::ReadInteger()
{
    int value = 0;
    ReadNumber(value);
    return value;
}

double TArhTextReader::ReadReal()
{
    double value = 0;
    ReadNumber(value);
    return value;
}

void TArhTextReader::ReadHead(TGraphMode& mode)
{
    mode.Title = ReadLine();
    const int count = ReadInteger();
    // Checked before the reserve below, so a damaged count cannot cause a huge allocation.
    if (count < 0 || count > kLinesCountMax)
        throw EArhTextError(tokenLine_, QStringLiteral("неверное число линий графика"));
    // Anything after the count on its text line is ignored.
    SkipLine();
    mode.LinesCount = count;
    mode.Lines.clear();
    mode.Dims.clear();
    mode.Lines.reserve(count);
    mode.Dims.reserve(count);
    for (int i = 0; i < count; ++i) {
        mode.Lines.append(ReadLine());
        mode.Dims.append(ReadLine());
    }
}

int TArhTextReader::ReadPoints(std::vector<TArhLine>& points)
{
    TArhLine point;
    int incompleteLine = 0;
    // The same point is reused, because ReadPoint fills every field before it returns true.
    while (ReadPoint(point, nullptr, incompleteLine))
        points.push_back(point);
    return incompleteLine;
}

bool TArhTextReader::ReadPoint(TArhLine& point, std::string* valueText, int& incompleteLine)
{
    incompleteLine = 0;
    if (Eof())
        return false;
    int channel = 0;
    // Blanks and line breaks after the last record are no record.
    if (!ReadNumber(channel))
        return false;
    // Time and value may follow on later text lines, because blanks include line breaks, so the
    // channel's line is the one reported.
    const int line = tokenLine_;
    // Only the low byte is kept: channel 257 becomes 1.
    point.Channel = static_cast<std::uint8_t>(channel & 0xFF);
    if (!ReadNumber(point.Time) || !ReadNumber(point.Value, valueText)) {
        incompleteLine = line;
        return false;
    }
    // Whatever follows the value on its text line is dropped.
    SkipLine();
    return true;
}
