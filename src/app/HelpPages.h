#pragma once
// The help pages beside the program (help/index.html is their table of
// contents) and the home page, both opened in the user's browser. What
// cannot be opened is reported; nothing fails silently.
#include <QString>

// exeDir + "/help/index.html".
QString HelpIndexFile(const QString& exeDir);
// Opens the help pages' table of contents.
void ShowHelpIndex(const QString& exeDir);
// Opens `address` (a web address, or a file) in the browser; with no
// address, the help pages' table of contents.
void OpenHomePage(const QString& exeDir, const QString& address);
