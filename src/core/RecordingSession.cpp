/*
 * Keeps the state of one measurement's recording around the archive file object of the current
 * device model. Open resets the counters and starts the file through OpenRecording, Add appends
 * records, Close ends the file, and Discard also removes what Open created. With no device model,
 * Open, Add and Close do nothing.
 */
#include "core/RecordingSession.h"

#include "archive/ArhFile.h"
#include "core/AppState.h"
#include "core/ProgSettings.h"
#include "device/Pirometr.h"

#include <cmath>

namespace {
TArhFile* File()
{
    TPirometr* model = Pirometr();
    return model ? model->ArhFile.get() : nullptr;
}
}  // namespace

QString TRecordingSession::Root() const { return root_.isEmpty() ? DefaultArhivFolder(ExeDir) : root_; }

TRecordingStart TRecordingSession::Open(TDateTime now, const TGModes& modes, int active)
{
    started_ = TRecordingStart();
    records_ = 0;
    // day_ is the midnight of now, that is, the whole days of the TDateTime value.
    day_ = std::floor(now);
    if (TArhFile* file = File())
        started_ = OpenRecording(*file, Root(), now, modes, active);
    return started_;
}

bool TRecordingSession::IsOpen() const
{
    const TArhFile* file = File();
    return file && file->Opened();
}

std::int64_t TRecordingSession::RecordsWritten() const
{
    const TArhFile* file = File();
    // Counts only while the archive object still holds this session's file; any other file gives
    // 0.
    return file && !started_.File.isEmpty() && file->FileName() == started_.File ? file->RecordsWritten() : 0;
}

bool TRecordingSession::Add(std::uint8_t channel, TDateTime now, double value, std::optional<EInOutError>& error)
{
    TArhFile* file = File();
    if (!file || !file->Opened())
        return false;
    try {
        // Recorded files hold the time of day; the folder gives the date.
        file->AddLine({channel, now - std::floor(now), value});
    } catch (const EInOutError& e) {
        error = e;
        return false;
    }
    ++records_;
    return true;
}

std::optional<EInOutError> TRecordingSession::Close()
{
    TArhFile* file = File();
    if (!file)
        return std::nullopt;
    // The failure handler is cleared before the open check, so it is dropped even when the file
    // has already ended.
    file->SetFailureHandler({});
    if (!file->Opened())
        return std::nullopt;
    try {
        file->Close();
    } catch (const EInOutError& e) {
        return e;
    } catch (const Exception&) {
    }
    return std::nullopt;
}

void TRecordingSession::Discard()
{
    Close();
    DiscardRecording(started_);
    started_ = TRecordingStart();
    records_ = 0;
}
