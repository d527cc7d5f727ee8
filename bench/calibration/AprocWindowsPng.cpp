// Shows the approximation table editor and its graph editor on a simulated
// two-code instrument (pyrosim in a thread on a pseudo-terminal) and saves
// each window as a PNG: aproc_windows_png TABLE.png GRAPH.png
#include "core/AppState.h"
#include "calibration/AprocGraphForm.h"
#include "calibration/AprocTableForm.h"
#include "calibration/PointMover.h"
#include "device/Pirometr.h"
#include "platform/CommPortDriver.h"
#include "platform/RxSpinEdit.h"
#include "sim/Instrument.h"
#include "vendrix/Vendrix.h"
#include "WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <thread>
#include <qcustomplot.h>

// Returns 2 on a wrong argument count, 1 when the pseudo-terminal cannot be opened, the graph
// editor is not found or either picture fails to save, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: aproc_windows_png TABLE.png GRAPH.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    InitAppState();
    QTemporaryDir exeDir;
    // ExeDir points at the temporary folder, so ReadINI below finds the copied Piro32.pir in its
    // ini subfolder.
    ExeDir = exeDir.path();
    ArhivDir = ExeDir + "/Arhiv";
    QDir().mkpath(ExeDir + "/ini");
    QFile::copy(QStringLiteral(CALORIVA_SOURCE_DIR "/data/ini/Piro32.pir"), ExeDir + "/ini/Piro32.pir");

    pyrosim::Instrument instrument(pyrosim::LoadProfile(CALORIVA_SOURCE_DIR "/sim/profiles/Piro32.ini"));
    const std::string device = instrument.OpenPty();
    // Run serves the pseudo-terminal until Stop; the thread is joined only after the block below
    // has destroyed the port and both forms.
    std::thread simulator([&instrument] { instrument.Run(); });

    int status = 0;
    {
        TCommPortDriver port;
        port.SetPortName(QString::fromStdString(device));
        if (!port.Connect()) {
            std::fprintf(stderr, "cannot open %s\n", device.c_str());
            status = 1;
        } else {
            auto model = std::make_unique<TPirometr>();
            // The signature read from the simulator gives the type number that picks which
            // description file ReadINI loads from ExeDir.
            ReadSignature(port, model->Signature);
            model->ReadINI(model->Signature.TypeNum, ExeDir);
            model->LinkAlive = true;
            model->GModes.ActiveGMode = 1;
            SetPirometr(std::move(model));

            TAprocLink link;
            link.Port = &port;
            TAprocTableForm table(nullptr, link);
            table.show();
            if (!SavePicture(table, QString::fromLocal8Bit(argv[1])))
                status = 1;

            // The graph editor runs modally from the table editor: picture
            // it from inside its own loop, with two fits and a corrected
            // point, then close it.
            QTimer::singleShot(0, [&] {
                // Null when the active modal widget is not the graph editor; status then marks the
                // run as failed.
                auto* graph = qobject_cast<TfrmAprocGraph*>(QApplication::activeModalWidget());
                if (!graph) {
                    status = 1;
                    return;
                }
                graph->resize(1000, 640);
                Settle(200);
                graph->BtnApproc->click();
                graph->SetAprocTypeIndex(1);
                graph->spnedtAprocValue->setValue(5);
                graph->BtnApproc->click();
                graph->lstbxLinesList->setCurrentRow(1);
                // Drags point 9 to 400 above its Y in Points1 and releases it, so the picture
                // shows a corrected point beside the two fits.
                graph->Mover->PointIndex = 9;
                graph->Mover->Dragging = true;
                graph->Mover->DragTo(graph->Points1[9].Y + 400);
                graph->Mover->Release();
                graph->RefreshPoints();
                graph->StatusPanels[0]->setText(PositionText(1780.0, 4571.2));
                if (!SavePicture(*graph, QString::fromLocal8Bit(argv[2])))
                    status = 1;
                graph->close();
            });
            // Opens the graph editor modally and returns only once the queued timer's code has
            // closed it, so the timer must be queued before this call.
            table.BitBtn1Click();
            SetPirometr(nullptr);
        }
    }
    instrument.Stop();
    simulator.join();
    DoneAppState();
    return status;
}
