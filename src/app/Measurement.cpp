// The live side of the main window: received bytes to the decoder, decoded
// values to the indicator, the graph and the archive file, and the start,
// stop and clear commands of a measurement.
#include "app/MainWindow.h"

#include "core/AppState.h"
#include "app/DisplayText.h"
#include "core/Recording.h"
#include "device/Pirometr.h"
#include "link/ComBuf.h"
#include "platform/DateTime.h"
#include "platform/LEDLabel.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "vendrix/Vendrix.h"

#include <QCheckBox>
#include <QLCDNumber>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <limits>
#include <utility>

namespace {
// Command code that ReadBodyTemp passes to ReadFromPir to read the body and thermostat
// temperatures.
constexpr int kBodyTempCode = 15;
const QColor kIndicatorColor(0, 0, 255);
const QColor kAlarmColor(255, 0, 0);
// Together with kTickMs, this limits indicator refreshes to one per 10 ticks of 10 ms, so at most
// one every 100 ms.
constexpr unsigned kIndicatorTicks = 10;
constexpr qint64 kTickMs = 10;
// TDateTime values are added to it, so one day is 1.0 and this is one minute, the width of a fresh
// time axis.
constexpr double kOneMinute = 1.0 / 1440.0;

QString DegreesC(const QString& value) { return value + QStringLiteral("°") + QStringLiteral("C"); }

}  // namespace

// Received bytes go to the core as they arrive; the window does no decoding itself.
void TfrmMain::AttachReceiveHandler() { core_.AttachReceiveHandler(); }

void TfrmMain::cpDRVReceiveData(TCommPortDriver&, const QByteArray& data) { core_.ReceiveData(data); }

QString TfrmMain::FormatValue(double value) const { return FormatIndicatorValue(value, Precision_); }

void TfrmMain::SetIndicatorText(const QString& text)
{
    // The indicator has seven digit positions; only a value that cannot fit
    // them (below -999.999 with three decimals) widens it, so that no digit
    // is ever cut off.
    const int positions = std::max(kIndicatorDigits, IndicatorPositions(text));
    // The digit count is set only when it differs, so a steady stream of values does not resize
    // the display each time.
    if (TempIndicator->digitCount() != positions)
        TempIndicator->setDigitCount(positions);
    TempIndicator->display(text);
}

void TfrmMain::ShowPlantState()
{
    const std::vector<TPlantEvent> alarms = plant_.ActiveAlarms();
    // The indicator is blue while no alarm is active and turns red while any alarm is active.
    const QColor color = alarms.empty() ? kIndicatorColor : kAlarmColor;
    QPalette lcd = TempIndicator->palette();
    // The palette is written back only when the colour really changes.
    if (lcd.color(QPalette::WindowText) != color) {
        lcd.setColor(QPalette::WindowText, color);
        TempIndicator->setPalette(lcd);
    }
    const QString text = PlantLineText(alarms, plant_.BrokerOutage());
    QPalette line = AlarmLabel->palette();
    // With no active alarm the line keeps the window's own text colour, so a line that reports
    // only a broker outage is not shown in red.
    line.setColor(QPalette::WindowText, alarms.empty() ? palette().color(QPalette::WindowText) : kAlarmColor);
    AlarmLabel->setPalette(line);
    AlarmLabel->setText(text);
    // An empty line is hidden instead of leaving a blank gap.
    AlarmLabel->setVisible(!text.isEmpty());
}

void TfrmMain::ApplyPlantSettings(const TMqttSettings& mqtt, const TAlarmLimits& limits)
{
    plant_.SetAlarmLimits(limits);
    plant_.SetMqttSettings(mqtt);
    if (Graphic_)
        Graphic_->SetAlarmLimits(limits);
    // Redrawn at once, so new limits show without waiting for the next value.
    ShowPlantState();
}

void TfrmMain::ComBufValue(TComBuf*, std::uint8_t channel, double value)
{
    // Only channel 1 drives the indicator, and only once 100 ms have passed since its last
    // refresh. Before a start, or after a stop invalidates TickTimer, TickCount is 0, so the
    // indicator stays as it is.
    if (channel == 1 && TickCount() >= kIndicatorTicks) {
        const QString text = FormatValue(value);
        if (Graphic_)
            Graphic_->TemperatureLabel()->setText(DegreesC(text));
        SetIndicatorText(text);
        // Restarting the timer begins the next 100 ms wait.
        TickTimer.restart();
    }
    // Every value of every channel reaches the graph, whatever the indicator's limit.
    AddToGraph(channel, value);
    // The core records the value into the archive file next.
}

void TfrmMain::CoreRecordingStopped(const QString& fileName, TRecordingEnd why, qint64, const QString& error,
                                    int errorCode)
{
    // The file has ended with its last whole record; the measurement goes
    // on, and the next one records again.
    if (why != TRecordingEnd::WriteFailed)
        return;
    // The message names the file and the write error.
    const QString text = RecordingStoppedText(fileName, EInOutError(error, errorCode));
    // Told from the event loop: the failure is met inside the decoder's
    // value handler, which a modal box must not enter again.
    QMetaObject::invokeMethod(
        this, [text] { MessageDlg(text, DlgType::Error, MsgButtons::OK); }, Qt::QueuedConnection);
}

void TfrmMain::CoreRecordingFailed(TRecordingProblem problem, const QString& text)
{
    switch (problem) {
    // A day-folder problem is shown at once.
    case TRecordingProblem::DayFolder:
        MessageDlg(text, DlgType::Error, MsgButtons::OK);
        break;
    case TRecordingProblem::NotRecorded:
        // Told once the measurement runs, at the end of its start.
        notRecorded_ = text;
        break;
    }
}

void TfrmMain::AddToGraph(std::uint8_t channel, double value)
{
    if (!Graphic_)
        return;
    // When any of the four lines holds more than MaxPoint points, all four are cleared together,
    // not only the full one, before the new point is added.
    bool over = false;
    for (int ch = 1; ch <= 4; ++ch)
        if (TGraphLine* line = Graphic_->Line(ch); line && line->Count() > MaxPoint)
            over = true;
    if (over)
        for (int ch = 1; ch <= 4; ++ch)
            if (TGraphLine* line = Graphic_->Line(ch))
                line->Clear();
    // A channel with no line is dropped.
    if (TGraphLine* line = Graphic_->Line(channel))
        line->AddXY(Now(), value);
}

void TfrmMain::ComBufStatus(TComBuf*, std::uint8_t status)
{
    for (int k = 0; k < 6; ++k) {
        // Bit k lights lamp k+1 on both windows; bits 6 and 7 are ignored. With status 5, lamps 1
        // and 3 are lit.
        const bool lit = (status >> k) & 1;
        RSPLed[k]->SetLit(lit);
        if (Graphic_)
            if (TLEDLabel* led = Graphic_->RSPLed(k + 1))
                led->SetLit(lit);
    }
}

void TfrmMain::ComBufMax(TComBuf*, double value)
{
    const QString text = "Tmax   " + DegreesC(FormatValue(value));
    TmaxLabel->setText(text);
    if (Graphic_)
        Graphic_->TmaxLabel()->setText(text);
}

void TfrmMain::ComBufMin(TComBuf*, double value)
{
    const QString text = "Tmin   " + DegreesC(FormatValue(value));
    TminLabel->setText(text);
    if (Graphic_)
        Graphic_->TminLabel()->setText(text);
}

void TfrmMain::ShowStatusLamps(QWidget* panel)
{
    const TPirometr* model = Pirometr();
    if (!panel || !model)
        return;
    int i = 1;
    for (QObject* child : panel->children()) {
        auto* lamp = qobject_cast<TLEDLabel*>(child);
        // Lamps are matched in the panel's child order: i moves on only when RSP<i>Led is found. A
        // lamp met before the one expected is skipped and keeps its visibility.
        if (!lamp || lamp->objectName() != QStringLiteral("RSP%1Led").arg(i))
            continue;
        // Lamps up to the model's LEDCount, and at most six, get the caption LEDCaps[i], counted
        // from 1, and are shown. The rest are hidden.
        if (i <= model->LEDCount && i <= 6) {
            lamp->SetCaption(model->LEDCaps[i]);
            lamp->show();
        } else {
            lamp->hide();
        }
        ++i;
    }
}

void TfrmMain::HideStatusLamps()
{
    for (int n = 1; n <= 6; ++n) {
        RSPLed[n - 1]->hide();
        if (Graphic_)
            if (TLEDLabel* led = Graphic_->RSPLed(n))
                led->hide();
    }
}

void TfrmMain::ResetTimeAxis()
{
    if (!Graphic_)
        return;
    const TDateTime now = Now();
    // The time axis starts now and is one minute wide.
    Graphic_->Graph()->BottomAxis().SetMinMax(now, now + kOneMinute);
}

void TfrmMain::actStartExecute()
{
    // Without a connected port the start does nothing.
    if (!cpDRV.Connected())
        return;
    ResetTimeAxis();
    if (Graphic_) {
        Graphic_->SetAutoLine(1);
        Graphic_->TickAutoDrag();
        Graphic_->SetYCentred(false);
    }
    TPirometr* model = Pirometr();
    if (!model)
        return;
    // The graph window's current mode takes precedence over the model's stored ActiveGMode.
    const int active = Graphic_ ? Graphic_->ReadCurrentGMode() : model->GModes.ActiveGMode;
    if (!Pirometr())
        return;

    // Cleared so that only a problem reported during this start is shown at its end.
    notRecorded_.clear();
    int refused = 0;
    // A refused start shows the refusal code and leaves the window unchanged.
    if (!core_.StartMeasuring(active, refused)) {
        ShowError(refused);
        return;
    }
    model = Pirometr();
    // Lines that came from a loaded file are cleared and rebuilt for the active mode. An index
    // outside GModsCount gets a default TGraphMode.
    if (FileLoaded && Graphic_) {
        for (int ch = 1; ch <= 4; ++ch)
            Graphic_->Line(ch)->Clear();
        if (active >= 0 && active < model->GModes.GModsCount)
            Graphic_->FillLines(model->GModes.GMods[active]);
        else
            Graphic_->FillLines(TGraphMode{});
    }
    FileLoaded = false;

    // The first indicator refresh follows 100 ms after the start.
    TickTimer.start();
    UpdateFileActions();
    if (Graphic_)
        Graphic_->update();
    // Once the measurement runs: a start the instrument refuses records
    // nothing anyway and says so by its own error.
    if (!notRecorded_.isEmpty())
        MessageDlg(std::exchange(notRecorded_, QString()), DlgType::Warning, MsgButtons::OK);
}

void TfrmMain::actStopExecute()
{
    // The measurement ends before the instrument's refusal is told: an
    // instrument that streams on and never obeys must not keep the
    // recording growing behind the user's back, nor while the error box
    // about the refused stop waits for the user.
    ShowError(core_.StopMeasuring());
    if (Graphic_)
        Graphic_->update();
}

void TfrmMain::CoreMeasuringStopped()
{
    // An invalid timer makes TickCount 0, so values that still arrive no longer change the
    // indicator.
    TickTimer.invalidate();
    EndMeasuring();
    // Runs after EndMeasuring because it reads the IsMeasuring value that EndMeasuring has just
    // cleared.
    UpdateFileActions();
}

void TfrmMain::EndMeasuring()
{
    IsMeasuring = false;
    SetIndicatorText(QString());
}

void TfrmMain::actClearExecute()
{
    SetIndicatorText(QString());
    TmaxLabel->setText("Tmax");
    TminLabel->setText("Tmin");
    ComBuf->ResetMax();
    ComBuf->ResetMin();
    if (Graphic_) {
        for (int ch = 1; ch <= 4; ++ch)
            Graphic_->Line(ch)->Clear();
        TGraphAxis& axis = Graphic_->Graph()->BottomAxis();
        // The axis keeps its width but moves to start now: a five-minute view stays five minutes
        // long.
        const double width = axis.Max() - axis.Min();
        const TDateTime now = Now();
        axis.SetMinMax(now, now + width);
        Graphic_->SetYCentred(false);
    }
    // Nothing is left to save or export after a clear.
    actFileSave->setEnabled(false);
    actExcelExport->setEnabled(false);
    actCsvExport->setEnabled(false);
    actXlsxExport->setEnabled(false);
}

void TfrmMain::btnClearTmaxClick()
{
    ComBuf->ResetMax();
    TmaxLabel->setText("Tmax");
}

void TfrmMain::btnClearTminClick()
{
    ComBuf->ResetMin();
    TminLabel->setText("Tmin");
}

void TfrmMain::actGraphExecute()
{
    if (!Graphic_)
        return;
    // A visible window is restored from minimised or maximised. A hidden one is shown, and either
    // way it is brought to the front.
    if (Graphic_->isVisible())
        Graphic_->showNormal();
    else
        Graphic_->show();
    Graphic_->raise();
}

unsigned TfrmMain::TickCount() const
{
    if (!TickTimer.isValid())
        return 0;
    // Whole 10 ms ticks since the last restart: 257 ms gives 25. Very long runs are clamped to the
    // unsigned maximum.
    return unsigned(std::min<qint64>(TickTimer.elapsed() / kTickMs, std::numeric_limits<unsigned>::max()));
}

void TfrmMain::BodyTempTimerTimer()
{
    // The instrument is polled only while its link is alive.
    if (TPirometr* model = Pirometr(); model && model->LinkAlive)
        ReadBodyTemp();
}

void TfrmMain::ReadBodyTemp()
{
    TPirometr* model = Pirometr();
    if (!model)
        return;
    unsigned char data[4] = {};
    int length = 0;
    // On a failed read both labels keep their last text.
    if (!model->ReadFromPir(cpDRV, kBodyTempCode, data, 3, length, false))
        return;
    // Each temperature is two bytes, high byte first, in hundredths, less 273. For example, bytes
    // 115 and 74 give 29514 / 100 − 273 = 22.14.
    const double body = (data[0] * 256 + data[1]) / 100.0 - 273;
    const double thermostat = (data[2] * 256 + data[3]) / 100.0 - 273;
    BodyTemperatureLabel->setText(DegreesC(FloatToStrGeneral(body, 10)));
    TermostatTemperatureLabel->setText(DegreesC(FloatToStrGeneral(thermostat, 10)));
}

void TfrmMain::UpdateFileActions()
{
    // The graph holds data if any of the four lines has a point.
    bool hasData = false;
    if (Graphic_)
        for (int ch = 1; ch <= 4; ++ch)
            if (TGraphLine* line = Graphic_->Line(ch); line && line->Count() > 0)
                hasData = true;
    const bool open = cpDRV.Connected();
    // Opening, saving, exporting and the archive are locked while a measurement runs. Graph, clear
    // and print need either data or an open port.
    actFileOpen->setEnabled(!IsMeasuring);
    actFileSave->setEnabled(!IsMeasuring && hasData);
    actExcelExport->setEnabled(!IsMeasuring && hasData);
    actCsvExport->setEnabled(!IsMeasuring && hasData);
    actXlsxExport->setEnabled(!IsMeasuring && hasData);
    actGraph->setEnabled(hasData || open);
    actClear->setEnabled(hasData || open);
    FilePrint->setEnabled(hasData || open);
    FileArhiv->setEnabled(!IsMeasuring);
    actConnectQuolity->setEnabled(open);
}
