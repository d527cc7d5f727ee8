/*
 * Simulates an instrument on a serial line, either a pseudo-terminal master or a given device. Run
 * polls the line and a wake pipe, hands the bytes to the request parser, answers each decoded
 * request through HandleRequest and Answer, and while streaming writes measurement frames at the
 * state's rate. State, faults and the log are shared by the Run thread and the callers of
 * ChangeState, SetFaults and Log, and one mutex guards them. ChangeState and Stop write to the
 * wake pipe so that Run's poll returns at once. OpenPty or OpenDevice must come before Run, which
 * throws when no line is open.
 */
#include "sim/Instrument.h"

#include "sim/InstrumentWire.h"
#include "sim/SampleClock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace pyrosim {

namespace {

using Clock = std::chrono::steady_clock;

// The first byte that Answer returns. Only Done lets answer data through; HandleRequest clears the
// data for any other code.
enum Result : std::uint8_t { Done = 0, Unknown = 1, BadData = 2, NotNow = 3 };

// Sets raw mode at 19200 baud. When tcgetattr fails, as on a descriptor that is not a terminal,
// the descriptor is left as it was.
void MakeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return;
    cfmakeraw(&tio);
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    tio.c_cflag |= CLOCAL | CREAD;
    // With VMIN and VTIME at zero a read returns at once with whatever bytes are there, so Run's
    // poll alone decides when to wait.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
}

// Sign and 23-bit magnitude in three bytes, so -5 gives 80 00 05. The negation is done in 64 bits
// so that INT32_MIN does not overflow before the mask cuts it to 23 bits.
void Put3(std::vector<std::uint8_t>& out, std::int32_t value)
{
    const std::uint32_t magnitude = std::uint32_t(value < 0 ? -std::int64_t(value) : value) & 0x7FFFFF;
    out.push_back(std::uint8_t(((magnitude >> 16) & 0x7F) | (value < 0 ? 0x80 : 0)));
    out.push_back(std::uint8_t((magnitude >> 8) & 0xFF));
    out.push_back(std::uint8_t(magnitude & 0xFF));
}

// The inverse of Put3: 80 00 05 reads as -5, and 80 00 00 reads as 0.
std::int32_t Get3(const std::uint8_t* p)
{
    const std::int32_t magnitude = ((p[0] & 0x7F) << 16) | (p[1] << 8) | p[2];
    return (p[0] & 0x80) ? -magnitude : magnitude;
}

// Sign and 15-bit magnitude in two bytes, so 950 (0x3B6) gives 03 B6.
void Put2(std::vector<std::uint8_t>& out, int value)
{
    const unsigned magnitude = unsigned(value < 0 ? -value : value) & 0x7FFF;
    out.push_back(std::uint8_t(((magnitude >> 8) & 0x7F) | (value < 0 ? 0x80 : 0)));
    out.push_back(std::uint8_t(magnitude & 0xFF));
}

int Get2(const std::uint8_t* p)
{
    const int magnitude = ((p[0] & 0x7F) << 8) | p[1];
    return (p[0] & 0x80) ? -magnitude : magnitude;
}

// Rounds, clamps to 0..65535 and writes the result high byte first; 29800 gives 74 68.
void PutU16BE(std::vector<std::uint8_t>& out, double value)
{
    const long v = std::lround(value);
    const unsigned u = v < 0 ? 0u : v > 0xFFFF ? 0xFFFFu : unsigned(v);
    out.push_back(std::uint8_t(u >> 8));
    out.push_back(std::uint8_t(u & 0xFF));
}

// Maps the speed code in the first work-mode byte to frames per second. A result of 0 marks a code
// the instrument refuses.
int RateOfSpeedCode(int code)
{
    switch (code) {
    case 3: return 25;
    case 4: return 10;
    case 5: return 5;
    case 6: return 1;
    default: return 0;
    }
}

// Code 67 with data 01 03 B6 gives "67 01 03 B6". The 8-byte buffer holds three decimal digits or
// one " FF" group, plus the terminator.
std::string Hex(int code, const std::vector<std::uint8_t>& data)
{
    // The code as commands are named, in decimal; the data bytes in hex.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d", code & 0xFF);
    std::string line = buf;
    for (std::uint8_t b : data) {
        std::snprintf(buf, sizeof buf, " %02X", b);
        line += buf;
    }
    return line;
}

}  // namespace

// The mutex guards the state, faults, log, log file, sample clock, random generator and phase. The
// delayed answers and the parser are used only by Run, without the lock.
struct Instrument::Impl {
    mutable std::mutex mutex;
    InstrumentState state;
    Faults faults;
    std::vector<std::string> log;
    std::ofstream logFile;

    int fd = -1;        // the line: pty master or the given device
    int slaveFd = -1;   // held open so the pty keeps its settings and never hangs up
    // Stop and ChangeState write a byte here to wake Run's poll; both ends are non-blocking.
    int wake[2] = {-1, -1};
    std::atomic<bool> stop{false};

    RequestParser parser;
    // Answers held back by the delay fault, in the order they are due.
    std::vector<std::pair<Clock::time_point, std::vector<std::uint8_t>>> delayed;
    // A fixed seed makes the jitter and noise repeat from run to run.
    std::mt19937 random{12345};
    double phase = 0.0;
    SampleClock clock;

    // Whether the instrument sends its stream now; called with the mutex held.
    bool Sending() const { return state.streaming && !state.poweredOff; }
    // The frames of the next measurement; called with the mutex held.
    std::vector<std::uint8_t> Frames();
    // Answers one decoded request; called with the mutex held.
    // The first byte of the result is the instrument's result code, the
    // answer data follow.
    std::vector<std::uint8_t> Answer(int code, const std::vector<std::uint8_t>& data);
    void WriteAll(const std::vector<std::uint8_t>& bytes);
};

Instrument::Instrument(InstrumentState state) : impl_(std::make_unique<Impl>())
{
    impl_->state = std::move(state);
    // Non-blocking ends let Run's drain loop stop once the pipe is empty and keep a write to a
    // full pipe from hanging the caller.
    if (pipe(impl_->wake) != 0)
        throw std::runtime_error("pyrosim: cannot create a pipe");
    fcntl(impl_->wake[0], F_SETFL, O_NONBLOCK);
    fcntl(impl_->wake[1], F_SETFL, O_NONBLOCK);
}

Instrument::~Instrument()
{
    for (int fd : {impl_->fd, impl_->slaveFd, impl_->wake[0], impl_->wake[1]})
        if (fd >= 0)
            close(fd);
}

// Opens a pseudo-terminal pair, makes it raw and returns the slave's path for the host program to
// open. On any failure the master is closed before the throw.
std::string Instrument::OpenPty()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            close(master);
        throw std::runtime_error(std::string("pyrosim: no pseudo-terminal: ") + std::strerror(errno));
    }
    char name[256] = {};
    if (ptsname_r(master, name, sizeof name) != 0) {
        close(master);
        throw std::runtime_error("pyrosim: no pseudo-terminal name");
    }
    const int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        close(master);
        throw std::runtime_error(std::string("pyrosim: cannot open ") + name);
    }
    // Raw both ways: with echo on, the instrument would read its own frames.
    MakeRaw(slave);
    // A non-blocking master keeps Run's read and WriteAll from blocking.
    fcntl(master, F_SETFL, O_NONBLOCK);
    impl_->fd = master;
    impl_->slaveFd = slave;
    devicePath_ = name;
    return devicePath_;
}

// The device is opened non-blocking. MakeRaw leaves a descriptor that is not a terminal unchanged.
void Instrument::OpenDevice(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw std::runtime_error("pyrosim: cannot open " + path + ": " + std::strerror(errno));
    MakeRaw(fd);
    impl_->fd = fd;
    devicePath_ = path;
}

void Instrument::Stop()
{
    // Safe from a signal handler: an atomic store and a write.
    impl_->stop.store(true);
    const char c = 's';
    // The result is ignored: a full pipe already holds a wake-up that Run will see.
    [[maybe_unused]] const auto ignored = write(impl_->wake[1], &c, 1);
}

// Writes until every byte is out, polling 10 ms at a time while the line is full. It gives up
// after 200 ms, or on any error other than EAGAIN or EINTR, and drops what is left.
void Instrument::Impl::WriteAll(const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(200);
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        // Nobody reads the line and its buffer is full: what does not fit
        // within a moment is lost, as on a real line.
        if (Clock::now() > deadline)
            return;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 10);
    }
}

void Instrument::Run()
{
    Impl& d = *impl_;
    if (d.fd < 0)
        throw std::runtime_error("pyrosim: no line open");
    auto nextCycle = Clock::now();
    std::uint8_t buffer[512];
    while (!d.stop.load()) {
        // The rate is read under the lock; it stays 0 unless the instrument is sending.
        int rate = 0;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            if (d.Sending())
                rate = d.state.rate;
        }
        int timeoutMs = 100;
        const auto now = Clock::now();
        // The 100 ms timeout is shortened to the first held answer's due time, and never goes
        // below zero.
        if (!d.delayed.empty()) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(d.delayed.front().first - now);
            timeoutMs = int(std::max<long long>(0, std::min<long long>(wait.count(), timeoutMs)));
        }
        if (rate > 0) {
            if (nextCycle < now - std::chrono::milliseconds(200))
                nextCycle = now;   // fell far behind (or just started): no burst
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextCycle - now);
            timeoutMs = int(std::max<long long>(0, std::min<long long>(wait.count(), timeoutMs)));
        }
        pollfd fds[2] = {{d.fd, POLLIN, 0}, {d.wake[0], POLLIN, 0}};
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR)
            break;
        // Drains every wake byte so that the next poll does not return at once.
        if (fds[1].revents & POLLIN) {
            char drain[16];
            while (read(d.wake[0], drain, sizeof drain) > 0) {
            }
        }
        ssize_t n = 0;
        if (fds[0].revents & POLLIN)
            n = read(d.fd, buffer, sizeof buffer);
        // Add returns true once a whole request has been gathered, and Request then gives it.
        for (ssize_t i = 0; i < n; ++i) {
            if (!d.parser.Add(buffer[i]))
                continue;
            auto answer = HandleRequest(d.parser.Request());
            // CurrentFaults takes the lock itself, which HandleRequest has already released.
            const int delayMs = CurrentFaults().answerDelayMs;
            if (answer.empty())
                continue;
            if (delayMs > 0)
            {
                const auto due = Clock::now() + std::chrono::milliseconds(delayMs);
                // Inserts before the first answer due strictly later, so the list stays sorted and
                // answers with equal due times keep their arrival order.
                const auto later = std::find_if(d.delayed.begin(), d.delayed.end(),
                                                [&](const auto& held) { return held.first > due; });
                d.delayed.emplace(later, due, std::move(answer));
            }
            else
                d.WriteAll(answer);
        }
        // Sends every held answer that has come due, in due order.
        while (!d.delayed.empty() && d.delayed.front().first <= Clock::now()) {
            d.WriteAll(d.delayed.front().second);
            d.delayed.erase(d.delayed.begin());
        }
        if (n <= 0 && (fds[0].revents & (POLLHUP | POLLERR)))
            poll(nullptr, 0, 10);   // the device went away: wait, do not spin
        if (rate > 0) {
            // Catch up when the loop was late, a bounded number of cycles at
            // once. The state is asked again for each cycle: a stop command
            // answered above sends no measurement after its answer.
            for (int cycles = 0; Clock::now() >= nextCycle && cycles < 50; ++cycles) {
                std::vector<std::uint8_t> frames;
                {
                    std::lock_guard<std::mutex> lock(d.mutex);
                    rate = d.Sending() ? d.state.rate : 0;
                    if (rate > 0)
                        frames = d.Frames();
                }
                if (rate <= 0)
                    break;
                d.WriteAll(frames);
                // One period is 1e9/rate ns, so 40 ms at rate 25. Advancing nextCycle, not
                // resetting it to now, keeps the average rate when a cycle runs late.
                nextCycle += std::chrono::nanoseconds(1'000'000'000LL / rate);
            }
        }
    }
}

// A garbled request, or any request while powered off, gets no answer and no log line. The silent
// fault logs the request but does not answer it. A refused code answers Unknown. Extra answer
// bytes are 0x55, up to 255 data bytes in all. The bad-checksum fault is passed to the encoder.
std::vector<std::uint8_t> Instrument::HandleRequest(const std::vector<std::uint8_t>& request)
{
    Impl& d = *impl_;
    int code = 0;
    std::vector<std::uint8_t> data;
    if (!DecodeRequest(request, code, data))
        return {};   // a garbled request is ignored: the host times out
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.state.poweredOff)
        return {};
    const std::string line = Hex(code, data);
    d.log.push_back(line);
    if (d.logFile.is_open())
        d.logFile << line << std::endl;
    if (d.faults.silent)
        return {};
    std::vector<std::uint8_t> answerData{Unknown};
    // Refused codes never reach Answer, so any state change they would make does not happen.
    if (!d.faults.refused.count(code))
        answerData = d.Answer(code, data);
    const std::uint8_t result = answerData.front();
    answerData.erase(answerData.begin());
    if (result != Done)
        answerData.clear();
    else if (d.faults.extraAnswerBytes > 0)
        answerData.resize(std::min<std::size_t>(255, answerData.size() + std::size_t(d.faults.extraAnswerBytes)), 0x55);
    return EncodeAnswer(code, result, answerData, d.faults.badChecksum);
}

// Read codes return Done followed by their data. Write codes check the data's exact length and
// ranges and refuse with BadData. Any other code is refused as Unknown.
std::vector<std::uint8_t> Instrument::Impl::Answer(int code, const std::vector<std::uint8_t>& data)
{
    InstrumentState& s = state;
    std::vector<std::uint8_t> out{Done};
    const auto refuse = [](std::uint8_t why) { return std::vector<std::uint8_t>{why}; };
    const auto needs = [&](std::size_t n) { return data.size() == n; };
    switch (code) {
    case 1: {   // signature, the record's little-endian image
        const auto put16 = [&](unsigned v) { out.push_back(std::uint8_t(v)); out.push_back(std::uint8_t(v >> 8)); };
        const auto put32 = [&](std::int32_t v) { put16(std::uint32_t(v) & 0xFFFF); put16(std::uint32_t(v) >> 16); };
        out.push_back(s.typeNum);
        out.push_back(s.variant);
        put16(s.plantNumber);
        put16(s.waveLength1);
        put16(s.waveLength2);
        put32(s.tempMin);
        put32(s.tempMax);
        put16(s.aligningIndex);
        out.push_back(s.programVersion);
        out.push_back(s.regulationType);
        return out;
    }
    case 3:
        out.push_back(0);
        Put2(out, s.blackOrder);
        return out;
    case 67: {
        if (!needs(3) || data[0] > 1)
            return refuse(BadData);
        // Data 01 03 B6 gives 950, which is stored as the coefficient and, because the first byte
        // is 1, also as its flash value.
        const int value = Get2(&data[1]);
        // The coefficient's range is 0.100 to 2.500.
        if (value < 100 || value > 2500)
            return refuse(BadData);
        s.blackOrder = value;
        if (data[0] == 1)
            s.blackOrderFlash = value;
        return out;
    }
    case 4:
    case 5:
    case 21: {
        // Codes 21 and 89 exist only when aprocCodeNum is 2.
        if (code == 21 && s.aprocCodeNum != 2)
            return refuse(Unknown);
        const auto& column = code == 4 ? s.aprocCode : code == 5 ? s.aprocTemp : s.aprocCode2;
        for (std::int32_t v : column)
            Put3(out, v);
        return out;
    }
    case 68:
    case 69:
    case 89: {
        if (code == 89 && s.aprocCodeNum != 2)
            return refuse(Unknown);
        // At most 40 three-byte values are taken. Empty data leaves the column empty.
        if (data.size() % 3 != 0 || data.size() > 120)
            return refuse(BadData);
        auto& column = code == 68 ? s.aprocCode : code == 69 ? s.aprocTemp : s.aprocCode2;
        column.clear();
        for (std::size_t i = 0; i < data.size(); i += 3)
            column.push_back(Get3(&data[i]));
        return out;
    }
    case 10:
        // The graph mode is zero-based inside and one-based on the line; code 71 takes 1 to the
        // number of modes.
        out.push_back(std::uint8_t(s.activeGraphMode + 1));
        return out;
    case 71:
        if (!needs(1) || data[0] < 1 || data[0] > s.graphModes.size())
            return refuse(BadData);
        s.activeGraphMode = data[0] - 1;
        return out;
    case 13:
        out.insert(out.end(), s.workMode.begin(), s.workMode.end());
        return out;
    case 81:
        // Nine bytes: speed code 3 to 6 first, and the eighth byte at most 3. The stream rate
        // follows the speed only when rateFollowsSpeed is set.
        if (!needs(9) || RateOfSpeedCode(data[0]) == 0 || data[7] > 3)
            return refuse(BadData);
        std::copy(data.begin(), data.end(), s.workMode.begin());
        if (s.rateFollowsSpeed)
            s.rate = RateOfSpeedCode(data[0]);
        return out;
    case 15:
        // Both temperatures are sent in hundredths of a kelvin, so 25.0 gives 29800.
        PutU16BE(out, (s.bodyTemp + 273.0) * 100.0);
        PutU16BE(out, (s.thermostatTemp + 273.0) * 100.0);
        return out;
    case 70:
        // Seven bytes, each checked against its range (0..59, 0..59, 0..23, 1..7, 1..31, 1..12,
        // 0..99) before any of them is stored.
        if (!needs(7) || data[0] > 59 || data[1] > 59 || data[2] > 23 || data[3] < 1 || data[3] > 7 ||
            data[4] < 1 || data[4] > 31 || data[5] < 1 || data[5] > 12 || data[6] > 99)
            return refuse(BadData);
        std::copy(data.begin(), data.end(), s.clock.begin());
        return out;
    case 73:
        if (!needs(1))
            return refuse(BadData);
        // 0 stops the stream, 1 starts it and restarts its time, and 3 powers off. Once powered
        // off, HandleRequest ignores every request until ChangeState clears poweredOff.
        switch (data[0]) {
        case 0: s.streaming = false; return out;
        case 1:
            // A new measurement: its time starts again.
            s.streaming = true;
            clock.Restart();
            return out;
        case 3:
            // The answer still leaves before the instrument goes dark.
            s.streaming = false;
            s.poweredOff = true;
            return out;
        default: return refuse(BadData);
        }
    default:
        return refuse(Unknown);
    }
}

// Gives frames outside Run under the same lock, so the sample clock and phase still advance.
std::vector<std::uint8_t> Instrument::NextFrames()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->Frames();
}

// No graph modes means no frames. The mode index is clamped and at most four channels are sent.
// Channel 1 uses the temperature; channel c of 2 or more uses level c-2 or, failing that, 100*c; a
// scripted profile replaces the whole formula. The phase advances 0.05 per call.
std::vector<std::uint8_t> Instrument::Impl::Frames()
{
    const InstrumentState& s = state;
    std::vector<std::uint8_t> out;
    if (s.graphModes.empty())
        return out;
    const double seconds = clock.Tick(s.rate);
    const int mode = std::clamp(s.activeGraphMode, 0, int(s.graphModes.size()) - 1);
    const int channels = std::clamp(s.graphModes[std::size_t(mode)].channels, 1, 4);
    std::normal_distribution<double> jitter(0.0, 0.3);
    phase += 0.05;
    const auto& levels = s.graphModes[std::size_t(mode)].levels;
    for (int c = 1; c <= channels; ++c) {
        const ValueProfile& profile = s.profiles[std::size_t(c - 1)];
        // For channel 1 this wraps to a huge index, but channel 1 is decided before the index is
        // used.
        const std::size_t level = std::size_t(c - 2);
        const double base = c == 1 ? s.temperature : level < levels.size() ? levels[level] : 100.0 * c;
        const double value = profile.Scripted() ? profile.ValueAt(seconds)
                                                : base + 2.0 * std::sin(phase / c) + jitter(random);
        auto frame = EncodeFrame(s.status, c, value);
        // With noise, one frame in ten gets byte 6 flipped, and one in ten is preceded by 1 to 4
        // random bytes.
        if (faults.noise) {
            std::uniform_int_distribution<int> dice(0, 9);
            if (dice(random) == 0)
                frame[6] ^= 0x01;   // a bad checksum
            if (dice(random) == 0) {
                std::uniform_int_distribution<int> byte(0, 255);
                for (int n = 1 + dice(random) % 4; n > 0; --n)
                    out.push_back(std::uint8_t(byte(random)));
            }
        }
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

InstrumentState Instrument::State() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->state;
}

// Applies the change under the lock. The sample clock restarts when sending begins or the profiles
// change. The wake byte makes Run pick up a new rate at once.
void Instrument::ChangeState(const std::function<void(InstrumentState&)>& change)
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        InstrumentState& s = impl_->state;
        const bool wasSending = impl_->Sending();
        const auto profiles = s.profiles;
        change(s);
        if ((!wasSending && impl_->Sending()) || s.profiles != profiles)
            impl_->clock.Restart();
    }
    const char c = 'c';
    [[maybe_unused]] const auto ignored = write(impl_->wake[1], &c, 1);
}

Faults Instrument::CurrentFaults() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->faults;
}

void Instrument::SetFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->faults = faults;
}

std::vector<std::string> Instrument::Log() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log;
}

void Instrument::ClearLog()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->log.clear();
}

// Truncates the file; HandleRequest then appends one line per request and flushes it with endl.
void Instrument::SetLogFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->logFile.open(path, std::ios::out | std::ios::trunc);
    if (!impl_->logFile.is_open())
        throw std::runtime_error("pyrosim: cannot write " + path);
}

}  // namespace pyrosim
