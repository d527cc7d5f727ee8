#pragma once
// The measuring core: the connection to the instrument on one serial port,
// the measurement (start and stop, command 73), the decoded stream and its
// recording into the archive. It needs no display and shows nothing: every
// outcome is a return value or a signal, and the main window, the
// unattended recorder and any other consumer (a publisher, an alarm monitor)
// take what they need from the signals, all alike.
//
// Threading: one thread, the one the port and the decoder live on. Every
// signal is emitted synchronously from inside the call or the port event
// that caused it, in the order the events happened; a consumer on another
// thread connects with a queued connection (the argument types are
// registered for it). A slot may call back into the core, except from
// inside ValueDecoded, StatusChanged, MaxChanged and MinChanged, and from
// a RecordingStopped or RecordingFailed that a value caused (a failed
// write, midnight): those run inside the decoder, so their slots start a
// timer or queue a call instead.
//
// The process-wide state stays where it is (core/AppState.h): the decoder
// ComBuf, IsMeasuring, AutoSave, ExeDir, and the current device model of
// device/Pirometr.h. One core per process drives them.
#include "core/RecordingSession.h"
#include "device/PiroSignature.h"
#include "platform/DateTime.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

class TCommPortDriver;

// Who or what ended a connection.
enum class TDisconnectReason {
    Requested,        // the owner asked (a port command, switching off, the end of the program)
    CommandsFailed,   // two failed commands in a row
    DeviceLost,       // the port's device went away
    Silent,           // the owner gave up on a silent instrument
};

// The instrument a connection found.
struct TInstrumentInfo {
    QString PortName;      // "\\.\Com1"
    QString Device;        // the device the port opened, "/dev/ttyUSB0"
    TPiroSignature Signature;
    QString PiroType;      // from the description file; empty for an unknown type
    bool UnknownType = false;
};

// The port name as people read it: "Com3" for "\\.\Com3".
QString PortLabel(const QString& portName);
// What went wrong with the line, as the logs and the plant's events tell
// it: "порт Com1 (/dev/ttyS0) недоступен"; empty for a requested end and a
// silence (the silence is told when it begins).
QString DisconnectDetail(TDisconnectReason reason, const TInstrumentInfo& instrument);

class TMeasuringCore : public QObject {
    Q_OBJECT
public:
    // The core works on `port`, which its owner keeps for the core's life.
    explicit TMeasuringCore(TCommPortDriver& port, QObject* parent = nullptr);
    ~TMeasuringCore() override;

    enum class TConnectResult {
        AlreadyOpen,    // the port was open already; nothing changed
        NotOpened,      // the port did not open
        NoInstrument,   // nothing answered the signature request; the port is closed again
        Ended,          // the connection ended again while it was being set up
        Connected,
    };
    // Connects on the port name the port holds: opens it, reads the
    // signature (the answer must begin within `firstByteTimeoutMs`), creates
    // the device model and loads the description of its type. `setUp` runs
    // once the description is loaded, before the stream is attached and
    // Connected is emitted (the window reads the correction coefficient and
    // fills its panel there); it may end the connection.
    TConnectResult Connect(int firstByteTimeoutMs, const std::function<void()>& setUp = {});
    // Ends a running measurement (its file closed whole), closes the port,
    // frees the device model and resets the decoder's extremes. Emits
    // Disconnected whether or not anything was connected.
    void Disconnect(TDisconnectReason reason = TDisconnectReason::Requested);
    // What the last connection found; valid while connected, for a
    // consumer that comes after Connected.
    const TInstrumentInfo& Instrument() const { return instrument_; }

    // The port's receive handler: received bytes to the decoder.
    void ReceiveData(const QByteArray& data);
    // Attaches ReceiveData to the port again (an exchange or a plug-in may
    // have taken it).
    void AttachReceiveHandler();

    // Starts a measurement in graph mode `activeGMode` (the instrument's
    // answer to command 10, -1 when it gave none): opens the recording while
    // AutoSave is on, sends the start command when the description has
    // acStartStop, and attaches the decoder. False when the port is closed,
    // no model exists or the instrument refused the start; nothing of the
    // start remains then, and `commandResult` holds the start command's code
    // (0 when none was sent or it was taken).
    bool StartMeasuring(int activeGMode, int& commandResult);
    // Sends the stop command when the description has acStartStop, ends a
    // running measurement (the values that came while the instrument took
    // the command are in its file) and attaches the receive handler again.
    // The measurement ends whatever the instrument answers; the result is
    // the stop command's code.
    int StopMeasuring();
    // Ends a running measurement without a command: the file is closed with
    // everything recorded so far and the decoder's value handlers detached.
    void FinishMeasuring(TRecordingEnd why = TRecordingEnd::Stopped);
    // The end of the program: the measurement ended, the file closed and
    // the device model freed; the port stays with its owner.
    void Shutdown();

    TRecordingSession& Recording() { return recording_; }
    const TRecordingSession& Recording() const { return recording_; }
    // A new day's first value opens a file in the new day's folder, so that
    // a day folder holds only that day (off: one file per measurement).
    void SetNewFileEachDay(bool on) { newFileEachDay_ = on; }
    // Closes the current file and goes on in a new one; while a measurement
    // runs without a file (recording failed or was off), switches AutoSave
    // on and opens one. False when no file could be opened.
    bool StartNewFile();

    // A running measurement that decodes no value for `ms` is silent
    // (StreamSilent); 0 never.
    void SetSilenceTimeout(int ms);
    // Values decoded and good and bad frames counted over every measurement
    // of this core, the running one included.
    std::int64_t Values() const { return values_; }
    std::int64_t GoodFrames() const;
    std::int64_t BadFrames() const;

signals:
    void Connected(const TInstrumentInfo& instrument);
    void Disconnected(TDisconnectReason reason);
    void MeasuringStarted();
    void MeasuringStopped();

    // The stream while a measurement runs: every decoded value with the date
    // and time it was decoded, in arrival order, before it is recorded.
    void ValueDecoded(std::uint8_t channel, TDateTime time, double value);
    // Status bits of instruments of a known type, when they change.
    void StatusChanged(std::uint8_t status);
    void MaxChanged(double value);
    void MinChanged(double value);
    void StreamSilent(int silentMs);
    void StreamResumed();

    void RecordingStarted(const QString& fileName);
    // `records` are the whole records the file holds. A failed write
    // (WriteFailed) carries the platform's message and error number, for
    // RecordingStoppedText; the file is gone when it kept no record.
    void RecordingStopped(const QString& fileName, TRecordingEnd why, qint64 records, const QString& error,
                          int errorCode);
    // A start or a new file does not record: `text` tells the user why
    // (a DayFolder problem at once, NotRecorded once the measurement runs,
    // which is when the core emits it).
    void RecordingFailed(TRecordingProblem problem, const QString& text);

private:
    void DeviceLost();
    void Decode(const QByteArray& data);
    void DecoderValue(std::uint8_t channel, double value);
    void WriteRecord(std::uint8_t channel, TDateTime now, double value);
    // Opens a file for the running measurement and tells what became of it.
    bool OpenNextFile(TDateTime now);
    // Watches the open file's writes from the event loop.
    void WatchFile();
    void FileFailed(const EInOutError& error);
    void CloseRecording(TRecordingEnd why);
    void DetachValueHandlers();
    void CheckSilence();

    TCommPortDriver& port_;
    TInstrumentInfo instrument_;
    TRecordingSession recording_;
    bool newFileEachDay_ = false;
    bool connecting_ = false;
    bool lostWhileConnecting_ = false;

    std::int64_t values_ = 0;
    std::int64_t goodFrames_ = 0;   // of finished measurements
    std::int64_t badFrames_ = 0;
    int silenceTimeoutMs_ = 0;
    QTimer silenceTimer_;
    QElapsedTimer monotonic_;
    std::int64_t valuesAtCheck_ = 0;
    // When a check last saw new values, on the monotonic clock: the wall
    // clock may be set meanwhile.
    qint64 lastNewValuesMs_ = 0;
    bool silent_ = false;
};

Q_DECLARE_METATYPE(TInstrumentInfo)
