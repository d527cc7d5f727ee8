// The factory command that opens the approximation table editor.
#include "app/MainWindow.h"

#include "calibration/AprocTableForm.h"

#include <memory>

void TfrmMain::actAprocTableExecute()
{
    AprocReadFailed = false;
    TAprocLink link;
    link.Port = &cpDRV;
    link.AttachReceiveHandler = [this] {
        if (cpDRV.Connected())
            AttachReceiveHandler();
    };
    link.ReadCurrentGMode = [this] { return Graphic_ ? Graphic_->ReadCurrentGMode() : -1; };
    // The editor reads the instrument's table as it is created.
    auto form = std::make_unique<TAprocTableForm>(this, link);
    if (!AprocReadFailed)
        form->exec();
}
