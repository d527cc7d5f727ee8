/*
 * Runs an unattended recording session: it finds an instrument on the configured ports, starts a
 * measurement and writes its archive. It reconnects and resumes after failures. Search and resume
 * use single-shot timers whose pauses double up to RetryMaxMs and return to RetryMinMs after
 * success. The core's connection, value and recording signals feed the log, the service status and
 * the next retry. Stop sets stopping_, which every scheduling method checks, so after Stop nothing
 * restarts. It ends by emitting Finished with an exit code.
 */
#include "recorder/Recorder.h"

#include "core/AppState.h"
#include "core/InstrumentCommands.h"
#include "core/InstrumentText.h"
#include "core/PortMap.h"
#include "core/PortProblems.h"
#include "core/ProgSettings.h"
#include "device/Pirometr.h"
#include "platform/NumberText.h"
#include "recorder/RecorderLog.h"
#include "recorder/RecorderOptions.h"
#include "recorder/ServiceNotifier.h"
#include "vendrix/Vendrix.h"

#include <QScopedValueRollback>

#include <QStorageInfo>
#include <algorithm>

namespace {
// Free space below this counts as a disk that is still full.
constexpr qint64 kResumeFreeBytes = 64 * 1024;

// Whole seconds print as integers, and others print with 3 significant digits. Example: 2000 gives
// "2 с", 1500 gives "1.5 с" and 1234 gives "1.23 с".
QString Seconds(int ms)
{
    return ms % 1000 == 0 ? QString::number(ms / 1000) + QStringLiteral(" с")
                          : FloatToStrGeneral(ms / 1000.0, 3) + QStringLiteral(" с");
}

QString EndText(TRecordingEnd why)
{
    switch (why) {
    case TRecordingEnd::Stopped: return QStringLiteral("измерение остановлено");
    case TRecordingEnd::ConnectionEnded: return QStringLiteral("связь с прибором прервана");
    case TRecordingEnd::WriteFailed: return QStringLiteral("ошибка записи");
    case TRecordingEnd::NewDay: return QStringLiteral("новые сутки");
    case TRecordingEnd::NewFile: return QStringLiteral("начат новый файл");
    }
    // A value outside the listed cases gives empty text.
    return QString();
}
}  // namespace

TRecorder::TRecorder(const TRecorderConfig& config, TRecorderLog& log, TServiceNotifier& service, QObject* parent)
    : QObject(parent), config_(config), log_(log), service_(service), core_(port_), plant_(core_)
{
    // Both retry pauses start at the shortest pause.
    searchPauseMs_ = config_.RetryMinMs;
    resumePauseMs_ = config_.RetryMinMs;
    port_.SetBaudRate(19200);
    port_.SetInBufferSize(8192);
    core_.Recording().SetRoot(config_.ArchiveFolder);
    core_.SetNewFileEachDay(true);
    core_.SetSilenceTimeout(config_.SilenceMs);

    searchTimer_.setSingleShot(true);
    searchTimer_.callOnTimeout(this, &TRecorder::Search);
    resumeTimer_.setSingleShot(true);
    resumeTimer_.callOnTimeout(this, &TRecorder::Resume);
    forTimer_.setSingleShot(true);
    forTimer_.callOnTimeout(this, [this] {
        // timeUp_ is set before Stop, so Finished can tell that the run time ran out.
        timeUp_ = true;
        Stop(QStringLiteral("истекло время работы"));
    });
    // The status timer is not single-shot, so it logs status at each interval.
    statusTimer_.callOnTimeout(this, [this] { log_.Info(StatusText()); });

    connect(&core_, &TMeasuringCore::Connected, this, &TRecorder::CoreConnected);
    connect(&core_, &TMeasuringCore::Disconnected, this, &TRecorder::CoreDisconnected);
    connect(&core_, &TMeasuringCore::ValueDecoded, this,
            [this](std::uint8_t channel, TDateTime, double value) { CoreValue(channel, value); });
    connect(&core_, &TMeasuringCore::StreamSilent, this, &TRecorder::CoreSilent);
    connect(&core_, &TMeasuringCore::StreamResumed, this,
            [this] { log_.Info(QStringLiteral("кадры снова идут")); });
    connect(&core_, &TMeasuringCore::RecordingStarted, this, &TRecorder::CoreRecordingStarted);
    connect(&core_, &TMeasuringCore::RecordingStopped, this, &TRecorder::CoreRecordingStopped);
    connect(&core_, &TMeasuringCore::RecordingFailed, this, &TRecorder::CoreRecordingFailed);
    connect(&plant_, &TPlantLink::EventOccurred, this, &TRecorder::PlantEvent);
    connect(&plant_, &TPlantLink::EventsFileFailed, this, [this](const QString& fileName, const QString& error) {
        log_.Warning(QStringLiteral("файл событий %1 не записан: %2").arg(fileName, error));
    });
}

TRecorder::~TRecorder()
{
    // Whatever ended the run, the file is closed whole.
    core_.Shutdown();
}

void TRecorder::Start()
{
    log_.Info(QStringLiteral("запущен: поиск прибора на портах %1, записи в %2")
                  .arg(PortsText(PortMappings()), core_.Recording().Root()));
    QStringList problems;
    plant_.ReadSettings(&problems);
    for (const QString& problem : problems)
        log_.Warning(QStringLiteral("%1: %2").arg(ProgSetFileName(ExeDir), problem));
    LogPlantSettings();
    service_.Ready();
    service_.Status(QStringLiteral("поиск прибора"));
    if (config_.ForMs > 0) {
        forTimer_.setInterval(std::chrono::milliseconds(config_.ForMs));
        forTimer_.start();
    }
    if (config_.StatusSeconds > 0 && !config_.Quiet) {
        statusTimer_.setInterval(std::chrono::seconds(config_.StatusSeconds));
        statusTimer_.start();
    }
    // The first search is queued, so Start returns before any port is tried.
    QTimer::singleShot(0, this, &TRecorder::Search);
}

QString TRecorder::PortsText(const std::array<TPortMapping, 4>& mappings) const
{
    QStringList ports;
    for (const int n : config_.Ports)
        ports << QStringLiteral("Com%1 (%2)").arg(n).arg(mappings[std::size_t(n - 1)].Device);
    return ports.join(QStringLiteral(", "));
}

void TRecorder::Search()
{
    if (stopping_ || port_.Connected())
        return;
    service_.Status(QStringLiteral("поиск прибора"));
    const std::array<TPortMapping, 4> mappings = PortMappings();
    const int scanWaitMs = ReadScanWait(ExeDir);
    QList<TPortProblem> problems;
    // Ports are tried in configured order, and the first one that connects ends the search.
    for (const int n : config_.Ports) {
        port_.SetPortName(PortName(n));
        const TMeasuringCore::TConnectResult result = core_.Connect(scanWaitMs);
        if (result == TMeasuringCore::TConnectResult::Connected) {
            StartMeasurement();
            return;
        }
        // If stopping_ is set by the time an attempt returns, the search ends without noting the
        // port or scheduling another.
        if (stopping_)
            return;
        NotePortProblem(port_, n, mappings[std::size_t(n - 1)], problems);
    }
    const QString failure = problems.isEmpty()
                                ? QStringLiteral("прибор не найден на портах %1").arg(PortsText(mappings))
                                : PortProblemsMessage(problems);
    // A search that keeps failing the same way is told once.
    if (failure != lastSearchFailure_)
        log_.Warning(failure);
    lastSearchFailure_ = failure;
    ScheduleSearch();
}

void TRecorder::ScheduleSearch()
{
    if (stopping_ || searchTimer_.isActive() || port_.Connected())
        return;
    searchTimer_.start(searchPauseMs_);
    const QString next = QStringLiteral("следующий поиск через %1").arg(Seconds(searchPauseMs_));
    // Told while the pause grows; at its longest the search goes on quietly.
    if (searchPauseMs_ != lastToldPauseMs_)
        log_.Info(next);
    lastToldPauseMs_ = searchPauseMs_;
    service_.Status(QStringLiteral("нет прибора, ") + next);
    // The pause doubles, held to the maximum. Example: with 1 s and 30 s, the pauses run 1, 2, 4,
    // 8, 16, 30, 30 s.
    searchPauseMs_ = std::min(searchPauseMs_ * 2, config_.RetryMaxMs);
}

void TRecorder::StartMeasurement()
{
    lastSearchFailure_.clear();
    int result = 0;
    const int active = ReadActiveGMode(*Pirometr(), port_, result);
    if (result > 0)
        log_.Warning(QStringLiteral("прибор не сообщил графический режим: %1").arg(vendrix::ErrorText(result)));
    if (!Pirometr()) {
        ScheduleSearch();
        return;
    }
    valueSinceStart_ = false;
    AutoSave = true;
    // While StartMeasuring runs, starting_ is true, so a recording failure during the start does
    // not schedule a resume; it is reset on every exit from this method.
    const QScopedValueRollback<bool> starting(starting_, true);
    if (!core_.StartMeasuring(active, result)) {
        log_.Warning(result > 0 ? QStringLiteral("прибор не начал измерение: %1").arg(vendrix::ErrorText(result))
                                : QStringLiteral("прибор не начал измерение"));
        Release();
        return;
    }
    if (!core_.Recording().IsOpen()) {
        // What kept the file from opening is in the log already.
        Release();
        return;
    }
}

void TRecorder::Release()
{
    // Disconnecting as Requested keeps CoreDisconnected silent and stops it from searching; the
    // ScheduleSearch below does that instead.
    if (IsMeasuring)
        core_.StopMeasuring();
    if (port_.Connected() || Pirometr())
        core_.Disconnect(TDisconnectReason::Requested);
    ScheduleSearch();
}

void TRecorder::Stop(const QString& why)
{
    if (stopping_)
        return;
    // Setting stopping_ first makes later calls return at once and keeps every timer slot and
    // schedule call from starting new work.
    stopping_ = true;
    service_.Stopping();
    searchTimer_.stop();
    resumeTimer_.stop();
    statusTimer_.stop();
    forTimer_.stop();
    if (IsMeasuring) {
        const int result = core_.StopMeasuring();
        if (result > 0)
            log_.Warning(QStringLiteral("прибор не принял команду остановки: %1").arg(vendrix::ErrorText(result)));
    }
    if (port_.Connected() || Pirometr())
        core_.Disconnect(TDisconnectReason::Requested);
    // The broker hears that the station is offline before the program ends.
    if (const qint64 unsent = plant_.Shutdown(); unsent > 0)
        log_.Warning(QStringLiteral("брокеру MQTT не отправлено значений: %1").arg(unsent));
    log_.Info(QStringLiteral("остановлен: %1").arg(why));
    // kNoInstrument is returned only when the run time ran out before any instrument ever
    // connected.
    emit Finished(timeUp_ && !everConnected_ ? recexit::kNoInstrument : recexit::kDone);
}

void TRecorder::NewFile()
{
    if (stopping_)
        return;
    if (!IsMeasuring) {
        log_.Info(QStringLiteral("новый файл начнётся с измерением"));
        return;
    }
    // A manual new file cancels a pending resume and starts the back-off again from the shortest
    // pause.
    resumeTimer_.stop();
    resumePauseMs_ = config_.RetryMinMs;
    core_.StartNewFile();
}

void TRecorder::ScheduleResume()
{
    if (stopping_ || resumeTimer_.isActive())
        return;
    resumeTimer_.start(resumePauseMs_);
    log_.Info(QStringLiteral("запись возобновится через %1").arg(Seconds(resumePauseMs_)));
    // Doubles the same way as the search pause, held to RetryMaxMs.
    resumePauseMs_ = std::min(resumePauseMs_ * 2, config_.RetryMaxMs);
}

void TRecorder::Resume()
{
    if (stopping_ || !IsMeasuring)
        return;
    // A file opened on a disk that is still full would only fail at its
    // first write: the disk is asked first.
    if (QStorageInfo(core_.Recording().Root()).bytesAvailable() < kResumeFreeBytes) {
        ScheduleResume();
        return;
    }
    // The pause goes back to the minimum only when the file opens; a failure leaves it doubled.
    if (core_.StartNewFile())
        resumePauseMs_ = config_.RetryMinMs;
}

QString TRecorder::StatusText() const
{
    if (!IsMeasuring) {
        if (searchTimer_.isActive())
            return QStringLiteral("состояние: нет прибора, поиск через %1")
                .arg(Seconds(int(searchTimer_.remainingTime())));
        return QStringLiteral("состояние: нет измерения");
    }
    // The total covers the files already closed plus the records of the file open now.
    const qint64 records = closedRecords_ + (core_.Recording().IsOpen() ? core_.Recording().Records() : 0);
    QStringList values;
    for (std::size_t i = 0; i < lastValues_.size(); ++i)
        if (lastValues_[i])
            values << QStringLiteral("К%1 %2").arg(i + 1).arg(FloatToStrFixed(*lastValues_[i], 3));
    QString text = QStringLiteral("состояние: записей %1, кадров годных %2, плохих %3")
                       .arg(records)
                       .arg(core_.GoodFrames())
                       .arg(core_.BadFrames());
    if (!values.isEmpty())
        text += QStringLiteral(", ") + values.join(QStringLiteral(", "));
    if (!core_.Recording().IsOpen())
        text += QStringLiteral(", запись не идёт");
    if (const std::optional<TMqttCounters> mqtt = plant_.Counters())
        text += QStringLiteral(", MQTT: %1, отправлено %2, в очереди %3, не поместилось %4")
                    .arg(mqtt->Connected ? QStringLiteral("связь есть") : QStringLiteral("нет связи"))
                    .arg(mqtt->Sent)
                    .arg(mqtt->Queued)
                    .arg(mqtt->Dropped);
    return text;
}

void TRecorder::CoreConnected(const TInstrumentInfo& instrument)
{
    const QString name = InstrumentName(instrument.PiroType, instrument.UnknownType, instrument.Signature.TypeNum,
                                        instrument.Signature.Variant);
    log_.Info(QStringLiteral("%1: %2, заводской № %3, порт %4 (%5)")
                  .arg(everConnected_ ? QStringLiteral("снова подключён") : QStringLiteral("подключён"), name,
                       PlantNumberText(instrument.Signature.PlantNumber), PortLabel(instrument.PortName),
                       instrument.Device));
    everConnected_ = true;
    service_.Status(QStringLiteral("подключён %1 на %2").arg(name, PortLabel(instrument.PortName)));
}

void TRecorder::CoreDisconnected(TDisconnectReason reason)
{
    // Stored values are cleared so status stops showing channels from a lost connection.
    lastValues_ = {};
    // Requested disconnects come from Release or Stop, which handle their own next step.
    if (reason == TDisconnectReason::Requested)
        return;
    // A silence was told when it began.
    if (const QString detail = DisconnectDetail(reason, core_.Instrument()); !detail.isEmpty())
        log_.Warning(QStringLiteral("связь потеряна: ") + detail);
    // ScheduleSearch does nothing once stopping_ is set or a search timer is already running.
    ScheduleSearch();
}

void TRecorder::CoreValue(std::uint8_t channel, double value)
{
    // Channels 1 to 4 fill slots 0 to 3; other channel numbers only count as proof that the stream
    // works.
    if (channel >= 1 && channel <= 4)
        lastValues_[channel - 1] = value;
    if (!valueSinceStart_) {
        // The stream works: the next loss starts again with a short pause.
        valueSinceStart_ = true;
        searchPauseMs_ = config_.RetryMinMs;
        // Clearing the last told pause makes the first pause of the next loss appear in the log
        // again.
        lastToldPauseMs_ = 0;
    }
}

void TRecorder::CoreSilent(int silentMs)
{
    log_.Warning(QStringLiteral("прибор молчит: нет кадров %1").arg(Seconds(silentMs)));
    // The file is closed whole with the connection; a new search finds the
    // instrument again once it speaks.
    core_.Disconnect(TDisconnectReason::Silent);
}

void TRecorder::CoreRecordingStarted(const QString& fileName)
{
    log_.Info(QStringLiteral("запись в файл %1").arg(fileName));
    service_.Status(QStringLiteral("запись в %1").arg(fileName));
}

void TRecorder::CoreRecordingStopped(const QString& fileName, TRecordingEnd why, qint64 records,
                                     const QString& error, int errorCode)
{
    // Closed records add up over every file, for the status total.
    closedRecords_ += records;
    if (why != TRecordingEnd::WriteFailed) {
        log_.Info(QStringLiteral("файл закрыт: %1, записей %2 (%3)").arg(fileName).arg(records).arg(EndText(why)));
        return;
    }
    log_.Warning(RecordingStoppedText(fileName, EInOutError(error, errorCode)));
    service_.Status(QStringLiteral("запись остановлена: %1").arg(error));
    // Only a failed write while measuring schedules a resume; other ends are just logged.
    if (IsMeasuring)
        ScheduleResume();
}

void TRecorder::CoreRecordingFailed(TRecordingProblem, const QString& text)
{
    log_.Warning(text);
    // A measurement that goes on without its file (a new file that could not
    // be opened) tries again later; a start that cannot record lets go of
    // the instrument instead (StartMeasurement).
    if (IsMeasuring && !starting_)
        ScheduleResume();
}

void TRecorder::PlantEvent(const TPlantEvent& event)
{
    // Alarms and broker or queue trouble are logged as warnings, recoveries as info. Device and
    // stream events are skipped, since this class logs those itself.
    switch (event.Kind) {
    case TPlantEventKind::AlarmBegin:
        log_.Warning(QStringLiteral("тревога: ") + PlantEventText(event));
        break;
    case TPlantEventKind::BrokerUnreachable:
    case TPlantEventKind::ValuesDropped:
        log_.Warning(PlantEventText(event));
        break;
    case TPlantEventKind::AlarmEnd:
    case TPlantEventKind::BrokerBack:
        log_.Info(PlantEventText(event));
        break;
    case TPlantEventKind::DeviceLost:
    case TPlantEventKind::DeviceBack:
    case TPlantEventKind::StreamSilent:
    case TPlantEventKind::StreamBack:
        // The recorder's own lines tell these.
        break;
    }
}

void TRecorder::LogPlantSettings()
{
    if (plant_.Publishing()) {
        const TMqttSettings& mqtt = plant_.MqttSettings();
        log_.Info(QStringLiteral("публикация на брокер MQTT %1:%2%3, темы %4/<тип>-<заводской №>/..., клиент %5")
                      .arg(mqtt.Host)
                      .arg(mqtt.Port)
                      .arg(mqtt.CaFile.isEmpty() ? QString() : QStringLiteral(" (TLS)"))
                      .arg(mqtt.Prefix, plant_.ClientId()));
    }
    // Logged only when at least one alarm limit gives text.
    const QString limits = AlarmLimitsText(plant_.AlarmLimits());
    if (!limits.isEmpty())
        log_.Info(QStringLiteral("пределы тревог: ") + limits);
}
