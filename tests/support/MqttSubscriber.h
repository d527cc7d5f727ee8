#pragma once
// A real MQTT client that subscribes and keeps every message that arrives,
// with the moment of arrival, for tests and benchmarks to compare with what
// was published. It runs on libmosquitto's network thread, connects again
// by itself after a broker restart and subscribes again.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <condition_variable>
#include <vector>

struct mosquitto;
struct mosquitto_message;

struct MqttReceived {
    QString Topic;
    QByteArray Payload;
    int Qos = 0;
    bool Retained = false;
    std::chrono::steady_clock::time_point At;

    // The payload as a JSON object; empty when it is not one.
    QJsonObject Json() const;
};

class MqttSubscriber {
public:
    struct Options {
        QString Filter = QStringLiteral("#");
        int Qos = 1;
        // A fixed id with a session the broker keeps (and fills while this
        // client is away); empty: a new clean session each time.
        QString ClientId;
        QString User;
        QString Password;
        QString CaFile;
    };

    MqttSubscriber(int port, Options options);
    explicit MqttSubscriber(int port);
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    // Waits until the subscription is acknowledged (on the current
    // connection); false at once when the network thread did not start.
    bool WaitSubscribed(int timeoutMs = 10000);
    bool Subscribed() const;

    std::vector<MqttReceived> Messages() const;
    std::vector<MqttReceived> On(const QString& topic) const;
    // Waits until `done` holds for the messages received so far.
    bool WaitFor(const std::function<bool(const std::vector<MqttReceived>&)>& done, int timeoutMs = 10000);
    // Waits for at least `count` messages on `topic`.
    bool WaitCount(const QString& topic, std::size_t count, int timeoutMs = 10000);
    void Clear();

    // The CPU time the client's network thread used so far.
    std::chrono::nanoseconds ThreadCpuTime() const;

private:
    static void OnConnect(mosquitto* m, void* obj, int rc);
    static void OnDisconnect(mosquitto* m, void* obj, int rc);
    static void OnSubscribe(mosquitto* m, void* obj, int mid, int count, const int* granted);
    static void OnMessage(mosquitto* m, void* obj, const mosquitto_message* message);

    Options options_;
    mosquitto* mosq_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<MqttReceived> messages_;
    bool subscribed_ = false;
    bool started_ = false;
    bool cpuClockKnown_ = false;
    clockid_t cpuClock_{};
};
