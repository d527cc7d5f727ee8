/*
 * Opens the help pages' table of contents, or a home-page address, in the web browser, and hands
 * OpenInWebBrowser a fallback for when no browser takes it. The fallback shows local HTML files in
 * the owner's single THelpViewer and reports any other address as the user typed it.
 */
#include "app/HelpPages.h"

#include "app/HelpViewer.h"
#include "platform/Messages.h"
#include "platform/WebBrowser.h"

#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

// The owner's help window, made on first use.
void ShowInHelpViewer(QWidget* owner, const QUrl& page)
{
    // owner must not be null; searching only direct children finds and reuses the viewer made
    // earlier for this owner.
    auto* viewer = owner->findChild<THelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new THelpViewer(owner);
    viewer->ShowPage(page);
}

bool IsHtmlFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    // Any suffix starting with htm, in any case, counts: index.HTML passes, notes.txt does not.
    return file.isFile() && file.suffix().startsWith(QLatin1String("htm"), Qt::CaseInsensitive);
}

} // namespace

QString HelpIndexFile(const QString& exeDir) { return exeDir + QStringLiteral("/help/index.html"); }

void ShowHelpIndex(QWidget* owner, const QString& exeDir)
{
    const QString file = HelpIndexFile(exeDir);
    if (!QFileInfo(file).isFile()) {
        MessageDlg(QStringLiteral("Не найден файл справки ") + file, DlgType::Error, MsgButtons::OK);
        return;
    }
    const QUrl page = QUrl::fromLocalFile(file);
    OpenInWebBrowser(page, owner, [owner, page] { ShowInHelpViewer(owner, page); });
}

void OpenHomePage(QWidget* owner, const QString& exeDir, const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        ShowHelpIndex(owner, exeDir);
        return;
    }
    const QUrl url = QUrl::fromUserInput(trimmed, exeDir);
    OpenInWebBrowser(url, owner, [owner, url, trimmed] {
        if (IsHtmlFile(url))
            ShowInHelpViewer(owner, url);
        else
            ReportNoWebBrowser(trimmed);
    });
}
