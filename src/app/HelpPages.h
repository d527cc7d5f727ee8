#pragma once
// The help pages beside the program (help/index.html is their table of
// contents) and the home page. Both go to the user's web browser; where no
// browser takes them, the help pages open in the program's own help window
// (THelpViewer) and any other address is reported. Nothing fails silently.
#include <QString>

class QWidget;

// exeDir + "/help/index.html".
QString HelpIndexFile(const QString& exeDir);
// Opens the help pages' table of contents. `owner` is the window the help
// window belongs to.
void ShowHelpIndex(QWidget* owner, const QString& exeDir);
// Opens `address` (a web address, or a file) in the browser; with no
// address, the help pages' table of contents.
void OpenHomePage(QWidget* owner, const QString& exeDir, const QString& address);
