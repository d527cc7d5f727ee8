// Starts the program's windows as the program does, connects them to a
// simulated ПСЦ-2 on a pseudo-terminal, and saves a picture of each service
// window while it is open: service_windows_png OUTPUT_FOLDER
//   graph-mode-window.png, password-prompt.png, settings-dialog.png,
//   connect-quality-window.png
#include "core/AppState.h"
#include "app/ConnectQuality.h"
#include "app/GetValue.h"
#include "core/PortMap.h"
#include "core/ProgSettings.h"
#include "app/Startup.h"
#include "sim/Instrument.h"
#include "WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// Runs `command`, which opens a modal window; once it is up, `prepare`
// readies it, the picture is saved and the window is closed.
bool Picture(const QString& file, const std::function<void()>& command,
             const std::function<void(QWidget&)>& prepare = {}, int settleMs = 300)
{
    bool saved = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll.stop();
        if (prepare)
            prepare(*modal);
        saved = SavePicture(*modal, file, settleMs);
        modal->close();
    });
    poll.start();
    command();
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: service_windows_png OUTPUT_FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Caloriva"));
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    InitAppState();
    QTemporaryDir exeDir;
    ExeDir = exeDir.path();
    QDir(ExeDir).mkpath(QStringLiteral("ini"));
    QFile::copy(QStringLiteral(CALORIVA_SOURCE_DIR "/data/ini/Piro32.pir"), ExeDir + "/ini/Piro32.pir");
    {
        QFile settings(ProgSetFileName(ExeDir));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Main]\r\nNotConfirmClose=1\r\nAutoSave=1\r\n");
    }

    pyrosim::Instrument instrument(pyrosim::LoadProfile(CALORIVA_SOURCE_DIR "/sim/profiles/Piro32.ini"));
    SetPortOverride(1, QString::fromStdString(instrument.OpenPty()));
    for (int n = 2; n <= 4; ++n)
        SetPortOverride(n, ExeDir + "/nodev");
    std::thread line([&] { instrument.Run(); });
    instrument.ChangeState([](pyrosim::InstrumentState& s) { s.activeGraphMode = 1; });

    bool ok = true;
    {
        TStartupWindows windows = CreateStartupWindows();
        TfrmMain& main = *windows.frmMain;
        // The first show scans the ports from the message loop.
        main.show();
        for (int i = 0; i < 100 && !main.cpDRV.Connected(); ++i)
            Settle(50);
        main.EnterFactoryMode();

        ok &= Picture(out + "/password-prompt.png", [] { QString password; AskPassword(password); },
                      [](QWidget& modal) {
                          auto* edit = modal.findChild<QLineEdit*>(QStringLiteral("edtValue"));
                          if (edit)
                              edit->setText(QStringLiteral("1234567890"));
                      });
        ok &= Picture(out + "/settings-dialog.png", [&] { main.actProgSetExecute(); });
        main.actStartExecute();
        Settle(500);
        ok &= Picture(out + "/graph-mode-window.png", [&] { main.actGModeExecute(); });
        ok &= Picture(out + "/connect-quality-window.png", [&] { main.actConnectQuolityExecute(); }, {}, 1500);
        main.actStopExecute();
        main.close();
    }
    instrument.Stop();
    line.join();
    ClearPortOverrides();
    DoneAppState();
    return ok ? 0 : 1;
}
