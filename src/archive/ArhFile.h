#pragma once
// The archive file object: records a measurement into a .prv file, saves
// the graph's points into one and reads one back. One file handle serves
// all three uses, so reading and saving first end a recording in progress.
//
// Every input or output failure raises EInOutError with the platform's
// message and error number; text that is not an archive raises
// EConvertError naming the file and the line.
//
// A recording keeps only whole records: when a write fails (a full disk),
// the file is cut back to its last whole record and the recording ends; a
// failed recording that kept no record at all is removed, so no empty file
// is left behind.
#include "archive/ArhTypes.h"
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class EArhTextError;
class TArhTextReader;

// What the user reads about a file that ends in an incomplete record (a
// recording cut short), which was left out.
QString IncompleteEndText(const QString& fileName, int line);
// What the user reads when a file is not an archive: the file and the line.
QString NotAnArchiveText(const QString& fileName, const EArhTextError& e);

class TArhFile {
public:
    TArhFile();
    ~TArhFile();
    TArhFile(const TArhFile&) = delete;
    TArhFile& operator=(const TArhFile&) = delete;

    // A recording file is open for writing.
    bool Opened() const { return opened_; }

    // Starts a recording: creates the file's folder when it is missing (one
    // level only) and creates or truncates the file. False when the folder
    // could not be created; a file that cannot be created raises. A
    // recording still open is closed first.
    bool Open(const QString& fileName);
    // Writes the header to the recording; it reaches the disk as records do.
    void WriteHead(const TGraphMode& mode);
    // Appends one record. Records collect in memory and reach the disk
    // about once a second: with the next record once a second has passed on
    // the clock of platform/DateTime.h, and from the event loop a second
    // after the first record still in memory, so that a stream that stops
    // leaves nothing behind in memory. A crash or a power cut loses at most
    // the last second. A write failure (a full disk) ends the recording as
    // the header says and raises here, as does a failure that the event
    // loop's flush met and no failure handler has heard of.
    void AddLine(const TArhLine& point);
    // Ends the recording, writing out what is still buffered; a failure
    // raises as in AddLine. Does nothing more when no recording is open.
    void Close();
    // Called when the event loop's flush fails, once the recording has
    // ended; the next record or Close then raises nothing for it. Without a
    // handler the failure waits for the next record or Close.
    void SetFailureHandler(std::function<void(const EInOutError&)> handler) { onFailure_ = std::move(handler); }
    // The name of the file recorded into last, for the owner's messages.
    QString FileName() const { return file_.fileName(); }
    // The whole records that reached that file so far: all of them once it
    // is closed, what it kept when a write failed.
    qint64 RecordsWritten() const { return std::max<qint64>(0, linesWritten_ - headLines_); }

    // Reads the header of the file that ReadFile has open for reading.
    void ReadHead(TGraphMode& mode);
    // Reads a whole file. `arh` is replaced only when the whole file was
    // read; a last record cut short is left out and noted in
    // arh.IncompleteLine.
    void ReadFile(const QString& fileName, TArh& arh);
    // Writes a whole file, asking first when it would overwrite one; the
    // answer No leaves the existing file as it was.
    void SaveFile(const QString& fileName, const TArh& arh);

private:
    void OpenForWriting(const QString& fileName);
    void WriteOut(bool toDisk);
    // A second from now the event loop takes what is in memory to the disk.
    void ScheduleFlush();
    void FlushTimerTimeout();
    void CloseHandle();
    // After a failed write: cuts the file back to its last whole record,
    // closes it and removes it when it kept no record.
    void EndFailedRecording();

    QFile file_;
    QByteArray buffer_;
    // Bytes in the file, always up to the end of a whole line.
    qint64 written_ = 0;
    // Text lines in the file, and how many of them the header takes.
    qint64 linesWritten_ = 0;
    qint64 headLines_ = 0;
    TDateTime lastFlush_ = 0;
    QTimer flushTimer_;
    // The failure of a flush from the event loop, for the next record when
    // no handler heard of it.
    std::optional<EInOutError> flushError_;
    std::function<void(const EInOutError&)> onFailure_;
    bool opened_ = false;
    std::unique_ptr<TArhTextReader> reader_;
};
