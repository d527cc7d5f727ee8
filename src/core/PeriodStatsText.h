#pragma once
// The figures of a period as texts: the columns of the statistics table in
// the graph window and the archive browser, and the text they copy, which
// pastes into a spreadsheet as a table (tab-separated, "." as decimal
// separator).
#include "core/PeriodStats.h"
#include "device/GraphMode.h"

#include <QString>
#include <QStringList>

#include <vector>

// "Линия", "Точек", "Минимум", ...
QStringList PeriodStatsCaptions();
// One line's cells, beside the captions.
QStringList PeriodStatsCells(const TLineStats& line);
// A heading line, the captions and one line of cells per line.
QString PeriodStatsText(const QString& heading, const std::vector<TLineStats>& lines);

// Hours, minutes and seconds to the tenth: 754.5 s gives "0:12:34.5".
QString DurationText(double seconds);
// A point's time: the time of day with milliseconds, with the date in
// front where the time has one ("13.12.26 14:05:33.120").
QString StatsTimeText(TDateTime time);
