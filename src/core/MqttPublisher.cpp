#include "core/MqttPublisher.h"

#include "core/MqttOutbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSysInfo>

#include <mosquitto.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

struct TMqttTarget {
    TMqttDevice device;
    QString topic;
    QByteArray statusTopic;
    QByteArray alarmTopic;
    std::array<QByteArray, 4> channelTopics;
    std::array<TMqttChannelJson, 4> channelJson;
};

namespace {

// Messages handed to libmosquitto and not yet acknowledged; libmosquitto
// keeps as many in flight, so none waits inside it where a lost
// connection would leave it to be sent again by libmosquitto as well.
constexpr int kWindow = 100;
constexpr int kKeepAliveSeconds = 30;
// A connection attempt without the broker's answer for this long failed.
constexpr qint64 kConnectTimeoutMs = 10000;
// Attempts after a failure come after this much, doubling up to the most.
constexpr qint64 kFirstRetryMs = 500;
constexpr qint64 kMostRetryMs = 5000;
// The publisher's thread looks at the queue and the connection at least
// this often (libmosquitto's keep-alive wants about once a second).
constexpr qint64 kIdleWakeMs = 1000;
// While values flow, they are handed to libmosquitto in batches this far
// apart, and the broker's acknowledgements are read at the same moments:
// the thread wakes a hundred times a second at most, however fast the
// values come, well inside the 20 ms a value may take to the subscriber.
constexpr qint64 kHandOverMs = 10;

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString DefaultClientId()
{
    return QStringLiteral("caloriva-%1-%2")
        .arg(QSysInfo::machineHostName())
        .arg(QCoreApplication::applicationPid());
}

TMqttTargetPtr MakeTarget(const QString& prefix, const TMqttDevice& device)
{
    auto target = std::make_shared<TMqttTarget>();
    target->device = device;
    target->topic = MqttDeviceTopic(prefix, device.Signature);
    target->statusTopic = MqttStatusTopic(target->topic).toUtf8();
    target->alarmTopic = MqttAlarmTopic(target->topic).toUtf8();
    for (int ch = 1; ch <= 4; ++ch) {
        target->channelTopics[std::size_t(ch - 1)] = MqttChannelTopic(target->topic, ch).toUtf8();
        target->channelJson[std::size_t(ch - 1)] = MqttChannelJson(device, ch);
    }
    return target;
}

bool IsPublishersOwn(TPlantEventKind kind)
{
    return kind == TPlantEventKind::BrokerUnreachable || kind == TPlantEventKind::BrokerBack ||
           kind == TPlantEventKind::ValuesDropped;
}

// One message as it goes to libmosquitto.
struct TOutgoing {
    quint64 seq = 0;   // 0: not from the queue
    QByteArray topic;
    QByteArray payload;
    int qos = 1;
    bool retain = false;
};

}  // namespace

class TMqttPublisher::Impl {
public:
    Impl(TMqttPublisher* q, const TMqttSettings& settings, const QString& exeDir)
        : q_(q)
        , settings_(settings)
        , outbox_(settings.QueueSize, settings.MaxRate)
    {
        InitLibrary();
        wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        clientId_ = settings_.ClientId.isEmpty() ? DefaultClientId() : settings_.ClientId;
        if (!settings_.CaFile.isEmpty() && QDir::isRelativePath(settings_.CaFile) && !exeDir.isEmpty())
            settings_.CaFile = QDir(exeDir).filePath(settings_.CaFile);
        pump_ = std::thread([this] {
            // Seen as such in top and in the debugger.
            pthread_setname_np(pthread_self(), "mqtt-publisher");
            Run();
        });
    }

    ~Impl()
    {
        Stop(kStopWaitMs);
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
    }

    void Open(const TMqttDevice& device)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_)
            return;
        TMqttTargetPtr target = MakeTarget(settings_.Prefix, device);
        if (current_ && current_->topic == target->topic) {
            outbox_.AddMode(target);
        } else {
            if (current_)
                outbox_.AddOffline(current_);
            outbox_.AddSwitch(target);
        }
        current_ = std::move(target);
        Wake();
    }

    void Close()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || !current_)
            return;
        outbox_.AddOffline(current_);
        outbox_.AddSwitch(nullptr);
        current_.reset();
        Wake();
    }

    void AddValue(int channel, TDateTime time, double value)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || !current_)
            return;
        bool queued = outbox_.AddValue(current_, channel, time, value, SteadyMs());
        queued = ReportDrops(false) || queued;
        if (queued)
            WakeIfIdle();
    }

    void AddEvent(const TPlantEvent& event)
    {
        if (IsPublishersOwn(event.Kind))
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || !current_)
            return;
        outbox_.AddEvent(current_, event);
        ReportDrops(false);
        WakeIfIdle();
    }

    qint64 Stop(int waitMs)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!stopping_) {
                stopping_ = true;
                stopDeadlineMs_ = SteadyMs() + std::max(0, waitMs);
                ReportDrops(true);
                if (current_)
                    outbox_.AddOffline(current_);
                Wake();
            }
        }
        if (pump_.joinable())
            pump_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        return outbox_.ValuesQueued();
    }

    TMqttCounters Counters() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        TMqttCounters c;
        c.Connected = link_ == Link::Up;
        c.Sent = outbox_.Acknowledged();
        c.Queued = outbox_.ValuesQueued();
        c.Dropped = outbox_.Dropped();
        return c;
    }

    const QString& ClientId() const { return clientId_; }

private:
    enum class Link {
        Idle,         // no instrument: nothing to connect for
        Down,         // waiting for the next attempt
        Connecting,   // waiting for the broker's answer
        Up,
    };

    // ---- The publisher's thread -------------------------------------------

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            const qint64 now = SteadyMs();
            if (outbox_.FlushQuiet(now))
                ReportDrops(false);
            if (stopping_ && (link_ != Link::Up || outbox_.Empty() || now >= stopDeadlineMs_))
                break;
            switch (link_) {
            case Link::Idle:
                TakeSwitch(lock);
                break;
            case Link::Down:
                if (!TakeSwitch(lock) && now >= retryAtMs_ && !stopping_)
                    StartConnection(lock);
                break;
            case Link::Connecting:
                CheckConnecting(lock, now);
                break;
            case Link::Up:
                if (lost_) {
                    ConnectionLost(lock);
                } else if (HandOverDue(now)) {
                    // The acknowledgements of the batch before, and a
                    // connection lost meanwhile, come first.
                    if (cadence_)
                        Service(lock);
                    if (!lost_)
                        HandOver(lock, now);
                }
                break;
            }
            if (!Busy(now))
                Sleep(lock);
        }
        if (mosq_)
            EndConnection(lock);
        link_ = Link::Idle;
    }

    // Whether the loop has more to do at once, without waiting.
    bool Busy(qint64 now)
    {
        switch (link_) {
        case Link::Idle:
        case Link::Down: {
            const TMqttMessage* next = outbox_.NextToHand();
            return next && next->kind == TMqttMessage::Kind::Switch;
        }
        case Link::Connecting:
            return connack_ >= 0 || lost_;
        case Link::Up:
            return lost_ || (Handable() && HandOverDue(now));
        }
        return false;
    }

    // The head of the queue may go to libmosquitto: a message while the
    // window has room, a change of instrument once everything before it
    // is acknowledged.
    bool Handable()
    {
        const TMqttMessage* next = outbox_.NextToHand();
        if (!next)
            return false;
        return next->kind == TMqttMessage::Kind::Switch ? outbox_.InFlight() == 0 : outbox_.InFlight() < kWindow;
    }

    // New values wait for the next batch; a backlog (after an outage) goes
    // as fast as the broker acknowledges, and so does the rest when stopping.
    bool HandOverDue(qint64 now) const { return stopping_ || backlog_ || now >= nextHandOverMs_; }

    qint64 NextWakeMs() const
    {
        qint64 next = SteadyMs() + kIdleWakeMs;
        const qint64 flush = outbox_.NextFlushMs();
        if (flush >= 0)
            next = std::min(next, flush);
        if (link_ == Link::Down && !stopping_)
            next = std::min(next, retryAtMs_);
        if (link_ == Link::Connecting)
            next = std::min(next, connectDeadlineMs_);
        if (link_ == Link::Up && cadence_)
            next = std::min(next, nextHandOverMs_);
        if (stopping_)
            next = std::min(next, stopDeadlineMs_);
        return next;
    }

    // Waits for the next thing to do: the next batch, the connection's
    // socket, a call from the core (the wake-up descriptor), or a deadline.
    // Between two batches the socket is left alone: what the broker sends
    // meanwhile is read with the next batch.
    void Sleep(std::unique_lock<std::mutex>& lock)
    {
        mosquitto* m = mosq_;
        const bool connection = m && (link_ == Link::Connecting || link_ == Link::Up);
        const bool listen = connection && !(link_ == Link::Up && cadence_ && !backlog_ && !stopping_);
        const qint64 wakeAt = NextWakeMs();
        idle_ = link_ == Link::Up && !cadence_ && !backlog_;
        lock.unlock();

        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {-1, 0, 0}};
        nfds_t count = 1;
        if (connection) {
            fds[1].fd = mosquitto_socket(m);
            fds[1].events = short((listen ? POLLIN : 0) | (mosquitto_want_write(m) ? POLLOUT : 0));
            if (fds[1].fd >= 0 && fds[1].events != 0)
                count = 2;
        }
        const int timeout = int(std::clamp<qint64>(wakeAt - SteadyMs(), 0, kIdleWakeMs));
        const int ready = ::poll(fds, count, timeout);
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t wakes = 0;
            if (::read(wakeFd_, &wakes, sizeof wakes) < 0) {
                // Nothing to clear.
            }
        }
        const bool socketReady = ready > 0 && count == 2 && fds[1].revents != 0;
        const qint64 now = SteadyMs();
        if (connection && (socketReady || now - lastServiceMs_ >= kIdleWakeMs))
            ServiceUnlocked(m);
        lock.lock();
        idle_ = false;
    }

    // Lets libmosquitto read what came, write what waits and keep the
    // connection alive, on this thread.
    void Service(std::unique_lock<std::mutex>& lock)
    {
        mosquitto* m = mosq_;
        if (!m)
            return;
        lock.unlock();
        ServiceUnlocked(m);
        lock.lock();
    }

    void ServiceUnlocked(mosquitto* m)
    {
        lastServiceMs_ = SteadyMs();
        // A zero wait: the socket is known to be ready, or it is time.
        const int rc = mosquitto_loop(m, 0, 1);
        const int error = errno;
        if (rc == MOSQ_ERR_SUCCESS)
            return;
        std::lock_guard<std::mutex> guard(mutex_);
        if (m != mosq_ || lost_)
            return;
        lost_ = true;
        lostRc_ = rc;
        if (rc == MOSQ_ERR_ERRNO && lostDetail_.isEmpty())
            lostDetail_ = QString::fromLocal8Bit(std::strerror(error));
    }

    void Wake()
    {
        const std::uint64_t one = 1;
        if (::write(wakeFd_, &one, sizeof one) < 0) {
            // The descriptor's counter is full: the thread is awake anyway.
        }
    }

    // A value or event for a connection that waits for nothing else.
    void WakeIfIdle()
    {
        if (!idle_)
            return;
        idle_ = false;
        Wake();
    }

    // A change of instrument at the head of the queue, once everything
    // before it is acknowledged: the connection of the instrument before
    // ends cleanly and one for the next begins.
    bool TakeSwitch(std::unique_lock<std::mutex>& lock)
    {
        TMqttMessage* next = outbox_.NextToHand();
        if (!next || next->kind != TMqttMessage::Kind::Switch || outbox_.InFlight() > 0)
            return false;
        TMqttTargetPtr target = next->target;
        outbox_.Acknowledge(next->seq);
        if (mosq_)
            EndConnection(lock);
        linkTarget_ = std::move(target);
        ResetStationState();
        outageReported_ = false;
        retryDelayMs_ = kFirstRetryMs;
        retryAtMs_ = SteadyMs();
        link_ = linkTarget_ ? Link::Down : Link::Idle;
        return true;
    }

    void StartConnection(std::unique_lock<std::mutex>& lock)
    {
        const TMqttTargetPtr target = linkTarget_;
        TMqttStatus will;
        will.Online = false;
        will.Event = QStringLiteral("connection_lost");
        const QByteArray willPayload = MqttStatusDocument(target->device, will);

        mosquitto* m = mosquitto_new(clientId_.toUtf8().constData(), true, this);
        if (!m) {
            Failed(QStringLiteral("не удалось создать клиента MQTT"));
            return;
        }
        mosquitto_connect_callback_set(m, &Impl::OnConnect);
        mosquitto_disconnect_callback_set(m, &Impl::OnDisconnect);
        mosquitto_publish_callback_set(m, &Impl::OnPublish);
        // Why a TLS handshake failed only the library's log tells. Listened
        // to until the connection is up.
        mosquitto_log_callback_set(m, &Impl::OnLog);
        mosquitto_int_option(m, MOSQ_OPT_TCP_NODELAY, 1);
        mosquitto_max_inflight_messages_set(m, kWindow);
        mosq_ = m;
        connack_ = -1;
        lost_ = false;
        lostDetail_.clear();
        cadence_ = false;
        backlog_ = false;
        mids_.clear();
        earlyAcks_.clear();
        link_ = Link::Connecting;
        connectDeadlineMs_ = SteadyMs() + kConnectTimeoutMs;

        // The name lookup and the TCP connection's start may take a while:
        // outside the lock, so that the core never waits for them.
        lock.unlock();
        QString problem;
        int rc = MOSQ_ERR_SUCCESS;
        if (!settings_.User.isEmpty())
            rc = mosquitto_username_pw_set(m, settings_.User.toUtf8().constData(),
                                           settings_.Password.isEmpty() ? nullptr
                                                                        : settings_.Password.toUtf8().constData());
        if (rc == MOSQ_ERR_SUCCESS && !settings_.CaFile.isEmpty()) {
            rc = mosquitto_tls_set(m, QFile::encodeName(settings_.CaFile).constData(), nullptr, nullptr, nullptr,
                                   nullptr);
            if (rc != MOSQ_ERR_SUCCESS)
                problem = QStringLiteral("файл сертификата ") + settings_.CaFile + QStringLiteral(": ") +
                          QString::fromUtf8(mosquitto_strerror(rc));
        }
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_will_set(m, target->statusTopic.constData(), int(willPayload.size()),
                                    willPayload.constData(), 1, true);
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_connect_async(m, settings_.Host.toUtf8().constData(), settings_.Port, kKeepAliveSeconds);
        if (rc == MOSQ_ERR_ERRNO)
            problem = QString::fromLocal8Bit(std::strerror(errno));
        lock.lock();
        lastServiceMs_ = SteadyMs();
        if (rc != MOSQ_ERR_SUCCESS) {
            if (problem.isEmpty())
                problem = ErrorText(rc);
            Failed(problem);
        }
    }

    void CheckConnecting(std::unique_lock<std::mutex>& lock, qint64 now)
    {
        if (connack_ == 0) {
            link_ = Link::Up;
            retryDelayMs_ = kFirstRetryMs;
            outbox_.Unhand();
            nextHandOverMs_ = now;
            // Formatting a log line for every message would cost more than
            // the message.
            mosquitto_log_callback_set(mosq_, nullptr);
            PublishConnected(lock);
            return;
        }
        if (connack_ > 0)
            Failed(QString::fromUtf8(mosquitto_connack_string(connack_)), lock);
        else if (lost_)
            Failed(lostDetail_.isEmpty() ? ErrorText(lostRc_) : lostDetail_, lock);
        else if (now >= connectDeadlineMs_)
            Failed(QStringLiteral("брокер не ответил за %1 с").arg(kConnectTimeoutMs / 1000), lock);
    }

    void ConnectionLost(std::unique_lock<std::mutex>& lock)
    {
        const QString why = lostDetail_.isEmpty() ? ErrorText(lostRc_) : lostDetail_;
        EndConnection(lock);
        outbox_.Unhand();
        link_ = Link::Down;
        retryAtMs_ = SteadyMs();
        ReportUnreachable(why);
    }

    // The failed attempt ends; the next comes after a while.
    void Failed(const QString& why, std::unique_lock<std::mutex>& lock)
    {
        if (mosq_)
            EndConnection(lock);
        Failed(why);
    }

    // With no client instance left.
    void Failed(const QString& why)
    {
        if (mosq_) {
            mosquitto_destroy(mosq_);
            mosq_ = nullptr;
        }
        link_ = Link::Down;
        retryAtMs_ = SteadyMs() + retryDelayMs_;
        retryDelayMs_ = std::min(retryDelayMs_ * 2, kMostRetryMs);
        ReportUnreachable(why);
    }

    // Ends the current client instance. A connection that is up says
    // goodbye, so that the broker drops the will.
    void EndConnection(std::unique_lock<std::mutex>& lock)
    {
        mosquitto* m = mosq_;
        mosq_ = nullptr;
        if (link_ == Link::Up || link_ == Link::Connecting)
            link_ = Link::Down;
        cadence_ = false;
        backlog_ = false;
        lock.unlock();
        mosquitto_disconnect(m);
        mosquitto_destroy(m);
        lock.lock();
    }

    void ReportUnreachable(const QString& why)
    {
        if (outageReported_)
            return;
        outageReported_ = true;
        TPlantEvent e;
        e.Kind = TPlantEventKind::BrokerUnreachable;
        e.Time = Now();
        e.Detail = settings_.Host + QLatin1Char(':') + QString::number(settings_.Port) + QStringLiteral(": ") + why;
        outageSince_ = e.Time;
        Post(e);
    }

    // The first message of every connection: the station's state, since the
    // broker may have published the will or lost what it retained.
    void PublishConnected(std::unique_lock<std::mutex>& lock)
    {
        TMqttStatus status = StationStatus();
        status.Event = QStringLiteral("connected");
        if (outageReported_) {
            status.Event = MqttStatusEventName(TPlantEventKind::BrokerBack);
            status.Since = outageSince_;
            TPlantEvent back;
            back.Kind = TPlantEventKind::BrokerBack;
            back.Time = status.Time;
            back.Since = outageSince_;
            Post(back);
            outageReported_ = false;
        }
        TOutgoing out;
        out.topic = linkTarget_->statusTopic;
        out.payload = MqttStatusDocument(linkTarget_->device, status);
        out.retain = true;
        Publish(lock, out);
    }

    // Hands the queued messages to libmosquitto while the window has room;
    // the next batch is due a hand-over interval later, or as soon as the
    // broker acknowledges when the window was full.
    void HandOver(std::unique_lock<std::mutex>& lock, qint64 now)
    {
        int handed = 0;
        backlog_ = false;
        while (link_ == Link::Up && !lost_) {
            TMqttMessage* m = outbox_.NextToHand();
            if (!m)
                break;
            if (m->kind == TMqttMessage::Kind::Switch) {
                TakeSwitch(lock);
                break;
            }
            if (outbox_.InFlight() >= kWindow) {
                backlog_ = true;
                break;
            }
            outbox_.MarkHanded(*m);
            TOutgoing out = Outgoing(*m);
            Publish(lock, out);
            ++handed;
        }
        cadence_ = handed > 0 && link_ == Link::Up;
        if (cadence_)
            nextHandOverMs_ = now + kHandOverMs;
    }

    // What a queued message becomes. Events change the station's state as
    // they go, so each status document says what holds at its time.
    TOutgoing Outgoing(const TMqttMessage& m)
    {
        TOutgoing out;
        out.seq = m.seq;
        const TMqttTarget& target = *m.target;
        switch (m.kind) {
        case TMqttMessage::Kind::Value: {
            const std::size_t i = std::size_t(m.channel - 1);
            out.topic = target.channelTopics[i];
            out.qos = settings_.Qos;
            out.payload = m.thinned ? MqttThinnedDocument(target.channelJson[i], m.time, m.value, m.min, m.max)
                                    : MqttValueDocument(target.channelJson[i], m.time, m.value);
            break;
        }
        case TMqttMessage::Kind::Event:
            if (IsAlarmEvent(m.event->Kind)) {
                ApplyAlarm(*m.event);
                out.topic = target.alarmTopic;
                out.payload = MqttAlarmDocument(target.device, *m.event);
            } else {
                out = StatusOut(target, StatusForEvent(*m.event));
                out.seq = m.seq;
            }
            break;
        case TMqttMessage::Kind::Mode: {
            linkTarget_ = m.target;
            TMqttStatus status = StationStatus();
            status.Event = QStringLiteral("mode");
            out = StatusOut(target, status);
            out.seq = m.seq;
            break;
        }
        case TMqttMessage::Kind::Offline: {
            TMqttStatus status;
            status.Online = false;
            status.Event = QStringLiteral("stopped");
            status.Time = Now();
            out = StatusOut(target, status);
            out.seq = m.seq;
            break;
        }
        case TMqttMessage::Kind::Switch:
            break;
        }
        return out;
    }

    static TOutgoing StatusOut(const TMqttTarget& target, const TMqttStatus& status)
    {
        TOutgoing out;
        out.topic = target.statusTopic;
        out.payload = MqttStatusDocument(target.device, status);
        out.retain = true;
        return out;
    }

    void Publish(std::unique_lock<std::mutex>& lock, const TOutgoing& out)
    {
        mosquitto* m = mosq_;
        int mid = 0;
        lock.unlock();
        const int rc = mosquitto_publish(m, &mid, out.topic.constData(), int(out.payload.size()),
                                         out.payload.constData(), out.qos, out.retain);
        lock.lock();
        if (m != mosq_)
            return;
        if (rc != MOSQ_ERR_SUCCESS) {
            // Sent again on the next connection.
            lost_ = true;
            lostRc_ = rc;
            return;
        }
        if (earlyAcks_.erase(mid))
            Acknowledged(out.seq);
        else
            mids_[mid] = out.seq;
    }

    void Acknowledged(quint64 seq)
    {
        if (seq != 0)
            outbox_.Acknowledge(seq);
    }

    // ---- The station's state as the status documents tell it --------------

    void ResetStationState()
    {
        deviceLost_ = false;
        streamSilent_ = false;
        alarms_.clear();
    }

    TMqttStatus StationStatus() const
    {
        TMqttStatus status;
        status.Time = Now();
        status.DeviceLost = deviceLost_;
        status.StreamSilent = streamSilent_;
        status.Alarms = alarms_;
        status.Dropped = outbox_.Dropped();
        return status;
    }

    TMqttStatus StatusForEvent(const TPlantEvent& e)
    {
        switch (e.Kind) {
        case TPlantEventKind::DeviceLost: deviceLost_ = true; break;
        case TPlantEventKind::DeviceBack: deviceLost_ = false; break;
        case TPlantEventKind::StreamSilent: streamSilent_ = true; break;
        case TPlantEventKind::StreamBack: streamSilent_ = false; break;
        default: break;
        }
        TMqttStatus status = StationStatus();
        status.Event = MqttStatusEventName(e.Kind);
        status.Time = e.Time;
        status.Since = e.Since;
        status.Count = e.Count;
        status.Detail = e.Detail;
        return status;
    }

    void ApplyAlarm(const TPlantEvent& e)
    {
        const auto same = [&](const TPlantEvent& a) { return a.Channel == e.Channel && a.Side == e.Side; };
        alarms_.erase(std::remove_if(alarms_.begin(), alarms_.end(), same), alarms_.end());
        if (e.Kind == TPlantEventKind::AlarmBegin)
            alarms_.push_back(e);
    }

    // ---- Reports to the core ----------------------------------------------

    // Queues the ended runs of dropped values as events and tells the core.
    bool ReportDrops(bool evenIfOpen)
    {
        const std::vector<TPlantEvent> reports = outbox_.TakeDropReports(evenIfOpen);
        for (const TPlantEvent& e : reports) {
            if (current_)
                outbox_.AddEvent(current_, e);
            Post(e);
        }
        return !reports.empty();
    }

    void Post(const TPlantEvent& e)
    {
        TMqttPublisher* q = q_;
        QMetaObject::invokeMethod(q, [q, e] { emit q->Event(e); }, Qt::QueuedConnection);
    }

    static QString ErrorText(int rc) { return QString::fromUtf8(mosquitto_strerror(rc)); }

    // ---- libmosquitto's callbacks, on the publisher's thread ----------------

    static void OnConnect(mosquitto* m, void* obj, int rc)
    {
        auto* self = static_cast<Impl*>(obj);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (m != self->mosq_)
            return;
        self->connack_ = rc;
    }

    static void OnDisconnect(mosquitto* m, void* obj, int rc)
    {
        auto* self = static_cast<Impl*>(obj);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (m != self->mosq_)
            return;
        self->lost_ = true;
        self->lostRc_ = rc;
    }

    static void OnLog(mosquitto* m, void* obj, int level, const char* text)
    {
        if (!(level & MOSQ_LOG_ERR))
            return;
        auto* self = static_cast<Impl*>(obj);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (m != self->mosq_ || self->link_ != Link::Connecting)
            return;
        self->lost_ = true;
        if (self->lostDetail_.isEmpty())
            self->lostDetail_ = QString::fromUtf8(text);
    }

    static void OnPublish(mosquitto* m, void* obj, int mid)
    {
        auto* self = static_cast<Impl*>(obj);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (m != self->mosq_)
            return;
        const auto it = self->mids_.find(mid);
        if (it == self->mids_.end()) {
            self->earlyAcks_.insert(mid);
            return;
        }
        self->Acknowledged(it->second);
        self->mids_.erase(it);
    }

    TMqttPublisher* const q_;
    TMqttSettings settings_;
    QString clientId_;

    mutable std::mutex mutex_;
    // Written by the core's calls to wake the publisher's thread.
    int wakeFd_ = -1;
    // The thread sleeps without a batch due: a value wakes it.
    bool idle_ = false;
    TMqttOutbox outbox_;
    TMqttTargetPtr current_;     // where the core's values go
    bool stopping_ = false;
    qint64 stopDeadlineMs_ = 0;

    // The publisher's thread and what it alone changes (under the lock, for
    // the callbacks and Counters).
    std::thread pump_;
    Link link_ = Link::Idle;
    TMqttTargetPtr linkTarget_;  // the instrument of the connection
    mosquitto* mosq_ = nullptr;
    int connack_ = -1;
    bool lost_ = false;
    int lostRc_ = MOSQ_ERR_SUCCESS;
    QString lostDetail_;          // what the library logged or the system said about it
    // A batch went out at the last hand-over: the next is due at
    // nextHandOverMs_, and the socket waits until then.
    bool cadence_ = false;
    // The window was full at the last hand-over: the next goes as soon as
    // the broker acknowledges.
    bool backlog_ = false;
    qint64 nextHandOverMs_ = 0;
    qint64 lastServiceMs_ = 0;
    qint64 connectDeadlineMs_ = 0;
    qint64 retryAtMs_ = 0;
    qint64 retryDelayMs_ = kFirstRetryMs;
    bool outageReported_ = false;
    TDateTime outageSince_ = 0;
    std::unordered_map<int, quint64> mids_;     // message id -> queue sequence (0: none)
    std::unordered_set<int> earlyAcks_;         // acknowledged before publish returned
    bool deviceLost_ = false;
    bool streamSilent_ = false;
    std::vector<TPlantEvent> alarms_;
};

TMqttPublisher::TMqttPublisher(const TMqttSettings& settings, const QString& exeDir, QObject* parent)
    : QObject(parent)
    , d_(std::make_unique<Impl>(this, settings, exeDir))
{
}

TMqttPublisher::~TMqttPublisher() { d_->Stop(kStopWaitMs); }

void TMqttPublisher::Open(const TMqttDevice& device) { d_->Open(device); }

void TMqttPublisher::Close() { d_->Close(); }

void TMqttPublisher::AddValue(int channel, TDateTime time, double value) { d_->AddValue(channel, time, value); }

void TMqttPublisher::AddEvent(const TPlantEvent& event) { d_->AddEvent(event); }

qint64 TMqttPublisher::Stop(int waitMs) { return d_->Stop(waitMs); }

TMqttCounters TMqttPublisher::Counters() const { return d_->Counters(); }

QString TMqttPublisher::ClientId() const { return d_->ClientId(); }
