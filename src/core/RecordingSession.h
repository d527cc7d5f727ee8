#pragma once
// The recording of a measurement: archive files under the recording root,
// one folder per day (dd.mm.yy) and one file per start (hh.mm.ss.prv),
// written through the current device model's archive file object. The
// measuring core drives it; nothing here shows or asks anything, every
// outcome is returned for the core to report.
#include "device/GraphMode.h"
#include "platform/DateTime.h"

#include <QString>
#include <cstdint>
#include <optional>

class TArhFile;

// <root>/<dd.mm.yy>/<hh.mm.ss>.prv for a recording started at `now`.
QString ArhRecordingFileName(const QString& root, TDateTime now);
// The same under the program's own recording root, exeDir/Arhiv.
QString ArhFileNameFor(const QString& exeDir, TDateTime now);

// What kept a start from recording.
enum class TRecordingProblem {
    None,
    DayFolder,     // the day folder could not be created
    File,          // the file could not be created or its header written
    NoGraphMode,   // the instrument reported no graph mode: the file stays empty
};

// Why a recording file was closed.
enum class TRecordingEnd {
    Stopped,           // the measurement stopped
    ConnectionEnded,   // the connection ended during the measurement
    WriteFailed,       // a record could not be written (a full disk)
    NewDay,            // midnight: the recording goes on in the new day's folder
    NewFile,           // a new file was asked for
};

class TRecordingSession {
public:
    // The folder that holds the day folders; empty: ExeDir/Arhiv.
    void SetRoot(const QString& root) { root_ = root; }
    QString Root() const;

    struct TOutcome {
        TRecordingProblem Problem = TRecordingProblem::None;
        QString Path;     // the folder or file concerned
        QString Detail;   // the platform's message, when there is one
    };
    // Opens a new file for a measurement in graph mode `mode` that starts at
    // `now`: creates the day folder when it is missing, takes a name no
    // earlier recording holds and writes the header. Without a mode the
    // file is created and closed again, and nothing is recorded.
    TOutcome Open(const std::optional<TGraphMode>& mode, TDateTime now);
    bool IsOpen() const;
    QString FileName() const { return fileName_; }
    // Records written into the current (or last) file.
    std::int64_t Records() const { return records_; }
    // The day (midnight) of the current file's folder.
    TDateTime Day() const { return day_; }

    // Appends a record of a value decoded at `now`; false with the
    // platform's message when it could not be written, and the file is then
    // closed with what reached it.
    bool Add(std::uint8_t channel, TDateTime now, double value, QString& error);
    // Closes the current file; the platform's message when the last of it
    // could not be written, else empty.
    QString Close();
    // Takes back what the last Open created (a start the instrument
    // refused): the file, and the day folder when that Open made it and it
    // is empty.
    void Discard();

private:
    static TArhFile* File();

    QString root_;
    QString fileName_;
    QString createdFolder_;
    std::int64_t records_ = 0;
    TDateTime day_ = 0;
};
