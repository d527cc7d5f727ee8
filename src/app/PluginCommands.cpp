// The commands served by plug-in form libraries named in the description.
#include "app/MainWindow.h"

#include "core/AppState.h"
#include "device/PluginLoader.h"
#include "device/Pirometr.h"
#include "vendrix/Vendrix.h"

void TfrmMain::RunPlugin(const QString& libraryName, AfterPlugin after)
{
    TPirometr* model = Pirometr();
    if (!model)
        return;
    // The form's library is looked up under dlls in the program folder and works on the same port
    // and model as the window.
    ShowPluginForm(ExeDir, "dlls/" + libraryName, this, cpDRV, *model);
    // A plug-in's exchanges through the command library may leave the
    // port's receive handler pointing elsewhere.
    const bool attach = after == AfterPlugin::AttachAlways ||
                        (after == AfterPlugin::AttachWhileMeasuring && IsMeasuring);
    // A closed port is never reattached.
    if (attach && cpDRV.Connected())
        AttachReceiveHandler();
}

// Each generated handler looks up the library for its button and runs it with the given policy.
// Without a model it does nothing.
#define PLUGIN_COMMAND(handler, button, after)                             \
    void TfrmMain::handler()                                               \
    {                                                                      \
        if (TPirometr* model = Pirometr())                                 \
            RunPlugin(model->PluginLibrary(TPiroButton::button), after);   \
    }

// Only the current test always reattaches. The three code and zero-scale commands reattach only
// while measuring.
PLUGIN_COMMAND(actPiroSettingsExecute, acSettings, AfterPlugin::Nothing)
PLUGIN_COMMAND(actRegulSetExecute, acRegul, AfterPlugin::Nothing)
PLUGIN_COMMAND(actPidRegulExecute, acPIDRegul, AfterPlugin::Nothing)
PLUGIN_COMMAND(actTestCurrentExecute, acTestCurrent, AfterPlugin::AttachAlways)
PLUGIN_COMMAND(actUserSetCodeExecute, acUserSetCode, AfterPlugin::AttachWhileMeasuring)
PLUGIN_COMMAND(actReadNoteExecute, acNote, AfterPlugin::Nothing)
PLUGIN_COMMAND(actTempCorrectExecute, acTempCorrect, AfterPlugin::Nothing)
PLUGIN_COMMAND(actCurrentCorrectExecute, acCurCorrect, AfterPlugin::Nothing)
PLUGIN_COMMAND(actSetCodeExecute, acSetCode, AfterPlugin::AttachWhileMeasuring)
PLUGIN_COMMAND(actZeroScaleExecute, acZeroScale, AfterPlugin::AttachWhileMeasuring)
PLUGIN_COMMAND(actThermostatStatusExecute, acTermostStatus, AfterPlugin::Nothing)
PLUGIN_COMMAND(actRLoadExecute, acRLoad, AfterPlugin::Nothing)
PLUGIN_COMMAND(actOpenAddFuncExecute, acOpenAddFunc, AfterPlugin::Nothing)
PLUGIN_COMMAND(actAddFuncExecute, acAddFunc, AfterPlugin::Nothing)

#undef PLUGIN_COMMAND

void TfrmMain::actSaveSignatureExecute()
{
    TPirometr* model = Pirometr();
    if (!model)
        return;
    RunPlugin(model->PluginLibrary(TPiroButton::acSaveSignature), AfterPlugin::Nothing);
    // Pirometr() is asked again after the form closes; without a model the signature is not read
    // back.
    if (!(model = Pirometr()))
        return;
    // The signature is read from the instrument again and shown, so the window reflects what the
    // device now holds.
    ReadSignature(cpDRV, model->Signature);
    ShowDeviceData();
}
