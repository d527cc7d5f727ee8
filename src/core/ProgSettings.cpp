/*
 * Reads and writes ini/ProgSet.ini under the program's folder for the windows and the recorder.
 * Each call builds its own TIniFile on ProgSetFileName and takes the SettingsKeys defaults for
 * whatever the file lacks. Read values are used as they are, with three exceptions: the scan wait
 * is clamped, recorder times are raised to their floors, and recorder port names are parsed and
 * checked.
 */
#include "core/ProgSettings.h"

#include "core/PortMap.h"
#include "platform/IniFile.h"
#include "vendrix/Vendrix.h"

#include <algorithm>

QString ProgSetFileName(const QString& exeDir)
{
    return exeDir + QLatin1Char('/') + QLatin1String(ProgSet::FileName);
}

QString DefaultArhivFolder(const QString& exeDir)
{
    return exeDir + QLatin1Char('/') + QLatin1String(ProgSet::ArhivSubFolder);
}

TMainSettings ReadMainSettings(const QString& exeDir)
{
    using namespace ProgSet;
    const TIniFile ini(ProgSetFileName(exeDir));
    TMainSettings s;
    s.ShowHints = ini.ReadBool(SecMain, KeyShowHints, DefShowHints);
    s.NotConfirmClose = ini.ReadBool(SecMain, KeyNotConfirmClose, DefNotConfirmClose);
    s.ArhivFolder = ini.ReadString(SecFolders, KeyArhivFolder, QString());
    // An empty folder would be the working folder, not a choice of the user.
    if (s.ArhivFolder.isEmpty())
        s.ArhivFolder = DefaultArhivFolder(exeDir);
    // Precision comes from the same Nums key that the settings dialog edits as Nums.
    s.Precision = ini.ReadInteger(SecPrecision, KeyNums, DefNums);
    return s;
}

TProgSetDialogSettings ReadProgSetDialogSettings(const QString& exeDir)
{
    using namespace ProgSet;
    const TIniFile ini(ProgSetFileName(exeDir));
    TProgSetDialogSettings s;
    s.ShowHints = ini.ReadBool(SecMain, KeyShowHints, DefShowHints);
    s.NotConfirmClose = ini.ReadBool(SecMain, KeyNotConfirmClose, DefNotConfirmClose);
    s.AutoSave = ini.ReadBool(SecMain, KeyAutoSave, DefAutoSave);
    s.Nums = ini.ReadInteger(SecPrecision, KeyNums, DefNums);
    s.ServerPort = ini.ReadString(SecNet, KeyServerPort, QString::fromLatin1(DefServerPort));
    s.ClientPort = ini.ReadString(SecNet, KeyClientPort, QString::fromLatin1(DefClientPort));
    return s;
}

bool WriteProgSetDialogSettings(const QString& exeDir, const QString& arhivFolder,
                                const TProgSetDialogSettings& settings)
{
    using namespace ProgSet;
    TIniFile ini(ProgSetFileName(exeDir));
    // The && chain stops at the first failed write, so keys after it keep their old values in the
    // file; Nums goes in as decimal text.
    return ini.WriteString(SecFolders, KeyArhivFolder, arhivFolder) &&
           ini.WriteBool(SecMain, KeyShowHints, settings.ShowHints) &&
           ini.WriteBool(SecMain, KeyNotConfirmClose, settings.NotConfirmClose) &&
           ini.WriteBool(SecMain, KeyAutoSave, settings.AutoSave) &&
           ini.WriteString(SecPrecision, KeyNums, QString::number(settings.Nums)) &&
           ini.WriteString(SecNet, KeyServerPort, settings.ServerPort) &&
           ini.WriteString(SecNet, KeyClientPort, settings.ClientPort);
}

QString ReadHomePage(const QString& exeDir)
{
    const TIniFile ini(ProgSetFileName(exeDir));
    return ini.ReadString(ProgSet::SecMain, ProgSet::KeyHomePage, QString());
}

int ReadScanWait(const QString& exeDir)
{
    const TIniFile ini(ProgSetFileName(exeDir));
    const int wait = ini.ReadInteger(ProgSet::SecPorts, ProgSet::KeyScanWait, vendrix::kScanFirstByteTimeoutMs);
    // A value below MinScanWait is raised to it, and one above MaxScanWait is lowered to it.
    return std::clamp(wait, ProgSet::MinScanWait, ProgSet::MaxScanWait);
}

TGraphSettings ReadGraphSettings(const QString& exeDir)
{
    using namespace ProgSet;
    const TIniFile ini(ProgSetFileName(exeDir));
    TGraphSettings s;
    s.MaxPoint = ini.ReadInteger(SecGraph, KeyMaxPoint, DefMaxPoint);
    s.FieldColor = ini.ReadInteger(SecGraph, KeyFieldColor, DefFieldColor);
    s.GridColor = ini.ReadInteger(SecGraph, KeyGridColor, DefGridColor);
    // Line colours are read key by key from the parallel KeyLineColor and DefLineColor arrays,
    // LineCount entries of each.
    for (int i = 0; i < LineCount; ++i)
        s.LineColor[i] = ini.ReadInteger(SecGraph, KeyLineColor[i], DefLineColor[i]);
    return s;
}

TRecorderSettings ReadRecorderSettings(const QString& exeDir, QStringList* problems)
{
    using namespace ProgSet;
    const TIniFile ini(ProgSetFileName(exeDir));
    TRecorderSettings s;
    const QString ports = ini.ReadString(SecRecorder, KeyRecorderPorts, QString());
    // A missing or blank value keeps the default ports 1 to 4; any other value replaces them, so a
    // value naming no valid port leaves Ports empty.
    if (!ports.trimmed().isEmpty()) {
        s.Ports.clear();
        for (const QString& part : ports.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Parts are trimmed and kept once each, in order. For example, "com3, Com1,,Com3, X"
            // gives Ports {3, 1}: the empty part is skipped, and X is described in problems
            // together with the whole value.
            const int n = PortNumber(part.trimmed());
            if (n == 0) {
                if (problems)
                    *problems << QStringLiteral("%1=%2: \"%3\" не порт Com1..Com4")
                                     .arg(QLatin1String(KeyRecorderPorts), ports, part.trimmed());
            } else if (!s.Ports.contains(n)) {
                s.Ports << n;
            }
        }
    }
    s.ArchiveFolder = ini.ReadString(SecRecorder, KeyRecorderArchive, QString());
    // Floors: silence at least 100 ms, status at least 0 seconds, retry minimum at least 10 ms.
    // RetryMaxMs is read after RetryMinMs so that it never falls below it; a minimum of 50 and a
    // maximum of 20 give a maximum of 50.
    s.SilenceMs = std::max(ini.ReadInteger(SecRecorder, KeySilenceMs, DefSilenceMs), 100);
    s.StatusSeconds = std::max(ini.ReadInteger(SecRecorder, KeyStatusSeconds, DefStatusSeconds), 0);
    s.RetryMinMs = std::max(ini.ReadInteger(SecRecorder, KeyRetryMinMs, DefRetryMinMs), 10);
    s.RetryMaxMs = std::max(ini.ReadInteger(SecRecorder, KeyRetryMaxMs, DefRetryMaxMs), s.RetryMinMs);
    return s;
}
