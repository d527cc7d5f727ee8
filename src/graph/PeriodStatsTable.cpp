/*
 * Shows a period's figures as a read-only table and keeps the heading and lines it was last given,
 * so the copy command builds its text from that data and not from the cells. The column count is
 * set once from PeriodStatsCaptions, and each row takes as many cells as PeriodStatsCells returns
 * for its line. Until ShowLines runs, CopyText has an empty heading and no lines.
 */
#include "graph/PeriodStatsTable.h"

#include "core/PeriodStatsText.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

TPeriodStatsTable::TPeriodStatsTable(QWidget* parent)
    : QTableWidget(parent)
{
    setObjectName(QStringLiteral("StatsTable"));
    const QStringList captions = PeriodStatsCaptions();
    setColumnCount(int(captions.size()));
    setHorizontalHeaderLabels(captions);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void TPeriodStatsTable::ShowLines(const QString& heading, const std::vector<TLineStats>& lines)
{
    heading_ = heading;
    lines_ = lines;
    // Rows past the new count are dropped, so a shorter list leaves no old rows behind. Each
    // setItem replaces the item the cell held before.
    setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        const QStringList cells = PeriodStatsCells(lines[std::size_t(r)]);
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The first column is aligned left and every other column right, so that figures line
            // up by their last digit.
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            setItem(r, c, item);
        }
    }
    // Nothing is chosen in a table of figures, so no cell wears a focus frame.
    setCurrentIndex(QModelIndex());
}

int TPeriodStatsTable::ContentWidth() const
{
    // The sections take their widths only once shown; their hints are there
    // before.
    int width = 0;
    for (int c = 0; c < columnCount(); ++c)
        width += std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
    // The vertical scroll bar's width is counted even when the bar is hidden. The frame is counted
    // once on each side.
    return width + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

QString TPeriodStatsTable::CopyText() const { return PeriodStatsText(heading_, lines_); }

void TPeriodStatsTable::CopyToClipboard() const { QApplication::clipboard()->setText(CopyText()); }

QSize TPeriodStatsTable::sizeHint() const
{
    // The height is the header, plus four rows at the default row height, plus the horizontal
    // scroll bar, plus the frame at top and bottom. The width is left to the base class.
    const int rows = 4;
    const int height = horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() +
                       horizontalScrollBar()->sizeHint().height() + 2 * frameWidth();
    return {QTableWidget::sizeHint().width(), height};
}

void TPeriodStatsTable::keyPressEvent(QKeyEvent* event)
{
    // Copy takes the stored heading and lines whatever the focus, since selection is turned off.
    // Accepting the event keeps it from reaching the parent.
    if (event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
