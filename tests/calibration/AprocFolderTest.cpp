// The folder of table files in a shared archive, and the tables saved
// there, are the group's to write, as the recordings' day folders are,
// whatever the umask.
#include "AprocFormFixture.h"

#include "support/SharedArchive.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace {

using AprocFolder = AprocForms;

TEST_F(AprocFolder, MadeInASharedArchiveItIsTheGroupsToWrite)
{
    Connect(QStringLiteral("Piro21"));
    ShareWithGroup(exe.File(QStringLiteral("Arhiv")));
    const ScopedUmask umask(077);
    const auto form = OpenTable();
    messages.files = {exe.File(QStringLiteral("Arhiv/Aproc/table.ini"))};
    form->SaveButtonClick();

    ASSERT_TRUE(QFileInfo(exe.File(QStringLiteral("Arhiv/Aproc"))).isDir());
    const TFileMode folder = FileModeOf(exe.File(QStringLiteral("Arhiv/Aproc")));
    EXPECT_EQ(folder.Group, ArchiveGroup());
    EXPECT_EQ(folder.Mode, mode_t(S_IRWXU | S_IRWXG | S_ISGID)) << std::oct << folder.Mode;
    ASSERT_TRUE(QFileInfo::exists(exe.File(QStringLiteral("Arhiv/Aproc/table.ini"))));
    // Another user of the group may overwrite the table later.
    const TFileMode file = FileModeOf(exe.File(QStringLiteral("Arhiv/Aproc/table.ini")));
    EXPECT_EQ(file.Group, ArchiveGroup());
    EXPECT_EQ(file.Mode, mode_t(S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP)) << std::oct << file.Mode;
}

} // namespace
