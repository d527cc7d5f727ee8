#pragma once
// The port names "\\.\Com1" to "\\.\Com4" stay the program's names for its
// ports; a name maps to a serial device only when its port opens. The device
// comes from a command-line override for this run, else from section Ports
// of ini/ProgSet.ini beside the program (keys Com1..Com4), else from the
// serial ports present on this machine in a stable order, else from the
// defaults /dev/ttyS0../dev/ttyS3.
#include <QList>
#include <QString>
#include <array>
#include <functional>

// 1 to 4 for "\\.\Com1".."\\.\Com4" (also without the "\\.\" prefix, letter
// case of "Com" ignored); 0 for any other name.
int PortNumber(const QString& portName);
// "\\.\Com3" for 3: the port's name as the program keeps it.
QString PortName(int portNumber);

// The device path for a port name. A name that is none of the four ports is
// taken as a device path already and returned as it is.
QString ResolvePortDevice(const QString& portName);

// Overrides for this run; portNumber 1 to 4, others are ignored.
void SetPortOverride(int portNumber, const QString& devicePath);
void ClearPortOverrides();

// A serial port present on this machine.
struct TSerialDevice {
    QString Path;         // "/dev/ttyUSB0"
    // The adapter's name under /dev/serial/by-id (else by-path, else the
    // kernel's name); it stays the same across plugging and rebooting.
    QString StableName;
    bool Adapter = false; // a USB or ACM adapter; otherwise a built-in port with a UART
};

using SerialPortLister = std::function<QList<TSerialDevice>()>;

// The machine's serial ports as udev and the kernel show them under `root`
// ("/" on a real machine): adapters from /dev/serial/by-id, /dev/serial/by-path
// and /dev/ttyUSB*, /dev/ttyACM*; built-in ports from /sys/class/tty where
// the kernel found a UART. Nothing is opened.
QList<TSerialDevice> ListSerialDevices(const QString& root = QStringLiteral("/"));

// Replaces the listing of present ports (tests give a fake set); an empty
// function restores ListSerialDevices.
void SetSerialPortLister(SerialPortLister lister);

// Adapters first, by stable name, then built-in ports by device name;
// numbers inside names count as numbers (ttyS2 before ttyS10).
QList<TSerialDevice> OrderSerialDevices(QList<TSerialDevice> devices);

// Where a port's device comes from.
enum class TPortSource { CommandLine, Settings, Present, Default };

struct TPortMapping {
    QString Device;
    TPortSource Source = TPortSource::Default;
    QString StableName;   // for present ports
};

// Com1..Com4 as the next port opening would map them. Present ports that a
// mapping of the settings file or the command line already names are not
// handed out twice.
std::array<TPortMapping, 4> PortMappings();

// "Com1: /dev/ttyUSB0 (usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)": which
// device a port is, for its menu item.
QString PortMappingText(int portNumber, const TPortMapping& mapping);
