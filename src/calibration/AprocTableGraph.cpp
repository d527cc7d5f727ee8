// The table editor and the graph editor: the active grid's rows go over as
// points, and come back into the instrument's table when the graph editor
// hands them over.
#include "calibration/AprocGraphForm.h"
#include "calibration/AprocTableForm.h"

#include "device/Pirometr.h"

#include <QTableWidget>
#include <algorithm>

void TAprocTableForm::BitBtn1Click()
{
    // Every line gets one point per row of the table, so that the lines stay
    // of one length. The table ends where a value is missing; a ratio is
    // computed from the codes, so one missing beside them is a fault.
    std::vector<int> columns = {colTemp, colCode};
    if (twoCodes_)
        columns.insert(columns.end(), {colCode2, colRatio});
    const int values = twoCodes_ ? 3 : 2;
    const TAprocRows rows = ReadRows(ActiveGrid(), columns, values);
    if (rows.Values.empty())
        return;
    std::vector<double> temps, codes, codes2, ratios;
    for (const std::vector<double>& row : rows.Values) {
        temps.push_back(row[0]);
        codes.push_back(row[1]);
        if (twoCodes_) {
            codes2.push_back(row[2]);
            ratios.push_back(row[3]);
        }
    }

    TfrmAprocGraph graph(this);
    graph.LoadPoints(temps, codes, graph.Points1);
    if (twoCodes_) {
        graph.LoadPoints(temps, codes2, graph.Points2);
        graph.LoadPoints(temps, ratios, graph.Points3);
    }
    graph.SetupLines(Pirometr(), link_);
    graph.ActivateLine(1, graph.Points1);
    if (graph.exec() != QDialog::Accepted)
        return;

    const std::size_t n = std::min<std::size_t>(graph.Points1.size(), kAprocMaxRows);
    for (std::size_t k = 0; k < n; ++k) {
        AprocTemp[k + 1] = ToThousandths(graph.Points1[k].X);
        AprocCode[k + 1] = ToThousandths(graph.Points1[k].Y);
        if (twoCodes_ && k < graph.Points2.size())
            AprocCode2[k + 1] = ToThousandths(graph.Points2[k].Y);
    }
    ShowTable(int(n));
}
