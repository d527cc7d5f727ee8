// The port scan with no instrument attached: four pseudo-terminals that
// open but never answer, the worst case a user waits through at start-up.
#include "app/MainWindow.h"
#include "core/PortMap.h"
#include "app/Startup.h"
#include "device/Pirometr.h"
#include "platform/Messages.h"

#include <array>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

struct SilentPorts {
    SilentPorts()
    {
        for (int n = 1; n <= 4; ++n) {
            int slave = -1;
            char name[256] = {};
            if (::openpty(&masters[std::size_t(n - 1)], &slave, name, nullptr, nullptr) != 0)
                throw std::runtime_error("openpty failed");
            termios raw{};
            ::tcgetattr(slave, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(slave, TCSANOW, &raw);
            ::close(slave);
            SetPortOverride(n, QString::fromLocal8Bit(name));
        }
    }
    ~SilentPorts()
    {
        ClearPortOverrides();
        for (int fd : masters)
            ::close(fd);
    }
    // What the scan wrote stays unread on the master side otherwise.
    void Drain()
    {
        char buffer[512];
        for (int fd : masters) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        }
    }
    std::array<int, 4> masters{};
};

void BM_ScanFourSilentPorts(benchmark::State& state)
{
    SilentPorts ports;
    TStartupWindows windows = CreateStartupWindows();
    for (auto _ : state) {
        windows.frmMain->FindDevice();
        state.PauseTiming();
        ports.Drain();
        state.ResumeTiming();
    }
    if (Pirometr() != nullptr)
        state.SkipWithError("an instrument answered on a silent port");
}
BENCHMARK(BM_ScanFourSilentPorts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
