// "&Печать" on a recorded measurement, the whole way to paper: the print
// service's PDF printer writes the page, poppler-utils rasterises it, and
// the plot's drawn box must lie where the preview placed it, within 1 % of
// the page, in both size modes and after the image was moved.
#include "FileCommandsFixture.h"

#include "graph/Mover.h"
#include "graph/PictureImage.h"
#include "graph/PrintDialog.h"
#include "graph/PrintLayout.h"
#include "plugins/ModalWatcher.h"
#include "support/PdfPrinter.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

// Boxes in failure messages as corners in fractions of the page.
void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.left() << ", " << r.top() << ") - (" << r.right() << ", " << r.bottom() << ")";
}

namespace {

// Points are timed in days, so one second is 1/86400 of a day; for example, point 600 lies 600 ×
// kSec ≈ 0.0069 day, ten minutes after 10:00.
constexpr double kSec = 1.0 / 86400.0;
// How long CheckPrinted waits for the print service to turn a job into a PDF file.
constexpr int kPdfWaitMs = 90000;

// Where the plot's drawn box must appear, in fractions of the printed page
// as it comes out of the printer (landscape pages come out turned).
struct Expected {
    // The print job's document name, by which WaitForPdf finds this print's PDF among others.
    QString DocName;
    QRectF Box;        // in the page's own orientation
    // Tells CheckPrinted to turn the expected box when the PDF printer puts the page on an upright
    // sheet.
    bool Landscape = false;
};

// Each test needs a PDF queue in the print service; Print records where the preview placed the
// plot, and CheckPrinted later compares that with the rasterised PDF.
class PrintCommandTest : public FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        // An empty name means no PDF queue was found, and nothing in these tests could reach
        // paper.
        queue = PdfQueueName();
        ASSERT_FALSE(queue.isEmpty()) << "no PDF queue in the print service: run scripts/print-queue.sh";
    }

    // Every helper goes through this one dialog, so the printer set up by one print is the one the
    // next print uses.
    TMFPrintDlg& Dialog() { return *windows.MFPrintDlg; }

    // What the dialog shows now, as the page will hold it.
    Expected Expect(const QString& docName)
    {
        TMFPrintDlg& d = Dialog();
        QPrinter& printer = d.Printer();
        // PrinterRect maps the image's place on the preview page to a rectangle in printer pixels
        // within the paintable area.
        const QRect target = PrinterRect(d.PageShape->geometry(), d.PlotImage->geometry(), d.PrinterPage());
        // The picture's own drawn box, drawn the way the printer gets it.
        QImage drawn(target.size() / 8, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            d.PlotImage->DrawStretched(painter, drawn.rect());
        }
        const QRectF ink = InkBox(drawn);
        const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
        const QRect full = printer.pageLayout().fullRectPixels(printer.resolution());
        // The ink fraction is scaled to the target, shifted by the target's and the margins'
        // origins, then divided by the full page; e.g. paint.x 100, target.x 200, width 2000,
        // ink.left 0.1 give x0 = 500, and a 5000-pixel page gives 0.1.
        const double x0 = paint.x() + target.x() + ink.left() * target.width();
        const double y0 = paint.y() + target.y() + ink.top() * target.height();
        const double x1 = paint.x() + target.x() + ink.right() * target.width();
        const double y1 = paint.y() + target.y() + ink.bottom() * target.height();
        return {docName,
                QRectF(QPointF(x0 / full.width(), y0 / full.height()), QPointF(x1 / full.width(), y1 / full.height())),
                printer.pageLayout().orientation() == QPageLayout::Landscape};
    }

    // Prints through the main window's command; `inDialog` acts as the
    // user in the dialog before "Печать" is clicked.
    Expected Print(const std::function<void(TMFPrintDlg&)>& inDialog)
    {
        // A fresh name per print keeps one print's PDF from being taken for another's.
        const QString docName = UniqueDocName(QStringLiteral("caloriva-print"));
        Dialog().Printer().setDocName(docName);
        Expected expected;
        // The watcher acts while the dialog is modal: the user's changes come first, so the
        // expectation reflects them, and it is taken before "Печать" closes the dialog.
        const ModalWatcher watcher([&](QWidget& modal) {
            inDialog(Dialog());
            expected = Expect(docName);
            ClickButton(modal, QStringLiteral("Печать"));
        });
        Main().FilePrint->trigger();
        // Exactly one modal dialog must have come up for the one command.
        EXPECT_EQ(watcher.Seen(), 1);
        return expected;
    }

    // Sends a hover move, a press, two moves with the left button held (halfway, then at the end)
    // and a release straight to the image; the caller checks the image moved by to − from.
    static void Drag(QWidget* image, QPoint from, QPoint to)
    {
        auto send = [image](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), QPointF(image->mapToGlobal(at)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(image, &e);
        };
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    static void CheckPrinted(const Expected& e)
    {
        SCOPED_TRACE(e.DocName.toStdString());
        const QString pdf = WaitForPdf(e.DocName, kPdfWaitMs);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF came into " << CupsPdfOutDir().toStdString();
        // A page that cannot be rasterised ends the check before the box is looked for.
        const QImage page = RasterisePdf(pdf, 60);
        ASSERT_FALSE(page.isNull());
        QRectF expected = e.Box;
        // Only a landscape job on a sheet taller than wide is turned: top becomes left and 1 −
        // right becomes top; e.g. left 0.1, right 0.9, top 0.2, bottom 0.7 give (0.2, 0.1) − (0.7,
        // 0.9).
        if (e.Landscape && page.height() > page.width()) {
            // The PDF printer puts a landscape page on an upright sheet,
            // turned a quarter anticlockwise.
            expected = QRectF(QPointF(e.Box.top(), 1 - e.Box.right()), QPointF(e.Box.bottom(), 1 - e.Box.left()));
        }
        const QRectF printed = InkBox(page);
        // Each edge may miss by 1 % of the page.
        EXPECT_NEAR(printed.left(), expected.left(), 0.01) << ::testing::PrintToString(printed);
        EXPECT_NEAR(printed.top(), expected.top(), 0.01) << ::testing::PrintToString(expected);
        EXPECT_NEAR(printed.right(), expected.right(), 0.01);
        EXPECT_NEAR(printed.bottom(), expected.bottom(), 0.01);
        // The PDF is removed only when every assertion before it passed.
        QFile::remove(pdf);
    }

    QString queue;
};

} // namespace

TEST_F(PrintCommandTest, TheRecordedGraphIsPrintedWhereThePreviewPlacedItInBothModesAndAfterAMove)
{
    // The user picks the PDF printer in "Настройка принтера" first.
    responder.printerSetups.push_back([this](QPrinter& printer) { printer.setPrinterName(queue); });
    Main().FilePrintSetup->trigger();
    ASSERT_EQ(FirstOfKind(ShownMessage::Kind::PrinterSetup).kind, ShownMessage::Kind::PrinterSetup);
    ASSERT_EQ(Dialog().Printer().printerName(), queue);

    std::vector<TArhLine> points;
    for (int i = 0; i < 600; ++i) {
        points.push_back({1, 10.0 / 24 + i * kSec, 500 + 50 * std::sin(i / 30.0)});
        points.push_back({2, 10.0 / 24 + i * kSec, 450 + i / 10.0});
    }
    const QString recorded = dir.File("Arhiv/12.12.26/10.00.00.prv");
    WriteArh(recorded, TwoLineMode(), points);
    Main().LoadArhToGraph(recorded);
    // A window wider than tall gives a wide plot, which the first print expects to turn the page
    // to landscape.
    Graph().resize(900, 600);
    Graph().show();
    ASSERT_TRUE(Main().FilePrint->isEnabled());

    // All three prints are sent before any PDF is awaited, so the jobs are processed in parallel
    // with the later prints.
    const Expected normal = Print([](TMFPrintDlg&) {});
    EXPECT_TRUE(normal.Landscape) << "a wide plot turns the page on the first print";
    EXPECT_EQ(Dialog().windowTitle(), queue);

    // Index 1 selects the other size mode of the combo box.
    const Expected fit = Print([](TMFPrintDlg& d) { d.cbAspectSize->setCurrentIndex(1); });

    const Expected moved = Print([](TMFPrintDlg& d) {
        // Back to index 0, so the drag is checked in the first mode.
        d.cbAspectSize->setCurrentIndex(0);
        const QRect before = d.PlotImage->geometry();
        Drag(d.PlotImage, QPoint(before.width() / 2, before.height() / 2),
             QPoint(before.width() / 2 - 25, before.height() / 2 + 15));
        // The image must have followed the drag by exactly −25, +15 pixels.
        EXPECT_EQ(d.PlotImage->geometry(), before.translated(-25, 15));
    });

    CheckPrinted(normal);
    CheckPrinted(fit);
    CheckPrinted(moved);
    // Only the printer setup may have gone through the responder.
    EXPECT_TRUE(responder.shown.size() == 1u) << "a message came up: " << responder.Texts().join("; ").toStdString();
}

TEST_F(PrintCommandTest, AGraphWindowNeverShownIsPrintedAtItsOwnSize)
{
    Dialog().Printer().setPrinterName(queue);
    Line(1).AddXY(0.5, 1);
    Main().UpdateFileActions();
    ASSERT_FALSE(Graph().isVisible());
    QRectF drawn;
    const ModalWatcher watcher([&](QWidget& modal) {
        // The preview's drawing is taken at the image's own size, as the dialog shows it, before
        // cancelling.
        QImage image(Dialog().PlotImage->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Dialog().PlotImage->DrawStretched(painter, image.rect());
        painter.end();
        drawn = InkBox(image);
        ClickButton(modal, QStringLiteral("Отмена"));
    });

    Main().FilePrint->trigger();

    EXPECT_EQ(watcher.Seen(), 1);
    // The ink must cover more than half of the image's area, as fractions of it.
    EXPECT_GT(drawn.width() * drawn.height(), 0.5) << "the hidden plot drew nothing into the preview";
    // The dialog takes its plot size from the hidden graph's plot widget rather than from a size
    // the widget never got on screen.
    EXPECT_EQ(QSize(Dialog().PlotWidth, Dialog().PlotHeight), Graph().Graph()->size());
    EXPECT_GT(Dialog().PlotWidth, Graph().width() / 2);
    EXPECT_GT(Dialog().PlotHeight, Graph().height() / 2);
}

TEST_F(PrintCommandTest, ThePrintDialogComesUpInTheMiddleOfTheScreenTheFirstTimeAsLater)
{
    Dialog().Printer().setPrinterName(queue);
    Line(1).AddXY(0.5, 1);
    Main().UpdateFileActions();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        QRect shown;
        const ModalWatcher watcher([&](QWidget& modal) {
            shown = modal.frameGeometry();
            ClickButton(modal, QStringLiteral("Отмена"));
        });
        Main().FilePrint->trigger();
        ASSERT_EQ(watcher.Seen(), 1);
        // The dialog's frame must be centred to within a pixel on the available screen area, on
        // the first showing as on the second.
        EXPECT_LE(std::abs(shown.center().x() - screen.center().x()), 1) << shown.x() << "," << shown.y();
        EXPECT_LE(std::abs(shown.center().y() - screen.center().y()), 1) << shown.width() << "x" << shown.height();
    }
}

namespace {

// The push buttons a window shows, by caption.
QStringList ButtonCaptions(const QWidget& window)
{
    QStringList captions;
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        if (button->isVisible())
            captions << button->text();
    return captions;
}

// Acts as the user in the printer setup: the PDF queue, A5, landscape, "OK".
void SetUpThePdfPrinter(QWidget& modal, const QString& queue, QStringList& captions)
{
    captions = ButtonCaptions(modal);
    EXPECT_EQ(modal.windowTitle(), QStringLiteral("Настройка принтера"));
    auto* printers = modal.findChild<QComboBox*>(QStringLiteral("cbPrinter"));
    auto* paper = modal.findChild<QComboBox*>(QStringLiteral("cbPaperSize"));
    auto* landscape = modal.findChild<QRadioButton*>(QStringLiteral("rbLandscape"));
    // Without these widgets the modal is closed, so the command returns instead of waiting on a
    // dialog nobody answers.
    if (!printers || !paper || !landscape) {
        ADD_FAILURE() << "not the printer setup: " << captions.join('|').toStdString();
        modal.close();
        return;
    }
    // findText gives −1 for a missing queue, which leaves the combo box on no item and fails the
    // next check.
    printers->setCurrentIndex(printers->findText(queue));
    ASSERT_EQ(printers->currentText(), queue);
    // A5 is looked up under the name QPageSize gives it, as the dialog lists it.
    const int a5 = paper->findText(QPageSize(QPageSize::A5).name());
    ASSERT_GE(a5, 0) << "the PDF printer offers no A5";
    paper->setCurrentIndex(a5);
    landscape->click();
    ClickButton(modal, QStringLiteral("OK"));
}

} // namespace

// Both roads to the printer setup, the menu command and the preview's
// "Принтер": the real dialog sets the printer up and offers nothing to print.
TEST_F(PrintCommandTest, ThePrinterSetupSetsUpThePrinterAndLooksLikeNoPrintDialog)
{
    // With no responder the real printer setup dialog comes up, and the watcher acts in it.
    SetMessageResponder(nullptr);
    const QStringList setupButtons{QStringLiteral("OK"), QStringLiteral("Отмена")};
    {
        QStringList captions;
        const ModalWatcher watcher([&](QWidget& modal) { SetUpThePdfPrinter(modal, queue, captions); });
        Main().FilePrintSetup->trigger();
        EXPECT_EQ(watcher.Seen(), 1);
        EXPECT_EQ(captions, setupButtons);
        QPrinter& printer = Dialog().Printer();
        EXPECT_EQ(printer.printerName(), queue);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_TRUE(printer.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    }

    // Portrait A4 beforehand, so the landscape A5 chosen from the preview shows as a turned page.
    Dialog().Printer().setPageOrientation(QPageLayout::Portrait);
    Dialog().Printer().setPageSize(QPageSize(QPageSize::A4));
    Line(1).AddXY(0.5, 1);
    Main().UpdateFileActions();
    QStringList captions;
    QString captionAfter;
    QSize pageAfter;
    const ModalWatcher watcher([&](QWidget& printDialog) {
        // A second watcher catches the setup dialog that "Принтер" opens on top of the print
        // dialog.
        const ModalWatcher setup([&](QWidget& modal) { SetUpThePdfPrinter(modal, queue, captions); });
        Dialog().btSetPrinter->click();
        EXPECT_EQ(setup.Seen(), 1);
        captionAfter = printDialog.windowTitle();
        pageAfter = Dialog().PageShape->size();
        ClickButton(printDialog, QStringLiteral("Отмена"));
    });
    Main().FilePrint->trigger();
    // The responder is put back once the print dialog has closed.
    SetMessageResponder(&responder);

    EXPECT_EQ(watcher.Seen(), 1);
    EXPECT_EQ(captions, setupButtons);
    EXPECT_EQ(captionAfter, queue);
    EXPECT_GT(pageAfter.width(), pageAfter.height()) << "the preview shows the page turned";
    EXPECT_TRUE(responder.shown.empty()) << responder.Texts().join("; ").toStdString();
}
