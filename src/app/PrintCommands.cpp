// Printing the graph and the printer setup.
#include "app/MainWindow.h"
#include "graph/PrintDialog.h"
#include "platform/Messages.h"

void TfrmMain::FilePrintExecute()
{
    if (PrintDlg_ && Graphic_)
        PrintDlg_->PrintPlot(Graphic_->Graph());
}

void TfrmMain::FilePrintSetupExecute()
{
    // The setup changes the printer that the print dialog prints on.
    if (PrintDlg_)
        PrinterSetupDialog(this, PrintDlg_->Printer());
}
