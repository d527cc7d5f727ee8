#pragma once
// The texts the main window shows, as plain functions of their values. The
// instrument's name is the core's, shared with the recorder.
#include "core/InstrumentText.h"
#include "core/PlantEvent.h"
#include "platform/DateTime.h"

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

struct TPiroSignature;

// A value with `precision` decimals (0 to 3) and a point; empty for any
// other precision.
QString FormatIndicatorValue(double value, int precision);

// The seven digit positions of the main window's indicator.
constexpr int kIndicatorDigits = 7;
// The digit positions a text takes on the indicator: its decimal point
// sits between two digits and takes none.
int IndicatorPositions(const QString& text);

// The alarm line under the indicator: the alarms in force, one after the
// other; with none, a broker that cannot be reached; empty when all is well.
QString PlantLineText(const std::vector<TPlantEvent>& alarms, const std::optional<TPlantEvent>& brokerOutage);

// The wavelengths as the device panel shows them. Wavelengths above 3000 nm
// are stored back into the signature in micrometres (rounded half to even).
QString WaveLengthText(TPiroSignature& signature, QChar dilimiter);
QString TempRangeText(int tempMin, int tempMax);
QString AligningIndexText(int aligningIndex);
QString ProgramVersionText(int programVersion);
// The kind of regulation; `known` is false for a type the window does not
// know (the label and the PID command then stay as they are), `pid` tells
// whether the PID regulator command applies.
QString RegulationText(int regulationType, bool& known, bool& pid);

// The seven bytes of the clock command for a local date and time: seconds,
// minutes, hours, day of the week (Monday 1), day, month, year in the century.
void ClockBytes(const QDateTime& now, unsigned char bytes[7]);
