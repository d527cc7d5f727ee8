#pragma once
// Folders and files that the program creates in an archive that several
// users share. An archive is shared with the group of a folder that its
// group may write to: what the program creates there takes that folder's
// group and the group's right to write (and, for a folder, the set-group-ID
// bit that passes the group on), whatever the process's umask. In a folder
// that its group may not write to, new entries keep what the umask gives.
#include <QString>

// Creates `path` and the missing folders above it, each shared as its
// parent is. True when the folder exists afterwards.
bool MakeArchiveFolder(const QString& path);
// Creates the one folder `path` whose parent exists, shared as its parent
// is. False when the parent is missing or the folder cannot be created.
bool MakeArchiveSubfolder(const QString& path);
// Shares the file or folder `path`, just created, as its parent folder is.
// Failures are ignored: a file that another user owns keeps its mode.
void ShareAsParent(const QString& path);
// The same for a file the program holds open as `fd`.
void ShareAsParent(int fd, const QString& path);
