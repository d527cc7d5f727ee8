#pragma once
// How the program names an instrument, for the device panel, the window
// title and the recorder's lines alike.
#include <QString>

// "(17)" for an unknown type, then "-05" or "-12" for the variant.
QString TypeSuffix(bool unknownType, int typeNum, int variant);
// The serial (plant) number with at least four digits.
QString PlantNumberText(int plantNumber);
// The type name and its suffix ("Пиро-45-01"); an unknown type is
// "Неизвестный пирометр(17)-03".
QString InstrumentName(const QString& piroType, bool unknownType, int typeNum, int variant);
