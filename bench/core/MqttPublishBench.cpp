// Publishing every value at the line's maximum rate: 19200 baud, 10 bits a
// byte, 7-byte frames give about 274 values a second. Values are handed to
// the publisher on that schedule, as the core would hand them from its
// thread, and a subscriber in the same process notes when each arrives.
//
// Reported: the delay from hand-over to the subscriber's receipt (median,
// 99th percentile, worst), and the CPU the publishing took as a per cent of
// one core: this process's CPU time without the subscriber's thread, with
// the same schedule run without publishing as the baseline. Target: at most
// 20 ms at the 99th percentile on loopback.
//
// CALORIVA_MQTT_BENCH_SECONDS sets how long each run feeds (default 20).
#include "core/MqttPublisher.h"
#include "support/MosquittoBroker.h"
#include "support/MqttSubscriber.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kValuesPerSecond = 19200.0 / 10 / 7;

int Seconds()
{
    const int s = qEnvironmentVariableIntValue("CALORIVA_MQTT_BENCH_SECONDS");
    return s > 0 ? s : 20;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Hands `count` values over on the line's schedule; `publisher` null runs the
// schedule alone. Returns the moments of hand-over.
std::vector<Clock::time_point> Feed(TMqttPublisher* publisher, int count)
{
    std::vector<Clock::time_point> handed{std::size_t(count)};
    const Clock::time_point start = Clock::now();
    const TDateTime first = Now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(i / kValuesPerSecond)));
        handed[std::size_t(i)] = Clock::now();
        if (publisher)
            // The value is its number, so the subscriber's copy finds its hand-over.
            publisher->AddValue(1, first + i / kValuesPerSecond / 86400.0, i);
    }
    return handed;
}

void BM_PublishEveryValueAtLineRate(benchmark::State& state)
{
    MosquittoBroker broker;
    if (!broker.Start()) {
        state.SkipWithError(broker.Error().toStdString().c_str());
        return;
    }
    MqttSubscriber subscriber(broker.Port());
    if (!subscriber.WaitSubscribed()) {
        state.SkipWithError("the subscriber did not subscribe");
        return;
    }
    TMqttSettings settings;
    settings.Enabled = true;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = broker.Port();
    settings.Prefix = QStringLiteral("bench");
    settings.Qos = int(state.range(0));
    TMqttDevice device;
    device.Signature.TypeNum = 45;
    device.Signature.PlantNumber = 1;
    device.Mode.Title = QStringLiteral("Температура");
    device.Mode.LinesCount = 1;
    device.Mode.Lines = QStringList{QStringLiteral("Температура")};
    device.Mode.Dims = QStringList{QStringLiteral("T°C")};
    const int count = int(Seconds() * kValuesPerSecond);

    for (auto _ : state) {
        // The schedule alone.
        double cpu0 = ProcessCpuSeconds();
        Clock::time_point wall0 = Clock::now();
        Feed(nullptr, count);
        const double baseline = (ProcessCpuSeconds() - cpu0) / std::chrono::duration<double>(Clock::now() - wall0).count();

        TMqttPublisher publisher(settings, QString());
        publisher.Open(device);
        if (!subscriber.WaitCount(QStringLiteral("bench/45-0001/status"), 1)) {
            state.SkipWithError("the publisher did not connect");
            return;
        }
        subscriber.Clear();
        const auto subscriberCpu0 = subscriber.ThreadCpuTime();
        cpu0 = ProcessCpuSeconds();
        wall0 = Clock::now();
        const std::vector<Clock::time_point> handed = Feed(&publisher, count);
        const QString topic = QStringLiteral("bench/45-0001/ch1");
        const bool all = subscriber.WaitCount(topic, std::size_t(count), 30000);
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        const double cpu = ProcessCpuSeconds() - cpu0 -
                           std::chrono::duration<double>(subscriber.ThreadCpuTime() - subscriberCpu0).count();
        if (!all) {
            state.SkipWithError("not every value arrived");
            return;
        }
        std::vector<double> delays;
        for (const MqttReceived& r : subscriber.On(topic)) {
            const int i = r.Json()[QStringLiteral("value")].toInt();
            delays.push_back(Ms(r.At - handed[std::size_t(i)]));
        }
        std::sort(delays.begin(), delays.end());
        state.counters["values"] = double(delays.size());
        state.counters["delay_median_ms"] = delays[delays.size() / 2];
        state.counters["delay_p99_ms"] = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
        state.counters["delay_max_ms"] = delays.back();
        state.counters["cpu_pct"] = 100 * cpu / wall;
        state.counters["cpu_pct_without_publishing"] = 100 * baseline;
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_PublishEveryValueAtLineRate)
    ->ArgName("qos")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What the publisher's thread spends on one value before the library.
void BM_ValueDocument(benchmark::State& state)
{
    TMqttDevice device;
    device.Mode.LinesCount = 1;
    device.Mode.Lines = QStringList{QStringLiteral("Температура")};
    device.Mode.Dims = QStringList{QStringLiteral("T°C")};
    const TMqttChannelJson channel = MqttChannelJson(device, 1);
    TDateTime t = Now();
    for (auto _ : state) {
        t += 1.0 / 86400000;
        benchmark::DoNotOptimize(MqttValueDocument(channel, t, 1051.586));
    }
}
BENCHMARK(BM_ValueDocument);

void BM_Iso8601(benchmark::State& state)
{
    TDateTime t = Now();
    for (auto _ : state) {
        t += 1.0 / 86400000;
        benchmark::DoNotOptimize(FormatIso8601(t));
    }
}
BENCHMARK(BM_Iso8601);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
