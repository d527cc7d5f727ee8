// Folders and files made in an archive that a group shares take the
// group's right to write, whatever the umask; elsewhere they keep the
// umask's mode.
#include "archive/ArhFile.h"
#include "archive/SharedFolder.h"

#include "support/SharedArchive.h"
#include "support/TempExeDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SharedFolderTest : public ::testing::Test {
protected:
    // Records one header into `fileName`.
    static void Record(const QString& fileName)
    {
        TArhFile file;
        ASSERT_TRUE(file.Open(fileName));
        file.WriteHead(TGraphMode{QStringLiteral("T"), 0, {}, {}});
        file.Close();
    }

    TempExeDir dir;
};

TEST_F(SharedFolderTest, InASharedArchiveNewFoldersAndFilesAreTheGroupsToWrite)
{
    ShareWithGroup(dir.File("Arhiv"));
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(027)}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        const QString day = dir.File("Arhiv/day");
        const QString deeper = dir.File("Arhiv/Aproc/a/b");
        ASSERT_TRUE(MakeArchiveFolder(day));
        ASSERT_TRUE(MakeArchiveFolder(deeper));
        // One level below an existing folder, as a recording makes its day.
        ASSERT_TRUE(MakeArchiveSubfolder(dir.File("Arhiv/one")));
        for (const QString& folder : {day, dir.File("Arhiv/Aproc"), dir.File("Arhiv/Aproc/a"), deeper,
                                      dir.File("Arhiv/one")}) {
            SCOPED_TRACE(folder.toStdString());
            const TFileMode mode = FileModeOf(folder);
            EXPECT_EQ(mode.Group, ArchiveGroup());
            EXPECT_EQ(mode.Mode & (S_IRWXU | S_IRWXG | S_ISGID), mode_t(S_IRWXU | S_IRWXG | S_ISGID)) << std::oct << mode.Mode;
            // What the umask keeps from others stays kept.
            EXPECT_EQ(mode.Mode & S_IRWXO, (0777 & ~mask) & S_IRWXO) << std::oct << mode.Mode;
        }
        // The recording's own file, and its folder made by Open.
        Record(dir.File("Arhiv/day/14.05.33.prv"));
        Record(dir.File("Arhiv/other/14.05.33.prv"));
        for (const QString& file : {dir.File("Arhiv/day/14.05.33.prv"), dir.File("Arhiv/other/14.05.33.prv")}) {
            SCOPED_TRACE(file.toStdString());
            const TFileMode mode = FileModeOf(file);
            EXPECT_EQ(mode.Group, ArchiveGroup());
            EXPECT_EQ(mode.Mode & (S_IRGRP | S_IWGRP), mode_t(S_IRGRP | S_IWGRP)) << std::oct << mode.Mode;
            EXPECT_EQ(mode.Mode & (S_IXUSR | S_IXGRP | S_IXOTH), mode_t(0)) << std::oct << mode.Mode;
        }
        EXPECT_EQ(FileModeOf(dir.File("Arhiv/other")).Mode & S_IRWXG, mode_t(S_IRWXG));
        QDir(dir.File("Arhiv")).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(dir.File("Arhiv")));
        ShareWithGroup(dir.File("Arhiv"));
    }
}

TEST_F(SharedFolderTest, OutsideASharedArchiveTheUmaskDecides)
{
    const ScopedUmask umask(022);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.File("Arhiv")).constData(), 0755), 0);
    ASSERT_TRUE(MakeArchiveFolder(dir.File("Arhiv/day/deeper")));
    Record(dir.File("Arhiv/day/14.05.33.prv"));
    EXPECT_EQ(FileModeOf(dir.File("Arhiv/day")).Mode, mode_t(0755));
    EXPECT_EQ(FileModeOf(dir.File("Arhiv/day/deeper")).Mode, mode_t(0755));
    EXPECT_EQ(FileModeOf(dir.File("Arhiv/day/14.05.33.prv")).Mode, mode_t(0644));
}

TEST_F(SharedFolderTest, AFolderThatCannotBeMadeSaysSo)
{
    dir.WriteFile(QStringLiteral("Arhiv/file"), "x");
    EXPECT_FALSE(MakeArchiveFolder(dir.File("Arhiv/file/day")));
    EXPECT_FALSE(MakeArchiveSubfolder(dir.File("Arhiv/missing/day")));
    EXPECT_FALSE(QFileInfo::exists(dir.File("Arhiv/missing")));
    // A folder that is there already is fine for the path, not for the one level.
    EXPECT_TRUE(MakeArchiveFolder(dir.File("Arhiv")));
    EXPECT_FALSE(MakeArchiveSubfolder(dir.File("Arhiv")));
}

} // namespace
