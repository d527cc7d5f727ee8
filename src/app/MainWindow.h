#pragma once
// The main window: the connection to the instrument, the device panel, the
// live display of the measurement stream, recording, the correction
// coefficient, and every command of the program. The window is split into
// files by concern: MainWindowLayout.cpp (widgets, actions, menus, tool
// bars), Lifecycle.cpp, Connection.cpp, Measurement.cpp, DevicePanel.cpp,
// BlackOrder.cpp, PluginCommands.cpp, DirectCommands.cpp and
// ServiceCommands.cpp.
#include "core/MeasuringCore.h"
#include "core/PlantLink.h"
#include "graph/Graphic.h"
#include "platform/CommPortDriver.h"

#include <QAction>
#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLCDNumber;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QPushButton;
class TComBuf;
class TfrmGraphMode;
struct TPortMapping;
class TLEDLabel;
class TMFPrintDlg;
class TRxSpinEdit;
enum class TTableFormat;

// Hints (tool tips) on or off for the whole application.
void SetShowHints(bool show);

class TfrmMain : public QMainWindow, public TGraphicHost {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The graph window, created right after the main window.
    void SetGraphic(TGraphic* graphic);
    TGraphic* Graphic() const { return Graphic_; }
    // The print dialog, created right after the graph window.
    void SetPrintDlg(TMFPrintDlg* dialog) { PrintDlg_ = dialog; }

    // TGraphicHost
    void ShowStatusLamps(QWidget* panel) override;
    TCommPortDriver* Port() override { return &cpDRV; }
    void AttachReceiveHandler() override;

    // Connection
    void FindDevice();
    bool TryConnect();
    void Disconnect();
    void SelectPort(int n);
    bool ConfirmPortChange();
    void EnterFactoryMode();

    // Live display
    void cpDRVReceiveData(TCommPortDriver& sender, const QByteArray& data);
    QString FormatValue(double value) const;
    void ComBufValue(TComBuf* sender, std::uint8_t channel, double value);
    void ComBufStatus(TComBuf* sender, std::uint8_t status);
    void ComBufMax(TComBuf* sender, double value);
    void ComBufMin(TComBuf* sender, double value);
    void AddToGraph(std::uint8_t channel, double value);
    void HideStatusLamps();
    void ResetTimeAxis();
    void UpdateFileActions();
    void EndMeasuring();
    void ReadBodyTemp();

    // Device panel and commands
    void ShowDeviceData();
    void ClearDevicePanel();
    // Shows no state of an instrument, as a window without one does: the
    // indicator and every reading blank, the status lamps dark and hidden,
    // the correction coefficient's controls disabled; on the graph window
    // too.
    void ClearInstrumentState();
    void UpdateActions();

    // Recorded files: puts a file's lines into the graph window (the open
    // command and the archive browser); errors reach the user.
    void LoadArhToGraph(const QString& fileName);
    const QString& LoadedFile() const { return loadedFile_; }

    // Correction coefficient
    bool ReadBlackOrder();
    bool SaveBlackOrder(bool toFlash);

    // Publishing and alarms: the link beside the core.
    TPlantLink& PlantLink() { return plant_; }
    // The settings dialog's "Применить": the new limits for the monitor and
    // the graph, and a new publisher when the publishing settings changed.
    void ApplyPlantSettings(const TMqttSettings& mqtt, const TAlarmLimits& limits);

    int Precision() const { return Precision_; }
    void SetPrecision(int precision) { Precision_ = precision; }
    // Ticks of 10 ms since the indicator was last refreshed; 0 while no
    // measurement runs.
    unsigned TickCount() const;

    // Components, named as the window's design names them.
    TCommPortDriver cpDRV;
    // The clock of the indicator's ticks, valid while a measurement runs. The
    // ticks are read from it rather than counted by a 10 ms timer, so that a
    // measurement does not wake the program a hundred times a second.
    QElapsedTimer TickTimer;
    QTimer* BodyTempTimer = nullptr;
    QLCDNumber* TempIndicator = nullptr;
    QLabel* TmaxLabel = nullptr;
    QLabel* TminLabel = nullptr;
    // The alarms in force (and a broker that cannot be reached), hidden
    // while there is none.
    QLabel* AlarmLabel = nullptr;
    QPushButton* btnClearTmax = nullptr;
    QPushButton* btnClearTmin = nullptr;
    QWidget* Panel7 = nullptr;
    std::array<TLEDLabel*, 6> RSPLed{};   // RSP1Led..RSP6Led
    TLEDLabel* ConnectLEDLabel = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* PiroImage = nullptr;
    QLabel* PiroTypeLabel = nullptr;
    QLabel* TempRangeLabel = nullptr;
    QLabel* AligningIndexLabel = nullptr;
    QLabel* WaveLengthLabel = nullptr;
    QLabel* PlantNumberLabel = nullptr;
    QLabel* ProgramVersionLabel = nullptr;
    QLabel* RegulationLabel = nullptr;
    QWidget* BodyTempPanel = nullptr;
    QWidget* TermostatTempPanel = nullptr;
    QLabel* BodyTemperatureLabel = nullptr;
    QLabel* TermostatTemperatureLabel = nullptr;
    QGroupBox* BlackOrderGroup = nullptr;
    TRxSpinEdit* rseBlackOrder = nullptr;
    QPushButton* btnSaveToFlash = nullptr;
    QToolBar* MainToolBar = nullptr;
    QToolButton* ComPortButton = nullptr;

    // File
    QAction* actFileOpen = nullptr;
    QAction* actFileSave = nullptr;
    QAction* actExcelExport = nullptr;
    QAction* actCsvExport = nullptr;
    QAction* actXlsxExport = nullptr;
    QAction* FileArhiv = nullptr;
    QAction* FilePrintSetup = nullptr;
    QAction* FilePrint = nullptr;
    QAction* FileExit = nullptr;
    // Measurement
    QAction* actStart = nullptr;
    QAction* actStop = nullptr;
    QAction* actOff = nullptr;
    QAction* actClear = nullptr;
    QAction* actGraph = nullptr;
    QAction* actConnectQuolity = nullptr;
    // Ports
    QAction* actComPort = nullptr;
    std::array<QAction*, 4> actCom{};      // actCom1..actCom4
    // Instrument commands
    QAction* actPiroSettings = nullptr;
    QAction* actRegulSet = nullptr;
    QAction* actPidRegul = nullptr;
    QAction* actTestCurrent = nullptr;
    QAction* actTimeSinhro = nullptr;
    QAction* actProgSet = nullptr;
    QAction* actPlantSet = nullptr;
    QAction* actUserSetCode = nullptr;
    QAction* actOpenAddFunc = nullptr;
    QAction* actReadNote = nullptr;
    QAction* actTempCorrect = nullptr;
    QAction* actCurrentCorrect = nullptr;
    QAction* actSetCode = nullptr;
    QAction* actGMode = nullptr;
    QAction* actThermostatStatus = nullptr;
    QAction* actAprocTable = nullptr;
    QAction* actZeroScale = nullptr;
    QAction* actAddFunc = nullptr;
    QAction* actSaveSignature = nullptr;
    QAction* actRload = nullptr;
    // Help
    QAction* actHelp = nullptr;
    QAction* actAbout = nullptr;
    QAction* actHomePage = nullptr;

    // The service-command window: created at start-up, or by its command
    // when it does not exist yet; owned by this window.
    QPointer<TfrmGraphMode> frmGraphMode;

public slots:
    void FormShow();
    void FormKeyDown(int key);

    void actComPortExecute();
    void actComExecute(int n);
    void actComUpdate();
    // Which device each port is, in the port menu's items and hints.
    void ShowPortDevices();

    void actStartExecute();
    void actStopExecute();
    void actClearExecute();
    void actGraphExecute();
    void btnClearTmaxClick();
    void btnClearTminClick();
    void BodyTempTimerTimer();

    void rseBlackOrderTopClick();
    void rseBlackOrderBottomClick();
    void rseBlackOrderMouseWheelUp();
    void rseBlackOrderMouseWheelDown();
    void rseBlackOrderKeyDown(int key);
    void btnSaveToFlashClick();

    void actPiroSettingsExecute();
    void actRegulSetExecute();
    void actPidRegulExecute();
    void actTestCurrentExecute();
    void actUserSetCodeExecute();
    void actReadNoteExecute();
    void actTempCorrectExecute();
    void actCurrentCorrectExecute();
    void actSetCodeExecute();
    void actZeroScaleExecute();
    void actSaveSignatureExecute();
    void actThermostatStatusExecute();
    void actRLoadExecute();
    void actOpenAddFuncExecute();
    void actAddFuncExecute();
    void actAprocTableExecute();

    void actOffExecute();
    void actTimeSinhroExecute();
    void actHelpExecute();
    void actAboutExecute();
    void actHomePageExecute();
    void actPlantSetExecute();
    void actProgSetExecute();

    void actGModeExecute();
    void actConnectQuolityExecute();

    // Recorded files
    void actFileOpenExecute();
    void actFileSaveExecute();
    void FileArhivExecute();
    void actExcelExportExecute();
    void actCsvExportExecute();
    void actXlsxExportExecute();
    // Printing the graph
    void FilePrintExecute();
    void FilePrintSetupExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();

    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildCentralWidget();
    void FillGraphToolBar();
    QAction* NewAction(const QString& name, const QString& caption, const QString& hint = QString(),
                       const QKeySequence& shortcut = QKeySequence());

    // What the window shows of the core's events.
    void ConnectCore();
    // The connection is being made: the lamp, the device panel, the
    // correction coefficient and the housing temperature of the instrument
    // found.
    void SetUpConnection();
    // The connection ended, whoever ended it: the window shows no
    // instrument.
    void CoreDisconnected(TDisconnectReason reason);
    // The port's device went away: told to the user once.
    void cpDRVDeviceLost();
    // A measurement ended: the indicator's clock stops, the indicator blanks.
    void CoreMeasuringStopped();
    // A recording that broke off is told to the user.
    void CoreRecordingStopped(const QString& fileName, TRecordingEnd why, qint64 records, const QString& error,
                              int errorCode);
    void CoreRecordingFailed(TRecordingProblem problem, const QString& text);
    void SetIndicatorText(const QString& text);
    // The indicator in red and the alarm line while an alarm stands.
    void ShowPlantState();
    void StepBlackOrder(double step, bool applied);
    // ShowPortDevices for mappings already taken, so that the scan lists the
    // machine's ports once for the menu and for its own captions.
    void ShowPortMappings(const std::array<TPortMapping, 4>& mappings);

    // The graph's lines as a CSV or .xlsx table, to a file the user chooses.
    void ExportGraphTable(TTableFormat format);

    enum class AfterPlugin { Nothing, AttachAlways, AttachWhileMeasuring };
    void RunPlugin(const QString& libraryName, AfterPlugin after);

    TGraphic* Graphic_ = nullptr;
    TMFPrintDlg* PrintDlg_ = nullptr;
    // The file the graph's lines were last loaded from; its day folder
    // dates their times of day while FileLoaded is set.
    QString loadedFile_;
    int Precision_ = 2;
    bool shown_ = false;
    // While FindDevice runs: the scan's wait for a signature to begin, from
    // the settings at the scan's start; 0 otherwise.
    int scanWaitMs_ = 0;
    // Why the measurement being started is not recorded, told once it runs.
    QString notRecorded_;
    // What was wrong with [Mqtt] and [Alarms] at the start, told once the
    // window is on screen.
    QStringList plantProblems_;
    // The measuring core on the window's port: connection, measurement,
    // decoding and recording. Declared after cpDRV, which it uses.
    TMeasuringCore core_{cpDRV};
    // Connected to the core before the window is.
    TPlantLink plant_{core_};
};
