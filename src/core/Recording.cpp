/*
 * Builds the archive path of a recording, opens the file with the active graph mode's header,
 * undoes a start and words file errors for the user. OpenRecording checks the graph mode, picks a
 * free name, creates the day folder when it is missing and opens the file. A failure after the
 * folder is made is rolled back through DiscardRecording, and the result tells the caller what was
 * created.
 */
#include "core/Recording.h"

#include "archive/ArhFile.h"
#include "archive/FreeFileName.h"
#include "archive/SharedFolder.h"
#include "core/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

QString ArhRecordingFileName(const QString& root, TDateTime now)
{
    // The folder comes from ArhDayFolderName and the file name from the time with dots, so
    // 14:05:09 gives 14.05.09.prv.
    return root + "/" + ArhDayFolderName(now) + "/" + FormatDateTime(QStringLiteral("hh.mm.ss"), now) + ".prv";
}

namespace {

const QString kNotRecorded = QStringLiteral("Измерение не записывается в архив: %1.");

// Why a start with this graph mode cannot write a header, or empty when it
// can.
QString NoGraphModeReason(const TGModes& modes, int active)
{
    // active is zero-based: with two modes, 0 and 1 are accepted, while 2 is refused and shown to
    // the user as mode 3.
    const int count = int(modes.GMods.size());
    if (count == 0)
        return QStringLiteral("в описании прибора нет графических режимов");
    if (active < 0)
        return QStringLiteral("прибор не сообщил свой графический режим");
    if (active >= count)
        return QStringLiteral("прибор сообщил графический режим %1, которого нет в описании прибора")
            .arg(active + 1);
    return QString();
}

} // namespace

TRecordingStart OpenRecording(TArhFile& file, const QString& root, TDateTime now, const TGModes& modes,
                              int active)
{
    TRecordingStart started;
    const QString reason = NoGraphModeReason(modes, active);
    if (!reason.isEmpty()) {
        started.NotRecorded = kNotRecorded.arg(reason);
        return started;
    }
    const QString fileName = FreeArhFileName(ArhRecordingFileName(root, now));
    const QString dayFolder = QFileInfo(fileName).path();
    if (!QDir(dayFolder).exists()) {
        if (!MakeArchiveFolder(dayFolder)) {
            started.FolderError =
                "Неудалось создать директорию " + dayFolder + ". Возможно стоит защита от записи.";
            return started;
        }
        // CreatedFolder is set only when this start made the folder, so a rollback never removes a
        // folder that already existed.
        started.CreatedFolder = dayFolder;
    }
    try {
        // A failed Open is raised as ENOENT and so reaches the user as a missing folder. File is
        // set only after Open succeeds, so when the header fails to write, the file is removed
        // too.
        if (!file.Open(fileName))
            throw EInOutError(qt_error_string(ENOENT), ENOENT);
        started.File = fileName;
        file.WriteHead(modes.GMods[std::size_t(active)]);
    } catch (const EInOutError& e) {
        try {
            file.Close();
        } catch (const EInOutError&) {
            // The reason the user hears is the first failure.
        }
        // The rollback removes the file and the folder this start created, and only then are both
        // cleared from the result.
        DiscardRecording(started);
        started.File.clear();
        started.CreatedFolder.clear();
        started.NotRecorded = QStringLiteral("Не удалось создать файл записи %1: %2. Измерение не записывается в архив.")
                                  .arg(fileName, FileErrorReason(e));
    }
    return started;
}

void DiscardRecording(const TRecordingStart& started)
{
    if (!started.File.isEmpty())
        QFile::remove(started.File);
    // Only an empty folder goes: another recording may have come meanwhile.
    if (!started.CreatedFolder.isEmpty())
        QDir().rmdir(started.CreatedFolder);
}

bool IsDiskFull(int code) { return code == ENOSPC || code == EDQUOT || code == EFBIG; }

QString FileErrorReason(const EInOutError& error)
{
    // Known errno codes get a short phrase; any other code falls back to the error's own message.
    switch (error.Code()) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота пользователя");
    case EFBIG:
        return QStringLiteral("файл достиг наибольшего допустимого размера");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись в папку");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ENOENT:
        return QStringLiteral("папка не существует");
    default:
        return error.Message();
    }
}

QString RecordingStoppedText(const QString& fileName, const EInOutError& error)
{
    const QString folder = QFileInfo(fileName).path();
    const QString what = IsDiskFull(error.Code())
                             ? QStringLiteral("Нет места на диске для папки %1").arg(folder)
                             : QStringLiteral("Ошибка записи в папку %1: %2").arg(folder, FileErrorReason(error));
    // Whether the file still exists chooses the closing sentence: a missing file is reported as
    // one that held no record.
    const QString kept = QFileInfo::exists(fileName)
                             ? QStringLiteral("Записанное до остановки сохранено в файле %1.").arg(fileName)
                             : QStringLiteral("Файл %1 не сохранён: в нём не было ни одной записи.").arg(fileName);
    return what + QStringLiteral(". Запись измерения остановлена, измерение продолжается. ") + kept;
}
