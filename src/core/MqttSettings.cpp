/*
 * Reads the [Mqtt] section of the program's settings file into a TMqttSettings and writes it back.
 * Ports, QoS and queue size are checked against integer ranges, the rate against a decimal range,
 * and the prefix against wildcard characters. A missing or empty key silently takes its default. A
 * bad value also takes the default, and a line "Key=text: reason" is appended to problems when the
 * caller passes a list.
 */
#include "core/MqttSettings.h"

#include "core/ProgSettings.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"

namespace {

// problems may be null, in which case the complaint is simply dropped.
void Note(QStringList* problems, const char* key, const QString& text, const QString& why)
{
    if (problems)
        *problems << QLatin1String(key) + QLatin1Char('=') + text + QStringLiteral(": ") + why;
}

// An integer key within [min, max]; anything else gives def.
int ReadRanged(const TIniFile& ini, const char* key, int def, int min, int max, QStringList* problems)
{
    const QString text = ini.ReadString(ProgSet::SecMqtt, key, QString());
    // A missing key reads as empty, so it takes the default without a complaint.
    if (text.isEmpty())
        return def;
    int value = 0;
    // A non-number and an out-of-range number are both rejected, e.g. Port=70000 exceeds 65535 and
    // yields DefMqttPort plus a note.
    if (!TryStrToInt(text, value) || value < min || value > max) {
        Note(problems, key, text, QStringLiteral("нужно целое число от %1 до %2").arg(min).arg(max));
        return def;
    }
    return value;
}

double ReadRate(const TIniFile& ini, QStringList* problems)
{
    using namespace ProgSet;
    const QString text = ini.ReadString(SecMqtt, KeyMqttMaxRate, QString());
    if (text.isEmpty())
        return DefMqttMaxRate;
    double value = 0;
    // Either a comma or a point is accepted as the decimal separator; 0 is in range and means
    // every value is sent.
    if (!TryStrToFloatCommaOrPoint(text, value) || value < 0 || value > MaxMqttMaxRate) {
        Note(problems, KeyMqttMaxRate, text,
             QStringLiteral("нужно число от 0 до %1 (0: каждое значение)").arg(MaxMqttMaxRate));
        return DefMqttMaxRate;
    }
    return value;
}

// Wildcards would make every topic invalid; a trailing "/" would give
// empty topic levels.
QString ReadPrefix(const TIniFile& ini, QStringList* problems)
{
    using namespace ProgSet;
    const QString def = QString::fromLatin1(DefMqttPrefix);
    const QString text = ini.ReadString(SecMqtt, KeyMqttPrefix, QString());
    QString prefix = text;
    // Trailing slashes go before the emptiness test, so "plant//" becomes "plant" and "/" alone
    // quietly falls back to the default.
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (prefix.isEmpty())
        return def;
    // A NUL character is rejected along with the wildcards; the note quotes the text as written,
    // slashes included.
    if (prefix.contains(QLatin1Char('+')) || prefix.contains(QLatin1Char('#')) || prefix.contains(QChar(0))) {
        Note(problems, KeyMqttPrefix, text, QStringLiteral("символы + и # в начале темы недопустимы"));
        return def;
    }
    return prefix;
}

}  // namespace

bool operator==(const TMqttSettings& a, const TMqttSettings& b)
{
    // MaxRate is compared as an exact double.
    return a.Enabled == b.Enabled && a.Host == b.Host && a.Port == b.Port && a.ClientId == b.ClientId &&
           a.User == b.User && a.Password == b.Password && a.CaFile == b.CaFile && a.Prefix == b.Prefix &&
           a.Qos == b.Qos && a.MaxRate == b.MaxRate && a.QueueSize == b.QueueSize;
}

TMqttSettings ReadMqttSettings(const QString& exeDir, QStringList* problems)
{
    using namespace ProgSet;
    const TIniFile ini(ProgSetFileName(exeDir));
    TMqttSettings s;
    s.Enabled = ini.ReadBool(SecMqtt, KeyMqttEnabled, DefMqttEnabled);
    s.Host = ini.ReadString(SecMqtt, KeyMqttHost, QString());
    // The host has no range to check, so only emptiness falls back to the default.
    if (s.Host.isEmpty())
        s.Host = QString::fromLatin1(DefMqttHost);
    s.Port = ReadRanged(ini, KeyMqttPort, DefMqttPort, 1, 65535, problems);
    s.ClientId = ini.ReadString(SecMqtt, KeyMqttClientId, QString());
    s.User = ini.ReadString(SecMqtt, KeyMqttUser, QString());
    s.Password = ini.ReadString(SecMqtt, KeyMqttPassword, QString());
    s.CaFile = ini.ReadString(SecMqtt, KeyMqttCaFile, QString());
    s.Prefix = ReadPrefix(ini, problems);
    s.Qos = ReadRanged(ini, KeyMqttQos, DefMqttQos, 0, 1, problems);
    s.MaxRate = ReadRate(ini, problems);
    s.QueueSize = ReadRanged(ini, KeyMqttQueueSize, DefMqttQueueSize, 1, MaxMqttQueueSize, problems);
    return s;
}

bool WriteMqttSettings(const QString& exeDir, const TMqttSettings& s)
{
    using namespace ProgSet;
    TIniFile ini(ProgSetFileName(exeDir));
    // The && chain stops at the first failed write, so the keys after it are not written at all.
    return ini.WriteBool(SecMqtt, KeyMqttEnabled, s.Enabled) && ini.WriteString(SecMqtt, KeyMqttHost, s.Host) &&
           ini.WriteInteger(SecMqtt, KeyMqttPort, s.Port) && ini.WriteString(SecMqtt, KeyMqttClientId, s.ClientId) &&
           ini.WriteString(SecMqtt, KeyMqttUser, s.User) && ini.WriteString(SecMqtt, KeyMqttPassword, s.Password) &&
           ini.WriteString(SecMqtt, KeyMqttCaFile, s.CaFile) && ini.WriteString(SecMqtt, KeyMqttPrefix, s.Prefix) &&
           ini.WriteInteger(SecMqtt, KeyMqttQos, s.Qos) &&
           ini.WriteString(SecMqtt, KeyMqttMaxRate, FloatToStr(s.MaxRate)) &&
           ini.WriteInteger(SecMqtt, KeyMqttQueueSize, s.QueueSize);
}
