#pragma once
// The figures of every channel of a recorded file, over the whole file:
// what the archive browser shows for a file.
#include "core/AlarmLimits.h"
#include "core/PeriodStats.h"

#include <QString>

#include <vector>

// Reads the file and gives one entry per channel of its header, in order,
// each with the limits of its channel (channels 1 to 4 have limits). The
// points of a channel are taken at their full date-times (their day folder
// gives the date) in time order. Records of a channel that the header does
// not list are left out, and so is a last record that the file cuts short.
// A file that cannot be read raises an Exception whose Russian message names
// it.
std::vector<TLineStats> RecordingStats(const QString& fileName, const TAlarmLimits& limits);
