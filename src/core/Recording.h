#pragma once
// Recording a measurement into the archive: the day folder and the file of
// a measurement that starts, and what the user is told when a recording
// cannot be made or breaks off. Nothing here needs a window: the main
// window shows the texts, a recorder without a display logs them.
#include "device/GraphMode.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"

#include <QString>

class TArhFile;

// <root>/<dd.mm.yy>/<hh.mm.ss>.prv for a recording started at `now` under
// the recording root `root`.
QString ArhRecordingFileName(const QString& root, TDateTime now);

// What the start of a measurement did about its recording.
struct TRecordingStart {
    // The file created for the recording, open with its header written;
    // empty when nothing is recorded.
    QString File;
    // The day folder, when this start created it.
    QString CreatedFolder;
    // The day folder could not be created: the message for the user at
    // once; recording is then off for the rest of the run.
    QString FolderError;
    // Why this measurement is not recorded although recording is on, for
    // the user once the measurement runs.
    QString NotRecorded;
};

// Opens the recording of a measurement that starts at `now` in the day
// folder under the recording root `root` (the window's is exeDir/Arhiv),
// under a name no earlier recording holds, with the header of the active
// graph mode. A start without a known active graph
// mode (the instrument did not tell it, or the description has none)
// creates nothing. Every failure is in the result; nothing raises.
TRecordingStart OpenRecording(TArhFile& file, const QString& root, TDateTime now, const TGModes& modes,
                              int active);
// Removes what OpenRecording created, for a start the instrument refused;
// the file is closed by then. A day folder goes only while it is empty.
void DiscardRecording(const TRecordingStart& started);

// The errors of a disk with no room left for the file: no space, the
// user's quota used up, the largest file size reached.
bool IsDiskFull(int code);
// Why a file operation failed, in the user's words.
QString FileErrorReason(const EInOutError& error);
// The message when the recording into `fileName` broke off with `error`
// while the measurement goes on: which folder, that recording has stopped,
// and whether the file with what was recorded remains.
QString RecordingStoppedText(const QString& fileName, const EInOutError& error);
