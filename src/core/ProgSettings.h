#pragma once
// Readers of ini/ProgSet.ini for the windows that load their part of it at
// creation. A missing file or key gives the key's default; the file is
// opened, read and closed within each call.
#include "core/SettingsKeys.h"

#include <QList>
#include <QString>
#include <QStringList>

// exeDir + "/ini/ProgSet.ini".
QString ProgSetFileName(const QString& exeDir);
// exeDir + "/Arhiv", the default archive folder and the recording root.
QString DefaultArhivFolder(const QString& exeDir);

// What the main window reads at its creation. An empty archive folder
// counts as missing.
struct TMainSettings {
    bool ShowHints = ProgSet::DefShowHints;
    bool NotConfirmClose = ProgSet::DefNotConfirmClose;
    int Precision = ProgSet::DefNums;
    QString ArhivFolder;
};
TMainSettings ReadMainSettings(const QString& exeDir);

// What the program settings dialog reads when it opens (the archive folder
// it shows is the program's current one, not the file's).
struct TProgSetDialogSettings {
    bool ShowHints = ProgSet::DefShowHints;
    bool NotConfirmClose = ProgSet::DefNotConfirmClose;
    bool AutoSave = ProgSet::DefAutoSave;
    int Nums = ProgSet::DefNums;
    QString ServerPort = QString::fromLatin1(ProgSet::DefServerPort);
    QString ClientPort = QString::fromLatin1(ProgSet::DefClientPort);
};
TProgSetDialogSettings ReadProgSetDialogSettings(const QString& exeDir);
// What the dialog writes on "Применить", in the order ArhivFolder,
// ShowHints, NotConfirmClose, AutoSave, Nums, ServerPort, ClientPort; every
// other line of the file stays as it was. False when the file could not be
// written; the keys before the failed one are written then.
bool WriteProgSetDialogSettings(const QString& exeDir, const QString& arhivFolder,
                                const TProgSetDialogSettings& settings);

// The address that "Домашняя страница" opens; empty when none is set.
QString ReadHomePage(const QString& exeDir);

// The port scan's wait for the signature answer to begin, in milliseconds:
// vendrix::kScanFirstByteTimeoutMs when the key is missing or not a number,
// else the key's value within MinScanWait..MaxScanWait.
int ReadScanWait(const QString& exeDir);

// What the graph window reads: colours as 0x00BBGGRR integers.
struct TGraphSettings {
    int MaxPoint = ProgSet::DefMaxPoint;
    int FieldColor = ProgSet::DefFieldColor;
    int GridColor = ProgSet::DefGridColor;
    int LineColor[ProgSet::LineCount] = {ProgSet::DefLineColor[0], ProgSet::DefLineColor[1],
                                         ProgSet::DefLineColor[2], ProgSet::DefLineColor[3]};
};
TGraphSettings ReadGraphSettings(const QString& exeDir);

// What the unattended recorder reads. Times below their least sensible
// value are raised to it; an unknown port name in Ports is described in
// `problems` and left out.
struct TRecorderSettings {
    QList<int> Ports{1, 2, 3, 4};
    QString ArchiveFolder;   // empty: the program's Arhiv
    int SilenceMs = ProgSet::DefSilenceMs;
    int StatusSeconds = ProgSet::DefStatusSeconds;
    int RetryMinMs = ProgSet::DefRetryMinMs;
    int RetryMaxMs = ProgSet::DefRetryMaxMs;
};
TRecorderSettings ReadRecorderSettings(const QString& exeDir, QStringList* problems = nullptr);
