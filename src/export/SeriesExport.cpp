#include "export/SeriesExport.h"

void WriteSeriesTable(TTableWriter& writer, const std::vector<TTableSeries>& series)
{
    std::vector<TTableColumn> columns;
    for (const TTableSeries& s : series)
        columns.push_back(s.Column);
    writer.Begin(columns);
    std::vector<qsizetype> next(series.size(), 0);
    for (;;) {
        std::size_t pick = series.size();
        for (std::size_t k = 0; k < series.size(); ++k) {
            if (next[k] >= series[k].Time.size())
                continue;
            if (pick == series.size() || series[k].Time[next[k]] < series[pick].Time[next[pick]])
                pick = k;
        }
        if (pick == series.size())
            break;
        const qsizetype i = next[pick]++;
        writer.AddRow(series[pick].Time[i], pick, series[pick].Value[i], {});
    }
    writer.Finish();
}
