/*
 * Turns the graph's lines into a BIFF worksheet through TNativeExcel. WriteLines first checks that
 * every page of every line fits in the sheet's columns. It then copies each line's points, writes
 * a header pair for each line and hands each copy to WriteLine. WriteLine fills rows from row 2
 * downwards and moves Column_ two columns right after each page of up to kPagePoints points.
 * BeginFile must come first, since it starts the worksheet image that WriteLines ends and saves.
 */
#include "export/ExcelLinesExporter.h"

#include "graph/GraphLine.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"

#include <algorithm>

long long ExportColumns(const std::vector<int>& pointCounts)
{
    long long columns = 0;
    // Each nonempty line takes two columns per started page, so 70000 points give 3 pages and 6
    // columns; an empty line takes none.
    for (int n : pointCounts)
        if (n > 0)
            columns += 2LL * ((n + TExcelLinesExporter::kPagePoints - 1) / TExcelLinesExporter::kPagePoints);
    return columns;
}

QString ExportTimeText(double time)
{
    return FormatDateTime(QStringLiteral("hh:mm:ss"), time);
}

TExcelLinesExporter::TExcelLinesExporter(std::vector<const TGraphLine*> lines)
    : lines_(std::move(lines))
{
}

void TExcelLinesExporter::BeginFile(const QString& name)
{
    excel_.NewWorkSheet();
    excel_.SetFileName(name);
}

void TExcelLinesExporter::WriteLines()
{
    std::vector<int> counts;
    for (const TGraphLine* line : lines_)
        counts.push_back(line ? line->Count() : 0);
    // Column_ counts from 1 and may already be past the first column, so the last column used is
    // the sum minus one: 4 columns starting at column 1 end at column 4.
    const long long needed = ExportColumns(counts) + Column_ - 1;
    if (needed > TNativeExcel::kMaxColumn)
        throw Exception(QStringLiteral("Точки графика не помещаются на лист: нужно %1 столбцов, "
                                       "а на листе их %2. Уменьшите число точек и повторите экспорт.")
                            .arg(needed)
                            .arg(TNativeExcel::kMaxColumn));

    // The points are taken at the start, so that the file holds the graph of
    // one moment even if a line is cleared while the messages are processed.
    std::vector<TPoints> points(lines_.size());
    for (size_t k = 0; k < lines_.size(); ++k) {
        points[k].Time.reserve(counts[k]);
        points[k].Value.reserve(counts[k]);
        for (int i = 0; i < counts[k]; ++i) {
            points[k].Time.append(lines_[k]->XValue(i));
            points[k].Value.append(lines_[k]->YValue(i));
        }
    }

    for (size_t k = 0; k < points.size(); ++k) {
        if (points[k].Time.isEmpty())
            continue;
        const QString number = QString::number(k + 1);
        excel_.WriteString(1, Column_, QStringLiteral("Time") + number);
        excel_.WriteString(1, Column_ + 1, QStringLiteral("Value") + number);
        WriteLine(points[k]);
    }
    excel_.EndWorkSheet();
    excel_.SaveToFile();
}

void TExcelLinesExporter::WriteLine(const TPoints& points)
{
    const int n = points.Time.size();
    const int pages = (n + kPagePoints - 1) / kPagePoints;
    for (int p = 0; p < pages; ++p) {
        const int first = p * kPagePoints;
        const int onPage = std::min(kPagePoints, n - first);
        for (int j = 0; j < onPage; ++j) {
            const int i = first + j;
            // Row 1 holds the header, so point j of a page goes to row j + 2, which is at most row
            // 32001.
            excel_.WriteString(j + 2, Column_, ExportTimeText(points.Time[i]));
            excel_.WriteNumber(j + 2, Column_ + 1, points.Value[i]);
            if (processMessages_)
                processMessages_();
        }
        Column_ += 2;
    }
}
