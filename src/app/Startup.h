#pragma once
// The windows that exist for the whole run, created in their start-up order
// once the application-wide state exists: the main window, the graph
// window, the print dialog, the settings dialog, the service-command window
// and the connection quality window. Each reads its part of the settings
// file as it is created; the port scan runs only when the main window is
// first shown, with all of them in place.
#include "app/ConnectQuality.h"
#include "app/MainWindow.h"
#include "app/ProgSetForm.h"
#include "graph/Graphic.h"
#include "graph/PrintDialog.h"

#include <memory>

struct TStartupWindows {
    // Destroyed in reverse order, the main window last. The service-command
    // window belongs to the main window (TfrmMain::frmGraphMode).
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TGraphic> Graphic;
    std::unique_ptr<TMFPrintDlg> MFPrintDlg;
    // Never shown: creating it gives the recording switch its first value.
    std::unique_ptr<TProgSetForm> ProgSetForm;
    std::unique_ptr<TConnectQuality> ConnectQuality;
};

TStartupWindows CreateStartupWindows();
