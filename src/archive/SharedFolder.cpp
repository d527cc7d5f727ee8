#include "archive/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The parent's group and whether that group may write there.
struct TParentShare {
    bool Shared = false;
    gid_t Group = 0;
    bool PassesGroupOn = false;   // set-group-ID on the parent
};

TParentShare ParentShare(const QString& path)
{
    struct stat parent {};
    TParentShare share;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(folder.constData(), &parent) != 0 || !(parent.st_mode & S_IWGRP))
        return share;
    share.Shared = true;
    share.Group = parent.st_gid;
    share.PassesGroupOn = (parent.st_mode & S_ISGID) != 0;
    return share;
}

// The mode a shared entry needs beside what it has.
mode_t SharedMode(const struct stat& entry, const TParentShare& share)
{
    mode_t mode = entry.st_mode & 07777;
    if (S_ISDIR(entry.st_mode)) {
        mode |= S_IRWXG;
        if (share.PassesGroupOn)
            mode |= S_ISGID;
    } else {
        mode |= S_IRGRP | S_IWGRP;
    }
    return mode;
}

} // namespace

void ShareAsParent(const QString& path)
{
    const TParentShare share = ParentShare(path);
    if (!share.Shared)
        return;
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0 || S_ISLNK(entry.st_mode))
        return;
    // The group first: changing it may clear the set-group-ID bit.
    if (entry.st_gid != share.Group && ::lchown(name.constData(), uid_t(-1), share.Group) == 0)
        entry.st_gid = share.Group;
    // The right to write goes to the archive's group only, never to a
    // group the entry kept because it could not be given the archive's.
    if (entry.st_gid != share.Group)
        return;
    const mode_t mode = SharedMode(entry, share);
    if (mode != (entry.st_mode & 07777))
        ::chmod(name.constData(), mode);
}

void ShareAsParent(int fd, const QString& path)
{
    const TParentShare share = ParentShare(path);
    if (!share.Shared)
        return;
    struct stat entry {};
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode))
        return;
    if (entry.st_gid != share.Group && ::fchown(fd, uid_t(-1), share.Group) == 0)
        entry.st_gid = share.Group;
    if (entry.st_gid != share.Group)
        return;
    const mode_t mode = SharedMode(entry, share);
    if (mode != (entry.st_mode & 07777))
        ::fchmod(fd, mode);
}

bool MakeArchiveSubfolder(const QString& path)
{
    if (!QDir(QFileInfo(path).absolutePath()).exists() || !QDir().mkdir(path))
        return false;
    ShareAsParent(path);
    return true;
}

bool MakeArchiveFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder || !MakeArchiveFolder(parent))
        return false;
    // Another process may have made it meanwhile.
    return MakeArchiveSubfolder(folder) || QFileInfo(folder).isDir();
}
