/*
 * Creates the windows that last for the whole run in a fixed order. The graph window and print
 * dialog are handed to the main window before the settings dialog is built, and the
 * service-command window is made a Qt child of the main window.
 */
#include "app/Startup.h"

#include "app/GraphModeForm.h"
#include "platform/CommandShortcuts.h"

TStartupWindows CreateStartupWindows()
{
    GiveCommandShortcutsPriority();
    TStartupWindows windows;
    windows.frmMain = std::make_unique<TfrmMain>();
    windows.Graphic = std::make_unique<TGraphic>();
    windows.frmMain->SetGraphic(windows.Graphic.get());
    windows.MFPrintDlg = std::make_unique<TMFPrintDlg>();
    windows.frmMain->SetPrintDlg(windows.MFPrintDlg.get());
    windows.ProgSetForm = std::make_unique<TProgSetForm>(windows.frmMain.get());
    windows.frmMain->frmGraphMode = new TfrmGraphMode(windows.frmMain->cpDRV, windows.frmMain.get());
    windows.ConnectQuality = std::make_unique<TConnectQuality>();
    return windows;
}
