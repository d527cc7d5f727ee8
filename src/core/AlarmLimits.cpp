/*
 * Reads and writes the alarm limits of each channel as keys of the [Alarms] section in the
 * program's settings file. Each key is named by channel number plus a suffix. Values go through
 * ParseAlarmNumber on the way in and AlarmNumberText on the way out. Reading never fails: a faulty
 * value is dropped and described in the optional problems list, and the channel keeps its
 * defaults. AlarmLimitsText builds the readable summary of the limits in force.
 */
#include "core/AlarmLimits.h"

#include "core/ProgSettings.h"
#include "core/SettingsKeys.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"

#include <cmath>

namespace {

// Prefixes the name with the channel, so channel 2 gives "Ch2" followed by the name.
QString Key(int channel, const char* name) { return QStringLiteral("Ch%1").arg(channel) + QLatin1String(name); }

// Reads one number; an empty or missing key gives nothing. A value that is
// not a finite number is noted and gives nothing.
std::optional<double> ReadNumber(const TIniFile& ini, const QString& key, QStringList* problems)
{
    // A missing key reads as an empty string, which parses as no value without a problem.
    const QString text = ini.ReadString(ProgSet::SecAlarms, key, QString());
    std::optional<double> value;
    if (!ParseAlarmNumber(text, value)) {
        if (problems)
            *problems << key + QLatin1Char('=') + text + QStringLiteral(": не является числом");
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool ParseAlarmNumber(const QString& text, std::optional<double>& value)
{
    // The value is reset first, so a failed parse leaves no value behind.
    value.reset();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    double number = 0;
    if (!TryStrToFloatCommaOrPoint(trimmed, number))
        return false;
    value = number;
    return true;
}

QString AlarmNumberText(const std::optional<double>& value)
{
    return value ? FloatToStr(*value) : QString();
}

TAlarmLimits ReadAlarmLimits(const QString& exeDir, QStringList* problems)
{
    // The file is opened read-only here, so reading never changes it.
    const TIniFile ini(ProgSetFileName(exeDir));
    TAlarmLimits limits;
    // Channel numbers start at 1 and index ch - 1 of the four-element array, so AlarmChannels must
    // not exceed 4.
    for (int ch = 1; ch <= ProgSet::AlarmChannels; ++ch) {
        TAlarmLimit& limit = limits[std::size_t(ch - 1)];
        limit.High = ReadNumber(ini, Key(ch, ProgSet::KeyAlarmHigh), problems);
        limit.Low = ReadNumber(ini, Key(ch, ProgSet::KeyAlarmLow), problems);
        // Equal limits pass. Example: High 100 and Low 150 drop both, and the channel gets no
        // limits at all.
        if (limit.High && limit.Low && *limit.Low > *limit.High) {
            if (problems)
                *problems << Key(ch, ProgSet::KeyAlarmLow) + QLatin1Char('=') + AlarmNumberText(limit.Low) +
                                 QStringLiteral(": нижний предел выше верхнего, пределы канала не действуют");
            limit.High.reset();
            limit.Low.reset();
        }
        const QString hysteresisKey = Key(ch, ProgSet::KeyAlarmHysteresis);
        // A missing hysteresis keeps the default 0; a negative one is reported and also leaves 0.
        if (const std::optional<double> h = ReadNumber(ini, hysteresisKey, problems)) {
            if (*h >= 0)
                limit.Hysteresis = *h;
            else if (problems)
                *problems << hysteresisKey + QLatin1Char('=') + AlarmNumberText(h) +
                                 QStringLiteral(": гистерезис не может быть отрицательным");
        }
        const QString delayKey = Key(ch, ProgSet::KeyAlarmDelayMs);
        if (const std::optional<double> d = ReadNumber(ini, delayKey, problems)) {
            // The range is checked on the raw number and rounding comes after, so 250.6 is stored
            // as 251.
            if (*d >= 0 && *d <= ProgSet::MaxAlarmDelayMs)
                limit.DelayMs = int(std::lround(*d));
            else if (problems)
                *problems << delayKey + QLatin1Char('=') + AlarmNumberText(d) +
                                 QStringLiteral(": задержка вне пределов 0..%1 мс").arg(ProgSet::MaxAlarmDelayMs);
        }
    }
    return limits;
}

bool WriteAlarmLimits(const QString& exeDir, const TAlarmLimits& limits)
{
    TIniFile ini(ProgSetFileName(exeDir));
    for (int ch = 1; ch <= ProgSet::AlarmChannels; ++ch) {
        const TAlarmLimit& limit = limits[std::size_t(ch - 1)];
        // The first failed write stops the loop, so channels written before it stay in the file.
        if (!ini.WriteString(ProgSet::SecAlarms, Key(ch, ProgSet::KeyAlarmHigh), AlarmNumberText(limit.High)) ||
            !ini.WriteString(ProgSet::SecAlarms, Key(ch, ProgSet::KeyAlarmLow), AlarmNumberText(limit.Low)) ||
            !ini.WriteString(ProgSet::SecAlarms, Key(ch, ProgSet::KeyAlarmHysteresis),
                             FloatToStr(limit.Hysteresis)) ||
            !ini.WriteInteger(ProgSet::SecAlarms, Key(ch, ProgSet::KeyAlarmDelayMs), limit.DelayMs))
            return false;
    }
    return true;
}

QString AlarmLimitsText(const TAlarmLimits& limits)
{
    QStringList channels;
    for (std::size_t i = 0; i < limits.size(); ++i) {
        const TAlarmLimit& limit = limits[i];
        // A channel with only a hysteresis or a delay, but no limit, is left out of the text.
        if (!limit.Any())
            continue;
        QStringList parts;
        if (limit.High)
            parts << QStringLiteral("выше ") + AlarmNumberText(limit.High);
        if (limit.Low)
            parts << QStringLiteral("ниже ") + AlarmNumberText(limit.Low);
        if (limit.Hysteresis != 0)
            parts << QStringLiteral("гистерезис ") + FloatToStr(limit.Hysteresis);
        if (limit.DelayMs != 0)
            parts << QStringLiteral("задержка %1 мс").arg(limit.DelayMs);
        // i + 1 gives the 1-based channel number that people see.
        channels << QStringLiteral("канал %1: ").arg(i + 1) + parts.join(QStringLiteral(", "));
    }
    return channels.join(QStringLiteral("; "));
}
