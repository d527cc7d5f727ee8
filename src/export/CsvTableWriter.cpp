/*
 * Writes a table as CSV. Begin opens the file and writes the header, "time" followed by one
 * caption per column. Each AddRow writes one row holding a time and one value, placed in its own
 * column with the other cells left empty. Rows gather in a buffer that is written out at about 256
 * KiB, and Finish writes the rest and commits the file. Every failure goes through Fail, which
 * cancels the file's writing and throws.
 */
#include "export/CsvTableWriter.h"

#include "device/GraphMode.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"

namespace {

// Rows collect in memory and go to the file in pieces of about this size.
constexpr std::size_t kWriteSize = 256 * 1024;

// Text with a comma, a quote or a line break is quoted, and its quotes are doubled: a"b becomes
// "a""b".
std::string CsvField(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8.toStdString();
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace

TCsvTableWriter::TCsvTableWriter(const QString& fileName)
    : file_(fileName)
{
    // Extra room, because one row can push the buffer past kWriteSize before it is flushed.
    buffer_.reserve(kWriteSize + 4096);
}

void TCsvTableWriter::Fail(const QString& reason)
{
    file_.cancelWriting();
    throw Exception(WriteErrorText(file_.fileName(), reason));
}

void TCsvTableWriter::Begin(const std::vector<TTableColumn>& columns)
{
    if (!file_.open(QIODevice::WriteOnly))
        Fail(file_.errorString());
    columns_ = columns.size();
    buffer_ += "time";
    for (const TTableColumn& column : columns) {
        buffer_ += ',';
        buffer_ += CsvField(LineCaption(column.Title, column.Unit));
    }
    buffer_ += '\n';
}

void TCsvTableWriter::AddRow(TDateTime time, std::size_t column, double value, std::string_view text)
{
    if (column >= columns_)
        Fail(QStringLiteral("канала %1 нет в заголовке").arg(column + 1));
    // The time is written in place into the room just reserved.
    const std::size_t at = buffer_.size();
    buffer_.resize(at + kIsoDateTimeLength);
    // Written as a negated comparison, so any time that does not compare as at least
    // kFirstTableDay is rejected.
    if (!(time >= kFirstTableDay) || !WriteIsoDateTime(time, buffer_.data() + at))
        Fail(TimeOutOfRangeText(time));
    // Column 1 of 3 gives "t,,v,", four fields to match the header's time and three captions.
    buffer_.append(column + 1, ',');
    if (text.empty())
        buffer_ += FloatToStrGeneral(value, 15).toStdString();
    else
        buffer_ += text;
    if (columns_ > column + 1)
        buffer_.append(columns_ - column - 1, ',');
    buffer_ += '\n';
    if (buffer_.size() >= kWriteSize)
        WriteOut();
}

void TCsvTableWriter::WriteOut()
{
    if (buffer_.empty())
        return;
    if (file_.write(buffer_.data(), qint64(buffer_.size())) != qint64(buffer_.size()))
        Fail(file_.errorString());
    buffer_.clear();
}

// Commits only after the last rows are written; a failed commit throws through Fail.
void TCsvTableWriter::Finish()
{
    WriteOut();
    if (!file_.commit())
        Fail(file_.errorString());
}
