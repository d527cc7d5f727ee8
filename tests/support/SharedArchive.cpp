/*
 * Helps tests build a group-shared archive: it picks the group, shares a folder with it, reads the
 * mode bits back, sets the umask for a scope, and switches the thread's filesystem identity.
 */
#include "SharedArchive.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr gid_t kOtherGroup = 4242;
}

// As the superuser the group is the fixed kOtherGroup, which the process is not in; otherwise it
// is the process's effective group.
gid_t ArchiveGroup() { return ::geteuid() == 0 ? kOtherGroup : ::getegid(); }

void ShareWithGroup(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    ASSERT_EQ(::chown(path.constData(), uid_t(-1), ArchiveGroup()), 0) << folder.toStdString();
    // 02775 gives the owner and the group rwx, others r-x, and sets the set-group-ID bit. An
    // ASSERT failure returns from this function early.
    ASSERT_EQ(::chmod(path.constData(), 02775), 0) << folder.toStdString();
}

TFileMode FileModeOf(const QString& path)
{
    struct stat info {};
    TFileMode mode;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        ADD_FAILURE() << "missing: " << path.toStdString();
        return mode;
    }
    // 07777 keeps the permission bits plus set-user-ID, set-group-ID and sticky, and drops the
    // file-type bits.
    mode.Mode = info.st_mode & 07777;
    mode.Group = info.st_gid;
    mode.Owner = info.st_uid;
    return mode;
}

ScopedUmask::ScopedUmask(mode_t mask)
    : old_(::umask(mask))
{
}

ScopedUmask::~ScopedUmask() { ::umask(old_); }

bool AnotherUser::Possible() { return ::geteuid() == 0; }

// Only the filesystem IDs change, so ordinary permission checks on files use kUid and
// ArchiveGroup() until the destructor puts back 0 for both.
AnotherUser::AnotherUser()
{
    ::setfsgid(ArchiveGroup());
    ::setfsuid(kUid);
}

AnotherUser::~AnotherUser()
{
    ::setfsuid(0);
    ::setfsgid(0);
}
