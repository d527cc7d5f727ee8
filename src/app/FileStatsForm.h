#pragma once
// "Статистика файла": the figures of every channel of a recorded file over
// the whole file, shown from the archive browser, with a button that copies
// them as text.
#include "core/PeriodStats.h"

#include <QDialog>

#include <vector>

class TPeriodStatsTable;

class TFileStatsForm : public QDialog {
    Q_OBJECT
public:
    TFileStatsForm(QWidget* parent, const QString& fileName, const std::vector<TLineStats>& lines);

    TPeriodStatsTable* StatsTable() const { return StatsTable_; }

private:
    TPeriodStatsTable* StatsTable_ = nullptr;
};
