// The device panel, the window title, and which commands the connected
// instrument's description and the factory mode offer.
#include "app/MainWindow.h"

#include "core/AppState.h"
#include "app/DisplayText.h"
#include "device/Pirometr.h"
#include "platform/LEDLabel.h"
#include "platform/RxSpinEdit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
// Caption and image indexes that the two add-function commands fall back to when the description
// gives none of its own.
const QString kAddFuncCaption = QStringLiteral("Дополнительные функции");
constexpr int kOpenAddFuncGliph = 49;
constexpr int kAddFuncGliph = 50;

// The tooltip repeats the caption, so both change together.
void SetCaptionAndHint(QAction* action, const QString& caption)
{
    action->setText(caption);
    action->setToolTip(caption);
}
}  // namespace

// Fills the device panel and the window title from the connected model's signature; without a
// model nothing changes.
void TfrmMain::ShowDeviceData()
{
    TPirometr* model = Pirometr();
    if (!model)
        return;
    TPiroSignature& sig = model->Signature;
    // The same suffix ends both the type label and the title.
    const QString suffix = TypeSuffix(model->UnknownType, sig.TypeNum, sig.Variant);
    PiroTypeLabel->setText(model->PiroType + suffix);
    const QString title = model->UnknownType ? "Caloriva - Неизвестный пирометр" + suffix
                                             : "Caloriva - " + model->PiroType + suffix;
    setWindowTitle(title);

    model->LoadPicture(ExeDir);
    // A missing picture clears the image; otherwise it is fitted into the label's current size
    // without distortion.
    PiroImage->setPixmap(model->Picture.isNull()
                             ? QPixmap()
                             : model->Picture.scaled(PiroImage->size(), Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation));

    TempRangeLabel->setText(TempRangeText(sig.TempMin, sig.TempMax));
    // Converts long wavelengths inside the signature itself, so later reads of it see micrometres.
    WaveLengthLabel->setText(WaveLengthText(sig, model->Dilimiter));
    AligningIndexLabel->setText(AligningIndexText(sig.AligningIndex));
    PlantNumberLabel->setText(PlantNumberText(sig.PlantNumber));
    ProgramVersionLabel->setText(ProgramVersionText(sig.ProgramVersion));
    bool known = false;
    bool pid = false;
    const QString regulation = RegulationText(sig.RegulationType, known, pid);
    // An unknown regulation type leaves the label and the PID command as they were.
    if (known) {
        RegulationLabel->setText(regulation);
        actPidRegul->setVisible(pid);
    }
}

void TfrmMain::ClearDevicePanel()
{
    setWindowTitle("Caloriva");
    for (QLabel* label : {PiroTypeLabel, TempRangeLabel, WaveLengthLabel, AligningIndexLabel,
                          PlantNumberLabel, ProgramVersionLabel, RegulationLabel})
        label->clear();
}

// Returns the live readings to their idle look: captions back on the limit labels, lamps off,
// saving and the order edit disabled.
void TfrmMain::ClearInstrumentState()
{
    SetIndicatorText(QString());
    TmaxLabel->setText("Tmax");
    TminLabel->setText("Tmin");
    BodyTemperatureLabel->clear();
    TermostatTemperatureLabel->clear();
    for (TLEDLabel* lamp : RSPLed)
        lamp->SetLit(false);
    HideStatusLamps();
    rseBlackOrder->setEnabled(false);
    btnSaveToFlash->setEnabled(false);
    // The graph's readings are cleared only when a graph exists.
    if (Graphic_)
        Graphic_->ClearReadings();
}

void TfrmMain::UpdateActions()
{
    const TPirometr* model = Pirometr();
    // Connected means both an open port and a model; every later check builds on this, so no
    // command shows with a port but no description.
    const bool connected = cpDRV.Connected() && model;
    const bool factory = connected && FactoryMode;
    // With no model every flag counts as absent.
    auto has = [model](TPiroButton b) { return model && model->Buttons.Has(b); };

    const bool bodyTemp = connected && has(TPiroButton::acBodyTemp);
    if (bodyTemp) {
        // Starting only an inactive timer keeps a running one from being restarted, which would
        // push its next tick back.
        if (!BodyTempTimer->isActive())
            BodyTempTimer->start();
    } else {
        BodyTempTimer->stop();
    }
    BodyTempPanel->setVisible(bodyTemp);
    TermostatTempPanel->setVisible(bodyTemp);

    for (QAction* a : {actStart, actStop, actClear, actGraph, actConnectQuolity})
        a->setEnabled(connected);
    actPlantSet->setVisible(connected && !FactoryMode);
    // Once shown, the save command is not hidden here when the connection goes.
    if (connected)
        actFileSave->setVisible(true);

    // Visible while connected exactly when the description has the flag.
    const std::pair<QAction*, TPiroButton> ordinary[] = {
        {actPiroSettings, TPiroButton::acSettings},   {actRegulSet, TPiroButton::acRegul},
        {actPidRegul, TPiroButton::acPIDRegul},       {actTestCurrent, TPiroButton::acTestCurrent},
        {actTimeSinhro, TPiroButton::acTimeSynchro},  {actUserSetCode, TPiroButton::acUserSetCode},
        {actReadNote, TPiroButton::acNote},           {actOff, TPiroButton::acOff},
    };
    for (const auto& [action, flag] : ordinary)
        action->setVisible(connected && has(flag));

    const bool openAddFunc = connected && has(TPiroButton::acOpenAddFunc);
    actOpenAddFunc->setVisible(openAddFunc);
    if (openAddFunc) {
        // An empty name keeps whatever caption the command already has; the image index is set
        // either way.
        if (!model->OpenAddFuncName.isEmpty())
            SetCaptionAndHint(actOpenAddFunc, model->OpenAddFuncName);
        actOpenAddFunc->setProperty("ImageIndex", model->OpenAddFuncGliph);
    } else if (connected) {
        SetCaptionAndHint(actOpenAddFunc, kAddFuncCaption);
        actOpenAddFunc->setProperty("ImageIndex", kOpenAddFuncGliph);
    }

    // Visible only in the factory mode, when the description has the flag.
    const std::pair<QAction*, TPiroButton> factoryOnly[] = {
        {actSaveSignature, TPiroButton::acSaveSignature}, {actTempCorrect, TPiroButton::acTempCorrect},
        {actCurrentCorrect, TPiroButton::acCurCorrect},   {actSetCode, TPiroButton::acSetCode},
        {actZeroScale, TPiroButton::acZeroScale},         {actThermostatStatus, TPiroButton::acTermostStatus},
        {actRload, TPiroButton::acRLoad},                 {actGMode, TPiroButton::acServCom},
    };
    for (const auto& [action, flag] : factoryOnly)
        action->setVisible(factory && has(flag));
    // factory implies connected, which implies a model, so this dereference has one; a zero
    // AprocCodeNum hides the command.
    actAprocTable->setVisible(factory && model->AprocCodeNum != 0);

    const bool addFunc = factory && has(TPiroButton::acAddFunc);
    actAddFunc->setVisible(addFunc);
    if (addFunc) {
        if (!model->AddFuncName.isEmpty())
            SetCaptionAndHint(actAddFunc, model->AddFuncName);
        actAddFunc->setProperty("ImageIndex", model->AddFuncGliph);
    } else {
        // Unlike the open command, this one gets its default caption and image back even when not
        // connected.
        SetCaptionAndHint(actAddFunc, kAddFuncCaption);
        actAddFunc->setProperty("ImageIndex", kAddFuncGliph);
    }

    actComUpdate();
    UpdateFileActions();
}
