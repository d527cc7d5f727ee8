#pragma once
// Writes the points of the graph's lines into a spreadsheet file: each line
// with points gets pairs of columns (time of day as text, value as number)
// with "Time<k>" and "Value<k>" above its first pair; a pair holds at most
// 32000 points and a longer line continues in the next pair.
#include "export/NativeExcel.h"

#include <QString>
#include <QVector>
#include <functional>
#include <vector>

class TGraphLine;

class TExcelLinesExporter {
public:
    static constexpr int kPagePoints = 32000;

    // The lines Line1..Line4 in that order; read, not owned.
    explicit TExcelLinesExporter(std::vector<const TGraphLine*> lines);

    // Called between two points so that the program stays responsive.
    void SetProcessMessages(std::function<void()> process) { processMessages_ = std::move(process); }

    void BeginFile(const QString& name);
    // Writes every line with points, ends the worksheet and saves it. Lines
    // that need more columns than a sheet has are refused before anything is
    // written; a failed save throws EInOutError.
    void WriteLines();

    int Column() const { return Column_; }
    // The name the file is written under.
    const QString& FileName() const { return excel_.FileName(); }
    const TNativeExcel& Excel() const { return excel_; }

private:
    struct TPoints {
        QVector<double> Time;
        QVector<double> Value;
    };
    void WriteLine(const TPoints& points);

    std::vector<const TGraphLine*> lines_;
    TNativeExcel excel_;
    std::function<void()> processMessages_;
    int Column_ = 1;
};

// The columns that lines of these point counts take.
long long ExportColumns(const std::vector<int>& pointCounts);
// The text of a point's time: its time of day, without the date.
QString ExportTimeText(double time);
