/*
 * Maps the program's numbered ports (ComN) to serial device paths. Each port takes the first
 * source that names one: a command-line override, then the settings file, then a present device
 * not yet used, then a default device. Present devices come from scanning a root tree, through
 * /dev/serial link folders, /dev adapter nodes and the sysfs tty type files, or from a lister set
 * through SetSerialPortLister. They are ordered adapters first, in natural order. Every device
 * handed out is compared by canonical path, so two ports do not get the same device through
 * different names.
 */
#include "core/PortMap.h"

#include "core/AppState.h"
#include "core/ProgSettings.h"
#include "core/SettingsKeys.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

std::array<QString, ProgSet::PortCount>& Overrides()
{
    // One override per port, set by SetPortOverride; an empty string means none.
    static std::array<QString, ProgSet::PortCount> overrides;
    return overrides;
}

SerialPortLister& Lister()
{
    // While this lister is empty, PortMappings scans with ListSerialDevices.
    static SerialPortLister lister;
    return lister;
}

bool IsAdapterName(const QString& kernelName)
{
    // Kernel names of USB serial and modem adapters.
    return kernelName.startsWith(QLatin1String("ttyUSB")) || kernelName.startsWith(QLatin1String("ttyACM"));
}

// Natural order: runs of digits compare by value.
bool NaturalLess(const QString& a, const QString& b)
{
    // Runs of digits compare by value, so "ttyUSB2" sorts before "ttyUSB10", while "01" and "1"
    // compare equal and comparison carries on after them. Any other characters compare one by one.
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i;
            int ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            const QString na = a.mid(i, ei - i);
            const QString nb = b.mid(j, ej - j);
            const qulonglong va = na.toULongLong();
            const qulonglong vb = nb.toULongLong();
            if (va != vb)
                return va < vb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one string runs out, the one with less left is smaller; equal remainders give false.
    return a.size() - i < b.size() - j;
}

// The kernel names of the devices that links in `folder` point at, with the
// links' names; the first link of a device wins (names sorted).
QHash<QString, QString> LinkNames(const QString& folder)
{
    QHash<QString, QString> names;
    QDir dir(folder);
    // The System flag is there so that links to device nodes are listed, and sorting by name
    // decides which link wins for a device.
    QStringList links = dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& link : links) {
        // symLinkTarget is empty for anything that is not a link, and such entries are skipped.
        const QString target = QFileInfo(dir.filePath(link)).symLinkTarget();
        if (target.isEmpty())
            continue;
        const QString kernelName = QFileInfo(target).fileName();
        if (!names.contains(kernelName))
            names.insert(kernelName, link);
    }
    return names;
}

// A device path as the link or the setting names it, compared by what it
// finally is, so that "/dev/serial/by-id/usb-..." and "/dev/ttyUSB0" match.
QString SameDeviceKey(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a path that does not exist, and then the path as written
    // serves as the key.
    return canonical.isEmpty() ? path : canonical;
}

QString DefaultDevice(int index)
{
    return QString::fromLatin1(ProgSet::DefCom[index]);
}

} // namespace

int PortNumber(const QString& portName)
{
    // Accepts "Com3" or "\\.\COM3" in any case, but only one-digit numbers from 1 to PortCount.
    // For example "Com10" has five characters and gives 0, and so does "Com0".
    static const QString devicePrefix = QStringLiteral("\\\\.\\");
    QStringView name(portName);
    if (name.startsWith(devicePrefix))
        name = name.mid(devicePrefix.size());
    if (name.size() != 4 || !name.startsWith(QLatin1String("Com"), Qt::CaseInsensitive))
        return 0;
    const int n = name[3].unicode() - '0';
    return n >= 1 && n <= ProgSet::PortCount ? n : 0;
}

QString PortName(int portNumber)
{
    return QStringLiteral("\\\\.\\Com") + QString::number(portNumber);
}

QList<TSerialDevice> ListSerialDevices(const QString& root)
{
    const QDir base(root);
    // Paths are built under root, so the same scan can run on a tree other than the real
    // filesystem.
    const QHash<QString, QString> byId = LinkNames(base.filePath(QStringLiteral("dev/serial/by-id")));
    const QHash<QString, QString> byPath = LinkNames(base.filePath(QStringLiteral("dev/serial/by-path")));

    QSet<QString> adapterNames;
    // Only links whose target has an adapter name count here; other serial devices come from sysfs
    // below.
    for (const QHash<QString, QString>* links : {&byId, &byPath})
        for (auto it = links->cbegin(); it != links->cend(); ++it)
            if (IsAdapterName(it.key()))
                adapterNames.insert(it.key());
    // Without udev there are no links, but the kernel's names are there.
    const QStringList nodes = QDir(base.filePath(QStringLiteral("dev")))
                                  .entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                             QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& node : nodes)
        adapterNames.insert(node);

    QList<TSerialDevice> devices;
    for (const QString& name : adapterNames) {
        TSerialDevice device;
        device.Path = QStringLiteral("/dev/") + name;
        // The stable name is the by-id link name if there is one, then the by-path name, then the
        // kernel name.
        device.StableName = byId.value(name, byPath.value(name, name));
        device.Adapter = true;
        devices << device;
    }

    // serial_core ports carry "type": 0 is a port the kernel reserved without
    // finding a UART behind it (most /dev/ttyS* on a laptop).
    const QDir ttyClass(base.filePath(QStringLiteral("sys/class/tty")));
    // Adapters are skipped here because they were already collected from the links and nodes
    // above.
    for (const QString& name : ttyClass.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        if (IsAdapterName(name))
            continue;
        QFile type(ttyClass.filePath(name + QStringLiteral("/type")));
        if (!type.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const int uart = type.readAll().trimmed().toInt(&ok);
        // A missing, unreadable or non-numeric type file, or type 0, leaves the port out.
        if (!ok || uart == 0)
            continue;
        devices << TSerialDevice{QStringLiteral("/dev/") + name, QString(), false};
    }
    return devices;
}

void SetSerialPortLister(SerialPortLister lister)
{
    Lister() = std::move(lister);
}

QList<TSerialDevice> OrderSerialDevices(QList<TSerialDevice> devices)
{
    // Adapters sort before the other ports. Adapters order by stable name and then path, and the
    // others by path. Because the sort is stable, fully equal entries keep their order.
    std::stable_sort(devices.begin(), devices.end(), [](const TSerialDevice& a, const TSerialDevice& b) {
        if (a.Adapter != b.Adapter)
            return a.Adapter;
        if (a.Adapter && a.StableName != b.StableName)
            return NaturalLess(a.StableName, b.StableName);
        return NaturalLess(a.Path, b.Path);
    });
    return devices;
}

std::array<TPortMapping, 4> PortMappings()
{
    std::array<TPortMapping, 4> mappings;
    QSet<QString> used;
    bool allNamed = true;
    std::unique_ptr<TIniFile> settings;
    // Without the program's folder no settings file is read, and ports fall through to present and
    // default devices.
    if (!ExeDir.isEmpty())
        settings = std::make_unique<TIniFile>(ProgSetFileName(ExeDir));
    for (int i = 0; i < ProgSet::PortCount; ++i) {
        TPortMapping& m = mappings[std::size_t(i)];
        if (!Overrides()[std::size_t(i)].isEmpty()) {
            m.Device = Overrides()[std::size_t(i)];
            m.Source = TPortSource::CommandLine;
        } else if (settings) {
            // An empty entry names no device at all.
            m.Device = settings->ReadString(ProgSet::SecPorts, ProgSet::KeyCom[i], QString());
            if (!m.Device.isEmpty())
                m.Source = TPortSource::Settings;
        }
        // used holds canonical keys, so a settings entry naming a by-id link keeps its adapter
        // from being given to another port.
        if (m.Device.isEmpty())
            allNamed = false;
        else
            used.insert(SameDeviceKey(m.Device));
    }
    // When every port is named, no scan is done.
    if (allNamed)
        return mappings;

    const QList<TSerialDevice> present =
        OrderSerialDevices(Lister() ? Lister()() : ListSerialDevices());
    auto next = present.cbegin();
    for (int i = 0; i < ProgSet::PortCount; ++i) {
        TPortMapping& m = mappings[std::size_t(i)];
        if (!m.Device.isEmpty())
            continue;
        // For example, if Com1 names a link to ttyUSB0 and ttyUSB0 and ttyUSB1 are present, the
        // next empty port skips ttyUSB0 and gets ttyUSB1.
        while (next != present.cend() && used.contains(SameDeviceKey(next->Path)))
            ++next;
        if (next != present.cend()) {
            m = TPortMapping{next->Path, TPortSource::Present, next->StableName};
            used.insert(SameDeviceKey(next->Path));
            ++next;
        }
    }
    // The remaining ports keep their traditional device, unless another port
    // has it already; then the first default device nobody has.
    for (int i = 0; i < ProgSet::PortCount; ++i) {
        TPortMapping& m = mappings[std::size_t(i)];
        if (!m.Device.isEmpty())
            continue;
        QString device = DefaultDevice(i);
        // The port's own default is tried first, then the defaults from the first port up. If all
        // of them are used, the last one tried is assigned anyway.
        for (int k = 0; used.contains(SameDeviceKey(device)) && k < ProgSet::PortCount; ++k)
            device = DefaultDevice(k);
        m.Device = device;
        m.Source = TPortSource::Default;
        used.insert(SameDeviceKey(device));
    }
    return mappings;
}

QString ResolvePortDevice(const QString& portName)
{
    const int n = PortNumber(portName);
    if (n == 0)
        return portName;
    // Names that are not a ComN port pass through unchanged. The full mapping, which can include a
    // device scan, is rebuilt on each call.
    return PortMappings()[std::size_t(n - 1)].Device;
}

QString PortMappingText(int portNumber, const TPortMapping& mapping)
{
    QString text = QStringLiteral("Com%1: %2").arg(portNumber).arg(mapping.Device);
    switch (mapping.Source) {
    case TPortSource::CommandLine:
        return text + QStringLiteral(" (--port)");
    case TPortSource::Settings:
        return text + QStringLiteral(" (") + QLatin1String(ProgSet::FileName) + QLatin1Char(')');
    case TPortSource::Present:
        // A present device shows its stable name when it has one.
        return mapping.StableName.isEmpty() ? text : text + QStringLiteral(" (") + mapping.StableName + ')';
    case TPortSource::Default:
        break;
    }
    return text;
}

void SetPortOverride(int portNumber, const QString& devicePath)
{
    // Port numbers outside 1..PortCount are ignored.
    if (portNumber >= 1 && portNumber <= ProgSet::PortCount)
        Overrides()[std::size_t(portNumber - 1)] = devicePath;
}

void ClearPortOverrides()
{
    for (QString& path : Overrides())
        path.clear();
}
