/*
 * Turns the instrument's values into the texts of the main window and its device panel, and builds
 * the seven clock bytes for the time command. WaveLengthText is the one function that writes back:
 * it stores wavelengths above 3000 in micrometres into the signature it is given.
 */
#include "app/DisplayText.h"

#include "device/PiroSignature.h"
#include "platform/NumberText.h"

#include <QStringList>
#include <cmath>

QString FormatIndicatorValue(double value, int precision)
{
    static const char* const patterns[] = {"###0", "###0.0", "###0.00", "###0.000"};
    // The pattern's index is the precision: 2 picks "###0.00".
    if (precision < 0 || precision > 3)
        return QString();
    return FormatFloat(QString::fromLatin1(patterns[precision]), value);
}

int IndicatorPositions(const QString& text)
{
    // "12.34" has five characters and one point, so it takes four positions.
    return int(text.size() - text.count(QLatin1Char('.')));
}

namespace {
// Micrometres from nanometres, halves to even.
int ToMicrometres(int nanometres) { return static_cast<int>(std::nearbyint(nanometres / 1000.0)); }
}  // namespace

QString WaveLengthText(TPiroSignature& signature, QChar dilimiter)
{
    QString unit = QStringLiteral(" нм");
    if (signature.WaveLength1 > 3000) {
        // 8500 nm gives 8.5, which rounds to even: 8.
        signature.WaveLength1 = static_cast<std::uint16_t>(ToMicrometres(signature.WaveLength1));
        unit = QStringLiteral(" мкм");
    }
    // The unit follows the first wavelength only.
    if (signature.WaveLength2 > 3000)
        signature.WaveLength2 = static_cast<std::uint16_t>(ToMicrometres(signature.WaveLength2));
    QString text = QString::number(signature.WaveLength1);
    // A single wavelength is shown as a bare number without a unit.
    if (signature.WaveLength2 != 0)
        text += dilimiter + QString::number(signature.WaveLength2) + unit;
    return text;
}

QString TempRangeText(int tempMin, int tempMax)
{
    return QString::number(tempMin) + " - " + QString::number(tempMax);
}

QString AligningIndexText(int aligningIndex) { return "1 : " + QString::number(aligningIndex); }

QString ProgramVersionText(int programVersion)
{
    // Tenths of a version: 23 reads "2.3".
    return QString::number(programVersion / 10) + "." + QString::number(programVersion % 10);
}

QString RegulationText(int regulationType, bool& known, bool& pid)
{
    known = true;
    // Types 2 and 3 offer the PID command.
    pid = regulationType == 2 || regulationType == 3;
    switch (regulationType) {
    case 0: return QStringLiteral("   -   ");
    case 1: return QStringLiteral("Релейное");
    case 2: return QStringLiteral("ШИМ");
    case 3: return QStringLiteral("Фазовое");
    default:
        known = false;
        pid = false;
        return QString();
    }
}

void ClockBytes(const QDateTime& now, unsigned char bytes[7])
{
    const QDate d = now.date();
    const QTime t = now.time();
    bytes[0] = static_cast<unsigned char>(t.second());
    bytes[1] = static_cast<unsigned char>(t.minute());
    bytes[2] = static_cast<unsigned char>(t.hour());
    // Qt counts Monday as 1 and Sunday as 7.
    bytes[3] = static_cast<unsigned char>(d.dayOfWeek());
    bytes[4] = static_cast<unsigned char>(d.day());
    bytes[5] = static_cast<unsigned char>(d.month());
    bytes[6] = static_cast<unsigned char>(d.year() % 100);
}

QString PlantLineText(const std::vector<TPlantEvent>& alarms, const std::optional<TPlantEvent>& brokerOutage)
{
    QStringList texts;
    for (const TPlantEvent& alarm : alarms)
        texts << PlantEventText(alarm);
    // The broker outage shows only when no alarm is in force.
    if (texts.isEmpty() && brokerOutage)
        texts << PlantEventText(*brokerOutage);
    return texts.join(QStringLiteral("; "));
}
