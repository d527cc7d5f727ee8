// Commands that act on the instrument or on the program directly, without a
// plug-in form: switching off, the clock, the factory password, the program
// settings and the home page.
#include "app/MainWindow.h"

#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/InstrumentCommands.h"
#include "app/DisplayText.h"
#include "app/GetValue.h"
#include "app/HelpPages.h"
#include "app/ProgSetForm.h"
#include "core/ProgSettings.h"
#include "device/Pirometr.h"
#include "platform/DateTime.h"
#include "platform/Messages.h"

namespace {
constexpr int kClockCode = 70;
}  // namespace

void TfrmMain::actOffExecute()
{
    if (TPirometr* model = Pirometr())
        SendRunState(*model, cpDRV, runstate::kSwitchOff);
    // The instrument is off whether or not it answered.
    if (cpDRV.Connected() || Pirometr())
        Disconnect();
}

void TfrmMain::actTimeSinhroExecute()
{
    TPirometr* model = Pirometr();
    if (!model)
        return;
    unsigned char data[128] = {};
    ClockBytes(DateTimeToQDateTime(Now()), data);
    int length = 7;
    if (model->SaveToPir(cpDRV, kClockCode, data, 127, length, true))
        MessageDlg("Синхронизация времени была успешно выполнена.", DlgType::Information, MsgButtons::OK);
}

void TfrmMain::actPlantSetExecute()
{
    QString password;
    if (AskPassword(password) != QDialog::Accepted)
        return;
    if (password == FactoryAccessCode)
        EnterFactoryMode();
    else
        MessageBox("Неверный пароль", "Внимание!", MsgButtons::OK, MsgIcon::Warning);
}

void TfrmMain::actProgSetExecute()
{
    // A new dialog for every use; the one the start-up created stays as it is.
    TProgSetForm form(this, this);
    form.exec();
}

void TfrmMain::actHomePageExecute() { OpenHomePage(this, ExeDir, ReadHomePage(ExeDir)); }
