/*
 * Makes a folder that runs out of space, in one of two ways chosen in the constructor. With a
 * private mount namespace the folder gets a tmpfs of `size` bytes, and LeaveFree fills it with a
 * filler file. Without one, LeaveFree lowers the process's soft file-size limit and ignores
 * SIGXFSZ. FreeAll and the destructor undo whichever was done; the destructor also leaves the
 * namespace and deletes the filler.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const QString& folder, qint64 size)
    : folder_(folder)
    , filler_(folder + QStringLiteral("/.filler"))
    , size_(size)
{
    QDir().mkpath(folder_);
    const QByteArray path = QFile::encodeName(folder_);
    // The handle of the thread's current namespace is kept so the destructor, or a failed mount,
    // can go back to it.
    const int own = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    // A mount namespace for this thread alone, whose mounts propagate
    // nowhere.
    if (own >= 0 && ::unshare(CLONE_NEWNS) == 0) {
        ownNamespace_ = own;
        const QByteArray options = "size=" + QByteArray::number(size_) + ",mode=0775";
        // Making the whole tree private first keeps the tmpfs mount from spreading to the
        // namespace the thread came from.
        mounted_ = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                   && ::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted_) {
            ::setns(ownNamespace_, CLONE_NEWNS);
            ::close(ownNamespace_);
            ownNamespace_ = -1;
        }
    } else if (own >= 0) {
        ::close(own);
    }
}

SmallDisk::~SmallDisk()
{
    RestoreLimit();
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    if (ownNamespace_ >= 0) {
        ::setns(ownNamespace_, CLONE_NEWNS);
        ::close(ownNamespace_);
    }
    QFile::remove(filler_);
}

int SmallDisk::FullError() const { return mounted_ ? ENOSPC : EFBIG; }

void SmallDisk::LeaveFree(qint64 bytes)
{
    if (!mounted_) {
        if (!limited_) {
            // The old limit and the old SIGXFSZ handler are saved only on the first call, so later
            // calls do not save the limit this class set.
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit_), 0);
            oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
            limited_ = true;
        }
        struct rlimit limit = oldLimit_;
        // Only the soft limit changes; the saved hard limit is written back unchanged.
        limit.rlim_cur = rlim_t(bytes);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        return;
    }
    // The old filler is removed first, so repeated calls do not pile up.
    QFile::remove(filler_);
    QFile filler(filler_);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // Blocks are written while n + bytes < size_. With size_ 65536 and bytes 4096 that is 15
    // blocks (61440 bytes), which leaves 4096 free. A short write means the disk is already full.
    for (qint64 n = 0; n + bytes < size_; n += block.size())
        if (filler.write(block) != block.size())
            break;
    filler.close();
}

void SmallDisk::FreeAll()
{
    if (mounted_)
        QFile::remove(filler_);
    RestoreLimit();
}

void SmallDisk::RestoreLimit()
{
    // Without a saved limit there is nothing to restore, and the old handler would be null.
    if (!limited_)
        return;
    ::setrlimit(RLIMIT_FSIZE, &oldLimit_);
    std::signal(SIGXFSZ, oldHandler_);
    limited_ = false;
}
