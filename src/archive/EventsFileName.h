#pragma once
// The events file of a recording sits beside it and is named after it:
// "14.05.33.prv" has "14.05.33.events.csv". It does not end in ".prv", so
// the archive browser, which lists a day's *.prv files, never takes it for
// a recording.
#include <QString>

QString ArhEventsFileName(const QString& arhFileName);
