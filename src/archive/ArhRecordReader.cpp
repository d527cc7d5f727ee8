/*
 * Pairs its own unbuffered QFile with a TArhTextReader. The constructor reads the header, and each
 * call to Next reads one record, counting it and keeping the value's text and the incomplete-line
 * marker.
 */
#include "archive/ArhRecordReader.h"

#include "archive/ArhFile.h"
#include "archive/ArhFormat.h"

QString ArhReadErrorText(const QString& fileName, const Exception& e)
{
    // Text errors are worded with their line; any other failure uses its message.
    if (const auto* text = dynamic_cast<const EArhTextError*>(&e))
        return NotAnArchiveText(fileName, *text);
    return QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(fileName, e.Message());
}

TArhRecordReader::TArhRecordReader(const QString& fileName)
    : file_(fileName)
{
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EInOutError(file_.errorString());
    // Taken once at opening, for progress.
    size_ = file_.size();
    reader_ = std::make_unique<TArhTextReader>(file_);
    reader_->ReadHead(head_);
}

TArhRecordReader::~TArhRecordReader() = default;

bool TArhRecordReader::Next(TArhLine& point)
{
    if (!reader_->ReadPoint(point, &valueText_, incompleteLine_))
        return false;
    ++records_;
    return true;
}

qint64 TArhRecordReader::Position() const { return reader_->Position(); }

int TArhRecordReader::RecordLine() const { return reader_->TokenLine(); }
