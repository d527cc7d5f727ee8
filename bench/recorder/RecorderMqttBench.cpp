// The recorder publishing every value: caloriva-rec (the build's) records
// pyrosim at the line's maximum rate, about 274 values a second, and
// publishes each value at QoS 1 to Debian's mosquitto on a loopback port,
// where a subscriber in this process notes when each arrives. The same run
// without publishing gives the baseline.
//
// Printed per run: the recorder's CPU (per cent of one core, the time its
// threads ran by the scheduler's account) while it records, and with publishing the delay from each value's time (when the
// recorder decoded it; the time its document carries) to the subscriber's
// receipt: median, 99th percentile and worst, with the values received
// against the records written.
//
//   recorder_mqtt [--seconds N] [--rounds R]
//
// N seconds measured per run (default 30; also CALORIVA_MQTT_BENCH_SECONDS),
// R rounds of a run without and a run with publishing (default 2), so that
// what else the machine does weighs on both alike; the figures are the
// rounds' means, the delays those of every round together.
//
// Not a test: run it on demand, in an optimised build (scripts/bench.sh).
// Targets: at most 20 ms at the 99th percentile, and at most 1 % of a core
// more than without publishing.
#include "RecorderRun.h"
#include "support/MosquittoBroker.h"
#include "support/MqttSubscriber.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// The recorder settles into its stride before the measured time begins.
constexpr int kSettleMs = 3000;

struct Result {
    double cpuPercent = -1;
    std::vector<double> delaysMs;
    qint64 received = 0;
    qint64 records = 0;
};

double Percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return -1;
    return sorted[std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * p))];
}

QByteArray Settings(bool publishing, int brokerPort)
{
    QByteArray settings = "[Recorder]\r\nStatusSeconds=0\r\n";
    if (publishing)
        settings += "[Mqtt]\r\nEnabled=1\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(brokerPort) +
                    "\r\nPrefix=bench\r\nQos=1\r\nMaxRate=0\r\n";
    return settings;
}

bool Run(bool publishing, int seconds, MosquittoBroker& broker, Result& result)
{
    const char* name = publishing ? "publishing" : "not publishing";
    QTemporaryDir dir;
    if (!PrepareProgramFolder(dir.path(), Settings(publishing, broker.Port()))) {
        std::fprintf(stderr, "%s: cannot prepare the program folder\n", name);
        return false;
    }
    MqttSubscriber subscriber(broker.Port());
    if (!subscriber.WaitSubscribed()) {
        std::fprintf(stderr, "%s: the subscriber did not subscribe\n", name);
        return false;
    }
    QProcess sim;
    QString device;
    if (!StartPyrosim(sim, dir.path(), kLineMaximum, device)) {
        std::fprintf(stderr, "%s: pyrosim did not start\n", name);
        return false;
    }
    QProcess rec;
    rec.start(dir.path() + "/caloriva-rec", {"--port", "Com1=" + device, "--quiet"});
    QByteArray output;
    if (!WaitForOutput(rec, output, QStringLiteral("запись в файл").toUtf8(), 10000)) {
        std::fprintf(stderr, "%s: the recorder did not start recording:\n%s\n", name, output.constData());
        StopPyrosim(sim);
        return false;
    }
    Wait(rec, kSettleMs);
    const qint64 pid = rec.processId();
    const double first = RunSeconds(pid);
    const auto measuredFrom = std::chrono::steady_clock::now();
    Wait(rec, seconds * 1000);
    const double last = RunSeconds(pid);
    const auto measuredTo = std::chrono::steady_clock::now();
    result.cpuPercent = 100.0 * (last - first) / std::chrono::duration<double>(measuredTo - measuredFrom).count();

    ::kill(pid_t(pid), SIGTERM);
    rec.waitForFinished(10000);
    StopPyrosim(sim);
    result.records = RecordsIn(dir.path() + "/Arhiv");

    // The subscriber's moments are on the steady clock, the documents' times
    // on the wall clock: one reading of both joins them.
    const auto steadyNow = std::chrono::steady_clock::now();
    const qint64 wallNowMs = QDateTime::currentMSecsSinceEpoch();
    for (const MqttReceived& r : subscriber.Messages()) {
        if (!r.Topic.endsWith(QLatin1String("/ch1")))
            continue;
        ++result.received;
        if (r.At < measuredFrom || r.At > measuredTo)
            continue;
        const qint64 valueMs =
            QDateTime::fromString(r.Json()[QStringLiteral("time")].toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
        const double receivedMs =
            double(wallNowMs) - std::chrono::duration<double, std::milli>(steadyNow - r.At).count();
        result.delaysMs.push_back(receivedMs - double(valueMs));
    }
    std::sort(result.delaysMs.begin(), result.delaysMs.end());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = qEnvironmentVariableIntValue("CALORIVA_MQTT_BENCH_SECONDS");
    if (seconds <= 0)
        seconds = 30;
    int rounds = 2;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = std::max(2, args[++i].toInt());
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
    }

    MosquittoBroker broker;
    if (!broker.Start()) {
        std::fprintf(stderr, "the broker did not start: %s\n", qPrintable(broker.Error()));
        return 1;
    }
    std::printf("caloriva-rec at %d values a second, %d s measured a run, %d rounds (CPU in per cent of one core)\n",
                kLineMaximum, seconds, rounds);
    double cpuWithout = 0;
    double cpuWith = 0;
    std::vector<double> delays;
    for (int round = 1; round <= rounds; ++round) {
        Result without;
        Result with;
        if (!Run(false, seconds, broker, without) || !Run(true, seconds, broker, with))
            return 1;
        std::printf("round %d: not publishing CPU %6.3f %%, records %lld; publishing QoS 1 CPU %6.3f %%, records %lld, "
                    "received %lld, delay median %.1f ms, p99 %.1f ms\n",
                    round, without.cpuPercent, (long long)without.records, with.cpuPercent, (long long)with.records,
                    (long long)with.received, Percentile(with.delaysMs, 0.5), Percentile(with.delaysMs, 0.99));
        std::fflush(stdout);
        cpuWithout += without.cpuPercent / rounds;
        cpuWith += with.cpuPercent / rounds;
        delays.insert(delays.end(), with.delaysMs.begin(), with.delaysMs.end());
    }
    std::sort(delays.begin(), delays.end());
    std::printf("not publishing   CPU %6.3f %%\n", cpuWithout);
    std::printf("publishing QoS 1 CPU %6.3f %%  delay median %.1f ms  p99 %.1f ms  worst %.1f ms (%zu values)\n",
                cpuWith, Percentile(delays, 0.5), Percentile(delays, 0.99), delays.empty() ? -1.0 : delays.back(),
                delays.size());
    std::printf("publishing costs %+.3f %% of a core\n", cpuWith - cpuWithout);
    std::fflush(stdout);
    return 0;
}
