// The windows of the start-up, in their order and before the port scan.
#include "MainWindowFixture.h"

#include "app/GraphModeForm.h"

#include <QLineEdit>

namespace {

TEST_F(MainWindowTest, StartupWindowsExistBeforeTheScanAndReadTheirSettings)
{
    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"),
                  "[Main]\r\nAutoSave=1\r\n[Folders]\r\nArhivFolder=" + exe.File("days").toUtf8() + "\r\n");
    Pyrosim& sim = SimOn(1);
    CreateWindows();

    // Nothing has asked the instrument yet.
    EXPECT_TRUE(sim.Log().isEmpty());
    EXPECT_FALSE(main->cpDRV.Connected());
    ASSERT_NE(windows.ProgSetForm, nullptr);
    ASSERT_NE(windows.ConnectQuality, nullptr);
    ASSERT_NE(main->frmGraphMode, nullptr);
    EXPECT_EQ(main->frmGraphMode->parent(), main);
    // The settings dialog came after the main window: it shows the archive
    // folder the main window took from the file, and set the recording
    // switch.
    EXPECT_EQ(windows.ProgSetForm->deArhivDir->text(), exe.File("days"));
    EXPECT_TRUE(AutoSave);
    for (QWidget* w : std::initializer_list<QWidget*>{windows.ProgSetForm.get(), main->frmGraphMode,
                                                      windows.ConnectQuality.get()})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();

    main->FormShow();
    EXPECT_TRUE(main->cpDRV.Connected());
    EXPECT_EQ(sim.Log().value(0), QStringLiteral("1"));
}

}  // namespace
