#include "core/RecordingSession.h"

#include "archive/ArhFile.h"
#include "archive/FreeFileName.h"
#include "core/AppState.h"
#include "core/ProgSettings.h"
#include "device/Pirometr.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <cmath>

QString ArhRecordingFileName(const QString& root, TDateTime now)
{
    return root + "/" + ArhDayFolderName(now) + "/" + FormatDateTime(QStringLiteral("hh.mm.ss"), now) + ".prv";
}

QString ArhFileNameFor(const QString& exeDir, TDateTime now)
{
    return ArhRecordingFileName(DefaultArhivFolder(exeDir), now);
}

QString TRecordingSession::Root() const { return root_.isEmpty() ? DefaultArhivFolder(ExeDir) : root_; }

TArhFile* TRecordingSession::File()
{
    TPirometr* model = Pirometr();
    return model ? model->ArhFile.get() : nullptr;
}

bool TRecordingSession::IsOpen() const
{
    const TArhFile* file = File();
    return file && file->Opened();
}

TRecordingSession::TOutcome TRecordingSession::Open(const std::optional<TGraphMode>& mode, TDateTime now)
{
    fileName_.clear();
    createdFolder_.clear();
    records_ = 0;
    day_ = std::floor(now);
    TArhFile* file = File();
    if (!file)
        return {TRecordingProblem::File, QString(), QString()};

    const QString dayFolder = Root() + "/" + ArhDayFolderName(now);
    if (!QDir(dayFolder).exists()) {
        if (!QDir().mkpath(dayFolder))
            return {TRecordingProblem::DayFolder, dayFolder, QString()};
        createdFolder_ = dayFolder;
    }
    const QString fileName = FreeArhFileName(ArhRecordingFileName(Root(), now));
    try {
        if (!file->Open(fileName))
            return {TRecordingProblem::File, fileName, QString()};
        fileName_ = fileName;
        if (!mode) {
            file->Close();
            return {TRecordingProblem::NoGraphMode, fileName, QString()};
        }
        file->WriteHead(*mode);
    } catch (const Exception& e) {
        Close();
        return {TRecordingProblem::File, fileName, e.Message()};
    }
    return {};
}

bool TRecordingSession::Add(std::uint8_t channel, TDateTime now, double value, QString& error)
{
    TArhFile* file = File();
    if (!file || !file->Opened())
        return false;
    try {
        // Recorded files hold the time of day; the folder gives the date.
        file->AddLine({channel, now - std::floor(now), value});
    } catch (const Exception& e) {
        error = e.Message();
        Close();
        return false;
    }
    ++records_;
    return true;
}

QString TRecordingSession::Close()
{
    TArhFile* file = File();
    if (!file || !file->Opened())
        return QString();
    try {
        file->Close();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

void TRecordingSession::Discard()
{
    Close();
    if (!fileName_.isEmpty())
        QFile::remove(fileName_);
    // Only an empty folder goes: another recording may have come meanwhile.
    if (!createdFolder_.isEmpty())
        QDir().rmdir(createdFolder_);
    fileName_.clear();
    createdFolder_.clear();
    records_ = 0;
}
