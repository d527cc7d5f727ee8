/*
 * Drives one conversion. A TRecordingReader supplies the header's channels for the columns and
 * then each record's point and time. A writer from NewTableWriter receives these row by row, and
 * Finish puts the table in place only after the last record. An Exception thrown along the way
 * leaves the writer unfinished.
 */
#include "export/RecordingExport.h"

#include "archive/RecordingReader.h"
#include "platform/Exceptions.h"

#include <QFileInfo>

#include <memory>

namespace {

constexpr qint64 kProgressEvery = 16384;

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    // When both files exist, canonical paths see through links; otherwise absolute paths are
    // compared.
    if (ia.exists() && ib.exists())
        return ia.canonicalFilePath() == ib.canonicalFilePath();
    return ia.absoluteFilePath() == ib.absoluteFilePath();
}

} // namespace

TConversion ConvertRecording(const QString& source, const QString& target, TTableFormat format,
                             const TConversionProgress& progress)
{
    // This check runs before the writer exists, so writing never starts on the source itself.
    if (SameFile(source, target))
        throw Exception(QStringLiteral("Файл «%1» не записан: это сам исходный файл").arg(target));
    TRecordingReader reader(source);
    std::vector<TTableColumn> columns;
    for (const TRecordingChannel& channel : reader.Channels())
        columns.push_back({channel.Title, channel.Unit});

    const std::unique_ptr<TTableWriter> writer = NewTableWriter(format, target);
    writer->Begin(columns);
    const TArhRecordReader& records = reader.Records();
    TConversion result;
    TArhLine point;
    TDateTime time = 0;
    while (reader.Next(point, time)) {
        if (!TableTimeValid(time))
            throw Exception(QStringLiteral("Файл %1, строка %2: %3")
                                .arg(source)
                                .arg(records.RecordLine())
                                .arg(TimeOutOfRangeText(time)));
        // Channels in records count from 1 and columns from 0.
        writer->AddRow(time, point.Channel - 1, point.Value, records.ValueText());
        ++result.Rows;
        if (progress && result.Rows % kProgressEvery == 0)
            progress(records.Position(), records.Size());
    }
    writer->Finish();
    result.OtherChannels = reader.OtherChannels();
    result.IncompleteLine = records.IncompleteLine();
    // A last call reports the whole size so that a caller's progress ends at 100 percent.
    if (progress)
        progress(records.Size(), records.Size());
    return result;
}
