// Exporting four lines of 32 000 points into a spreadsheet file: the time
// of the whole export (built in memory, written at the end), with pending
// messages processed between points as the command does it (at most every
// 10 ms) and, for comparison, after every single point; and the memory it
// takes (the file's image and the process's peak).
#include "export/ExcelLinesExporter.h"
#include "graph/GraphPlot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sys/resource.h>

namespace {

constexpr int kPoints = 32000;
constexpr double kSecond = 1.0 / 86400.0;

void Fill(TGraphPlot& plot, std::vector<const TGraphLine*>& lines)
{
    for (int ch = 1; ch <= 4; ++ch) {
        TGraphLine* line = plot.AddLine(QStringLiteral("Line%1").arg(ch));
        QVector<double> x(kPoints);
        QVector<double> y(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            x[i] = 46000.5 + i * 0.01 * kSecond;
            y[i] = 500 + 100 * ch + 80 * std::sin(i / 300.0);
        }
        line->AddPoints(x, y);
        lines.push_back(line);
    }
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// args: 1 to process messages after every point, 0 for every 10 ms
void BM_Export4x32000(benchmark::State& state)
{
    TGraphPlot plot;
    std::vector<const TGraphLine*> lines;
    Fill(plot, lines);
    QTemporaryDir dir;
    const bool everyPoint = state.range(0) == 1;
    qint64 bytes = 0;
    for (auto _ : state) {
        TExcelLinesExporter exporter(lines);
        QElapsedTimer since;
        since.start();
        exporter.SetProcessMessages([&] {
            if (everyPoint || since.elapsed() >= 10) {
                QCoreApplication::processEvents();
                since.restart();
            }
        });
        exporter.BeginFile(dir.filePath(QStringLiteral("bench.xls")));
        exporter.WriteLines();
        bytes = exporter.Excel().Image().size();
    }
    state.SetItemsProcessed(state.iterations() * 4 * kPoints);
    state.counters["file_MB"] = bytes / 1048576.0;
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_Export4x32000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
