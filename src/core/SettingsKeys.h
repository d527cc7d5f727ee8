#pragma once
// Sections, keys and defaults of the program settings file ini/ProgSet.ini
// beside the program. Every reader and writer of the file takes its names
// from here. Booleans are written as 1 and 0; colours are integers in the
// layout 0x00BBGGRR.
#include <QString>

namespace ProgSet {

// Relative to ExeDir. On Linux file names are case-sensitive, so every
// reader opens the file through ProgSetFileName and never spells it itself.
inline constexpr char FileName[] = "ini/ProgSet.ini";

inline constexpr char SecMain[] = "Main";
inline constexpr char KeyShowHints[] = "ShowHints";
inline constexpr bool DefShowHints = true;
inline constexpr char KeyNotConfirmClose[] = "NotConfirmClose";
inline constexpr bool DefNotConfirmClose = false;
inline constexpr char KeyAutoSave[] = "AutoSave";
inline constexpr bool DefAutoSave = false;
// The address "Домашняя страница" opens; none set opens the help pages.
inline constexpr char KeyHomePage[] = "HomePage";

inline constexpr char SecPrecision[] = "Precision";
inline constexpr char KeyNums[] = "Nums";
inline constexpr int DefNums = 2;

inline constexpr char SecFolders[] = "Folders";
inline constexpr char KeyArhivFolder[] = "ArhivFolder";
// The default archive folder is ExeDir + "/" + ArhivSubFolder.
inline constexpr char ArhivSubFolder[] = "Arhiv";

inline constexpr char SecGraph[] = "Graph";
inline constexpr char KeyMaxPoint[] = "MaxPoint";
inline constexpr int DefMaxPoint = 32000;
inline constexpr char KeyFieldColor[] = "FieldColor";
inline constexpr int DefFieldColor = 0;
inline constexpr char KeyGridColor[] = "GridColor";
inline constexpr int DefGridColor = 8421504;      // grey
inline constexpr int LineCount = 4;
inline constexpr const char* KeyLineColor[LineCount] = {"LineColor1", "LineColor2", "LineColor3", "LineColor4"};
inline constexpr int DefLineColor[LineCount] = {
    255,       // red
    65280,     // green
    65535,     // yellow
    16711680,  // blue
};

inline constexpr char SecNet[] = "Net";
inline constexpr char KeyServerPort[] = "ServerPort";
inline constexpr char DefServerPort[] = "1118";
inline constexpr char KeyClientPort[] = "ClientPort";
inline constexpr char DefClientPort[] = "1119";

// The serial devices behind the port names "\\.\Com1" to "\\.\Com4";
// DefCom serve the ports that neither this section nor the machine's present
// serial ports fill.
inline constexpr char SecPorts[] = "Ports";
inline constexpr int PortCount = 4;
inline constexpr const char* KeyCom[PortCount] = {"Com1", "Com2", "Com3", "Com4"};
inline constexpr const char* DefCom[PortCount] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
// How long, in milliseconds, the port scan waits for an instrument to begin
// its answer: more for adapters with a long latency (Bluetooth, network).
inline constexpr char KeyScanWait[] = "ScanWait";
inline constexpr int MinScanWait = 10;
inline constexpr int MaxScanWait = 1000;

// Limits of the values per channel, for alarms and for the time a period
// spends beyond them: keys Ch1High .. Ch4DelayMs. A missing or empty limit
// is no limit.
inline constexpr char SecAlarms[] = "Alarms";
inline constexpr int AlarmChannels = 4;
inline constexpr char KeyAlarmHigh[] = "High";
inline constexpr char KeyAlarmLow[] = "Low";
inline constexpr char KeyAlarmHysteresis[] = "Hysteresis";
inline constexpr char KeyAlarmDelayMs[] = "DelayMs";

// The unattended recorder, caloriva-rec: the ports it looks on ("Com1,Com3";
// all four when missing), the folder of its day folders (empty: the
// program's Arhiv), how long a silent instrument is waited for, how often it
// prints its state (0: never), and the pauses between attempts to find the
// instrument again, growing from the first to the longest.
inline constexpr char SecRecorder[] = "Recorder";
inline constexpr char KeyRecorderPorts[] = "Ports";
inline constexpr char KeyRecorderArchive[] = "ArchiveFolder";
inline constexpr char KeySilenceMs[] = "SilenceMs";
inline constexpr int DefSilenceMs = 5000;
inline constexpr char KeyStatusSeconds[] = "StatusSeconds";
inline constexpr int DefStatusSeconds = 60;
inline constexpr char KeyRetryMinMs[] = "RetryMinMs";
inline constexpr int DefRetryMinMs = 1000;
inline constexpr char KeyRetryMaxMs[] = "RetryMaxMs";
inline constexpr int DefRetryMaxMs = 30000;

// Publishing the measured values to an MQTT broker; off unless Enabled is
// set. CaFile switches TLS on (a relative name is beside the program);
// MaxRate is values per second at most per channel (0: every value);
// QueueSize is how many values wait while the broker is away.
inline constexpr char SecMqtt[] = "Mqtt";
inline constexpr char KeyMqttEnabled[] = "Enabled";
inline constexpr bool DefMqttEnabled = false;
inline constexpr char KeyMqttHost[] = "Host";
inline constexpr char DefMqttHost[] = "localhost";
inline constexpr char KeyMqttPort[] = "Port";
inline constexpr int DefMqttPort = 1883;
inline constexpr char KeyMqttClientId[] = "ClientId";
inline constexpr char KeyMqttUser[] = "User";
inline constexpr char KeyMqttPassword[] = "Password";
inline constexpr char KeyMqttCaFile[] = "CaFile";
inline constexpr char KeyMqttPrefix[] = "Prefix";
inline constexpr char DefMqttPrefix[] = "caloriva";
inline constexpr char KeyMqttQos[] = "Qos";
inline constexpr int DefMqttQos = 1;
inline constexpr char KeyMqttMaxRate[] = "MaxRate";
inline constexpr double DefMqttMaxRate = 0;
inline constexpr double MaxMqttMaxRate = 1000;
inline constexpr char KeyMqttQueueSize[] = "QueueSize";
inline constexpr int DefMqttQueueSize = 100000;
inline constexpr int MaxMqttQueueSize = 10000000;
// The longest time a value may stay beyond its limit before its alarm
// begins: a day.
inline constexpr int MaxAlarmDelayMs = 24 * 3600 * 1000;

} // namespace ProgSet
