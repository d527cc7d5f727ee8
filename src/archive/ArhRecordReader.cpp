#include "archive/ArhRecordReader.h"

#include "archive/ArhFormat.h"
#include "platform/Exceptions.h"

TArhRecordReader::TArhRecordReader(const QString& fileName)
    : file_(fileName)
{
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EInOutError(file_.errorString());
    size_ = file_.size();
    reader_ = std::make_unique<TArhTextReader>(file_);
    reader_->ReadHead(head_);
}

TArhRecordReader::~TArhRecordReader() = default;

bool TArhRecordReader::Next(TArhLine& point)
{
    if (reader_->Eof())
        return false;
    reader_->ReadPoint(point, valueText_);
    ++records_;
    return true;
}

qint64 TArhRecordReader::Position() const { return reader_->Position(); }
