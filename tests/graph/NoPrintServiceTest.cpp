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
#include <QComboBox>
#include <QPushButton>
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

// The printer setup has no printer to offer and cannot be confirmed.
TEST(NoPrintService, ThePrinterSetupOffersNoPrinterAndCannotBeConfirmed)
{
    InitAppState();
    TempExeDir dir;
    ExeDir = dir.Path();
    {
        TStartupWindows windows = CreateStartupWindows();
        int printers = -1;
        bool confirmable = true;
        const ModalWatcher watcher([&](QWidget& modal) {
            if (auto* names = modal.findChild<QComboBox*>(QStringLiteral("cbPrinter")))
                printers = names->count();
            for (const QPushButton* button : modal.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("OK"))
                    confirmable = button->isEnabled();
            modal.close();
        });
        windows.frmMain->FilePrintSetup->trigger();
        EXPECT_EQ(watcher.Seen(), 1);
        EXPECT_EQ(printers, 0);
        EXPECT_FALSE(confirmable);
    }
    DoneAppState();
}
