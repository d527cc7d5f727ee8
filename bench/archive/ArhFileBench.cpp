// Writing and reading archive files of one million records, reported as
// records per second; reading beside a plain strtod parse of the same file.
#include "archive/ArhFile.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kRecords = 1000000;

TGraphMode BenchMode()
{
    TGraphMode mode;
    mode.Title = QStringLiteral("Температура");
    mode.LinesCount = 1;
    mode.Lines = QStringList{QStringLiteral("Температура")};
    mode.Dims = QStringList{QStringLiteral("T°C")};
    return mode;
}

// A stream as the instrument sends it: one channel, a new time of day for
// every value, values with three decimals.
TArhLine RecordAt(int i)
{
    return {1, 0.5 + i * 1e-7, 800.0 + (i % 10000) * 0.001};
}

TArh BenchContents()
{
    TArh arh;
    arh.GMode = BenchMode();
    arh.Points.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        arh.Points.push_back(RecordAt(i));
    return arh;
}

void BM_Record(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("day/rec.prv"));
    TArhFile file;
    for (auto _ : state) {
        file.Open(name);
        file.WriteHead(BenchMode());
        for (int i = 0; i < kRecords; ++i)
            file.AddLine(RecordAt(i));
        file.Close();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("saved.prv"));
    const TArh arh = BenchContents();
    TArhFile file;
    // Answers the overwrite question for every run after the first.
    ScriptedResponder responder;
    for (auto _ : state) {
        responder.answers = {MsgResult::Yes};
        file.SaveFile(name, arh);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The two forms of the same million records, written once for all runs.
class ReadFiles {
public:
    static const ReadFiles& Get()
    {
        static const ReadFiles files;
        return files;
    }
    // form: 0 recording form, 1 save form
    QString Name(std::int64_t form) const { return form == 0 ? recorded_ : saved_; }

private:
    ReadFiles()
        : recorded_(dir_.filePath(QStringLiteral("day/rec.prv")))
        , saved_(dir_.filePath(QStringLiteral("saved.prv")))
    {
        TArhFile file;
        file.Open(recorded_);
        file.WriteHead(BenchMode());
        for (int i = 0; i < kRecords; ++i)
            file.AddLine(RecordAt(i));
        file.Close();
        file.SaveFile(saved_, BenchContents());
    }

    QTemporaryDir dir_;
    QString recorded_;
    QString saved_;
};

const char* FormLabel(std::int64_t form) { return form == 0 ? "recording form" : "save form"; }

// The yardstick for the reader: the whole file read at once, then strtol
// and strtod straight through it, with no checks beyond their own.
std::vector<TArhLine> PlainParse(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    const auto skipLine = [&] {
        while (p < end && *p != '\n')
            ++p;
        if (p < end)
            ++p;
    };
    skipLine();
    const long lines = std::strtol(p, nullptr, 10);
    skipLine();
    for (long i = 0; i < 2 * lines; ++i)
        skipLine();
    std::vector<TArhLine> points;
    while (p < end) {
        char* next = nullptr;
        TArhLine point;
        point.Channel = static_cast<std::uint8_t>(std::strtol(p, &next, 10));
        point.Time = std::strtod(next, &next);
        point.Value = std::strtod(next, &next);
        p = next;
        skipLine();
        points.push_back(point);
    }
    return points;
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// args: 0 recording form, 1 save form. The counter x_plain is the reader's
// processor time over that of PlainParse on the same file, the two run in
// turn so that both see the same machine.
void BM_Read(benchmark::State& state)
{
    const QString name = ReadFiles::Get().Name(state.range(0));
    TArhFile file;
    double reader = 0;
    double plain = 0;
    for (auto _ : state) {
        TArh arh;
        const double start = ThreadSeconds();
        file.ReadFile(name, arh);
        reader += ThreadSeconds() - start;
        benchmark::DoNotOptimize(arh.Points.data());

        state.PauseTiming();
        const double plainStart = ThreadSeconds();
        const std::vector<TArhLine> points = PlainParse(name);
        plain += ThreadSeconds() - plainStart;
        if (points.size() != arh.Points.size())
            state.SkipWithError("the plain parse read another number of records");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["x_plain"] = plain > 0 ? reader / plain : 0;
    state.SetLabel(FormLabel(state.range(0)));
}
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainParse(benchmark::State& state)
{
    const QString name = ReadFiles::Get().Name(state.range(0));
    for (auto _ : state) {
        const std::vector<TArhLine> points = PlainParse(name);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetLabel(FormLabel(state.range(0)));
}
BENCHMARK(BM_PlainParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The plain parse reads numbers with a point, as the files hold them.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
