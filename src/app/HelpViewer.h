#pragma once
// The help pages in a window of the program's own, for a machine where no
// web browser opens them: the pages are plain HTML with pictures and links
// between them, which a text browser shows well enough.
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

class THelpViewer : public QWidget {
    Q_OBJECT
public:
    // A window of its own that closes with `owner`.
    explicit THelpViewer(QWidget* owner);

    // Shows the page and brings the window to the front; the first page
    // shown is the one "Содержание" returns to.
    void ShowPage(const QUrl& page);

    QTextBrowser* Browser = nullptr;
    QPushButton* btBack = nullptr;
    QPushButton* btForward = nullptr;
    QPushButton* btContents = nullptr;

private slots:
    void BrowserAnchorClicked(const QUrl& link);

private:
    QUrl contents_;
};

// Tells the user that no web browser took `address`.
void ReportNoWebBrowser(const QString& address);
