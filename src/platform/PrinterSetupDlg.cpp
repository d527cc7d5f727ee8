/*
 * Builds a printer setup dialog that edits a QPrinter held by reference, so the printer must
 * outlive the dialog. The constructor lists the system's printers and selects the printer's
 * current one, or else the system default. It fills the paper list once by a direct call to
 * cbPrinterChange, and only then connects the printer combo box. From then on, each printer change
 * refills the paper sizes and keeps the chosen size when the new printer offers an equivalent one.
 * Nothing reaches the printer until Apply is called.
 */
#include "platform/PrinterSetupDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QList<QPageSize> PaperSizesOf(const QPrinterInfo& info)
{
    // If the printer reports no sizes, A4 is offered, so the paper list is never empty and its
    // current data always holds a page size.
    QList<QPageSize> sizes = info.supportedPageSizes();
    if (sizes.isEmpty())
        sizes.append(QPageSize(QPageSize::A4));
    return sizes;
}

} // namespace

TPrinterSetupDlg::TPrinterSetupDlg(QPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setObjectName(QStringLiteral("PrinterSetupDlg"));
    setWindowTitle(QStringLiteral("Настройка принтера"));

    auto* printerBox = new QGroupBox(QStringLiteral("Принтер"), this);
    auto* printerForm = new QFormLayout(printerBox);
    cbPrinter = new QComboBox(printerBox);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    cbPrinter->addItems(QPrinterInfo::availablePrinterNames());
    lbDescription = new QLabel(printerBox);
    lbLocation = new QLabel(printerBox);
    printerForm->addRow(QStringLiteral("Имя:"), cbPrinter);
    printerForm->addRow(QStringLiteral("Тип:"), lbDescription);
    printerForm->addRow(QStringLiteral("Место:"), lbLocation);

    auto* paperBox = new QGroupBox(QStringLiteral("Бумага"), this);
    auto* paperForm = new QFormLayout(paperBox);
    cbPaperSize = new QComboBox(paperBox);
    cbPaperSize->setObjectName(QStringLiteral("cbPaperSize"));
    paperForm->addRow(QStringLiteral("Размер:"), cbPaperSize);

    auto* orientationBox = new QGroupBox(QStringLiteral("Ориентация"), this);
    auto* orientation = new QVBoxLayout(orientationBox);
    rbPortrait = new QRadioButton(QStringLiteral("Книжная"), orientationBox);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(QStringLiteral("Альбомная"), orientationBox);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    orientation->addWidget(rbPortrait);
    orientation->addWidget(rbLandscape);

    auto* buttons = new QDialogButtonBox(this);
    btOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* root = new QVBoxLayout(this);
    root->addWidget(printerBox);
    root->addWidget(paperBox);
    root->addWidget(orientationBox);
    root->addWidget(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    const int current = cbPrinter->findText(printer_.printerName());
    // findText gives -1 for a name that is not listed. When the default printer is not listed
    // either, nothing is selected.
    cbPrinter->setCurrentIndex(current >= 0 ? current : cbPrinter->findText(QPrinterInfo::defaultPrinterName()));
    // The slot is called by hand because the signal is connected only at the end. Had it been
    // connected earlier, filling and selecting items would already have run the slot.
    cbPrinterChange(cbPrinter->currentIndex());
    (printer_.pageLayout().orientation() == QPageLayout::Landscape ? rbLandscape : rbPortrait)->setChecked(true);
    // With no printers, OK stays disabled; Apply also returns early when nothing is selected.
    btOK->setEnabled(cbPrinter->count() > 0);
    connect(cbPrinter, qOverload<int>(&QComboBox::currentIndexChanged), this, &TPrinterSetupDlg::cbPrinterChange);
}

void TPrinterSetupDlg::cbPrinterChange(int index)
{
    // Each look-up of a printer reads its description (PPD) again.
    const QPrinterInfo info = QPrinterInfo::printerInfo(cbPrinter->itemText(index));
    // The make and model name is shown when the printer reports one, and its description
    // otherwise.
    lbDescription->setText(info.makeAndModel().isEmpty() ? info.description() : info.makeAndModel());
    lbLocation->setText(info.location());
    // The first time, from the dialog's start, the printer's own page is kept.
    const QPageSize keep = cbPaperSize->count() > 0 ? cbPaperSize->currentData().value<QPageSize>()
                                                    : printer_.pageLayout().pageSize();
    FillPaperSizes(info, keep);
}

void TPrinterSetupDlg::FillPaperSizes(const QPrinterInfo& info, const QPageSize& keep)
{
    const QList<QPageSize> sizes = PaperSizesOf(info);
    const QPageSize fallback = info.defaultPageSize();
    cbPaperSize->clear();
    int kept = -1;
    int byDefault = 0;
    // kept takes the first size equivalent to keep. byDefault takes the last size equivalent to
    // the printer's default, or stays at item 0 when none matches.
    for (const QPageSize& size : sizes) {
        if (kept < 0 && size.isEquivalentTo(keep))
            kept = cbPaperSize->count();
        if (size.isEquivalentTo(fallback))
            byDefault = cbPaperSize->count();
        cbPaperSize->addItem(size.name(), QVariant::fromValue(size));
    }
    // The printer's default is chosen only when the printer has no size equivalent to keep.
    cbPaperSize->setCurrentIndex(kept >= 0 ? kept : byDefault);
}

void TPrinterSetupDlg::Apply()
{
    if (cbPrinter->currentIndex() < 0)
        return;
    // The printer first: choosing it sets its own default page.
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(cbPrinter->currentText());
    printer_.setPageSize(cbPaperSize->currentData().value<QPageSize>());
    // Orientation is set last, after the page size it applies to.
    printer_.setPageOrientation(rbLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
}
