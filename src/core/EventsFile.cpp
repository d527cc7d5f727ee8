/*
 * Formats plant events as semicolon-separated lines and appends them to a file whose name comes
 * from the recording's name. Open only sets that name, so nothing is created until the first Add.
 * Each Add opens the file in append mode and writes the byte order mark and heading only when the
 * file is empty. It writes the whole line in one call and cuts the file back to its old size if
 * that write falls short.
 */
#include "core/EventsFile.h"

#include "archive/EventsFileName.h"
#include "archive/SharedFolder.h"
#include "platform/NumberText.h"

#include <QFile>
#include <QStringList>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char kLineEnd[] = "\r\n";
constexpr QChar kSeparator = QLatin1Char(';');

QString Field(const QString& text)
{
    // A field is quoted only when it holds the separator, a quote or a line break. Inner quotes
    // are doubled, so a"b;c becomes "a""b;c".
    if (!text.contains(kSeparator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TimeText(TDateTime time)
{
    // A time of zero or less counts as unset and gives an empty field.
    return time > 0 ? FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"), time) : QString();
}

}  // namespace

QString EventsFileHeading()
{
    return QStringLiteral("Время;Канал;Событие;Предел;Уставка;Значение;С момента;Количество;Примечание");
}

QString EventsFileLine(const TPlantEvent& e)
{
    const bool alarm = IsAlarmEvent(e.Kind);
    const QStringList fields{
        TimeText(e.Time),
        e.Channel > 0 ? QString::number(e.Channel) : QString(),
        PlantEventCaption(e.Kind),
        alarm ? AlarmSideCaption(e.Side) : QString(),
        alarm ? FloatToStr(e.Limit) : QString(),
        alarm ? FloatToStr(e.Value) : QString(),
        TimeText(e.Since),
        e.Kind == TPlantEventKind::ValuesDropped ? QString::number(e.Count) : QString(),
        e.Detail,
    };
    QStringList out;
    for (const QString& f : fields)
        out << Field(f);
    return out.join(kSeparator);
}

void TEventsFile::Open(const QString& arhFileName)
{
    fileName_ = ArhEventsFileName(arhFileName);
    error_.clear();
}

void TEventsFile::Close() { fileName_.clear(); }

bool TEventsFile::Add(const TPlantEvent& event)
{
    error_.clear();
    if (fileName_.isEmpty())
        return false;
    QFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error_ = file.errorString();
        return false;
    }
    // A size of 0 marks a new or empty file that needs its heading. The same size is where a short
    // write is cut back to.
    const qint64 before = file.size();
    QByteArray bytes;
    if (before == 0) {
        // Made in the day folder of a shared archive: the group's, as the
        // recording beside it is.
        ShareAsParent(file.handle(), fileName_);
        bytes = QByteArray(kBom) + EventsFileHeading().toUtf8() + kLineEnd;
    }
    bytes += EventsFileLine(event).toUtf8() + kLineEnd;
    // One write for the whole line; a short one (a full disk) is taken back.
    if (file.write(bytes) != bytes.size()) {
        error_ = file.errorString();
        file.resize(before);
        return false;
    }
    return true;
}
