/*
 * Builds instrument names from the type, variant and plant number.
 */
#include "core/InstrumentText.h"

QString TypeSuffix(bool unknownType, int typeNum, int variant)
{
    QString suffix;
    if (unknownType)
        suffix = "(" + QString::number(typeNum) + ")";
    // A variant below 10 gets "-0", so 5 gives "-05".
    suffix += (variant < 10 ? "-0" : "-") + QString::number(variant);
    return suffix;
}

// Zero-padded to width 4, so 42 gives "0042" and 12345 stays whole.
QString PlantNumberText(int plantNumber) { return QStringLiteral("%1").arg(plantNumber, 4, 10, QLatin1Char('0')); }

QString InstrumentName(const QString& piroType, bool unknownType, int typeNum, int variant)
{
    return (unknownType ? QStringLiteral("Неизвестный пирометр") : piroType) + TypeSuffix(unknownType, typeNum, variant);
}
