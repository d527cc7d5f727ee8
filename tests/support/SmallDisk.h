#pragma once
// A folder on a file system that fills up, for the faults of a full disk.
//
// Where the test may mount (the superuser, here and in CI), the folder
// becomes a small tmpfs in a mount namespace of the test's own thread, so
// nothing of it is seen outside and nothing is left behind; writes then
// fail with ENOSPC. Otherwise a file size limit for the process, with
// SIGXFSZ ignored, makes writes beyond it fail (EFBIG) as a full disk does:
// then "free space" is what any one file may still grow by.
#include <QString>
#include <QtGlobal>
#include <sys/resource.h>

class SmallDisk {
public:
    // `folder` is created when missing and must be empty.
    explicit SmallDisk(const QString& folder, qint64 size = 64 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // A real file system was mounted (ENOSPC); false: the size limit (EFBIG).
    bool Mounted() const { return mounted_; }
    // The error number a write meets when the disk is full.
    int FullError() const;

    // Leaves about `bytes` free (a multiple of 4096); 0 fills the disk.
    void LeaveFree(qint64 bytes);
    // Gives all the space back.
    void FreeAll();

private:
    void RestoreLimit();

    QString folder_;
    QString filler_;
    qint64 size_;
    bool mounted_ = false;
    int ownNamespace_ = -1;   // the namespace to go back to
    bool limited_ = false;
    struct rlimit oldLimit_ {};
    void (*oldHandler_)(int) = nullptr;
};
