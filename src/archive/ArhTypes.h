#pragma once
// The contents of an archive file in memory: its header (one graph mode)
// and its points in file order.
#include "device/GraphMode.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <vector>

// One point: the graph line it belongs to, its time in days and its value
// in the line's unit.
struct TArhLine {
    std::uint8_t Channel = 0;
    TDateTime Time = 0;
    double Value = 0;
};

struct TArh {
    TGraphMode GMode;
    std::vector<TArhLine> Points;
    // The text line of a last record that the file ends in before all of
    // its numbers (a recording cut short); it is not among Points. 0 when
    // the file ends in whole records.
    int IncompleteLine = 0;
};
