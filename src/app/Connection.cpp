// Finding the instrument on Com1..Com4, connecting and disconnecting, the
// port commands and the factory switch of the command line.
#include "app/MainWindow.h"

#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/PortMap.h"
#include "core/PortProblems.h"
#include "core/ProgSettings.h"
#include "device/Pirometr.h"
#include "platform/LEDLabel.h"
#include "platform/Messages.h"
#include "vendrix/Vendrix.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScopedValueRollback>

namespace {
// The switch is a dash followed by FactoryAccessCode, and FindDevice compares it with each
// parameter lower-cased.
const QString kFactorySwitch = QLatin1Char('-') + FactoryAccessCode;
}  // namespace

void TfrmMain::FindDevice()
{
    // The window is repainted while the scan runs, and nothing may start a
    // second scan meanwhile.
    if (scanWaitMs_ > 0)
        return;
    // The rollback sets scanWaitMs_ to the configured scan wait for the whole scan and restores
    // the earlier value on every return. So the guard above and TryConnect see a positive value
    // only while a scan runs.
    const QScopedValueRollback<int> scanning(scanWaitMs_, ReadScanWait(ExeDir));
    const std::array<TPortMapping, 4> mappings = PortMappings();
    ShowPortMappings(mappings);
    QList<TPortProblem> problems;
    // Every port in the scan is tried at 19200 baud.
    cpDRV.SetBaudRate(19200);
    bool found = false;
    // Ports are tried from Com1 to Com4, and the loop stops at the first one that connects.
    for (int n = 1; n <= 4 && !found; ++n) {
        cpDRV.SetPortName(PortName(n));
        // The caption from before the attempt is kept so a failed attempt can restore it. The
        // restore is skipped when TryConnect has written its own caption, such as the
        // broken-connection text.
        const QString before = ConnectLEDLabel->Caption();
        const QString trying =
            QStringLiteral("Поиск прибора: Com%1 (%2)").arg(n).arg(mappings[std::size_t(n - 1)].Device);
        ConnectLEDLabel->SetCaption(trying);
        // Events are processed so the new caption is painted. User input is excluded, so clicks
        // and keys are not handled during the scan.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        found = TryConnect();
        if (!found) {
            if (ConnectLEDLabel->Caption() == trying)
                ConnectLEDLabel->SetCaption(before);
            // Each failed port's problem is collected so that one message can report them all
            // after the loop.
            NotePortProblem(cpDRV, n, mappings[std::size_t(n - 1)], problems);
        }
    }
    if (!found) {
        const QString problem = PortProblemsMessage(problems);
        // When no problem was recorded, the plain "not connected" message is shown without an
        // icon; otherwise the collected problems are shown with a warning icon.
        if (problem.isEmpty())
            MessageBox("Пирометр не подключен ни к одному из Com-портов", "Внимание", MsgButtons::OK,
                       MsgIcon::None);
        else
            MessageBox(problem, "Внимание", MsgButtons::OK, MsgIcon::Warning);
        return;
    }
    // Factory mode is entered only after a successful scan, once for each parameter that matches
    // the switch when lower-cased.
    for (const QString& param : ProgramParams) {
        if (param.toLower() == kFactorySwitch)
            EnterFactoryMode();
    }
}

bool TfrmMain::TryConnect()
{
    using Result = TMeasuringCore::TConnectResult;
    // During a scan the configured scan wait is the first-byte timeout; at other times it is
    // vendrix::kFirstByteTimeoutMs.
    const int firstByteTimeoutMs = scanWaitMs_ > 0 ? scanWaitMs_ : vendrix::kFirstByteTimeoutMs;
    // SetUpConnection is handed to core_.Connect as a callback. Connected returns true. NotOpened
    // only refreshes the actions. NoInstrument also resets the panel, the LED and the lamps to a
    // broken connection. AlreadyOpen and Ended return false with nothing changed.
    switch (core_.Connect(firstByteTimeoutMs, [this] { SetUpConnection(); })) {
    case Result::Connected:
        return true;
    case Result::NotOpened:
        UpdateActions();
        return false;
    case Result::NoInstrument:
        ClearDevicePanel();
        ConnectLEDLabel->SetColor(lcRed);
        ConnectLEDLabel->SetCaption("Соединение разорвано ");
        ConnectLEDLabel->SetLit(false);
        HideStatusLamps();
        UpdateActions();
        return false;
    case Result::AlreadyOpen:
    case Result::Ended:
        break;
    }
    return false;
}

void TfrmMain::SetUpConnection()
{
    const QString portLabel = PortLabel(cpDRV.PortName());
    // An instrument of unknown type still connects, but its status lamps stay hidden.
    if (Pirometr()->UnknownType) {
        ConnectLEDLabel->SetCaption("Неизвестный пирометр " + portLabel);
        HideStatusLamps();
    } else {
        ConnectLEDLabel->SetCaption("Соединение установлено " + portLabel);
        ShowStatusLamps(Panel7);
    }

    // The result of ReadBlackOrder is not used; whether the connection survived is judged by
    // Pirometr() below.
    ReadBlackOrder();
    // A failed read may have ended the connection already.
    if (!Pirometr())
        return;
    ShowDeviceData();
    UpdateActions();
    // Body temperature is read only when the instrument's buttons include acBodyTemp. The same
    // null check follows because that read may also end the connection.
    if (Pirometr()->Buttons.Has(TPiroButton::acBodyTemp)) {
        ReadBodyTemp();
        if (!Pirometr())
            return;
    }
    // The LED turns green and lit only after every read above has left the connection up.
    ConnectLEDLabel->SetColor(lcGreen);
    ConnectLEDLabel->SetLit(true);
}

void TfrmMain::Disconnect() { core_.Disconnect(); }

void TfrmMain::CoreDisconnected(TDisconnectReason reason)
{
    ConnectLEDLabel->SetColor(lcRed);
    ConnectLEDLabel->SetCaption("Соединение разорвано");
    ConnectLEDLabel->SetLit(false);
    ClearDevicePanel();
    ClearInstrumentState();
    if (Graphic_) {
        // A channel for which Line returns null is skipped.
        for (int ch = 1; ch <= 4; ++ch)
            if (TGraphLine* line = Graphic_->Line(ch))
                line->Clear();
    }
    PiroImage->clear();
    UpdateActions();
    if (reason == TDisconnectReason::DeviceLost)
        cpDRVDeviceLost();
}

void TfrmMain::cpDRVDeviceLost()
{
    // The measurement has ended as at a stop and its recording is complete
    // and closed before the message waits for the user.
    MessageBox("Соединение с пирометром разорвано: порт " + PortLabel(cpDRV.PortName()) + " недоступен.", "Внимание",
               MsgButtons::OK, MsgIcon::Warning);
}

void TfrmMain::SelectPort(int n)
{
    // The port is tried once. scanWaitMs_ is not set here, so TryConnect uses the default
    // first-byte timeout.
    cpDRV.SetPortName(PortName(n));
    if (TryConnect())
        return;
    QList<TPortProblem> problems;
    // NotePortProblem's result picks the message: a recorded problem is shown with a warning icon,
    // and otherwise the plain "not connected to this port" text is shown.
    if (NotePortProblem(cpDRV, n, PortMappings()[std::size_t(n - 1)], problems))
        MessageBox(PortProblemsMessage(problems), "Сообщение", MsgButtons::OK, MsgIcon::Warning);
    else
        MessageBox("Пирометр не подключен к данному Com-порту", "Сообщение", MsgButtons::OK,
                   MsgIcon::None);
}

bool TfrmMain::ConfirmPortChange()
{
    const MsgResult answer = MessageBox(
        "Невозможно изменить порт при установленном подключении.\r\nРазорвать подключение и продолжить?",
        "Предупреждение", MsgButtons::OKCancel, MsgIcon::Question);
    if (answer != MsgResult::OK)
        return false;
    // A running measurement is stopped before the connection is dropped.
    if (IsMeasuring)
        actStopExecute();
    Disconnect();
    return true;
}

void TfrmMain::EnterFactoryMode()
{
    FactoryMode = true;
    UpdateActions();
}

void TfrmMain::actComPortExecute()
{
    if (cpDRV.Connected()) {
        if (MessageDlg("Соединение уже установлено.\r\n Разорвать соединение и произвести поиск устройств?",
                       DlgType::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        if (IsMeasuring)
            actStopExecute();
        Disconnect();
    } else if (MessageDlg("Произвести поиск устройств?", DlgType::Confirmation, MsgButtons::YesNo) !=
               MsgResult::Yes) {
        return;
    }
    FindDevice();
}

void TfrmMain::actComExecute(int n)
{
    const QString name = PortName(n);
    // This connects when nothing is connected, or when another port is connected and the user
    // agrees to drop it. For example, with Com2 connected, choosing Com3 asks first, while
    // choosing Com2 only reports that it is already connected.
    if (!cpDRV.Connected() || (cpDRV.PortName() != name && ConfirmPortChange()))
        SelectPort(n);
    else if (cpDRV.PortName() == name)
        MessageDlg("Соединение уже установлено", DlgType::Information, MsgButtons::OK);
    // The check marks are refreshed in every case, since triggering a checkable action may have
    // toggled its own mark.
    actComUpdate();
}

void TfrmMain::ShowPortDevices() { ShowPortMappings(PortMappings()); }

void TfrmMain::ShowPortMappings(const std::array<TPortMapping, 4>& mappings)
{
    for (int n = 1; n <= 4; ++n) {
        QAction* action = actCom[std::size_t(n - 1)];
        const TPortMapping& mapping = mappings[std::size_t(n - 1)];
        // The text after the tab stands in the menu's right-hand column.
        const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
        action->setText(caption + QLatin1Char('\t') + mapping.Device);
        action->setToolTip(PortMappingText(n, mapping));
    }
}

void TfrmMain::actComUpdate()
{
    for (int n = 1; n <= 4; ++n)
        actCom[n - 1]->setChecked(cpDRV.Connected() && cpDRV.PortName() == PortName(n));
}
