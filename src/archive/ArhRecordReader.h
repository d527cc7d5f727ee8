#pragma once
// Reads an archive file one record at a time, so that a file of any length
// converts without being held in memory: the header when the file opens,
// then one record per call with the value's text as the file writes it.
// Failures raise EInOutError or EConvertError with the platform's message,
// as reading a whole file with TArhFile does.
#include "archive/ArhTypes.h"

#include <QFile>
#include <QString>

#include <memory>
#include <string>

class TArhTextReader;

class TArhRecordReader {
public:
    // Opens the file and reads its header.
    explicit TArhRecordReader(const QString& fileName);
    ~TArhRecordReader();
    TArhRecordReader(const TArhRecordReader&) = delete;
    TArhRecordReader& operator=(const TArhRecordReader&) = delete;

    const TGraphMode& Head() const { return head_; }
    // The next record; false at the end of the file.
    bool Next(TArhLine& point);
    // The value of the last record as the file writes it.
    const std::string& ValueText() const { return valueText_; }
    // Records read so far; while a record fails, the number of that record
    // less one.
    qint64 RecordCount() const { return records_; }
    // Bytes read so far and the file's size, for progress.
    qint64 Position() const;
    qint64 Size() const { return size_; }

private:
    QFile file_;
    std::unique_ptr<TArhTextReader> reader_;
    TGraphMode head_;
    std::string valueText_;
    qint64 records_ = 0;
    qint64 size_ = 0;
};
