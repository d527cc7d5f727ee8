// The print dialog on the PDF printer of the print service: orientation of
// the first print, the 2 % rule, the size modes, the printer choice and the
// state kept between prints.
#include "graph/GraphPlot.h"
#include "graph/Mover.h"
#include "graph/PictureImage.h"
#include "graph/PrintDialog.h"
#include "graph/PrintLayout.h"
#include "platform/Messages.h"
#include "plugins/ModalWatcher.h"
#include "support/PdfPrinter.h"

#include <QComboBox>
#include <QPushButton>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

// Prints to the print service's PDF queue, which SetUp requires to exist. The plot has 100 points
// one second apart, each 1/86400 of a day, from day 0.5, with values cycling from 0 to 9. Prepare
// resizes the plot and runs PreparePrint; Image and Page read the preview's geometry.
class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        queue = PdfQueueName();
        ASSERT_FALSE(queue.isEmpty()) << "no PDF queue in the print service: run scripts/print-queue.sh";
        dialog.Printer().setPrinterName(queue);
        TGraphLine* line = plot.AddLine(QStringLiteral("Line1"));
        for (int i = 0; i < 100; ++i)
            line->AddXY(0.5 + i / 86400.0, i % 10);
        plot.BottomAxis().SetMinMax(0.5, 0.5 + 100 / 86400.0);
    }

    // An ASSERT failure here returns only from Prepare, so the test goes on after it.
    void Prepare(int width, int height)
    {
        plot.resize(width, height);
        ASSERT_TRUE(dialog.PreparePrint(&plot));
    }

    QRect Image() const { return dialog.PlotImage->geometry(); }
    QRect Page() const { return dialog.PageShape->geometry(); }

    // Members are built in the order they are declared, so the responder exists before the dialog
    // and outlives it.
    ScriptedResponder responder;
    TGraphPlot plot;
    TMFPrintDlg dialog;
    QString queue;
};

} // namespace

// Only the first print chooses the page orientation. A 600×300 plot turns the page to landscape,
// and a later 300×600 plot keeps it, with the image centred again because its shape changed.
TEST_F(PrintDialogTest, AWidePlotPrintedFirstTurnsThePageAndATallOneLaterKeepsIt)
{
    Prepare(600, 300);

    EXPECT_EQ(dialog.windowTitle(), queue);
    EXPECT_EQ(dialog.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(dialog.FirstPrint);
    EXPECT_GT(Page().width(), Page().height());
    EXPECT_EQ(Page(), PreviewPageRect(dialog.PageOuter->size(), dialog.PrinterPage()));
    EXPECT_EQ(dialog.Mover->Bounds(), Page());
    EXPECT_EQ(dialog.InnerRect, PreviewInnerRect(Page()));
    EXPECT_EQ(Image(), PlaceImageRect(false, dialog.InnerRect, {600, 300}));
    EXPECT_EQ(dialog.PlotImage->PictureSize(), QSize(600, 300));
    EXPECT_FALSE(dialog.PlotImage->Picture().isNull());

    Prepare(300, 600);
    EXPECT_EQ(dialog.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(Image(), PlaceImageRect(false, dialog.InnerRect, {300, 600})) << "a new shape is centred again";
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(PrintDialogTest, ATallPlotPrintedFirstKeepsThePageUpright)
{
    Prepare(300, 600);
    EXPECT_EQ(dialog.Printer().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_LT(Page().width(), Page().height());
}

// 50×40 is below the minimum print size and is rendered at 101×81.
TEST_F(PrintDialogTest, ASmallPlotIsRenderedLarger)
{
    Prepare(50, 40);
    EXPECT_EQ(dialog.PlotWidth, 101);
    EXPECT_EQ(dialog.PlotHeight, 81);
    EXPECT_EQ(dialog.PlotImage->PictureSize(), QSize(101, 81));
}

// 606×404 has the same 1.5 ratio as 600×404 and 612×404 differs from it by 1 %, so the moved image
// stays. 640×400 has a ratio of 1.6, about 6.7 % off, so the image is placed again.
TEST_F(PrintDialogTest, TheImageStaysWhereTheUserLeftItUnlessThePlotChangesShapeByMoreThanTwoPercent)
{
    Prepare(600, 400);
    const QRect moved = Image().translated(-10, 5);
    dialog.PlotImage->setGeometry(moved);

    Prepare(606, 404);
    EXPECT_EQ(Image(), moved) << "1 % larger";
    EXPECT_EQ(dialog.PlotImage->PictureSize(), QSize(606, 404)) << "rendered afresh all the same";
    Prepare(612, 404);
    EXPECT_EQ(Image(), moved) << "1 % wider than the last print";

    Prepare(640, 400);
    EXPECT_EQ(Image(), PlaceImageRect(false, dialog.InnerRect, {640, 400}));
}

// Index 1 of the size box is fit mode: the image fills the inner rect and is rendered at its
// ratio. Index 0 returns to normal placement at the plot's own size.
TEST_F(PrintDialogTest, FitFillsTheInnerRectWhateverTheShapeAndNormalPlacesItAgain)
{
    Prepare(600, 300);
    dialog.cbAspectSize->setCurrentIndex(1);
    EXPECT_TRUE(dialog.FitMode);
    EXPECT_EQ(Image(), dialog.InnerRect);
    EXPECT_EQ(dialog.PlotImage->PictureSize(), RenderSize(true, dialog.InnerRect, {600, 300}));

    Prepare(200, 500);
    EXPECT_EQ(Image(), dialog.InnerRect) << "fitting ignores the new shape";

    dialog.cbAspectSize->setCurrentIndex(0);
    EXPECT_FALSE(dialog.FitMode);
    EXPECT_EQ(Image(), PlaceImageRect(false, dialog.InnerRect, {200, 500}));
    EXPECT_EQ(dialog.PlotImage->PictureSize(), QSize(200, 500));
}

// The image is moved while the modal dialog is open, and then Отмена is clicked. PrintPlot returns
// false, and the move survives both the cancel and a new PreparePrint of the same plot.
TEST_F(PrintDialogTest, CancelPrintsNothingAndKeepsThePreviewAsTheUserLeftIt)
{
    plot.resize(600, 300);
    QRect left;
    const ModalWatcher watcher([&](QWidget& modal) {
        dialog.PlotImage->setGeometry(dialog.PlotImage->geometry().translated(7, 3));
        left = dialog.PlotImage->geometry();
        ClickButton(modal, QStringLiteral("Отмена"));
    });
    EXPECT_FALSE(dialog.PrintPlot(&plot));
    EXPECT_EQ(watcher.Seen(), 1);
    EXPECT_EQ(Image(), left);
    ASSERT_TRUE(dialog.PreparePrint(&plot));
    EXPECT_EQ(Image(), left);
}

TEST_F(PrintDialogTest, ThePrinterButtonTurningThePageMakesANewPreviewAndPlacesTheImageAgain)
{
    Prepare(600, 300);
    dialog.cbAspectSize->setCurrentIndex(1);
    const QSize landscapeRender = dialog.PlotImage->PictureSize();

    // No printer setup is scripted yet, so this click is cancelled but still recorded, which is
    // why two messages are expected below.
    dialog.btSetPrinter->click();   // cancelled
    EXPECT_EQ(Image(), dialog.InnerRect);

    responder.printerSetups.push_back([](QPrinter& p) { p.setPageOrientation(QPageLayout::Portrait); });
    // The scripted setup turns the page to portrait, so a tall preview page follows and the
    // fit-mode render size differs from the landscape one.
    dialog.btSetPrinter->click();

    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].kind, ShownMessage::Kind::PrinterSetup);
    EXPECT_EQ(responder.shown[1].text, queue);
    EXPECT_EQ(dialog.windowTitle(), queue);
    EXPECT_LT(Page().width(), Page().height());
    EXPECT_EQ(Image(), dialog.InnerRect);
    EXPECT_EQ(dialog.PlotImage->PictureSize(), RenderSize(true, dialog.InnerRect, {600, 300}));
    EXPECT_NE(dialog.PlotImage->PictureSize(), landscapeRender);
}

// The orientation changed directly on the printer between two prints of the same plot still gives
// a new tall preview with the image centred in it.
TEST_F(PrintDialogTest, APageTurnedInThePrinterSetupBetweenPrintsGivesANewPreview)
{
    Prepare(600, 300);
    dialog.Printer().setPageOrientation(QPageLayout::Portrait);
    Prepare(600, 300);
    EXPECT_LT(Page().width(), Page().height());
    EXPECT_TRUE(Page().contains(Image()));
    EXPECT_EQ(Image(), PlaceImageRect(false, dialog.InnerRect, {600, 300}));
}

// The PDF file cannot be created in a missing folder, so PrintImage fails and exactly one error
// message is shown.
TEST_F(PrintDialogTest, APrinterThatCannotStartTheJobIsReported)
{
    Prepare(600, 300);
    dialog.Printer().setOutputFormat(QPrinter::PdfFormat);
    dialog.Printer().setOutputFileName(QStringLiteral("/nonexistent-folder/plot.pdf"));

    EXPECT_FALSE(dialog.PrintImage());

    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].type, DlgType::Error);
    EXPECT_TRUE(responder.shown[0].text.startsWith(QStringLiteral("Не удалось напечатать график")));
}
