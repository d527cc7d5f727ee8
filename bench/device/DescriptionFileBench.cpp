// Loading a description file into the device model, with as many graph
// modes and lines per mode as a mode number and a channel byte allow
// (255 x 255: about 130 000 keys in one section).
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

// args: graph modes, lines per mode
void BM_ReadINI(benchmark::State& state)
{
    const int modes = int(state.range(0));
    const int lines = int(state.range(1));
    QTemporaryDir exeDir;
    QDir(exeDir.path()).mkdir(QStringLiteral("ini"));
    QFile file(exeDir.filePath(QStringLiteral("ini/Piro%1.pir").arg(kType)));
    if (!file.open(QIODevice::WriteOnly) || file.write(DescriptionText(modes, lines)) < 0) {
        state.SkipWithError("cannot write the description file");
        return;
    }
    file.close();
    // As installed with the program: older than a time stamp can resolve. A
    // file changed within the last two seconds is compared byte by byte
    // on every read, since its stamp cannot yet tell one change from the next.
    QThread::sleep(3);
    for (auto _ : state) {
        TPirometr model;
        model.ReadINI(kType, exeDir.path());
        if (model.GModes.GModsCount != modes || model.GModes.GMods.back().Lines.size() != lines) {
            state.SkipWithError("the description file read back wrong");
            return;
        }
    }
    state.counters["keys"] = double(modes) * (2 * lines + 2);
}
BENCHMARK(BM_ReadINI)->Args({25, 25})->Args({255, 255})->Unit(benchmark::kMillisecond);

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
