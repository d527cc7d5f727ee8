/*
 * Runs the built pyrosim program as a separate process and talks to it as the application does.
 * The port is a TCommPortDriver on the pseudo-terminal the program prints, with Command and
 * ReadSignature from the vendrix layer and TComBuf decoding the stream. Fixture tests must call
 * Start first, and TearDown disconnects before terminating a program still running. Argument tests
 * run the program without the fixture and check its exit code and text: 2 for wrong arguments, 1
 * for an unloadable profile, 0 for --help.
 */
#include "device/PiroSignature.h"
#include "link/ComBuf.h"
#include "platform/CommPortDriver.h"
#include "support/TempExeDir.h"
#include "vendrix/Vendrix.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// bin/pyrosim as a user runs it: a process that prints its pseudo-terminal.
class PyrosimProgram : public ::testing::Test {
protected:
    void Start(QStringList arguments)
    {
        // --pty is always prepended. The first line of standard output must then be the device
        // path, and standard error is shown if nothing arrives within 5 s.
        arguments.prepend(QStringLiteral("--pty"));
        process.start(BuildBinDir() + "/pyrosim", arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
        ASSERT_TRUE(process.waitForReadyRead(5000)) << process.readAllStandardError().toStdString();
        devicePath = QString::fromLocal8Bit(process.readLine()).trimmed();
        ASSERT_TRUE(devicePath.startsWith(QStringLiteral("/dev/"))) << devicePath.toStdString();
        port.SetPortName(devicePath);
        ASSERT_TRUE(port.Connect()) << port.LastError().toStdString();
    }

    void TearDown() override
    {
        port.Disconnect();
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(5000);
        }
    }

    // Received bytes reach OnReceiveData only inside processEvents, so tests must pump to see any.
    // The 1 ms sleep keeps the loop from spinning.
    void Pump(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }

    QString Profile(const char* name) const { return SourceDir() + "/sim/profiles/" + name + ".ini"; }

    // Sends the run-state command; every frame sent before its answer has
    // reached the receive handler when it returns.
    int RunState(unsigned char state)
    {
        int length = 1;
        return Command(port, 73, &state, 0, length);
    }

    // Decodes the stream into `values`, channel by channel.
    void DecodeInto(TComBuf& decoder, std::map<int, std::vector<double>>& values)
    {
        // Replaces any earlier OnValue and OnReceiveData handlers, so each test wires its own
        // decoder.
        decoder.OnValue = [&values](TComBuf*, std::uint8_t channel, double value) { values[channel].push_back(value); };
        port.OnReceiveData = [&decoder](TCommPortDriver&, const QByteArray& bytes) {
            for (char c : bytes)
                decoder.AddByte(std::uint8_t(c));
        };
    }

    // Pumps in 10 ms steps for at most 10 s and returns true once the vector holds at least count
    // values.
    bool Receive(const std::vector<double>& values, std::size_t count)
    {
        QDeadlineTimer deadline(10000);
        while (values.size() < count && !deadline.hasExpired())
            Pump(10);
        return values.size() >= count;
    }

    QProcess process;
    QString devicePath;
    TCommPortDriver port;
    TempExeDir dir;
};

TEST_F(PyrosimProgram, StreamsValidFramesOfItsProfile)
{
    // At rate 200, the 3 s deadline leaves room for far more than the 20 values needed. Piro21
    // streams only channel 1, near 1050, with status 1.
    Start({"--profile", Profile("Piro21"), "--rate", "200"});
    TComBuf decoder(7);
    int values = 0;
    decoder.OnValue = [&](TComBuf*, std::uint8_t channel, double value) {
        ++values;
        EXPECT_EQ(channel, 1);
        EXPECT_NEAR(value, 1050.0, 10.0);
    };
    port.OnReceiveData = [&](TCommPortDriver&, const QByteArray& bytes) {
        for (char c : bytes)
            decoder.AddByte(std::uint8_t(c));
    };
    QDeadlineTimer deadline(3000);
    while (values < 20 && !deadline.hasExpired())
        Pump(10);
    EXPECT_GE(values, 20);
    EXPECT_EQ(decoder.BadCount(), 0);
    EXPECT_EQ(decoder.LastStatus(), 1);
}

TEST_F(PyrosimProgram, LogsEveryCommandAndEndsCleanlyOnTerminate)
{
    const QString log = dir.File("commands.log");
    Start({"--profile", Profile("Piro45"), "--log", log});
    TPiroSignature signature;
    // ReadSignature sends command 1, and the run-state command 73 with 0 follows, so the log holds
    // exactly those two lines.
    ReadSignature(port, signature);
    EXPECT_EQ(signature.TypeNum, 45);
    EXPECT_EQ(signature.RegulationType, 2);
    unsigned char run = 0;
    int length = 1;
    EXPECT_EQ(Command(port, 73, &run, 0, length), vendrix::Ok);

    // Flushed per line: readable while the simulator still runs.
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("1\n73 00\n"));

    // terminate must end the program normally with exit code 0.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(PyrosimProgram, FaultSwitchesOfTheCommandLine)
{
    // The listed codes answer result 1, which Command reports as ErrNotSupported; the unlisted
    // code 10 still answers Ok.
    Start({"--profile", Profile("Piro32"), "--fault-refuse", "3,15"});
    unsigned char data[4] = {};
    int length = 0;
    EXPECT_EQ(Command(port, 3, data, 3, length), vendrix::ErrNotSupported);
    EXPECT_EQ(Command(port, 15, data, 3, length), vendrix::ErrNotSupported);
    EXPECT_EQ(Command(port, 10, data, 3, length), vendrix::Ok);
}

TEST_F(PyrosimProgram, ChecksumFaultSpoilsEveryAnswer)
{
    // No --profile is needed here. Every answer fails its checksum, which Command reports as
    // ErrChecksum.
    Start({"--fault-checksum"});
    unsigned char data[4] = {};
    int length = 0;
    EXPECT_EQ(Command(port, 10, data, 3, length), vendrix::ErrChecksum);
}

TEST_F(PyrosimProgram, SilentFaultGivesNoAnswer)
{
    Start({"--fault-silent"});
    TPiroSignature signature;
    // With no answer, ReadSignature leaves TypeNum at 0.
    ReadSignature(port, signature);
    EXPECT_EQ(signature.TypeNum, 0);
}

TEST_F(PyrosimProgram, CommandLineScriptRepeats)
{
    // 100 measurements a period: up by 1 each, back to 1000 at every start.
    Start({"--profile", Profile("Piro21"), "--rate", "200", "--profile-points", "0:1000,0.5:1100",
           "--profile-repeat"});
    TComBuf decoder(7);
    std::map<int, std::vector<double>> values;
    DecodeInto(decoder, values);
    // The stream ran before the port was open: a stop and a start make the
    // next frame the first of a measurement.
    ASSERT_EQ(RunState(0), vendrix::Ok);
    // Clearing after the stop's answer is enough, since every frame before that answer has already
    // been decoded.
    values.clear();
    ASSERT_EQ(RunState(1), vendrix::Ok);
    ASSERT_TRUE(Receive(values[1], 250));
    for (std::size_t i = 0; i < 250; ++i)
        ASSERT_NEAR(values[1][i], 1000.0 + double(i % 100), 0.0005) << "measurement " << i;
    EXPECT_EQ(decoder.BadCount(), 0);
}

TEST_F(PyrosimProgram, CommandLineScriptReplacesTheProfilesOwnForItsChannel)
{
    // Streaming=0 keeps the stream waiting for the start command, so the first frame begins a
    // measurement.
    dir.WriteFile("two.ini", "[Signature]\nTypeNum=45\n[GraphModes]\nCount=1\nMode0Channels=2\n"
                             "[State]\nStreaming=0\n"
                             "[Profile]\nPoint1=0,5\nCh2Point1=0,-1\nCh2Point2=0.1,-2\n");
    Start({"--profile", dir.File("two.ini"), "--rate", "100", "--profile-points", "1=0:-100,1:100"});
    TComBuf decoder(7);
    std::map<int, std::vector<double>> values;
    DecodeInto(decoder, values);
    ASSERT_EQ(RunState(1), vendrix::Ok);
    ASSERT_TRUE(Receive(values[2], 120));
    ASSERT_GE(values[1].size(), 120u);
    for (std::size_t i = 0; i < 120; ++i) {
        ASSERT_NEAR(values[1][i], i < 100 ? -100.0 + 2.0 * double(i) : 100.0, 0.0005) << "measurement " << i;
        ASSERT_NEAR(values[2][i], i < 10 ? -1.0 - 0.1 * double(i) : -2.0, 0.0005) << "measurement " << i;
    }
}

TEST(PyrosimArguments, HelpDescribesTheScriptOptions)
{
    QProcess process;
    process.start(BuildBinDir() + "/pyrosim", {"--help"});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // The help text must show the script option syntax, the repeat switch and the [Profile]
    // section.
    for (const char* text : {"--profile-points [CHANNEL=]SECONDS:VALUE", "--profile-repeat", "[Profile]"})
        EXPECT_TRUE(help.contains(QLatin1String(text))) << text;
}

// Errors in --profile-points exit 2 with a message quoting the option, its argument and the bad
// point counted from 1. An error in a profile file's script exits 1 instead.
TEST(PyrosimArguments, FlawedScriptsAreRefusedNamingTheOptionOrKey)
{
    TempExeDir dir;
    dir.WriteFile("gap.ini", "[Profile]\nPoint1=0,1\nPoint3=2,1\n");
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--pty", "--profile-points", "0:1,1"}, 2, "pyrosim: --profile-points 0:1,1: point 2 \"1\" is not SECONDS:VALUE"},
        {{"--pty", "--profile-points", "1:5,0:5"}, 2, "--profile-points 1:5,0:5: point 2 \"0:5\": the time 0 s is before"},
        {{"--pty", "--profile-points", "9=0:1"}, 2, "--profile-points 9=0:1: the channel \"9\" is not 1 to 4"},
        {{"--pty", "--profile-points", "0:10000"}, 2, "the value 10000 is outside"},
        {{"--pty", "--profile-points"}, 2, "usage: pyrosim"},
        {{"--pty", "--profile", dir.File("gap.ini")}, 1, "[Profile] Point2 is missing before Point3"},
    };
    for (const auto& c : cases) {
        QProcess process;
        process.start(BuildBinDir() + "/pyrosim", c.arguments);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QString::fromUtf8(c.message)))
            << c.arguments.join(' ').toStdString();
    }
}

TEST(PyrosimArguments, WrongArgumentsAreRefused)
{
    // Each of these argument lists must exit 2, including an empty one.
    const QStringList cases[] = {
        {},
        {"--pty", "--device", "/dev/null"},
        {"--pty", "--rate", "fast"},
        {"--pty", "--fault-refuse", "3,x"},
        {"--pty", "--bogus"},
    };
    for (const QStringList& arguments : cases) {
        QProcess process;
        process.start(BuildBinDir() + "/pyrosim", arguments);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 2) << arguments.join(' ').toStdString();
    }
    QProcess missing;
    // A profile that cannot be read exits 1 rather than 2.
    missing.start(BuildBinDir() + "/pyrosim", {"--pty", "--profile", "/nonexistent/profile.ini"});
    ASSERT_TRUE(missing.waitForFinished(5000));
    EXPECT_EQ(missing.exitCode(), 1);
}

}  // namespace
