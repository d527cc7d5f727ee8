// Loading a description file into the device model, with as many graph
// modes and lines per mode as a mode number and a channel byte allow
// (255 x 255: about 130 000 keys in one section), from a file installed long
// ago and from one written a moment before. Either should take well under
// 0.3 s at 255 x 255 in an optimised build.
#include "device/Pirometr.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr int kType = 42;

QByteArray DescriptionText(int modes, int lines)
{
    QString text = QStringLiteral("[Piro_Option]\r\nPiroType=ПД-42\r\nDilimiter=/\r\nAprocCodeNum=2\r\n"
                                  "[Buttons]\r\nacStartStop=1\r\nacSettings=1\r\nfrmSettings=Mirandel.dll\r\n"
                                  "[LEDs]\r\nLEDCount=6\r\nLEDCap1=Батарея разряжена\r\n"
                                  "[GraphMods]\r\n");
    text += QStringLiteral("GModsCount=%1\r\n").arg(modes);
    for (int i = 0; i < modes; ++i) {
        const QString prefix = QStringLiteral("GMods%1").arg(i);
        text += prefix + QStringLiteral("Title=Режим %1\r\n").arg(i);
        text += prefix + QStringLiteral("LinesCount=%1\r\n").arg(lines);
        for (int j = 0; j < lines; ++j) {
            text += prefix + QStringLiteral("Line%1=Канал %1\r\n").arg(j);
            text += prefix + QStringLiteral("Line%1Dim=T°C\r\n").arg(j);
        }
    }
    return StringToCp1251(text);
}

bool WriteDescription(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// args: graph modes, lines per mode, whether the file was written just
// before it is read
void BM_ReadINI(benchmark::State& state)
{
    const int modes = int(state.range(0));
    const int lines = int(state.range(1));
    const bool fresh = state.range(2) != 0;
    QTemporaryDir exeDir;
    QDir(exeDir.path()).mkdir(QStringLiteral("ini"));
    const QString fileName = exeDir.filePath(QStringLiteral("ini/Piro%1.pir").arg(kType));
    const QByteArray text = DescriptionText(modes, lines);
    if (!WriteDescription(fileName, text)) {
        state.SkipWithError("cannot write the description file");
        return;
    }
    // An old file (as installed with the program) is trusted by its time
    // stamp; one written within the last two seconds (just saved by the
    // graph-mode window, copied in by the user) needs its bytes compared.
    if (!fresh)
        QThread::sleep(3);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            const bool written = WriteDescription(fileName, text);
            state.ResumeTiming();
            if (!written) {
                state.SkipWithError("cannot write the description file");
                return;
            }
        }
        TPirometr model;
        model.ReadINI(kType, exeDir.path());
        if (model.GModes.GModsCount != modes || model.GModes.GMods.back().Lines.size() != lines) {
            state.SkipWithError("the description file read back wrong");
            return;
        }
    }
    state.counters["keys"] = double(modes) * (2 * lines + 2);
}
BENCHMARK(BM_ReadINI)
    ->ArgNames({"modes", "lines", "fresh"})
    ->Args({25, 25, 0})
    ->Args({255, 255, 0})
    ->Args({25, 25, 1})
    ->Args({255, 255, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ScriptedResponder responder;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
