#pragma once
// Pictures of the program's windows for docs/ and the help pages, drawn by
// the tools beside the benchmarks.
#include <QString>

class QWidget;

// Runs the event loop for `ms`, so that a window is laid out and painted.
void Settle(int ms);

// Lets `window` settle for `settleMs`, then saves it as a PNG. False, with a
// line on stderr, when the file cannot be written.
bool SavePicture(QWidget& window, const QString& file, int settleMs = 300);
