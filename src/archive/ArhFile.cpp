#include "archive/ArhFile.h"

#include "archive/ArhFormat.h"
#include "archive/SharedFolder.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A recording reaches the disk at least this often: a crash or a power cut
// then costs at most the last second of it.
constexpr int kFlushIntervalMs = 1000;
// The same in days, for the clock of platform/DateTime.h.
constexpr TDateTime kFlushInterval = kFlushIntervalMs / 86400000.0;
// Between flushes the buffer is handed to the system whenever it grows
// past this size, so neither memory nor the write sizes grow with the rate.
constexpr qsizetype kBufferLimit = 64 * 1024;

// The platform's message, as Qt words its own file errors: in the
// program's language where Qt has a translation.
QString SystemMessage(int error) { return qt_error_string(error); }

EInOutError SystemError(int error) { return EInOutError(SystemMessage(error), error); }

} // namespace

QString NotAnArchiveText(const QString& fileName, const EArhTextError& e)
{
    return QStringLiteral("Файл %1 не является файлом архива или повреждён: строка %2 - %3.")
        .arg(fileName)
        .arg(e.Line())
        .arg(e.What());
}

QString IncompleteEndText(const QString& fileName, int line)
{
    return QStringLiteral("Файл %1 заканчивается неполной записью (строка %2): она не показана.").arg(fileName).arg(line);
}

TArhFile::TArhFile()
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushIntervalMs);
    flushTimer_.callOnTimeout([this] { FlushTimerTimeout(); });
}

TArhFile::~TArhFile()
{
    // A destructor cannot report a failure; the owner closes the recording
    // itself where a failure matters.
    try {
        Close();
    } catch (const Exception&) {
    }
}

bool TArhFile::Open(const QString& fileName)
{
    Close();
    const QString folder = QFileInfo(fileName).path();
    if (!QDir(folder).exists() && !MakeArchiveSubfolder(folder))
        return false;
    OpenForWriting(fileName);
    opened_ = true;
    headLines_ = 0;
    lastFlush_ = Now();
    return true;
}

void TArhFile::WriteHead(const TGraphMode& mode)
{
    if (!opened_)
        throw SystemError(EBADF);
    AppendHead(buffer_, mode);
    headLines_ = linesWritten_ + buffer_.count('\n');
    ScheduleFlush();
}

void TArhFile::AddLine(const TArhLine& point)
{
    if (flushError_)
        throw *std::exchange(flushError_, std::nullopt);
    if (!opened_)
        throw SystemError(EBADF);
    AppendRecordLine(buffer_, point);
    const TDateTime now = Now();
    try {
        // A clock set back must not hold the buffer until it catches up again.
        if (now - lastFlush_ >= kFlushInterval || now < lastFlush_)
            WriteOut(true);
        else if (buffer_.size() >= kBufferLimit)
            WriteOut(false);
    } catch (const EInOutError&) {
        EndFailedRecording();
        throw;
    }
    ScheduleFlush();
}

void TArhFile::ScheduleFlush()
{
    if (!buffer_.isEmpty() && !flushTimer_.isActive())
        flushTimer_.start();
}

void TArhFile::FlushTimerTimeout()
{
    if (!opened_)
        return;
    try {
        WriteOut(true);
    } catch (const EInOutError& e) {
        EndFailedRecording();
        // Without a handler the owner hears of it with the next record.
        if (onFailure_)
            onFailure_(e);
        else
            flushError_ = e;
    }
}

void TArhFile::Close()
{
    flushTimer_.stop();
    if (flushError_)
        throw *std::exchange(flushError_, std::nullopt);
    if (!opened_)
        return;
    try {
        WriteOut(true);
    } catch (const EInOutError&) {
        EndFailedRecording();
        throw;
    }
    opened_ = false;
    CloseHandle();
}

void TArhFile::EndFailedRecording()
{
    flushTimer_.stop();
    buffer_.clear();
    opened_ = false;
    const QString fileName = file_.fileName();
    struct stat info {};
    // Devices and pipes have no end to cut back, and are never removed.
    const bool regular = ::fstat(file_.handle(), &info) == 0 && S_ISREG(info.st_mode);
    if (regular && info.st_size > written_) {
        // A file that cannot be cut keeps its torn end; the reader leaves a
        // last record cut short out.
        [[maybe_unused]] const int cut = ::ftruncate(file_.handle(), written_);
    }
    file_.close();
    if (regular && RecordsWritten() == 0)
        QFile::remove(fileName);
}

void TArhFile::ReadHead(TGraphMode& mode)
{
    if (!reader_)
        throw SystemError(EBADF);
    reader_->ReadHead(mode);
}

void TArhFile::ReadFile(const QString& fileName, TArh& arh)
{
    Close();
    file_.setFileName(fileName);
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        throw EInOutError(file_.errorString(), error);
    }
    reader_ = std::make_unique<TArhTextReader>(file_);
    TArh read;
    try {
        ReadHead(read.GMode);
        read.IncompleteLine = reader_->ReadPoints(read.Points);
    } catch (const EArhTextError& e) {
        reader_.reset();
        file_.close();
        throw EConvertError(NotAnArchiveText(fileName, e));
    } catch (const Exception&) {
        reader_.reset();
        file_.close();
        throw;
    }
    reader_.reset();
    file_.close();
    arh = std::move(read);
}

void TArhFile::SaveFile(const QString& fileName, const TArh& arh)
{
    Close();
    if (QFileInfo::exists(fileName)
        && MessageDlg(QStringLiteral("Такой файл уже существует!\n\rПерезаписать?"), DlgType::Confirmation,
                      MsgButtons::YesNo) != MsgResult::Yes)
        return;
    OpenForWriting(fileName);
    try {
        AppendHead(buffer_, arh.GMode);
        for (const TArhLine& point : arh.Points) {
            AppendSavedLine(buffer_, point);
            if (buffer_.size() >= kBufferLimit)
                WriteOut(false);
        }
        WriteOut(true);
    } catch (const Exception&) {
        buffer_.clear();
        file_.close();
        throw;
    }
    CloseHandle();
}

void TArhFile::OpenForWriting(const QString& fileName)
{
    buffer_.clear();
    written_ = 0;
    linesWritten_ = 0;
    file_.setFileName(fileName);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        const int error = errno;
        throw EInOutError(file_.errorString(), error);
    }
    ShareAsParent(file_.handle(), fileName);
}

void TArhFile::WriteOut(bool toDisk)
{
    if (!buffer_.isEmpty()) {
        // Written by hand so that the count of bytes that did reach the file
        // and the system's error number are both known when a write fails.
        qsizetype done = 0;
        int error = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(file_.handle(), buffer_.constData() + done, std::size_t(buffer_.size() - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                error = n < 0 ? errno : EIO;
                break;
            }
        }
        // Only whole lines count as written: a line torn by the failure is
        // cut off again. What could not be written is lost either way;
        // keeping it would only let the buffer grow while the disk stays full.
        const qsizetype kept = error == 0 ? done : (done > 0 ? buffer_.lastIndexOf('\n', done - 1) + 1 : 0);
        written_ += kept;
        linesWritten_ += std::count(buffer_.cbegin(), buffer_.cbegin() + kept, '\n');
        buffer_.clear();
        if (error != 0)
            throw SystemError(error);
    }
    if (toDisk) {
        flushTimer_.stop();
        lastFlush_ = Now();
        // Files that cannot be synchronised (devices, some file systems)
        // have nothing more to write out.
        if (::fdatasync(file_.handle()) != 0) {
            const int error = errno;
            if (error != EINVAL && error != EROFS)
                throw SystemError(error);
        }
    }
}

void TArhFile::CloseHandle()
{
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        throw EInOutError(file_.errorString());
}
