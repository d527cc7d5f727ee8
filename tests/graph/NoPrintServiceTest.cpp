// Printing while the print service cannot be reached: the program says
// there is no printer and shows no dialog. The service's address is set
// before the first use of the print system in this process.
#include "core/AppState.h"
#include "app/Startup.h"
#include "graph/PrintDialog.h"
#include "platform/Messages.h"
#include "plugins/ModalWatcher.h"
#include "support/TempExeDir.h"

#include <QApplication>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

const bool kServiceUnreachable = [] {
    qputenv("CUPS_SERVER", "/nonexistent/caloriva-closed-cups.sock");
    return true;
}();

} // namespace

TEST(NoPrintService, ThePrintCommandSaysThereIsNoPrinter)
{
    ASSERT_TRUE(kServiceUnreachable);
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    InitAppState();
    TempExeDir dir;
    ExeDir = dir.Path();
    ScriptedResponder responder;
    {
        TStartupWindows windows = CreateStartupWindows();
        windows.Graphic->Line(1)->AddXY(0.5, 1);
        windows.frmMain->UpdateFileActions();
        const ModalWatcher watcher([](QWidget& modal) { modal.close(); });

        windows.frmMain->FilePrint->trigger();
        ProcessEventsFor(50);

        EXPECT_EQ(watcher.Seen(), 0) << "a dialog came up";
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].text, QStringLiteral("There is no any printer"));
        EXPECT_EQ(responder.shown[0].type, DlgType::Error);
        EXPECT_TRUE(windows.MFPrintDlg->FirstPrint) << "nothing of the dialog changed";
    }
    DoneAppState();
}
