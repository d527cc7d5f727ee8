// pyrosim: a simulated pyrometer on a pseudo-terminal or a serial device.
#include "sim/Instrument.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The instrument the signal handler stops; set only while Run is serving.
pyrosim::Instrument* running = nullptr;

void OnSignal(int)
{
    if (running)
        running->Stop();
}

// Shared by Usage on stderr and Help on stdout.
constexpr const char* kSynopsis =
    "usage: pyrosim (--pty | --device PATH) [--profile FILE] [--rate N] [--log FILE]\n"
    "               [--profile-points [CHANNEL=]SECONDS:VALUE[,SECONDS:VALUE]...]\n"
    "               [--profile-repeat] [--fault-silent] [--fault-checksum]\n"
    "               [--fault-refuse CODE[,CODE]] [--fault-noise] [--help]\n";

int Usage()
{
    std::cerr << kSynopsis;
    // Exit status 2 marks a wrong command line.
    return 2;
}

int Help()
{
    std::cout << kSynopsis
              << "\n"
                 "A simulated pyrometer: sends the measurement stream and answers the\n"
                 "instrument's commands on a serial line. Runs until SIGTERM or SIGINT.\n"
                 "\n"
                 "  --pty             open a pseudo-terminal and print its device path first\n"
                 "  --device PATH     serve this serial device instead\n"
                 "  --profile FILE    the instrument (INI file, see the profiles beside pyrosim)\n"
                 "  --rate N          N measurements a second, whatever speed is set\n"
                 "  --log FILE        write each command received, one line each\n"
                 "  --profile-points [CHANNEL=]SECONDS:VALUE[,SECONDS:VALUE]...\n"
                 "                    script a channel (1 to 4, default 1): its frames carry\n"
                 "                    exactly these values, joined by straight lines, the\n"
                 "                    last one held. Two points at one time make a step.\n"
                 "                    The time is the stream's own: measurement index / rate,\n"
                 "                    from 0 at the first measurement after the stream starts\n"
                 "                    (at start-up, and at every start command). Replaces the\n"
                 "                    profile file's points of that channel (section\n"
                 "                    [Profile], Point1=SECONDS,VALUE ..., Ch2Point1=... for\n"
                 "                    channel 2). Example: --profile-points 0:1000,2:1100,4:1000\n"
                 "  --profile-repeat  run every script again from its start after its last\n"
                 "                    point (as Repeat=1 in [Profile])\n"
                 "  --fault-silent    answer no command\n"
                 "  --fault-checksum  answer every command with a wrong checksum\n"
                 "  --fault-refuse CODE[,CODE]\n"
                 "                    refuse these commands as not supported\n"
                 "  --fault-noise     mix stray bytes and damaged frames into the stream\n"
                 "  --help            show this text\n"
                 "\n"
                 "Exit status: 0 when interrupted, 1 when the device or the profile cannot be\n"
                 "used, 2 for a wrong command line.\n";
    return 0;
}

// Accepts only whole decimal numbers from 0 to 1000000, since trailing characters fail the end
// check; strtol still skips leading blanks and accepts a sign.
bool ParseInt(const std::string& text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 1000000)
        return false;
    value = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool pty = false;
    std::string device, profile, logFile;
    // -1 means no --rate was given, since ParseInt never yields a negative number.
    int rate = -1;
    pyrosim::Faults faults;
    std::array<std::vector<pyrosim::ProfilePoint>, 4> scripts;
    bool repeat = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument that follows the option and advances i; false when the option is the
        // last argument.
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help") {
            // --help answers at once, whatever else the line holds.
            return Help();
        } else if (arg == "--pty") {
            pty = true;
        } else if (arg == "--device") {
            if (!value(device))
                return Usage();
        } else if (arg == "--profile") {
            if (!value(profile))
                return Usage();
        } else if (arg == "--log") {
            if (!value(logFile))
                return Usage();
        } else if (arg == "--rate") {
            if (!value(v) || !ParseInt(v, rate))
                return Usage();
        } else if (arg == "--profile-points") {
            if (!value(v))
                return Usage();
            int channel = 1;
            std::vector<pyrosim::ProfilePoint> points;
            const std::string problem = pyrosim::ParsePointList(v, channel, points);
            if (!problem.empty()) {
                std::cerr << "pyrosim: --profile-points " << v << ": " << problem << '\n';
                return 2;
            }
            // A later list for the same channel replaces an earlier one.
            scripts[std::size_t(channel - 1)] = std::move(points);
        } else if (arg == "--profile-repeat") {
            repeat = true;
        } else if (arg == "--fault-silent") {
            faults.silent = true;
        } else if (arg == "--fault-checksum") {
            faults.badChecksum = true;
        } else if (arg == "--fault-noise") {
            faults.noise = true;
        } else if (arg == "--fault-refuse") {
            if (!value(v))
                return Usage();
            // Codes are comma-separated and each must be 0 to 255. An empty item between commas
            // fails ParseInt, and repeated options add to the same set.
            std::stringstream codes(v);
            std::string item;
            while (std::getline(codes, item, ',')) {
                int code = 0;
                if (!ParseInt(item, code) || code > 255)
                    return Usage();
                faults.refused.insert(code);
            }
        } else {
            return Usage();
        }
    }
    // Exactly one of --pty and --device is required: both or neither is a usage error.
    if (pty == !device.empty())
        return Usage();

    try {
        // Without --profile, the struct's defaults serve as the instrument.
        pyrosim::InstrumentState state = profile.empty() ? pyrosim::InstrumentState{}
                                                         : pyrosim::LoadProfile(profile);
        // --rate overrides both the file and the speed code, as an explicit Rate key does.
        if (rate >= 0) {
            state.rate = rate;
            state.rateFollowsSpeed = false;
        }
        // Command-line scripts replace only the channels they name. --profile-repeat turns
        // repetition on for all four channels; without it, each channel keeps the file's Repeat
        // setting.
        for (std::size_t c = 0; c < scripts.size(); ++c) {
            if (!scripts[c].empty())
                state.profiles[c].points = scripts[c];
            if (repeat)
                state.profiles[c].repeat = true;
        }
        pyrosim::Instrument instrument(state);
        // Faults and the log file are set before Run starts serving.
        instrument.SetFaults(faults);
        if (!logFile.empty())
            instrument.SetLogFile(logFile);
        if (pty) {
            // std::endl flushes, so a caller reading stdout gets the slave path before Run blocks.
            std::cout << instrument.OpenPty() << std::endl;
        } else {
            instrument.OpenDevice(device);
        }
        // Set before the handlers are installed, so a signal that arrives while Run serves finds
        // the instrument.
        running = &instrument;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        // A write to a peer that has closed its end then fails with an error instead of ending the
        // process.
        std::signal(SIGPIPE, SIG_IGN);
        instrument.Run();
        // Cleared before the instrument is destroyed at the end of the try block.
        running = nullptr;
    } catch (const std::exception& e) {
        // Profile and device errors end here with exit status 1.
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
