/*
 * Tests how the logical ports Com1 to Com4 are mapped to Linux device paths. It covers the
 * conversion between names and numbers, the default /dev/ttyS mapping, overrides from the ports
 * section of ini/ProgSet.ini and from --port options, and how serial devices found on the machine
 * are handed out. Each test starts from a fresh application state whose executable folder is a
 * temporary directory. The serial port lister is replaced by a lambda that returns the fixture's
 * present list, so a test fills present before it asks for mappings. TearDown resets the lister,
 * the command-line overrides and ProgramParams so that no test inherits another's state.
 */
#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/PortMap.h"

#include "support/TempExeDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class PortMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitAppState();
        // ExeDir points at the temporary folder, so the ini/ProgSet.ini a test writes there is the
        // file the mapping reads.
        ExeDir = dir.Path();
        // The machine's own ports stay out of these tests.
        SetSerialPortLister([this] { return present; });
    }
    void TearDown() override
    {
        // An empty function drops the lambda, which captures this and would dangle once the
        // fixture is destroyed.
        SetSerialPortLister({});
        // Port overrides and ProgramParams are global, so they are cleared here; otherwise the
        // next test would see this test's --port values and parameters.
        ClearPortOverrides();
        ProgramParams.clear();
        DoneAppState();
    }
    // Collects the device of each mapping in port order, so index 0 is Com1, as PortMappingText(1,
    // mappings[0]) below confirms.
    QStringList Devices() const
    {
        QStringList devices;
        for (const TPortMapping& m : PortMappings())
            devices << m.Device;
        return devices;
    }

    TempExeDir dir;
    // The lister lambda reads present on every call, so a test may change it between queries, as
    // the case loop further down does.
    QList<TSerialDevice> present;
};

// An adapter carries a stable udev name and the adapter flag; a built-in port has an empty stable
// name and the flag clear.
TSerialDevice Adapter(const char* path, const char* stableName) { return {path, stableName, true}; }
TSerialDevice BuiltIn(const char* path) { return {path, QString(), false}; }

TEST_F(PortMapTest, PortNumbersOfNames)
{
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"\\\\.\\Com1", 1}, {"\\\\.\\Com4", 4}, {"Com3", 3},       {"\\\\.\\COM2", 2},
        {"\\\\.\\Com5", 0}, {"\\\\.\\Com0", 0}, {"\\\\.\\Com12", 0}, {"\\\\.\\Com", 0},
        {"/dev/ttyS0", 0},  {"", 0},            {"\\\\.\\Cox1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortNumber(c.name), c.number) << c.name;
    // PortName and PortNumber undo each other for 1 to 4, and PortName always produces the
    // prefixed form.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(PortNumber(PortName(n)), n);
    EXPECT_EQ(PortName(3), QStringLiteral("\\\\.\\Com3"));
}

TEST_F(PortMapTest, DefaultsWithoutSettings)
{
    // With no settings file, no overrides and nothing present, ComN maps to /dev/ttyS(N-1), e.g.
    // Com3 to /dev/ttyS2; a name that is not a Com port passes through unchanged.
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com1"), "/dev/ttyS0");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com2"), "/dev/ttyS1");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com3"), "/dev/ttyS2");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com4"), "/dev/ttyS3");
    EXPECT_EQ(ResolvePortDevice("/dev/pts/7"), "/dev/pts/7");
}

TEST_F(PortMapTest, MappingFromTheSettingsFileAndTheCommandLine)
{
    // Section and key names match in any case and spaces around the value are trimmed; the empty
    // Com4= falls back to the default rather than mapping to an empty device.
    dir.WriteFile("ini/ProgSet.ini",
                  "[Main]\r\nShowHints=1\r\n"
                  "[ports]\r\ncom1=/dev/ttyUSB0\r\nCom3 = /dev/ttyACM1 \r\nCom4=\r\n");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com1"), "/dev/ttyUSB0");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com2"), "/dev/ttyS1");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com3"), "/dev/ttyACM1");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com4"), "/dev/ttyS3");

    // Both option forms work, --port value and --port=value, and the device may contain a space;
    // an option beats the settings file for its port, while Com1, which no option names, keeps the
    // file's /dev/ttyUSB0.
    const QStringList errors =
        ParseCommandLine({"/opt/caloriva/bin/caloriva", "--port", "Com3=/dev/pts/4", "--port=com2=/tmp/sim port"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com1"), "/dev/ttyUSB0");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com2"), "/tmp/sim port");
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com3"), "/dev/pts/4");

    // A new command line replaces the overrides of the old one.
    ParseCommandLine({"caloriva"});
    // Com3 returns to the settings file's value, not to /dev/ttyS2.
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com3"), "/dev/ttyACM1");
}

TEST_F(PortMapTest, OtherParametersAreKeptInOrder)
{
    // Everything except --port and its value goes to ProgramParams in its original order, without
    // the program path; --portable is not taken as --port.
    const QStringList errors = ParseCommandLine(
        {"caloriva", "-5047261839", "--port", "Com1=/dev/pts/2", "extra", "--portable", "-X"});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(ProgramParams, (QStringList{"-5047261839", "extra", "--portable", "-X"}));
    EXPECT_EQ(ResolvePortDevice("\\\\.\\Com1"), "/dev/pts/2");
}

TEST_F(PortMapTest, MalformedPortOptionsAreReportedAndChangeNothing)
{
    // Each malformed option yields exactly one error and leaves Com1 at its default. The cases are
    // a port beyond Com4, a value without =, an empty device, an empty port, a name that is not a
    // Com port, and --port with no value.
    for (const QStringList& args : {
             QStringList{"caloriva", "--port", "Com5=/dev/x"},
             QStringList{"caloriva", "--port", "Com1"},
             QStringList{"caloriva", "--port", "Com1="},
             QStringList{"caloriva", "--port", "=/dev/x"},
             QStringList{"caloriva", "--port=ttyS0=/dev/x"},
             QStringList{"caloriva", "--port"},
         }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const QStringList errors = ParseCommandLine(args);
        EXPECT_EQ(errors.size(), 1);
        EXPECT_TRUE(ProgramParams.isEmpty());
        EXPECT_EQ(ResolvePortDevice("\\\\.\\Com1"), "/dev/ttyS0");
    }
}

// Adapters come first, ordered by stable name rather than kernel path, then built-in ports ordered
// by the number in their name (ttyS2 before ttyS10). Ports left over keep /dev/ttyS(N-1) unless a
// present device took it; with only ttyS1 present it becomes Com1 and Com2 gets ttyS0.
TEST_F(PortMapTest, PresentPortsTakeComOneToFourInAStableOrder)
{
    const struct {
        const char* name;
        QList<TSerialDevice> present;
        QStringList devices;
    } cases[] = {
        {"none", {}, {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}},
        {"adapters only, by their stable names, not their kernel names",
         {Adapter("/dev/ttyUSB0", "usb-Prolific_PL2303-if00-port0"),
          Adapter("/dev/ttyACM0", "usb-Arduino_Uno_8573-if00"),
          Adapter("/dev/ttyUSB1", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")},
         {"/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyUSB0", "/dev/ttyS3"}},
        {"built-in only, numbers counted as numbers",
         {BuiltIn("/dev/ttyS10"), BuiltIn("/dev/ttyS2"), BuiltIn("/dev/ttyS0")},
         {"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyS3"}},
        {"mixed: adapters before built-in ports",
         {BuiltIn("/dev/ttyS0"), Adapter("/dev/ttyUSB0", "usb-FTDI_A"), BuiltIn("/dev/ttyS1"),
          Adapter("/dev/ttyUSB1", "usb-FTDI_B"), Adapter("/dev/ttyUSB2", "usb-FTDI_C")},
         {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyS0"}},
        {"one built-in port away from its traditional name: no device twice",
         {BuiltIn("/dev/ttyS1")},
         {"/dev/ttyS1", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        present = c.present;
        EXPECT_EQ(Devices(), c.devices);
        // ResolvePortDevice gives the same device as PortMappings for Com1 in every case.
        EXPECT_EQ(ResolvePortDevice("\\\\.\\Com1"), c.devices[0]);
    }
}

TEST_F(PortMapTest, SettingsAndCommandLineWinOverPresentPorts)
{
    // Present devices fill only the ports that no setting or option names and skip devices already
    // given to a port: ttyUSB0 belongs to Com2 through the file, so Com1 gets ttyUSB1, and ttyS0
    // is left without a port.
    present = {Adapter("/dev/ttyUSB0", "usb-FTDI_A"), Adapter("/dev/ttyUSB1", "usb-FTDI_B"), BuiltIn("/dev/ttyS0")};
    dir.WriteFile("ini/ProgSet.ini", "[Ports]\r\nCom2=/dev/ttyUSB0\r\nCom4=/dev/ttyS7\r\n");
    ParseCommandLine({"caloriva", "--port", "Com3=/dev/pts/9"});

    const auto mappings = PortMappings();
    // A device the user gave to one port is not handed to another.
    EXPECT_EQ(Devices(), (QStringList{"/dev/ttyUSB1", "/dev/ttyUSB0", "/dev/pts/9", "/dev/ttyS7"}));
    EXPECT_EQ(mappings[0].Source, TPortSource::Present);
    EXPECT_EQ(mappings[1].Source, TPortSource::Settings);
    EXPECT_EQ(mappings[2].Source, TPortSource::CommandLine);
    EXPECT_EQ(mappings[3].Source, TPortSource::Settings);
    // The text in parentheses names the source: the stable name for a present device, the settings
    // file's relative path, or the option.
    EXPECT_EQ(PortMappingText(1, mappings[0]), "Com1: /dev/ttyUSB1 (usb-FTDI_B)");
    EXPECT_EQ(PortMappingText(2, mappings[1]), "Com2: /dev/ttyUSB0 (ini/ProgSet.ini)");
    EXPECT_EQ(PortMappingText(3, mappings[2]), "Com3: /dev/pts/9 (--port)");
}

// The real listing on a made-up machine: udev's links, the kernel's device
// nodes and sysfs, as a folder tree.
TEST_F(PortMapTest, ListingReadsUdevLinksAndTheKernelsUarts)
{
    // ListSerialDevices takes a root folder in place of /, so the tree under machine/ stands in
    // for /dev and /sys.
    const QString root = dir.File("machine");
    for (const char* node : {"dev/ttyUSB0", "dev/ttyUSB1", "dev/ttyACM0", "dev/ttyUSB7", "dev/ttyS0", "dev/ttyS1"})
        dir.WriteFile(QStringLiteral("machine/") + node, "");
    // A UART with sysfs type 0 is left out even though it has a node (ttyS1), while any other type
    // is listed, ttyAMA0 even without a node under dev.
    dir.WriteFile("machine/sys/class/tty/ttyS0/type", "4\n");
    dir.WriteFile("machine/sys/class/tty/ttyS1/type", "0\n");
    dir.WriteFile("machine/sys/class/tty/ttyAMA0/type", "83\n");
    dir.WriteFile("machine/sys/class/tty/ttyUSB0/dev", "188:0\n");
    dir.WriteFile("machine/sys/class/tty/tty1/dev", "4:1\n");
    QDir().mkpath(root + "/dev/serial/by-id");
    QDir().mkpath(root + "/dev/serial/by-path");
    // The by-id link wins over by-path, so ttyUSB0 is named by its by-id link. ttyACM0 has only a
    // by-path link, and ttyUSB7 has neither, so it keeps its kernel name and still counts as an
    // adapter.
    ASSERT_TRUE(QFile::link("../../ttyUSB0", root + "/dev/serial/by-id/usb-FTDI_FT232R_B-if00-port0"));
    ASSERT_TRUE(QFile::link("../../ttyUSB1", root + "/dev/serial/by-id/usb-FTDI_FT232R_A-if00-port0"));
    ASSERT_TRUE(QFile::link("../../ttyUSB0", root + "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"));
    ASSERT_TRUE(QFile::link("../../ttyACM0", root + "/dev/serial/by-path/pci-0000:00:14.0-usb-0:3:1.0"));

    QStringList listed;
    for (const TSerialDevice& d : OrderSerialDevices(ListSerialDevices(root)))
        listed << QStringLiteral("%1 %2 %3").arg(d.Path, d.StableName, d.Adapter ? "adapter" : "built-in");
    // Adapters sort by stable name as text (pci-… before ttyUSB7 before usb-…), which puts the
    // FTDI links in name order, not kernel order; built-in ports have an empty stable name, hence
    // the double space.
    EXPECT_EQ(listed, (QStringList{
                          "/dev/ttyACM0 pci-0000:00:14.0-usb-0:3:1.0 adapter",
                          "/dev/ttyUSB7 ttyUSB7 adapter",
                          "/dev/ttyUSB1 usb-FTDI_FT232R_A-if00-port0 adapter",
                          "/dev/ttyUSB0 usb-FTDI_FT232R_B-if00-port0 adapter",
                          "/dev/ttyAMA0  built-in",
                          "/dev/ttyS0  built-in",
                      }));
    // A root that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(ListSerialDevices(dir.File("empty machine")).isEmpty());
}

} // namespace
