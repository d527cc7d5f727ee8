/*
 * Shows help pages in a window of its own, with back, forward and contents buttons wired to a
 * QTextBrowser's history. ShowPage keeps the first page as the contents page. Clicked links are
 * resolved against the current page: local files stay here, and any other address goes to the web
 * browser, with ReportNoWebBrowser as the fallback.
 */
#include "app/HelpViewer.h"

#include "platform/Messages.h"
#include "platform/WebBrowser.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// Qt::Window makes this a separate window while owner stays its parent, so it closes with owner
// and HelpPages finds it as a direct child.
THelpViewer::THelpViewer(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Справка Caloriva"));
    btBack = new QPushButton(QStringLiteral("Назад"), this);
    btBack->setObjectName(QStringLiteral("btBack"));
    btForward = new QPushButton(QStringLiteral("Вперёд"), this);
    btForward->setObjectName(QStringLiteral("btForward"));
    btContents = new QPushButton(QStringLiteral("Содержание"), this);
    btContents->setObjectName(QStringLiteral("btContents"));
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Links are followed here: pages of the help in this window, anything
    // else in the web browser.
    Browser->setOpenLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btBack);
    buttons->addWidget(btForward);
    buttons->addWidget(btContents);
    buttons->addStretch(1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(buttons);
    root->addWidget(Browser, 1);
    resize(760, 560);

    // Disabled until the browser reports history through the two signals connected below.
    btBack->setEnabled(false);
    btForward->setEnabled(false);
    connect(btBack, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(btForward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(btContents, &QPushButton::clicked, this, [this] { Browser->setSource(contents_); });
    connect(Browser, &QTextBrowser::backwardAvailable, btBack, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, btForward, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::anchorClicked, this, &THelpViewer::BrowserAnchorClicked);
}

void THelpViewer::ShowPage(const QUrl& page)
{
    // Set only once: a later page, such as a home page shown after the index, leaves Содержание
    // returning to the first page.
    if (contents_.isEmpty())
        contents_ = page;
    Browser->setSource(page);
    show();
    raise();
    activateWindow();
}

void THelpViewer::BrowserAnchorClicked(const QUrl& link)
{
    // A relative link such as b.html, clicked on help/a.html, becomes help/b.html beside it.
    const QUrl target = Browser->source().resolved(link);
    if (target.isLocalFile()) {
        Browser->setSource(target);
        return;
    }
    OpenInWebBrowser(target, this, [target] { ReportNoWebBrowser(target.toString()); });
}

void ReportNoWebBrowser(const QString& address)
{
    MessageDlg(QStringLiteral("Не удалось открыть адрес %1: не найден веб-браузер.").arg(address), DlgType::Error,
               MsgButtons::OK);
}
