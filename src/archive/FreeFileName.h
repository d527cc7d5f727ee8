#pragma once
// Names for new recordings that never take an earlier one's place.
#include <QString>

// `wanted` itself when nothing exists under that name; otherwise the first
// free name of the form <stem>_2<ext>, <stem>_3<ext>, ... in the same folder
// ("14.05.33.prv" gives "14.05.33_2.prv"). Two starts within one second or
// a clock set back thus keep every recording, and the archive browser, which
// lists a day's *.prv files in name order, shows the new one right after
// the earlier one.
QString FreeArhFileName(const QString& wanted);
