// The service-command window's command and the connection quality window.
#include "app/MainWindow.h"

#include "core/AppState.h"
#include "app/ConnectQuality.h"
#include "app/GraphModeForm.h"
#include "device/Pirometr.h"

void TfrmMain::actGModeExecute()
{
    if (!frmGraphMode)
        frmGraphMode = new TfrmGraphMode(cpDRV, this);
    frmGraphMode->FillForm();
    TPirometr* model = Pirometr();
    if (model && model->GModes.ActiveGMode != -1) {
        const int shownMode = model->GModes.ActiveGMode;
        try {
            frmGraphMode->exec();
            // "Ок" may have ended the connection.
            if ((model = Pirometr())) {
                const TGModes& modes = model->GModes;
                if (Graphic_ && modes.ActiveGMode >= 0 && modes.ActiveGMode < int(modes.GMods.size()))
                    Graphic_->FillLines(modes.GMods[std::size_t(modes.ActiveGMode)]);
                // The values shown so far belong to the lines of the old mode.
                if (modes.ActiveGMode != shownMode)
                    actClearExecute();
                plant_.GraphModeChanged();
            }
        } catch (const std::exception&) {
            // The window's work ends here; the receive handler below is still
            // put back.
        }
    }
    // The exchanges may have left the port's receive event pointing
    // elsewhere.
    if (IsMeasuring && cpDRV.Connected())
        AttachReceiveHandler();
}

void TfrmMain::actConnectQuolityExecute()
{
    TConnectQuality window(this);
    window.exec();
}
