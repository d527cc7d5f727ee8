#pragma once
// Reads an archive file one record at a time, so that a file of any length
// converts without being held in memory: the header when the file opens,
// then one record per call with the value's text as the file writes it.
// Failures raise EInOutError with the platform's message, or EArhTextError
// with the line that is not archive text; ArhReadErrorText words either for
// the user. A last record that the file cuts short (a recording that ended
// in the middle of a line) is left out, as reading a whole file leaves it.
#include "archive/ArhTypes.h"
#include "platform/Exceptions.h"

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
    // Once Next gave false: the text line of a last record left out, 0 when
    // the file ends in whole records.
    int IncompleteLine() const { return incompleteLine_; }
    // The value of the last record as the file writes it.
    const std::string& ValueText() const { return valueText_; }
    // Records read so far, and the text line of the last one.
    qint64 RecordCount() const { return records_; }
    int RecordLine() const;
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
    int incompleteLine_ = 0;
};

// A failure to read `fileName`, in the user's words, naming the file (and
// the line, for text that is not an archive's).
QString ArhReadErrorText(const QString& fileName, const Exception& e);
