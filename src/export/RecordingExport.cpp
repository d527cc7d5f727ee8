#include "export/RecordingExport.h"

#include "archive/ArhRecordReader.h"
#include "archive/RecordingTime.h"
#include "platform/Exceptions.h"

#include <QFileInfo>

#include <memory>

namespace {

constexpr qint64 kProgressEvery = 16384;

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    if (ia.exists() && ib.exists())
        return ia.canonicalFilePath() == ib.canonicalFilePath();
    return ia.absoluteFilePath() == ib.absoluteFilePath();
}

} // namespace

TConversion ConvertRecording(const QString& source, const QString& target, TTableFormat format,
                             const TConversionProgress& progress)
{
    if (SameFile(source, target))
        throw Exception(QStringLiteral("Файл «%1» не записан: это сам исходный файл").arg(target));
    std::unique_ptr<TArhRecordReader> reader;
    try {
        reader = std::make_unique<TArhRecordReader>(source);
    } catch (const Exception& e) {
        throw Exception(ArhReadErrorText(source, e));
    }
    const TGraphMode& head = reader->Head();
    std::vector<TTableColumn> columns;
    for (int i = 0; i < head.LinesCount; ++i)
        columns.push_back({head.Lines.value(i), head.Dims.value(i)});

    const std::unique_ptr<TTableWriter> writer = NewTableWriter(format, target);
    writer->Begin(columns);
    TRecordClock clock(RecordingDay(source));
    TConversion result;
    TArhLine point;
    for (;;) {
        try {
            if (!reader->Next(point))
                break;
        } catch (const Exception& e) {
            throw Exception(ArhReadErrorText(source, e));
        }
        if (point.Channel < 1 || point.Channel > columns.size()) {
            ++result.OtherChannels;
            continue;
        }
        const TDateTime time = clock.At(point.Channel, point.Time);
        if (!TableTimeValid(time))
            throw Exception(QStringLiteral("Файл %1, строка %2: %3")
                                .arg(source)
                                .arg(reader->RecordLine())
                                .arg(TimeOutOfRangeText(time)));
        writer->AddRow(time, point.Channel - 1, point.Value, reader->ValueText());
        ++result.Rows;
        if (progress && result.Rows % kProgressEvery == 0)
            progress(reader->Position(), reader->Size());
    }
    writer->Finish();
    result.IncompleteLine = reader->IncompleteLine();
    if (progress)
        progress(reader->Size(), reader->Size());
    return result;
}
