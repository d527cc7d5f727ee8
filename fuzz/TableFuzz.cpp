// Recorded files of any content converted into CSV tables: the conversion
// either fails with a message naming the file and leaves no table behind,
// or writes a table with one line per record of a channel in the header, in
// file order, each with a valid ISO 8601 time and the record's value, as
// text that reads back to the same number, in its channel's column.
#include "FuzzSupport.h"
#include "archive/ArhFile.h"
#include "export/RecordingExport.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzApplication();
    ScriptedResponder messages;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // A day folder gives the records' times of day their date.
    const QString day = ScratchDir() + QStringLiteral("/13.12.26");
    QDir().mkpath(day);
    const QString source = day + QStringLiteral("/rec.prv");
    const QString table = ScratchDir() + QStringLiteral("/rec.csv");
    WriteScratchFile(source, bytes);
    QFile::remove(table);
    const QString detail = Hex(bytes);

    TArh arh;
    bool readable = true;
    try {
        TArhFile().ReadFile(source, arh);
    } catch (const Exception&) {
        readable = false;
    }

    TConversion result;
    try {
        result = ConvertRecording(source, table, TTableFormat::Csv);
    } catch (const Exception& e) {
        FUZZ_CHECK(e.Message().contains(source), e.Message() + QStringLiteral(" / ") + detail);
        FUZZ_CHECK(!QFile::exists(table), detail);
        FUZZ_CHECK(messages.shown.empty(), detail);
        return 0;
    }
    FUZZ_CHECK(readable, QStringLiteral("converted a file the reader refuses: ") + detail);
    FUZZ_CHECK(result.Rows + result.OtherChannels == qint64(arh.Points.size()), detail);

    const QList<QByteArray> lines = ReadScratchFile(table).split('\n');
    FUZZ_CHECK(lines.size() == result.Rows + 2 && lines.last().isEmpty(), detail);
    FUZZ_CHECK(lines.first().startsWith("time"), detail);
    qsizetype line = 1;
    for (const TArhLine& point : arh.Points) {
        if (point.Channel < 1 || point.Channel > arh.GMode.LinesCount)
            continue;
        const QList<QByteArray> cells = lines[line++].split(',');
        FUZZ_CHECK(cells.size() == arh.GMode.LinesCount + 1, detail);
        FUZZ_CHECK(QDateTime::fromString(QString::fromLatin1(cells[0]), Qt::ISODateWithMs).isValid(),
                   QString::fromLatin1(cells[0]) + QStringLiteral(" / ") + detail);
        for (qsizetype c = 1; c < cells.size(); ++c) {
            if (c != point.Channel) {
                FUZZ_CHECK(cells[c].isEmpty(), detail);
                continue;
            }
            double value = 0;
            FUZZ_CHECK(TryStrToFloat(cells[c].constData(), cells[c].size(), value) && value == point.Value,
                       QString::fromLatin1(cells[c]) + QStringLiteral(" / ") + detail);
        }
    }
    FUZZ_CHECK(messages.shown.empty(), messages.Texts().join(QLatin1Char('|')));
    return 0;
}
