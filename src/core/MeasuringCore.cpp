#include "core/MeasuringCore.h"

#include "archive/ArhFile.h"
#include "core/AppState.h"
#include "core/InstrumentCommands.h"
#include "device/Pirometr.h"
#include "link/ComBuf.h"
#include "platform/CommPortDriver.h"
#include "vendrix/Vendrix.h"

#include <QScopedValueRollback>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {
// The pause between opening the port and the first exchange, as the
// instrument's line needs it.
constexpr int kSettleMs = 20;
}  // namespace

QString PortLabel(const QString& portName)
{
    QString label = portName;
    const int prefix = label.indexOf(QStringLiteral("\\\\.\\"));
    if (prefix >= 0)
        label.remove(prefix, 4);
    return label;
}

TMeasuringCore::TMeasuringCore(TCommPortDriver& port, QObject* parent)
    : QObject(parent), port_(port)
{
    qRegisterMetaType<TInstrumentInfo>();
    qRegisterMetaType<TDisconnectReason>("TDisconnectReason");
    qRegisterMetaType<TRecordingEnd>("TRecordingEnd");
    qRegisterMetaType<TRecordingProblem>("TRecordingProblem");
    qRegisterMetaType<std::uint8_t>("std::uint8_t");
    qRegisterMetaType<TDateTime>("TDateTime");
    monotonic_.start();
    silenceTimer_.callOnTimeout(this, &TMeasuringCore::CheckSilence);
    port_.OnDeviceLost = [this](TCommPortDriver&) { DeviceLost(); };
    SetDisconnectHandler([this] { Disconnect(TDisconnectReason::CommandsFailed); });
}

TMeasuringCore::~TMeasuringCore()
{
    SetDisconnectHandler({});
    // A recording that outlives the core has nobody to tell of a failure.
    if (TPirometr* model = Pirometr(); model && model->ArhFile)
        model->ArhFile->SetFailureHandler({});
    if (ComBuf) {
        DetachValueHandlers();
        ComBuf->OnStatus = nullptr;
    }
    port_.OnReceiveData = nullptr;
    port_.OnDeviceLost = nullptr;
}

TMeasuringCore::TConnectResult TMeasuringCore::Connect(int firstByteTimeoutMs, const std::function<void()>& setUp)
{
    if (port_.Connected())
        return TConnectResult::AlreadyOpen;
    if (!port_.Connect())
        return TConnectResult::NotOpened;
    QThread::msleep(kSettleMs);
    port_.PurgeRX();
    port_.PurgeTX();
    port_.SetRTS(true);
    port_.SetDTR(false);

    // Messages of the description and the set-up run an event loop; a
    // device lost meanwhile is taken up once the set-up is over, so that
    // nothing frees the model under the code that is using it.
    const QScopedValueRollback<bool> connecting(connecting_, true);
    lostWhileConnecting_ = false;
    SetPirometr(std::make_unique<TPirometr>());
    TPirometr* model = Pirometr();
    ReadSignature(port_, model->Signature, firstByteTimeoutMs);
    if (model->Signature.TypeNum == 0) {
        port_.Disconnect();
        SetPirometr(nullptr);
        return TConnectResult::NoInstrument;
    }
    model->LinkAlive = true;
    model->ReadINI(model->Signature.TypeNum, ExeDir);
    instrument_ = TInstrumentInfo{port_.PortName(), port_.DevicePath(), model->Signature,
                                  model->UnknownType ? QString() : model->PiroType, model->UnknownType};
    if (!model->UnknownType)
        ComBuf->OnStatus = [this](TComBuf*, std::uint8_t status) { emit StatusChanged(status); };
    if (setUp)
        setUp();
    if (lostWhileConnecting_ && Pirometr()) {
        lostWhileConnecting_ = false;
        Disconnect(TDisconnectReason::DeviceLost);
    }
    if (!Pirometr())
        return TConnectResult::Ended;
    AttachReceiveHandler();
    emit Connected(instrument_);
    return TConnectResult::Connected;
}

void TMeasuringCore::Disconnect(TDisconnectReason reason)
{
    if (IsMeasuring)
        FinishMeasuring(TRecordingEnd::ConnectionEnded);
    port_.OnReceiveData = nullptr;
    port_.Disconnect();
    SetPirometr(nullptr);
    ComBuf->ResetMinMax();
    emit Disconnected(reason);
}

void TMeasuringCore::DeviceLost()
{
    if (connecting_) {
        lostWhileConnecting_ = true;
        return;
    }
    // A second failed command may have ended the connection already.
    if (!Pirometr())
        return;
    Disconnect(TDisconnectReason::DeviceLost);
}

void TMeasuringCore::ReceiveData(const QByteArray& data)
{
    if (TPirometr* model = Pirometr())
        model->LinkAlive = true;
    Decode(data);
}

void TMeasuringCore::Decode(const QByteArray& data)
{
    for (const char byte : data)
        ComBuf->AddByte(static_cast<std::uint8_t>(byte));
}

void TMeasuringCore::AttachReceiveHandler()
{
    port_.OnReceiveData = [this](TCommPortDriver&, const QByteArray& data) { ReceiveData(data); };
}

bool TMeasuringCore::StartMeasuring(int activeGMode, int& commandResult)
{
    commandResult = 0;
    if (!port_.Connected())
        return false;
    TPirometr* model = Pirometr();
    if (!model)
        return false;
    model->GModes.ActiveGMode = activeGMode;

    TRecordingStart started;
    if (AutoSave) {
        started = recording_.Open(Now(), model->GModes, activeGMode);
        if (!started.FolderError.isEmpty()) {
            AutoSave = false;
            emit RecordingFailed(TRecordingProblem::DayFolder, started.FolderError);
            // Telling it may have run an event loop in which the connection
            // ended.
            model = Pirometr();
            if (!model)
                return false;
        }
        if (recording_.IsOpen())
            WatchFile();
    }

    // An instrument streams from the moment it takes the start, and its
    // first frames may come in one read with the answer: they are held
    // until the measurement is set up, so that none is lost.
    QByteArray withTheAnswer;
    if (model->Buttons.Has(TPiroButton::acStartStop)) {
        port_.OnReceiveData = [&withTheAnswer](TCommPortDriver&, const QByteArray& data) { withTheAnswer += data; };
        commandResult = SendRunState(*model, port_, runstate::kStart);
        if (commandResult != 0) {
            if (port_.Connected())
                AttachReceiveHandler();
            // What came before the answer does not count for the link: the
            // failure came after it.
            Decode(withTheAnswer);
            // A refused start leaves no recording behind; a second failure
            // in a row has freed the model and closed the file already.
            recording_.Discard();
            return false;
        }
    }
    IsMeasuring = true;
    AttachReceiveHandler();
    ComBuf->OnValue = [this](TComBuf*, std::uint8_t channel, double value) { DecoderValue(channel, value); };
    ComBuf->ResetCounters();
    ComBuf->OnMin = [this](TComBuf*, double value) { emit MinChanged(value); };
    ComBuf->OnMax = [this](TComBuf*, double value) { emit MaxChanged(value); };
    silent_ = false;
    valuesAtCheck_ = values_;
    lastNewValuesMs_ = monotonic_.elapsed();
    if (silenceTimeoutMs_ > 0)
        silenceTimer_.start();
    emit MeasuringStarted();
    if (recording_.IsOpen())
        emit RecordingStarted(recording_.FileName());
    Decode(withTheAnswer);
    if (!started.NotRecorded.isEmpty())
        emit RecordingFailed(TRecordingProblem::NotRecorded, started.NotRecorded);
    return true;
}

int TMeasuringCore::StopMeasuring()
{
    int result = 0;
    // The measurement goes on while the instrument takes the command: what
    // it sends meanwhile belongs to the recording. Whatever it answers, the
    // measurement then ends here before anyone is told.
    if (TPirometr* model = Pirometr(); model && model->Buttons.Has(TPiroButton::acStartStop))
        result = SendRunState(*model, port_, runstate::kStop);
    FinishMeasuring(TRecordingEnd::Stopped);
    // A second failure in a row has ended the connection.
    if (port_.Connected())
        AttachReceiveHandler();
    return result;
}

void TMeasuringCore::FinishMeasuring(TRecordingEnd why)
{
    if (!IsMeasuring)
        return;
    IsMeasuring = false;
    silenceTimer_.stop();
    // The file is closed whenever one is open, also when recording was
    // switched off during the measurement, so that nothing stays unwritten.
    CloseRecording(why);
    DetachValueHandlers();
    goodFrames_ += ComBuf->GoodCount();
    badFrames_ += ComBuf->BadCount();
    ComBuf->ResetCounters();
    emit MeasuringStopped();
}

void TMeasuringCore::Shutdown()
{
    FinishMeasuring(TRecordingEnd::Stopped);
    recording_.Close();
    SetPirometr(nullptr);
}

bool TMeasuringCore::StartNewFile()
{
    if (!IsMeasuring || !Pirometr())
        return false;
    CloseRecording(TRecordingEnd::NewFile);
    AutoSave = true;
    return OpenNextFile(Now());
}

bool TMeasuringCore::OpenNextFile(TDateTime now)
{
    TPirometr* model = Pirometr();
    if (!model)
        return false;
    const TRecordingStart started = recording_.Open(now, model->GModes, model->GModes.ActiveGMode);
    if (!started.FolderError.isEmpty()) {
        AutoSave = false;
        emit RecordingFailed(TRecordingProblem::DayFolder, started.FolderError);
        return false;
    }
    if (!started.NotRecorded.isEmpty()) {
        emit RecordingFailed(TRecordingProblem::NotRecorded, started.NotRecorded);
        return false;
    }
    WatchFile();
    emit RecordingStarted(recording_.FileName());
    return true;
}

void TMeasuringCore::WatchFile()
{
    if (TPirometr* model = Pirometr())
        model->ArhFile->SetFailureHandler([this](const EInOutError& error) { FileFailed(error); });
}

void TMeasuringCore::FileFailed(const EInOutError& error)
{
    // A recording that cannot be written stops recording, not the
    // measurement; the file keeps its whole records.
    emit RecordingStopped(recording_.FileName(), TRecordingEnd::WriteFailed, recording_.RecordsWritten(),
                          error.Message(), error.Code());
}

void TMeasuringCore::SetSilenceTimeout(int ms)
{
    silenceTimeoutMs_ = std::max(0, ms);
    // Checked a few times within the time-out, and at least once a second.
    silenceTimer_.setInterval(std::clamp(silenceTimeoutMs_ / 4, 10, 1000));
    if (silenceTimeoutMs_ == 0)
        silenceTimer_.stop();
    else if (IsMeasuring && !silenceTimer_.isActive())
        silenceTimer_.start();
}

std::int64_t TMeasuringCore::GoodFrames() const
{
    return goodFrames_ + (IsMeasuring && ComBuf ? ComBuf->GoodCount() : 0);
}

std::int64_t TMeasuringCore::BadFrames() const
{
    return badFrames_ + (IsMeasuring && ComBuf ? ComBuf->BadCount() : 0);
}

void TMeasuringCore::DecoderValue(std::uint8_t channel, double value)
{
    const TDateTime now = Now();
    ++values_;
    emit ValueDecoded(channel, now, value);
    if (AutoSave && recording_.IsOpen())
        WriteRecord(channel, now, value);
}

void TMeasuringCore::WriteRecord(std::uint8_t channel, TDateTime now, double value)
{
    if (newFileEachDay_ && std::floor(now) != recording_.Day()) {
        CloseRecording(TRecordingEnd::NewDay);
        if (!OpenNextFile(now))
            return;
    }
    std::optional<EInOutError> error;
    if (!recording_.Add(channel, now, value, error) && error)
        FileFailed(*error);
}

void TMeasuringCore::CloseRecording(TRecordingEnd why)
{
    if (!recording_.IsOpen()) {
        recording_.Close();
        return;
    }
    const QString fileName = recording_.FileName();
    if (const std::optional<EInOutError> error = recording_.Close())
        emit RecordingStopped(fileName, TRecordingEnd::WriteFailed, recording_.RecordsWritten(), error->Message(),
                              error->Code());
    else
        emit RecordingStopped(fileName, why, recording_.RecordsWritten(), QString(), 0);
}

void TMeasuringCore::DetachValueHandlers()
{
    ComBuf->OnValue = nullptr;
    ComBuf->OnMin = nullptr;
    ComBuf->OnMax = nullptr;
}

void TMeasuringCore::CheckSilence()
{
    const qint64 nowMs = monotonic_.elapsed();
    if (values_ != valuesAtCheck_) {
        valuesAtCheck_ = values_;
        lastNewValuesMs_ = nowMs;
        if (silent_) {
            silent_ = false;
            emit StreamResumed();
        }
        return;
    }
    if (!silent_ && nowMs - lastNewValuesMs_ >= silenceTimeoutMs_) {
        silent_ = true;
        emit StreamSilent(int(nowMs - lastNewValuesMs_));
    }
}
