// Printing the graph and the printer setup.
#include "app/MainWindow.h"
#include "graph/PrintDialog.h"
#include "platform/Messages.h"

#include <QLayout>

namespace {

// Lays out a hidden window and everything in it, parents first, as showing
// it would.
void LayOut(QWidget* window)
{
    QList<QWidget*> widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (QLayout* layout = w->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
}

} // namespace

void TfrmMain::FilePrintExecute()
{
    if (!PrintDlg_ || !Graphic_)
        return;
    // A graph window that is not shown has not laid out its plot; the plot
    // is printed at the size it has in the window.
    if (!Graphic_->isVisible())
        LayOut(Graphic_);
    PrintDlg_->PrintPlot(Graphic_->Graph());
}

void TfrmMain::FilePrintSetupExecute()
{
    // The setup changes the printer that the print dialog prints on.
    if (PrintDlg_)
        PrinterSetupDialog(this, PrintDlg_->Printer());
}
