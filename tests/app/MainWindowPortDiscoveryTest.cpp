// The ports of a real workstation: an adapter found without any settings,
// which device each port is in the port menu, the port being tried shown
// while the scan runs, a slow instrument, and ports that exist but do not
// open (no access, held by another program).
#include "MainWindowFixture.h"

#include "platform/CommPortDriver.h"

#include <QAction>
#include <algorithm>
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// While it lives, this thread opens files as a user without rights of its
// own would: the permission bits apply even to root.
class WithoutFileRights {
public:
    WithoutFileRights()
    {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        const unsigned rights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        reduced[0].effective &= ~rights;
        ::syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutFileRights() { ::syscall(SYS_capset, &header_, saved_); }
    WithoutFileRights(const WithoutFileRights&) = delete;
    WithoutFileRights& operator=(const WithoutFileRights&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

bool InGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    return std::find(groups, groups + std::max(count, 0), gid) != groups + std::max(count, 0);
}

class PortDiscovery : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetSerialPortLister([this] { return present; });
    }
    void TearDown() override
    {
        SetSerialPortLister({});
        MainWindowTest::TearDown();
    }

    // Com1 is whatever the machine's listing makes it.
    void UseListingForCom1() { SetPortOverride(1, QString()); }

    QList<TSerialDevice> present;
};

TEST_F(PortDiscovery, AdapterIsFoundOnComOneWithoutSettings)
{
    Pyrosim& sim = SimOn(1);
    UseListingForCom1();
    present = {TSerialDevice{sim.DevicePath(), QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"), true}};
    StartAndScan();

    ASSERT_NE(Pirometr(), nullptr) << ShownText();
    EXPECT_EQ(main->cpDRV.PortName(), PortName(1));
    EXPECT_EQ(main->cpDRV.DevicePath(), sim.DevicePath());
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение установлено Com1"));
    EXPECT_TRUE(messages.shown.empty()) << ShownText();

    // The port menu says which device each port is.
    main->ShowPortDevices();
    EXPECT_EQ(main->actCom[0]->text(), "&Com1\t" + sim.DevicePath());
    EXPECT_EQ(main->actCom[0]->toolTip(),
              "Com1: " + sim.DevicePath() + " (usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)");
    EXPECT_EQ(main->actCom[1]->text(), "C&om2\t" + exe.File("nodev2"));
    EXPECT_EQ(main->actCom[1]->toolTip(), "Com2: " + exe.File("nodev2") + " (--port)");
    main->ShowPortDevices();
    EXPECT_EQ(main->actCom[0]->text(), "&Com1\t" + sim.DevicePath());
}

TEST_F(PortDiscovery, ThePortBeingTriedIsShownWhileTheScanRuns)
{
    QStringList seen;
    CreateWindows();
    // Runs from the event loop, which the scan lets repaint the window
    // before each port.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QString caption = main->ConnectLEDLabel->Caption();
        if (seen.isEmpty() || seen.last() != caption)
            seen << caption;
    });
    watcher.start(0);
    main->FormShow();
    watcher.stop();

    EXPECT_EQ(seen, (QStringList{
                        "Поиск прибора: Com1 (" + exe.File("nodev1") + ")",
                        "Поиск прибора: Com2 (" + exe.File("nodev2") + ")",
                        "Поиск прибора: Com3 (" + exe.File("nodev3") + ")",
                        "Поиск прибора: Com4 (" + exe.File("nodev4") + ")",
                    }));
    EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение разорвано"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Пирометр не подключен ни к одному из Com-портов")});
}

// An instrument that starts its answers late: the scan waits briefly on
// a silent port, but frames on the line show an instrument and get it the
// full wait; a quiet one is reached by choosing its port. Its commands keep
// their generous time-outs either way.
TEST_F(PortDiscovery, SlowInstrumentIsReached)
{
    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), "");   // the scan's default wait
    for (const bool streaming : {true, false}) {
        SCOPED_TRACE(streaming ? "streaming" : "quiet");
        Pyrosim& sim = SimOn(
            2, QStringLiteral("Piro21"), [&](pyrosim::InstrumentState& s) { s.streaming = streaming; }, 100);
        pyrosim::Faults slow;
        slow.answerDelayMs = 150;
        sim.SetFaults(slow);
        CreateWindows();
        main->FormShow();
        if (!streaming) {
            EXPECT_EQ(Pirometr(), nullptr);
            messages.shown.clear();
            main->SelectPort(2);
        }
        ASSERT_NE(Pirometr(), nullptr) << ShownText();
        EXPECT_TRUE(messages.shown.empty()) << ShownText();
        EXPECT_TRUE(sim.Log().contains(QStringLiteral("3")));
        main->Disconnect();
        windows = TStartupWindows();
        messages.shown.clear();
    }
}

TEST_F(PortDiscovery, PortWithoutAccessIsNamedWithTheWayToGetIt)
{
    Pyrosim& sim = SimOn(1);
    const QByteArray device = QFile::encodeName(sim.DevicePath());
    struct stat st {};
    ASSERT_EQ(::stat(device.constData(), &st), 0);
    const group* gr = ::getgrgid(st.st_gid);
    ASSERT_NE(gr, nullptr);
    const QString groupName = QString::fromLocal8Bit(gr->gr_name);
    // Like a serial port, the device opens to its group; when the test user
    // is in that group, to nobody.
    const bool groupMayOpen = !InGroup(st.st_gid) && st.st_gid != 0;
    ASSERT_EQ(::chmod(device.constData(), groupMayOpen ? 0060 : 0), 0);
    {
        const WithoutFileRights noRights;
        StartAndScan();
    }

    EXPECT_EQ(Pirometr(), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
    const QString text = messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Внимание"));
    EXPECT_TRUE(text.startsWith("Нет доступа к порту Com1 (" + sim.DevicePath() + ")")) << text.toStdString();
    EXPECT_TRUE(text.contains(groupMayOpen ? "группы " + groupName + "," : QStringLiteral("группе dialout")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("войдите снова"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("не подключен"))) << text.toStdString();
    EXPECT_TRUE(sim.Log().isEmpty());
}

TEST_F(PortDiscovery, PortHeldByAnotherProgramSaysSo)
{
    Pyrosim& sim = SimOn(3);
    TCommPortDriver other;
    other.SetPortName(sim.DevicePath());
    ASSERT_TRUE(other.Connect());
    StartAndScan();

    EXPECT_EQ(Pirometr(), nullptr);
    EXPECT_EQ(Shown(), QStringList{"Порт Com3 (" + sim.DevicePath() +
                                   ") занят другой программой.\r\n"
                                   "Закройте программу, которая работает с портом, и повторите поиск прибора."});

    // Choosing the port says the same, instead of "no instrument here".
    messages.shown.clear();
    main->SelectPort(3);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("Порт Com3 (" + sim.DevicePath() + ") занят"));

    other.Disconnect();
    messages.shown.clear();
    main->SelectPort(3);
    EXPECT_NE(Pirometr(), nullptr) << ShownText();
}

} // namespace
