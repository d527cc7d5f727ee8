/*
 * Helpers for print tests through a cups-pdf queue: find the queue, work out where cups-pdf writes
 * its files, give a document a name no earlier run used, wait until that PDF is complete, then
 * turn its page into a grey image with pdftoppm and measure where ink lies. External tool failures
 * surface as empty results, and RasterisePdf also adds a test failure.
 */
#include "PdfPrinter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

QString PdfQueueName()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v")});
    if (!lpstat.waitForFinished(30000))
        return QString();
    // Matches the first line of lpstat -v whose device URI starts with cups-pdf:/; the text before
    // the colon is the queue name.
    static const QRegularExpression device(QStringLiteral("^device for ([^:]+): cups-pdf:/"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = device.match(QString::fromLocal8Bit(lpstat.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString CupsPdfOutDir()
{
    const passwd* user = ::getpwuid(::geteuid());
    const QString home = user ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath();
    const QString name = user ? QString::fromLocal8Bit(user->pw_name) : QString();
    // The default output folder; an "Out" line in cups-pdf.conf replaces it, the last such line
    // winning, and ${HOME} and ${USER} are then filled in for the effective user.
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : conf.readAll().split('\n')) {
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            // mid(4) drops "Out" and the single space or tab after it.
            if (line.startsWith(QLatin1String("Out ")) || line.startsWith(QLatin1String("Out\t")))
                out = line.mid(4).trimmed();
        }
    }
    out.replace(QStringLiteral("${HOME}"), home);
    out.replace(QStringLiteral("${USER}"), name);
    return out;
}

QString UniqueDocName(const QString& prefix)
{
    // The process id and the current milliseconds keep names apart between tests and between runs.
    return QStringLiteral("%1-%2-%3").arg(prefix).arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

QString WaitForPdf(const QString& docName, int ms)
{
    const QDir dir(CupsPdfOutDir());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        // Any file starting with the document name and ending in .pdf matches; the first one
        // listed is taken.
        const QStringList found = dir.entryList({docName + QStringLiteral("*.pdf")}, QDir::Files);
        if (!found.isEmpty()) {
            const QString path = dir.filePath(found.constFirst());
            // cups-pdf writes the file in place; it is finished when it ends
            // with the PDF trailer.
            QFile file(path);
            // Only a file longer than 16 bytes is checked, and it is done once "%%EOF" appears in
            // its last 16 bytes.
            if (file.open(QIODevice::ReadOnly) && file.size() > 16) {
                file.seek(file.size() - 16);
                if (file.read(16).contains("%%EOF"))
                    return path;
            }
        }
        // Lets the test's own events run between checks, then sleeps 100 ms; after `ms`
        // milliseconds an empty path is returned.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
    }
    return QString();
}

QImage RasterisePdf(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    // -singlefile writes only the first page, to stem.png, in grey at the given resolution.
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), QStringLiteral("-r"),
                                                QString::number(dpi), pdf, stem});
    // A timeout or nonzero exit adds a non-fatal failure with pdftoppm's error output and returns
    // a null image.
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm failed on " << pdf.toStdString() << ": "
                      << pdftoppm.readAllStandardError().toStdString();
        return QImage();
    }
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

QRectF InkBox(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int left = grey.width(), top = grey.height(), right = -1, bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // Any pixel darker than 200 on the 0 to 255 grey scale counts as ink.
            if (row[x] < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // No ink at all gives an empty rectangle.
    if (right < 0)
        return QRectF();
    const double w = grey.width();
    const double h = grey.height();
    // Edges as fractions of the image size, with the far edges one pixel past the last ink: in a
    // 100-pixel-wide image, ink in columns 10 to 19 gives 0.1 to 0.2.
    return QRectF(QPointF(left / w, top / h), QPointF((right + 1) / w, (bottom + 1) / h));
}
