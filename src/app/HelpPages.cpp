#include "app/HelpPages.h"

#include "platform/Messages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
void OpenInBrowser(const QUrl& url, const QString& shownName)
{
    if (!QDesktopServices::openUrl(url))
        MessageDlg(QStringLiteral("Не удалось открыть ") + shownName, DlgType::Error, MsgButtons::OK);
}
}  // namespace

QString HelpIndexFile(const QString& exeDir) { return exeDir + QStringLiteral("/help/index.html"); }

void ShowHelpIndex(const QString& exeDir)
{
    const QString file = HelpIndexFile(exeDir);
    if (!QFileInfo(file).isFile()) {
        MessageDlg(QStringLiteral("Не найден файл справки ") + file, DlgType::Error, MsgButtons::OK);
        return;
    }
    OpenInBrowser(QUrl::fromLocalFile(file), file);
}

void OpenHomePage(const QString& exeDir, const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        ShowHelpIndex(exeDir);
        return;
    }
    OpenInBrowser(QUrl::fromUserInput(trimmed, exeDir), trimmed);
}
