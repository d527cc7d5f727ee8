/*
 * Exercises TCommPortDriver. Some tests use no instrument and cover failed opens and defaults. The
 * rest use the PortOnPyrosim fixture, where `sim` is a running simulator and `port` is already
 * connected to it. They check that the device is held exclusively, that a closed port reopens,
 * that received bytes arrive through the event loop, that the loss of the line is reported once
 * and only at a safe time, and that Windows port names are resolved.
 */
#include "vendrix/VendrixTestSupport.h"

#include "device/PiroSignature.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

namespace {

// On a port that never opened, every operation reports failure instead of acting.
TEST(CommPortDriver, MissingDeviceFailsCleanly)
{
    TCommPortDriver port;
    port.SetPortName(QStringLiteral("/dev/caloriva-no-such-port"));
    EXPECT_FALSE(port.Connect());
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(port.LastError().isEmpty());
    EXPECT_FALSE(port.SetRTS(true));
    // A zero wait returns at once.
    EXPECT_FALSE(port.WaitForData(0));
    EXPECT_FALSE(port.WriteAll("x", 10));
}

TEST(CommPortDriver, NotASerialLineFailsToOpen)
{
    TCommPortDriver port;
    // /dev/null opens as a file but is not a terminal, so Connect has to refuse it.
    port.SetPortName(QStringLiteral("/dev/null"));
    EXPECT_FALSE(port.Connect());
    EXPECT_FALSE(port.Connected());
}

TEST(CommPortDriver, DefaultsToComOneAt19200)
{
    TCommPortDriver port;
    // The default name is in Windows form; a resolver can turn it into a device path.
    EXPECT_EQ(port.PortName(), QStringLiteral("\\\\.\\Com1"));
    EXPECT_EQ(port.BaudRate(), 19200);
}

using CommPortDriverOnPyrosim = PortOnPyrosim;

// The fixture's port already holds the pseudo-terminal, so a second open fails and the first stays
// connected.
TEST_F(CommPortDriverOnPyrosim, BusyDeviceFailsToOpen)
{
    TCommPortDriver second;
    second.SetPortName(sim->DevicePath());
    EXPECT_FALSE(second.Connect());
    EXPECT_TRUE(port->Connected());
}

TEST_F(CommPortDriverOnPyrosim, BusyDeviceUnderAnotherNameFailsToOpenAsBusy)
{
    // As udev names an adapter under /dev/serial/by-id.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART-if00-port0"));
    ASSERT_TRUE(QFile::link(sim->DevicePath(), link));
    TCommPortDriver second;
    second.SetPortName(link);
    EXPECT_FALSE(second.Connect());
    EXPECT_EQ(second.LastFailure(), TCommPortDriver::OpenFailure::Busy);
    EXPECT_FALSE(second.Connected());

    // Once the first lets go, the link opens.
    port->Disconnect();
    EXPECT_TRUE(second.Connect());
    // The roles swap: once the link holds the device, the first port is refused as Busy too.
    EXPECT_FALSE(port->Connect());
    EXPECT_EQ(port->LastFailure(), TCommPortDriver::OpenFailure::Busy);
}

TEST_F(CommPortDriverOnPyrosim, ReopensAfterDisconnect)
{
    port->Disconnect();
    EXPECT_FALSE(port->Connected());
    ASSERT_TRUE(port->Connect());
    unsigned char data[3] = {};
    int length = 0;
    // Command code 3 with two answer bytes expected checks that the reopened port really exchanges
    // data.
    EXPECT_EQ(Command(*port, 3, data, 2, length), vendrix::Ok);
}

TEST_F(CommPortDriverOnPyrosim, LineSwitchesRefusedByAPseudoTerminalKeepThePortUsable)
{
    // Only the outcome matters here: these calls may fail on a pseudo-terminal, but the port has
    // to stay connected and usable.
    port->SetRTS(true);
    port->SetDTR(false);
    port->PurgeTX();
    port->SetInBufferSize(4096);
    EXPECT_TRUE(port->Connected());
    unsigned char data[3] = {};
    int length = 0;
    EXPECT_EQ(Command(*port, 3, data, 2, length), vendrix::Ok);
}

TEST_F(CommPortDriverOnPyrosim, ReceivedBytesReachTheHandlerFromTheEventLoop)
{
    qint64 bytes = 0;
    port->OnReceiveData = [&](TCommPortDriver& sender, const QByteArray& data) {
        EXPECT_EQ(&sender, port.get());
        bytes += data.size();
    };
    // The instrument sends on its own, so bytes reach the handler as soon as the event loop runs,
    // without any command being sent.
    EXPECT_TRUE(PumpUntil([&] { return bytes >= 14; }));

    // A cleared handler hears nothing more.
    port->OnReceiveData = nullptr;
    const qint64 before = bytes;
    // The loop is run by hand for 100 ms so any delivery that is still pending would show up.
    QDeadlineTimer pause(100);
    while (!pause.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(bytes, before);
}

TEST_F(CommPortDriverOnPyrosim, HandlerMayClearItselfWhileRunning)
{
    int calls = 0;
    port->OnReceiveData = [&](TCommPortDriver& sender, const QByteArray&) {
        ++calls;
        sender.OnReceiveData = nullptr;
    };
    EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
    // A single call shows that later deliveries see the handler that was cleared during the call.
    EXPECT_EQ(calls, 1);
}

TEST_F(CommPortDriverOnPyrosim, InstrumentGoneClosesThePortAndTellsTheOwnerOnce)
{
    port->OnReceiveData = [](TCommPortDriver&, const QByteArray&) {};
    int lost = 0;
    port->OnDeviceLost = [&](TCommPortDriver& sender) {
        EXPECT_EQ(&sender, port.get());
        EXPECT_FALSE(sender.Connected());
        ++lost;
    };
    // Destroying the simulator stops the instrument and the thread serving the line, which takes
    // the line away from the port.
    sim.reset();
    EXPECT_TRUE(PumpUntil([&] { return lost > 0; }));
    unsigned char data[3] = {};
    int length = 0;
    // After the loss, an exchange reports that the port is closed rather than trying the line.
    EXPECT_EQ(Command(*port, 3, data, 2, length), vendrix::ErrPortClosed);
    // The event loop keeps running for 200 ms, so a second notice would have time to arrive and be
    // counted.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(lost, 1);
}

TEST_F(CommPortDriverOnPyrosim, LossNoticedInsideAnExchangeIsToldAfterIt)
{
    int lost = 0;
    bool exchanging = false;
    port->OnDeviceLost = [&](TCommPortDriver&) {
        EXPECT_FALSE(exchanging);
        ++lost;
    };
    // The exchange waits for an answer that never comes; the line goes
    // away meanwhile.
    sim->SetFaults(Pyrosim::Silent());
    // The simulator is destroyed 50 ms into an exchange that the Silent fault leaves waiting for
    // an answer.
    std::thread ender([this] {
        QThread::msleep(50);
        sim.reset();
    });
    // The handler checks this flag, so a notice given while Command is still running fails the
    // test.
    exchanging = true;
    unsigned char data[3] = {};
    int length = 0;
    EXPECT_NE(Command(*port, 3, data, 2, length), vendrix::Ok);
    exchanging = false;
    ender.join();
    EXPECT_TRUE(PumpUntil([&] { return lost > 0; }));
    EXPECT_EQ(lost, 1);
}

TEST_F(CommPortDriverOnPyrosim, LossOfAPortClosedSinceIsNotTold)
{
    int lost = 0;
    port->OnDeviceLost = [&](TCommPortDriver&) { ++lost; };
    sim.reset();
    // Noticed in a blocking wait, outside the event loop.
    QDeadlineTimer deadline(2000);
    while (port->Connected() && !deadline.hasExpired())
        port->WaitForData(50);
    ASSERT_FALSE(port->Connected());
    EXPECT_EQ(lost, 0);
    // The owner lets the port go before the event loop tells it.
    port->Disconnect();
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(lost, 0);
}

// The resolver is global, so TearDown clears it and later tests start without one.
class PortResolver : public PortOnPyrosim {
protected:
    void TearDown() override { TCommPortDriver::SetPortResolver(nullptr); }
};

TEST_F(PortResolver, WindowsNamesMapToDevicesWhenThePortOpens)
{
    const QString device = sim->DevicePath();
    // This resolver maps only Com2, in any letter case, and gives an empty string for every other
    // name.
    TCommPortDriver::SetPortResolver([device](const QString& name) {
        return name.compare(QStringLiteral("\\\\.\\Com2"), Qt::CaseInsensitive) == 0 ? device : QString();
    });
    port->Disconnect();
    port->SetPortName(QStringLiteral("\\\\.\\Com2"));
    ASSERT_TRUE(port->Connect());
    // The port keeps the name it was given but opens the resolved device.
    EXPECT_EQ(port->PortName(), QStringLiteral("\\\\.\\Com2"));
    EXPECT_EQ(port->DevicePath(), device);
    TPiroSignature signature;
    ReadSignature(*port, signature);
    // 21 is the type number expected from the default Piro21 profile.
    EXPECT_EQ(signature.TypeNum, 21);
}

TEST_F(PortResolver, OtherNamesAreDevicePaths)
{
    TCommPortDriver::SetPortResolver([](const QString&) { return QStringLiteral("/dev/caloriva-mapped"); });
    EXPECT_EQ(TCommPortDriver::ResolvePortName(QStringLiteral("\\\\.\\Com3")), QStringLiteral("/dev/caloriva-mapped"));
    EXPECT_EQ(TCommPortDriver::ResolvePortName(QStringLiteral("\\\\.\\COM4")), QStringLiteral("/dev/caloriva-mapped"));
    EXPECT_EQ(TCommPortDriver::ResolvePortName(sim->DevicePath()), sim->DevicePath());
    // Even though this resolver maps every name, only names of the form \\.\COMn, in any case, are
    // passed to it; a device path and "Com2x" come back unchanged.
    EXPECT_EQ(TCommPortDriver::ResolvePortName(QStringLiteral("\\\\.\\Com2x")), QStringLiteral("\\\\.\\Com2x"));
    TCommPortDriver::SetPortResolver(nullptr);
    // With no resolver, even a COM name is returned as it is.
    EXPECT_EQ(TCommPortDriver::ResolvePortName(QStringLiteral("\\\\.\\Com1")), QStringLiteral("\\\\.\\Com1"));
}

}  // namespace
