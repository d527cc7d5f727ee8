#pragma once
// An archive folder shared by the users of a group, as the package installs
// /var/lib/caloriva, and a second user of that group on the test's thread.
#include <QString>
#include <sys/types.h>

// A group the test process is not in where the test may give files to
// another group (the superuser), else the process's own.
gid_t ArchiveGroup();
// Gives `folder` to ArchiveGroup(), writable by it, with the set-group-ID
// bit that passes the group on to what is created inside.
void ShareWithGroup(const QString& folder);

// The permission bits (with set-group-ID) and the group of a file or folder.
struct TFileMode {
    mode_t Mode = 0;
    gid_t Group = 0;
    uid_t Owner = 0;
};
TFileMode FileModeOf(const QString& path);

// The process's umask for the lifetime of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// The test's thread acts on files as another user of ArchiveGroup(), as a
// second user of a workstation does; only the superuser may do that
// (Possible()). Other threads stay who they were.
class AnotherUser {
public:
    static constexpr uid_t kUid = 4343;
    static bool Possible();
    AnotherUser();
    ~AnotherUser();
    AnotherUser(const AnotherUser&) = delete;
    AnotherUser& operator=(const AnotherUser&) = delete;
};
