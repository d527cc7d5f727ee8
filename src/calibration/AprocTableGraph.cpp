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
    QTableWidget* grid = ActiveGrid();
    std::vector<double> temps, codes, codes2, ratios;
    if (!ReadColumn(grid, colTemp, temps) || !ReadColumn(grid, colCode, codes))
        return;
    if (twoCodes_ && (!ReadColumn(grid, colCode2, codes2) || !ReadColumn(grid, colRatio, ratios)))
        return;
    // Every line gets one point per row that holds a number in each of the
    // needed columns, so that the lines stay of one length.
    std::size_t rows = std::min(temps.size(), codes.size());
    if (twoCodes_)
        rows = std::min({rows, codes2.size(), ratios.size()});
    temps.resize(rows);
    codes.resize(rows);

    TfrmAprocGraph graph(this);
    graph.LoadPoints(temps, codes, graph.Points1);
    if (twoCodes_) {
        codes2.resize(rows);
        ratios.resize(rows);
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
