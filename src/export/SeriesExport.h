#pragma once
// Writing lines of points (the graph's lines) as a table: one column per
// line, one row per point, the points of all lines merged in time order.
#include "export/TableWriter.h"

#include <QVector>

struct TTableSeries {
    TTableColumn Column;
    // Full date-times in days, ascending, and the values beside them.
    QVector<double> Time;
    QVector<double> Value;
};

// Writes the header, then the points; points of the same time follow the
// order of the lines. Completes the file (Finish). Failures as the writer's.
void WriteSeriesTable(TTableWriter& writer, const std::vector<TTableSeries>& series);
