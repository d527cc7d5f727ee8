#pragma once
// The figures of a period as a table, a row per line and a column per
// figure, under a heading that says which period or file they are of. The
// copy command (Ctrl+C) puts heading and table on the clipboard as
// tab-separated text, which pastes into a spreadsheet as a table.
#include "core/PeriodStats.h"

#include <QString>
#include <QTableWidget>

#include <vector>

class TPeriodStatsTable : public QTableWidget {
    Q_OBJECT
public:
    explicit TPeriodStatsTable(QWidget* parent = nullptr);

    void ShowLines(const QString& heading, const std::vector<TLineStats>& lines);
    // The heading and the table as the copy command puts them.
    QString CopyText() const;
    void CopyToClipboard() const;

    // The width that shows every column.
    int ContentWidth() const;
    // Tall enough for the header and four lines, the most a graph has.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString heading_;
    std::vector<TLineStats> lines_;
};
