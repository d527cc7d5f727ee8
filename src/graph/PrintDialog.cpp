/*
 * Runs the print dialog in three steps: PreparePrint picks a printer, sizes the plot's image and
 * lays out the preview, then exec shows the dialog, then PrintImage maps the image's place on the
 * preview onto the printer page and draws the recorded picture there. The preview is a grey
 * PageOuter square holding a white PageShape with the page's ratio. PlotImage lies over it, and
 * TMover, bounded by PageRect, moves it. previewPage_ remembers the printer page the preview was
 * built for, so a later print rebuilds the preview only when the page or the plot's shape changed.
 * The arithmetic is done by the PrintLayout functions.
 */
#include "graph/PrintDialog.h"

#include "graph/GraphPlot.h"
#include "graph/Mover.h"
#include "graph/PictureImage.h"
#include "graph/PrintLayout.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TMFPrintDlg::TMFPrintDlg(QWidget* parent)
    : QDialog(parent), printer_(QPrinter::HighResolution)
{
    FormCreate();
}

TMFPrintDlg::~TMFPrintDlg() = default;

void TMFPrintDlg::FormCreate()
{
    setObjectName(QStringLiteral("MFPrintDlg"));
    auto* root = new QHBoxLayout(this);

    PageOuter = new QFrame(this);
    PageOuter->setObjectName(QStringLiteral("PageOuter"));
    PageOuter->setFrameShape(QFrame::StyledPanel);
    PageOuter->setFixedSize(kPageOuterSize, kPageOuterSize);
    PageOuter->setAutoFillBackground(true);
    QPalette grey = PageOuter->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    PageOuter->setPalette(grey);
    PageShape = new QFrame(PageOuter);
    PageShape->setObjectName(QStringLiteral("PageShape"));
    PageShape->setAutoFillBackground(true);
    QPalette white = PageShape->palette();
    white.setColor(QPalette::Window, Qt::white);
    PageShape->setPalette(white);
    PlotImage = new TPictureImage(PageOuter);
    PlotImage->setObjectName(QStringLiteral("PlotImage"));
    Mover = new TMover(PlotImage);
    root->addWidget(PageOuter);

    auto* side = new QVBoxLayout;
    auto* sizeLabel = new QLabel(QStringLiteral("Размер"), this);
    cbAspectSize = new QComboBox(this);
    cbAspectSize->setObjectName(QStringLiteral("cbAspectSize"));
    cbAspectSize->addItems({QStringLiteral("Нормальный"), QStringLiteral("Вписать")});
    sizeLabel->setBuddy(cbAspectSize);
    btSetPrinter = new QPushButton(QStringLiteral("Принтер"), this);
    btSetPrinter->setObjectName(QStringLiteral("btSetPrinter"));
    btPrint = new QPushButton(QStringLiteral("Печать"), this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btPrint->setDefault(true);
    btClose = new QPushButton(QStringLiteral("Отмена"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    side->addWidget(sizeLabel);
    side->addWidget(cbAspectSize);
    side->addSpacing(12);
    side->addWidget(btSetPrinter);
    side->addStretch(1);
    side->addWidget(btPrint);
    side->addWidget(btClose);
    root->addLayout(side);

    connect(cbAspectSize, qOverload<int>(&QComboBox::currentIndexChanged), this, &TMFPrintDlg::cbAspectSizeChange);
    connect(btSetPrinter, &QPushButton::clicked, this, &TMFPrintDlg::btSetPrinterClick);
    connect(btPrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog keeps the size its layout asks for, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (printer_.docName().isEmpty())
        printer_.setDocName(QStringLiteral("Caloriva"));
}

QSize TMFPrintDlg::PrinterPage() const
{
    // This is the paintable part of the page, inside the margins, in printer pixels. It changes
    // with the paper, the orientation or the margins.
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).size();
}

bool TMFPrintDlg::SelectPrinter()
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        return false;
    // The chosen printer is kept while the system still lists it. Otherwise the system default is
    // taken, or the first listed printer when the default is not in the list. Native output is set
    // again in that case.
    if (!names.contains(printer_.printerName())) {
        const QString preferred = QPrinterInfo::defaultPrinterName();
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(names.contains(preferred) ? preferred : names.constFirst());
    }
    return printer_.outputFormat() == QPrinter::NativeFormat && !printer_.printerName().isEmpty();
}

bool TMFPrintDlg::PrintPlot(TGraphPlot* plot)
{
    if (!PreparePrint(plot))
        return false;
    if (exec() != QDialog::Accepted)
        return false;
    return PrintImage();
}

bool TMFPrintDlg::PreparePrint(TGraphPlot* plot)
{
    if (!plot)
        return false;
    if (!SelectPrinter()) {
        MessageDlg(QStringLiteral("There is no any printer"), DlgType::Error, MsgButtons::OK);
        return false;
    }
    plot_ = plot;
    setWindowTitle(printer_.printerName());

    // This is the previous print's size, which is 0 × 0 on the first call.
    const QSize before(PlotWidth, PlotHeight);
    const QSize now = PrintPlotSize(plot->width(), plot->height());
    PlotWidth = now.width();
    PlotHeight = now.height();

    // The orientation follows the plot's shape only on the first print. After that it is left as
    // the printer setup has it.
    if (FirstPrint)
        printer_.setPageOrientation(PlotWidth > PlotHeight ? QPageLayout::Landscape : QPageLayout::Portrait);

    // In fit mode the image keeps its place and only its rendering follows the plot. In normal
    // mode the image is placed again when the plot's ratio moved by more than 2 %.
    if (FirstPrint || (!FitMode && PlotShapeChanged(before, now))) {
        ComputePagePreview();
        PlaceImage();
        FirstPrint = false;
    } else if (PrinterPage() != previewPage_) {
        // The page was changed in the printer setup since the last print.
        PageChanged();
    }
    // The picture is recorded again on every call, since the plot's content may have changed while
    // its shape did not.
    RenderImage();
    // Until the layout has run, the dialog does not have the fixed size it
    // will be shown at. Its client area is centred: the window frame is not
    // known before the first show, and centring by it would place the first
    // show elsewhere than the later ones.
    layout()->activate();
    // The dialog is centred by its client size on the available area of the primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(0, 0), size());
        placed.moveCenter(screen->availableGeometry().center());
        setGeometry(placed);
    }
    return true;
}

bool TMFPrintDlg::PrintImage()
{
    // The image's offset and size within PageShape are scaled to printer pixels. For example, with
    // PageShape 200 wide, the image 20 from its left and 160 wide, and a page 4000 pixels wide,
    // the result is x 400 and width 3200.
    const QRect target = PrinterRect(PageShape->geometry(), PlotImage->geometry(), PrinterPage());
    QPainter painter;
    // begin fails when the printer cannot be opened, and end reports whether the job was finished.
    // Either failure shows the message.
    bool printed = painter.begin(&printer_);
    if (printed) {
        PlotImage->DrawStretched(painter, target);
        printed = painter.end();
    }
    if (!printed)
        MessageDlg(QStringLiteral("Не удалось напечатать график на принтере \"%1\".").arg(printer_.printerName()),
                   DlgType::Error, MsgButtons::OK);
    return printed;
}

void TMFPrintDlg::ComputePagePreview()
{
    // The page is stored first so that PageChanged can compare the old page with the new one.
    previewPage_ = PrinterPage();
    PageRect = PreviewPageRect(PageOuter->size(), previewPage_);
    PageShape->setGeometry(PageRect);
    Mover->SetBounds(PageRect);
    InnerRect = PreviewInnerRect(PageRect);
}

void TMFPrintDlg::PlaceImage()
{
    // The image is raised so it stays above PageShape, its sibling in PageOuter.
    PlotImage->setGeometry(PlaceImageRect(FitMode, InnerRect, QSize(PlotWidth, PlotHeight)));
    PlotImage->raise();
}

void TMFPrintDlg::RenderImage()
{
    if (!plot_)
        return;
    // The picture is drawn at RenderSize and not at the preview size. DrawStretched scales it to
    // the target, both on the preview and on the printer.
    const QSize size = RenderSize(FitMode, InnerRect, QSize(PlotWidth, PlotHeight));
    QPicture picture;
    plot_->Render(&picture, QRect(QPoint(0, 0), size));
    PlotImage->SetPicture(picture, size);
}

void TMFPrintDlg::cbAspectSizeChange(int index)
{
    // Index 1 is "Вписать".
    FitMode = index == 1;
    PlaceImage();
    RenderImage();
}

bool TMFPrintDlg::PageChanged()
{
    const QSize before = previewPage_;
    ComputePagePreview();
    // The page counts as turned only when both sides changed. A change to one side, such as a
    // margin, keeps the image where it is as long as it still lies on the page.
    const bool turned = before.width() != previewPage_.width() && before.height() != previewPage_.height();
    if (!turned && PageRect.contains(PlotImage->geometry()))
        return false;
    PlaceImage();
    return true;
}

void TMFPrintDlg::btSetPrinterClick()
{
    // The setup returns false when cancelled, and then nothing changes.
    if (!PrinterSetupDialog(this, printer_))
        return;
    setWindowTitle(printer_.printerName());
    // A fitted image takes the shape of its new place.
    if (PageChanged() && FitMode)
        RenderImage();
}
