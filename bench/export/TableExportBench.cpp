// One million records into table files: CSV beside a plain fprintf of the
// very same bytes (the counter x_fprintf is the writer's time over that of
// fprintf, both run in turn so they see the same machine; the target is at
// most 1.5), .xlsx with the memory it takes (peak_rss_growth_MB: how far
// the process' peak resident memory rose above where it stood before the
// write; the same for 100 000 and for 1 000 000 records is constant
// memory), and whole recorded files converted, reading included.
#include "export/CsvTableWriter.h"
#include "export/RecordingExport.h"
#include "export/XlsxTableWriter.h"
#include "archive/ArhFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 1000000;
constexpr double kDay = 46369;   // 13 December 2026

// A two-channel recording: the channels take turns, a record every 8.64 ms
// from noon, values with three decimals written with five as the recorder
// writes them.
struct TRecord {
    std::size_t Column;
    double Time;
    double Value;
    std::string Text;
};

const std::vector<TRecord>& Records()
{
    static const std::vector<TRecord> records = [] {
        std::vector<TRecord> r;
        r.reserve(kRecords);
        char text[32];
        for (int i = 0; i < kRecords; ++i) {
            const double value = 800.0 + (i % 10000) * 0.001;
            std::snprintf(text, sizeof text, "%.5f", value);
            r.push_back({std::size_t(i % 2), kDay + 0.5 + i * 1e-7, value, text});
        }
        return r;
    }();
    return records;
}

const std::vector<TTableColumn> kColumns = {{QStringLiteral("Температура"), QStringLiteral("T°C")},
                                            {QStringLiteral("Ток"), QStringLiteral("мА")}};

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void WriteTable(TTableWriter& writer, int count)
{
    const std::vector<TRecord>& records = Records();
    writer.Begin(kColumns);
    for (int i = 0; i < count; ++i)
        writer.AddRow(records[std::size_t(i)].Time, records[std::size_t(i)].Column, records[std::size_t(i)].Value,
                      records[std::size_t(i)].Text);
    writer.Finish();
}

// The same CSV written the plain way: fprintf of each line, the date text
// made again only when the day changes.
void PlainCsv(const char* name)
{
    std::FILE* f = std::fopen(name, "w");
    if (!f)
        return;
    std::fputs("time,Температура (T°C),Ток (мА)\n", f);
    long long day = -1;
    char date[16] = {};
    for (const TRecord& r : Records()) {
        const long long d = (long long)std::floor(r.Time);
        long long ms = std::llround((r.Time - double(d)) * 86400000.0);
        const long long recordDay = ms >= 86400000 ? d + 1 : d;
        if (ms >= 86400000)
            ms -= 86400000;
        if (recordDay != day) {
            day = recordDay;
            const std::time_t t = std::time_t((day - 25569) * 86400);
            std::tm tm{};
            gmtime_r(&t, &tm);
            std::strftime(date, sizeof date, "%Y-%m-%dT", &tm);
        }
        std::fprintf(f, "%s%02lld:%02lld:%02lld.%03lld,%s%s%s\n", date, ms / 3600000, ms / 60000 % 60,
                     ms / 1000 % 60, ms % 1000, r.Column == 0 ? "" : ",", r.Text.c_str(), r.Column == 0 ? "," : "");
    }
    std::fclose(f);
}

QByteArray FileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_CsvBesideFprintf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.csv"));
    const QByteArray plainName = QFile::encodeName(dir.filePath(QStringLiteral("plain.csv")));
    Records();
    double writerCpu = 0, plainCpu = 0, writerWall = 0, plainWall = 0;
    for (auto _ : state) {
        double cpu = ThreadSeconds();
        double wall = WallSeconds();
        TCsvTableWriter writer(ours);
        WriteTable(writer, kRecords);
        writerCpu += ThreadSeconds() - cpu;
        writerWall += WallSeconds() - wall;

        state.PauseTiming();
        cpu = ThreadSeconds();
        wall = WallSeconds();
        PlainCsv(plainName.constData());
        plainCpu += ThreadSeconds() - cpu;
        plainWall += WallSeconds() - wall;
        if (FileBytes(ours) != FileBytes(QFile::decodeName(plainName)))
            state.SkipWithError("the plain CSV differs from the writer's");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["x_fprintf"] = plainCpu > 0 ? writerCpu / plainCpu : 0;
    state.counters["x_fprintf_wall"] = plainWall > 0 ? writerWall / plainWall : 0;
    state.counters["fprintf_ms"] = 1000 * plainWall / double(state.iterations());
}
BENCHMARK(BM_CsvBesideFprintf)->Unit(benchmark::kMillisecond);

// Resident memory from /proc/self/status, in MB.
double StatusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0;
}

// Lets the kernel's peak of resident memory start again from what is
// resident now.
void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// args: the number of records
void BM_Xlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("table.xlsx"));
    Records();
    double growth = 0;
    for (auto _ : state) {
        ResetPeakRss();
        const double before = StatusMb("VmRSS:");
        TXlsxTableWriter writer(name);
        WriteTable(writer, int(state.range(0)));
        growth = std::max(growth, StatusMb("VmHWM:") - before);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_rss_growth_MB"] = growth;
    state.counters["peak_rss_MB"] = StatusMb("VmHWM:");
    state.counters["file_MB"] = double(QFile(name).size()) / 1048576.0;
}
BENCHMARK(BM_Xlsx)->Arg(100000)->Arg(kRecords)->Unit(benchmark::kMillisecond);

// A recorded file of the million records, written once for all runs.
const QString& RecordedFile()
{
    static QTemporaryDir dir;
    static const QString name = [] {
        const QString file = dir.filePath(QStringLiteral("13.12.26/12.00.00.prv"));
        TGraphMode mode;
        mode.Title = QStringLiteral("Два канала");
        mode.LinesCount = 2;
        mode.Lines = QStringList{QStringLiteral("Температура"), QStringLiteral("Ток")};
        mode.Dims = QStringList{QStringLiteral("T°C"), QStringLiteral("мА")};
        TArhFile arh;
        arh.Open(file);
        arh.WriteHead(mode);
        for (const TRecord& r : Records())
            arh.AddLine({std::uint8_t(r.Column + 1), r.Time - kDay, r.Value});
        arh.Close();
        return file;
    }();
    return name;
}

// args: 0 CSV, 1 .xlsx
void BM_ConvertRecording(benchmark::State& state)
{
    const QString& source = RecordedFile();
    QTemporaryDir dir;
    const TTableFormat format = state.range(0) == 0 ? TTableFormat::Csv : TTableFormat::Xlsx;
    const QString target = dir.filePath(QStringLiteral("table") + TableFileExtension(format));
    for (auto _ : state)
        ConvertRecording(source, target, format);
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetLabel(state.range(0) == 0 ? "csv" : "xlsx");
}
BENCHMARK(BM_ConvertRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
