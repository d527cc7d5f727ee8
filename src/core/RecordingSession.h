#pragma once
// The recording of a running measurement: the file its start opened
// (OpenRecording, core/Recording.h), every value as a record, the next file
// when a new day or a new file begins, and the end of the file. Written
// through the current device model's archive file object. The measuring
// core drives it and reports what happened; nothing here shows anything.
#include "core/Recording.h"

#include <QString>
#include <cstdint>
#include <optional>

// What kept a start (or a new file) from recording.
enum class TRecordingProblem {
    DayFolder,     // the day folder could not be created; recording goes off (AutoSave)
    NotRecorded,   // this measurement is not recorded: no graph mode, no file
};

// Why a recording file ended.
enum class TRecordingEnd {
    Stopped,           // the measurement stopped
    ConnectionEnded,   // the connection ended during the measurement
    WriteFailed,       // a write failed (a full disk): the file keeps its whole records
    NewDay,            // midnight: the recording goes on in the new day's folder
    NewFile,           // a new file was asked for
};

class TRecordingSession {
public:
    // The folder of the day folders; empty: ExeDir/Arhiv.
    void SetRoot(const QString& root) { root_ = root; }
    QString Root() const;

    // Opens the file of a measurement in graph mode `active` of `modes` that
    // starts at `now`; what became of it is in the result.
    TRecordingStart Open(TDateTime now, const TGModes& modes, int active);
    bool IsOpen() const;
    QString FileName() const { return started_.File; }
    // The day (midnight) of the current file's folder.
    TDateTime Day() const { return day_; }
    // Records taken into the current file, written or still in memory.
    std::int64_t Records() const { return records_; }
    // Whole records that reached the current (or last) file.
    std::int64_t RecordsWritten() const;

    // Appends a record of a value decoded at `now`. False when the file
    // could not take it: the file has then ended with its whole records and
    // `error` holds why.
    bool Add(std::uint8_t channel, TDateTime now, double value, std::optional<EInOutError>& error);
    // Ends the current file; why its last records could not be written,
    // when they could not.
    std::optional<EInOutError> Close();
    // Takes back what the last Open created (a start the instrument
    // refused).
    void Discard();

private:
    QString root_;
    TRecordingStart started_;
    std::int64_t records_ = 0;
    TDateTime day_ = 0;
};
