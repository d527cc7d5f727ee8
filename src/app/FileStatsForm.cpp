/*
 * Builds the file statistics dialog: a selectable heading with the file's native path, the
 * statistics table filled under the same heading, and copy and close buttons, then sizes the
 * window to the table.
 */
#include "app/FileStatsForm.h"

#include "graph/PeriodStatsTable.h"

#include <algorithm>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFileStatsForm::TFileStatsForm(QWidget* parent, const QString& fileName, const std::vector<TLineStats>& lines)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FileStatsForm"));
    setWindowTitle(QStringLiteral("Статистика файла"));
    const QString heading = QStringLiteral("Файл %1").arg(QDir::toNativeSeparators(fileName));

    auto* root = new QVBoxLayout(this);
    auto* label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("HeadingLabel"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(label);
    StatsTable_ = new TPeriodStatsTable(this);
    StatsTable_->ShowLines(heading, lines);
    root->addWidget(StatsTable_, 1);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Копировать"), this);
    copy->setObjectName(QStringLiteral("btnCopyStats"));
    // Not an auto-default button, so Enter does not copy.
    copy->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(copy, &QPushButton::clicked, StatsTable_, &TPeriodStatsTable::CopyToClipboard);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Every column in view where the screen is wide enough.
    const QScreen* screen = this->screen();
    // Without a screen the cap is 1200 pixels; otherwise it is 40 less than the available width.
    const int widest = screen ? screen->availableGeometry().width() - 40 : 1200;
    // Width is the table's content plus 30, capped: content 1500 on a 1280-wide screen gives 1240.
    resize(std::min(StatsTable_->ContentWidth() + 30, widest), sizeHint().height());
}
