/*
 * Handles the naming of table files, the time range a table accepts, the error text the writers
 * share, and the choice between the CSV and xlsx writers.
 */
#include "export/TableWriter.h"

#include "export/CsvTableWriter.h"
#include "export/XlsxTableWriter.h"
#include "platform/FileUtils.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFileInfo>

QString TableFileExtension(TTableFormat format)
{
    return format == TTableFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
}

QString TableFileName(const QString& fileName, TTableFormat format)
{
    return ChangeFileExt(fileName, TableFileExtension(format));
}

QString TableTargetName(const QString& file, const QString& folder, TTableFormat format)
{
    const QString name = TableFileName(file, format);
    if (folder.isEmpty())
        return name;
    // With a folder given, only the file's name is kept: 'data/a.prv' with folder 'out' goes to
    // 'out/a.csv'.
    return QDir(folder).filePath(QFileInfo(name).fileName());
}

bool TableTimeValid(TDateTime time)
{
    return time >= kFirstTableDay && IsoDateTimeInRange(time);
}

QString TimeOutOfRangeText(TDateTime time)
{
    return QStringLiteral("время %1 вне пределов от 1 марта 1900 до 31 декабря 9999 года").arg(FloatToStr(time));
}

std::unique_ptr<TTableWriter> NewTableWriter(TTableFormat format, const QString& fileName)
{
    if (format == TTableFormat::Csv)
        return std::make_unique<TCsvTableWriter>(fileName);
    // Any format other than Csv gets the xlsx writer.
    return std::make_unique<TXlsxTableWriter>(fileName);
}

QString WriteErrorText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Не удалось записать файл «%1»: %2").arg(fileName, reason);
}
