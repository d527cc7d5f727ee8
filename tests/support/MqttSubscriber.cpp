/*
 * A subscriber test client on libmosquitto. The constructor creates the client, registers static
 * callbacks with this object as user data, starts an asynchronous connect and the library's
 * network thread. The callbacks run on that thread and update the shared state (messages,
 * subscription flag, CPU clock) under mutex_, waking changed_; the waiting methods on the test's
 * thread block on changed_ with a timeout. Every accessor copies what it returns under the lock.
 */
#include "MqttSubscriber.h"

#include <QJsonDocument>

#include <mosquitto.h>
#include <pthread.h>
#include <time.h>

QJsonObject MqttReceived::Json() const { return QJsonDocument::fromJson(Payload).object(); }

MqttSubscriber::MqttSubscriber(int port)
    : MqttSubscriber(port, Options())
{
}

MqttSubscriber::MqttSubscriber(int port, Options options)
    : options_(std::move(options))
{
    mosquitto_lib_init();
    const QByteArray id = options_.ClientId.toUtf8();
    // An empty id lets the library generate one and asks for a clean session; a fixed id asks the
    // broker to keep the session across connections.
    mosq_ = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), id.isEmpty(), this);
    mosquitto_connect_callback_set(mosq_, &MqttSubscriber::OnConnect);
    mosquitto_disconnect_callback_set(mosq_, &MqttSubscriber::OnDisconnect);
    mosquitto_subscribe_callback_set(mosq_, &MqttSubscriber::OnSubscribe);
    mosquitto_message_callback_set(mosq_, &MqttSubscriber::OnMessage);
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    // Reconnects every second, with no growing delay.
    mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
    if (!options_.User.isEmpty())
        mosquitto_username_pw_set(mosq_, options_.User.toUtf8().constData(), options_.Password.toUtf8().constData());
    if (!options_.CaFile.isEmpty())
        mosquitto_tls_set(mosq_, options_.CaFile.toUtf8().constData(), nullptr, nullptr, nullptr, nullptr);
    // The first attempt may fail while the broker is still away: the
    // network thread keeps trying.
    mosquitto_connect_async(mosq_, "127.0.0.1", port, 30);
    // When the network thread did not start, WaitSubscribed returns false at once.
    started_ = mosquitto_loop_start(mosq_) == MOSQ_ERR_SUCCESS;
}

MqttSubscriber::~MqttSubscriber()
{
    // Disconnects first so loop_stop(false) can wait for the network thread to end before the
    // client is destroyed.
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
}

void MqttSubscriber::OnConnect(mosquitto* m, void* obj, int rc)
{
    auto* self = static_cast<MqttSubscriber*>(obj);
    // Subscribing on each successful connect restores the subscription after a reconnect.
    if (rc == 0) {
        const QByteArray filter = self->options_.Filter.toUtf8();
        mosquitto_subscribe(m, nullptr, filter.constData(), self->options_.Qos);
    }
    std::lock_guard<std::mutex> lock(self->mutex_);
    // The clock is taken inside a callback because the callback runs on the network thread, whose
    // CPU time ThreadCpuTime reports; it is taken only once.
    if (!self->cpuClockKnown_)
        self->cpuClockKnown_ = pthread_getcpuclockid(pthread_self(), &self->cpuClock_) == 0;
}

void MqttSubscriber::OnDisconnect(mosquitto*, void* obj, int)
{
    auto* self = static_cast<MqttSubscriber*>(obj);
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Cleared on disconnect, so WaitSubscribed waits for the next connection's acknowledgement.
    self->subscribed_ = false;
    self->changed_.notify_all();
}

void MqttSubscriber::OnSubscribe(mosquitto*, void* obj, int, int, const int*)
{
    auto* self = static_cast<MqttSubscriber*>(obj);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->subscribed_ = true;
    self->changed_.notify_all();
}

void MqttSubscriber::OnMessage(mosquitto*, void* obj, const mosquitto_message* message)
{
    auto* self = static_cast<MqttSubscriber*>(obj);
    MqttReceived r;
    r.At = std::chrono::steady_clock::now();
    r.Topic = QString::fromUtf8(message->topic);
    // The payload is copied so the record does not depend on the library's message buffer once the
    // callback returns.
    r.Payload = QByteArray(static_cast<const char*>(message->payload), message->payloadlen);
    r.Qos = message->qos;
    r.Retained = message->retain;
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->messages_.push_back(std::move(r));
    self->changed_.notify_all();
}

bool MqttSubscriber::WaitSubscribed(int timeoutMs)
{
    if (!started_)
        return false;
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns the predicate's value, so a timeout with no acknowledgement gives false.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return subscribed_; });
}

bool MqttSubscriber::Subscribed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return subscribed_;
}

std::vector<MqttReceived> MqttSubscriber::Messages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::vector<MqttReceived> MqttSubscriber::On(const QString& topic) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<MqttReceived> on;
    for (const MqttReceived& r : messages_)
        if (r.Topic == topic)
            on.push_back(r);
    return on;
}

bool MqttSubscriber::WaitFor(const std::function<bool(const std::vector<MqttReceived>&)>& done, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // `done` runs with mutex_ held, so it must not call members of this object that lock it.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(messages_); });
}

bool MqttSubscriber::WaitCount(const QString& topic, std::size_t count, int timeoutMs)
{
    return WaitFor(
        [&](const std::vector<MqttReceived>& all) {
            std::size_t n = 0;
            for (const MqttReceived& r : all)
                n += r.Topic == topic;
            return n >= count;
        },
        timeoutMs);
}

void MqttSubscriber::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

std::chrono::nanoseconds MqttSubscriber::ThreadCpuTime() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    timespec ts{};
    // Zero when the network thread's clock was never obtained or cannot be read.
    if (!cpuClockKnown_ || clock_gettime(cpuClock_, &ts) != 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}
