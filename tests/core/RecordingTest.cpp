// What a measurement's start does about its recording, and what the user is
// told when a recording cannot be made or breaks off.
#include "core/Recording.h"

#include "archive/ArhFile.h"
#include "core/AppState.h"
#include "platform/Exceptions.h"

#include "support/QtPrinters.h"
#include "support/SharedArchive.h"
#include "support/TempExeDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

// This moment gives the day folder 09.12.25 and the file name 14.05.33.prv.
const TDateTime kNow = QDateTimeToDateTime(QDateTime(QDate(2025, 12, 9), QTime(14, 5, 33)));

// Mode 0 has one line and mode 1 has two; the active index passed to OpenRecording picks one of
// them, counting from 0.
TGModes TwoModes()
{
    TGModes modes;
    modes.GMods = {TGraphMode{QStringLiteral("Температура"), 1, {QStringLiteral("Температура")}, {QStringLiteral("T°C")}},
                   TGraphMode{QStringLiteral("Регулирование"), 2, {QStringLiteral("Температура"), QStringLiteral("Мощность")},
                              {QStringLiteral("T°C"), QStringLiteral("%")}}};
    modes.GModsCount = 2;
    return modes;
}

class RecordingTest : public ::testing::Test {
protected:
    QString Day() const { return exe.File("Arhiv/09.12.25"); }
    QString File(const QString& name = QStringLiteral("14.05.33.prv")) const { return Day() + "/" + name; }

    TempExeDir exe;
    TArhFile file;
};

TEST_F(RecordingTest, StartCreatesTheDayFolderAndAFileWithTheActiveModesHeader)
{
    // Active index 1 selects the two-line mode, so the header holds its title, the count 2, then
    // each line's name and unit, each ended by CRLF.
    const TRecordingStart first = OpenRecording(file, exe.Path(), kNow, TwoModes(), 1);
    EXPECT_EQ(first.File, File());
    EXPECT_EQ(first.CreatedFolder, Day());
    EXPECT_TRUE(first.FolderError.isEmpty());
    EXPECT_TRUE(first.NotRecorded.isEmpty());
    EXPECT_TRUE(file.Opened());
    file.Close();
    EXPECT_EQ(exe.ReadFile("Arhiv/09.12.25/14.05.33.prv"),
              QByteArray("\xD0\xE5\xE3\xF3\xEB\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5\r\n2\r\n"
                         "\xD2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0\r\nT\xB0\x43\r\n"
                         "\xCC\xEE\xF9\xED\xEE\xF1\xF2\xFC\r\n%\r\n"));

    // A second start within the same second keeps the first recording.
    const TRecordingStart second = OpenRecording(file, exe.Path(), kNow, TwoModes(), 0);
    // A name already taken gets the suffix _2, and CreatedFolder stays empty because the folder
    // already existed.
    EXPECT_EQ(second.File, File(QStringLiteral("14.05.33_2.prv")));
    EXPECT_TRUE(second.CreatedFolder.isEmpty());
    file.Close();

    // A start the instrument refused takes back its file and the day folder
    // it made, never one that holds another recording.
    DiscardRecording(second);
    EXPECT_FALSE(QFileInfo::exists(second.File));
    // Only first recorded CreatedFolder, so discarding it removes the emptied day folder;
    // discarding second before it left the folder in place.
    DiscardRecording(first);
    EXPECT_FALSE(QFileInfo::exists(first.File));
    EXPECT_FALSE(QDir(Day()).exists());
}

TEST_F(RecordingTest, WithoutAKnownGraphModeNothingIsCreatedAndTheReasonIsGiven)
{
    struct Case {
        const char* name;
        TGModes modes;
        int active;
        const char* reason;
    };
    // Index -1 means the instrument gave no mode, and index 2 is reported as mode 3 because the
    // text counts from 1. In none of the cases is a folder or file made.
    const Case cases[] = {
        {"the instrument did not tell its mode", TwoModes(), -1, "прибор не сообщил свой графический режим"},
        {"a mode the description lacks", TwoModes(), 2,
         "прибор сообщил графический режим 3, которого нет в описании прибора"},
        {"a description without graph modes", TGModes{}, 0, "в описании прибора нет графических режимов"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRecordingStart started = OpenRecording(file, exe.Path(), kNow, c.modes, c.active);
        EXPECT_EQ(started.NotRecorded,
                  QStringLiteral("Измерение не записывается в архив: %1.").arg(QString::fromUtf8(c.reason)));
        EXPECT_TRUE(started.File.isEmpty());
        EXPECT_TRUE(started.FolderError.isEmpty());
        EXPECT_FALSE(file.Opened());
        EXPECT_FALSE(QDir(Day()).exists());
    }
}

TEST_F(RecordingTest, ADayFolderThatCannotBeMadeIsTheFoldersError)
{
    // A plain file at the day folder's path makes the folder impossible to create, which fills
    // FolderError rather than NotRecorded.
    exe.WriteFile(QStringLiteral("Arhiv/09.12.25"), "x");
    const TRecordingStart started = OpenRecording(file, exe.Path(), kNow, TwoModes(), 0);
    EXPECT_EQ(started.FolderError,
              "Неудалось создать директорию " + Day() + ". Возможно стоит защита от записи.");
    EXPECT_TRUE(started.NotRecorded.isEmpty());
    EXPECT_TRUE(started.File.isEmpty());
    EXPECT_FALSE(file.Opened());
}

TEST_F(RecordingTest, AFileThatCannotBeCreatedIsReportedWithItsNameAndWhy)
{
    ASSERT_TRUE(QDir().mkpath(Day()));
    // Mode 0555 on the day folder refuses new files, and 0755 on the executable folder lets
    // another user reach it.
    ASSERT_EQ(::chmod(QFile::encodeName(Day()).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(exe.Path()).constData(), 0755), 0);
    TRecordingStart started;
    {
        // The superuser may write anywhere: another user meets the lock.
        std::optional<AnotherUser> other;
        // The optional is filled only when AnotherUser::Possible() and ends at the closing brace,
        // so OpenRecording runs within its lifetime and the checks after it do not.
        if (AnotherUser::Possible())
            other.emplace();
        started = OpenRecording(file, exe.Path(), kNow, TwoModes(), 0);
    }
    EXPECT_EQ(started.NotRecorded, "Не удалось создать файл записи " + File() +
                                       ": нет прав на запись в папку. Измерение не записывается в архив.");
    EXPECT_TRUE(started.File.isEmpty());
    EXPECT_FALSE(file.Opened());
    EXPECT_TRUE(QDir(Day()).exists());
    ::chmod(QFile::encodeName(Day()).constData(), 0755);
}

TEST(RecordingTexts, AFullDiskIsToldApartFromOtherFailures)
{
    // ENOSPC, EDQUOT and EFBIG count as a full disk; 0 and other errors do not.
    for (const int code : {ENOSPC, EDQUOT, EFBIG})
        EXPECT_TRUE(IsDiskFull(code)) << code;
    for (const int code : {0, EACCES, EIO, EROFS, EBADF})
        EXPECT_FALSE(IsDiskFull(code)) << code;
}

TEST(RecordingTexts, ABrokenOffRecordingNamesItsFolderAndWhatRemains)
{
    TempExeDir exe;
    // kept.prv holds a header and one record, while gone.prv does not exist, which chooses the
    // closing sentence about what remains.
    exe.WriteFile(QStringLiteral("Arhiv/09.12.25/kept.prv"), "T\r\n0\r\n1 0.5 1\r\n");
    const QString kept = exe.File("Arhiv/09.12.25/kept.prv");
    const QString gone = exe.File("Arhiv/09.12.25/gone.prv");
    const QString day = exe.File("Arhiv/09.12.25");
    const QString tail = QStringLiteral(". Запись измерения остановлена, измерение продолжается. ");
    // A full-disk code gives the no-space text naming the folder; any other code gives the write
    // error with its reason, here the localized EIO text.
    EXPECT_EQ(RecordingStoppedText(kept, EInOutError(qt_error_string(ENOSPC), ENOSPC)),
              "Нет места на диске для папки " + day + tail + "Записанное до остановки сохранено в файле " + kept + ".");
    EXPECT_EQ(RecordingStoppedText(gone, EInOutError(qt_error_string(EFBIG), EFBIG)),
              "Нет места на диске для папки " + day + tail + "Файл " + gone + " не сохранён: в нём не было ни одной записи.");
    EXPECT_EQ(RecordingStoppedText(kept, EInOutError(qt_error_string(EIO), EIO)),
              "Ошибка записи в папку " + day + ": ошибка ввода-вывода" + tail + "Записанное до остановки сохранено в файле " +
                  kept + ".");
    // An error without a text of its own keeps the platform's.
    EXPECT_EQ(FileErrorReason(EInOutError(QStringLiteral("Stale file handle"), ESTALE)), QStringLiteral("Stale file handle"));
}

} // namespace
