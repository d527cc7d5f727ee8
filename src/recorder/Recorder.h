#pragma once
// The unattended recorder: the measuring core on its own port, driven
// without anyone at the screen. It looks for the instrument, starts the
// measurement and records it, and rides through what a person would have
// handled: a device that goes away or an instrument that falls silent (the
// file is closed whole, the search is repeated with a pause that grows
// from RetryMinMs to RetryMaxMs, and recording goes on in a new file), an
// instrument that refuses or does not answer commands (the same), a full
// disk (recording pauses and resumes in a new file when writing works
// again), midnight (a new file in the new day's folder). Every event is one
// line of the log. Beside the core, its plant link publishes to an MQTT
// broker and watches the alarm limits when the settings ask for it; the
// recorder prints the alarms and the broker's events it reports.
#include "core/MeasuringCore.h"
#include "core/PlantLink.h"
#include "core/PortMap.h"
#include "core/ProgSettings.h"
#include "platform/CommPortDriver.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>

class TRecorderLog;
class TServiceNotifier;

// The settings as this run uses them: Ports in the order they are looked
// on, ArchiveFolder the absolute folder of the day folders, StatusSeconds 0
// for no status lines.
struct TRecorderConfig : TRecorderSettings {
    qint64 ForMs = 0;   // 0: until Stop
    bool Quiet = false;
};

class TRecorder : public QObject {
    Q_OBJECT
public:
    TRecorder(const TRecorderConfig& config, TRecorderLog& log, TServiceNotifier& service,
              QObject* parent = nullptr);
    ~TRecorder() override;

    TMeasuringCore& Core() { return core_; }
    TPlantLink& Plant() { return plant_; }

    // Looks for the instrument from the event loop; the --for time runs
    // from here.
    void Start();
    // Ends as a stop of the window does: the stop command (73 with 0), the
    // file closed whole, the port closed; then Finished with the exit code.
    void Stop(const QString& why);
    // Closes the current file and records on in a new one.
    void NewFile();

    // The status line, as it is printed every StatusSeconds.
    QString StatusText() const;

signals:
    void Finished(int exitCode);

private:
    void Search();
    void ScheduleSearch();
    void StartMeasurement();
    // Lets go of an instrument that cannot be recorded and looks again later.
    void Release();
    void ScheduleResume();
    void Resume();
    // "Com1 (/dev/ttyS0), Com2 (/dev/ttyUSB0)": the ports looked on.
    QString PortsText(const std::array<TPortMapping, 4>& mappings) const;

    void CoreConnected(const TInstrumentInfo& instrument);
    void CoreDisconnected(TDisconnectReason reason);
    void CoreValue(std::uint8_t channel, double value);
    void CoreSilent(int silentMs);
    void CoreRecordingStarted(const QString& fileName);
    void CoreRecordingStopped(const QString& fileName, TRecordingEnd why, qint64 records, const QString& error,
                              int errorCode);
    void CoreRecordingFailed(TRecordingProblem problem, const QString& text);
    void PlantEvent(const TPlantEvent& event);
    // Whether and where the plant link publishes, and the limits it watches.
    void LogPlantSettings();

    TRecorderConfig config_;
    TRecorderLog& log_;
    TServiceNotifier& service_;
    TCommPortDriver port_;
    TMeasuringCore core_;
    // Made before the recorder connects to the core: it hears of a silence
    // before the recorder ends the connection for it.
    TPlantLink plant_;

    QTimer searchTimer_;
    QTimer resumeTimer_;
    QTimer statusTimer_;
    QTimer forTimer_;
    int searchPauseMs_ = 0;
    int resumePauseMs_ = 0;
    int lastToldPauseMs_ = 0;
    QString lastSearchFailure_;
    bool everConnected_ = false;
    bool valueSinceStart_ = false;
    bool stopping_ = false;
    bool timeUp_ = false;
    bool starting_ = false;
    qint64 closedRecords_ = 0;
    std::array<std::optional<double>, 4> lastValues_;
};
