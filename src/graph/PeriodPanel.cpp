/*
 * Builds the dock that shows figures for one period of the graph, held in period_. The period
 * comes from a mouse drag on the TPeriodMarker or from the visible range button, or is cleared;
 * each path ends in Recalculate. Recalculate sets the heading and hands the figures of every
 * active line to the stats table. Replots schedule a delayed Recalculate only while a period is
 * set and the dock is visible.
 */
#include "graph/PeriodPanel.h"

#include "core/PeriodStatsText.h"
#include "graph/Graphic.h"
#include "graph/PeriodMarker.h"
#include "graph/PeriodStatsTable.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kNoPeriod = QStringLiteral(
    "Отрезок не выбран: проведите мышью по графику с нажатой левой кнопкой или нажмите «Видимый диапазон».");

// The first index whose time is not before `time` (or, with `after`, is
// after it), found by halving: the line's points are in time order.
int FirstIndex(const TGraphLine& line, double time, bool after)
{
    int lo = 0;
    int hi = line.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const double x = line.XValue(mid);
        // Lower bound without after, upper bound with it. For times 1, 2, 2, 3 and time 2: index 1
        // without after, 3 with it.
        if (after ? x <= time : x < time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The points of a line (in time order) from `from` to `to`, both included.
void PointsInPeriod(const TGraphLine& line, double from, double to, std::vector<double>& time,
                    std::vector<double>& value)
{
    // From 2 to 2 on those times takes indices 1 and 2, both points at time 2; a line or period
    // with no points in range gives empty vectors.
    const int first = FirstIndex(line, from, false);
    const int end = FirstIndex(line, to, true);
    time.clear();
    value.clear();
    for (int i = first; i < end; ++i) {
        time.push_back(line.XValue(i));
        value.push_back(line.YValue(i));
    }
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Not an auto-default button, so Enter in the dock does not press it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TPeriodPanel::TPeriodPanel(TGraphic* window)
    : QDockWidget(QStringLiteral("Статистика отрезка"), window), window_(window)
{
    setObjectName(QStringLiteral("PeriodPanel"));
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    toggleViewAction()->setObjectName(QStringLiteral("actPeriodStats"));
    toggleViewAction()->setToolTip(QStringLiteral("Статистика отрезка графика"));

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 2, 4, 2);
    auto* row = new QHBoxLayout;
    PeriodLabel_ = new QLabel(kNoPeriod, body);
    PeriodLabel_->setObjectName(QStringLiteral("PeriodLabel"));
    PeriodLabel_->setWordWrap(true);
    row->addWidget(PeriodLabel_, 1);
    QPushButton* visible = Button(QStringLiteral("btnVisibleRange"), QStringLiteral("Видимый диапазон"), body);
    QPushButton* copy = Button(QStringLiteral("btnCopyStats"), QStringLiteral("Копировать"), body);
    QPushButton* clear = Button(QStringLiteral("btnClearPeriod"), QStringLiteral("Сбросить"), body);
    visible->setToolTip(QStringLiteral("Взять отрезок, видимый на графике"));
    copy->setToolTip(QStringLiteral("Скопировать цифры как текст с табуляциями"));
    for (QPushButton* b : {visible, copy, clear})
        row->addWidget(b);
    column->addLayout(row);
    StatsTable_ = new TPeriodStatsTable(body);
    column->addWidget(StatsTable_, 1);
    setWidget(body);

    connect(visible, &QPushButton::clicked, this, &TPeriodPanel::btnVisibleRangeClick);
    connect(copy, &QPushButton::clicked, this, &TPeriodPanel::btnCopyStatsClick);
    connect(clear, &QPushButton::clicked, this, &TPeriodPanel::btnClearPeriodClick);

    // The marker is created over the window's plot; each period it marks becomes the panel's
    // period.
    Marker_ = new TPeriodMarker(window->Graph());
    connect(Marker_, &TPeriodMarker::PeriodMarked, this, &TPeriodPanel::SetPeriod);

    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(kRefreshDelayMs);
    connect(refresh_, &QTimer::timeout, this, &TPeriodPanel::Recalculate);
    // The timer starts only when idle, so a burst of replots yields one Recalculate
    // kRefreshDelayMs after the first of them, not one per replot.
    connect(window->Graph(), &TGraphPlot::Replotted, this, [this] {
        if (period_ && isVisible() && !refresh_->isActive())
            refresh_->start();
    });

    window->addDockWidget(Qt::BottomDockWidgetArea, this);
    // The dock's toggle action goes on its own tool bar, so a bar button shows and hides the dock,
    // which starts hidden.
    QToolBar* bar = window->addToolBar(QStringLiteral("Отрезок"));
    bar->setObjectName(QStringLiteral("PeriodToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(toggleViewAction());
    hide();
}

void TPeriodPanel::SetPeriod(double from, double to)
{
    period_ = {from, to};
    Marker_->ShowPeriod(from, to);
    // Marking a period opens the dock; clearing it leaves the dock open.
    show();
    Recalculate();
}

void TPeriodPanel::ClearPeriod()
{
    period_.reset();
    Marker_->HidePeriod();
    // With no period, Recalculate shows the hint as the heading and an empty list of figures.
    Recalculate();
}

void TPeriodPanel::btnVisibleRangeClick()
{
    const TGraphAxis& axis = window_->Graph()->BottomAxis();
    SetPeriod(axis.Min(), axis.Max());
}

void TPeriodPanel::btnCopyStatsClick() { StatsTable_->CopyToClipboard(); }

void TPeriodPanel::btnClearPeriodClick() { ClearPeriod(); }

std::vector<TLineStats> TPeriodPanel::Figures() const
{
    std::vector<TLineStats> lines;
    if (!period_)
        return lines;
    const TAlarmLimits& limits = window_->AlarmLimits();
    std::vector<double> time;
    std::vector<double> value;
    for (int ch = 1; ch <= 4; ++ch) {
        const TGraphLine* line = window_->Line(ch);
        // Inactive lines get no row; each active one is paired with its channel's limits at index
        // ch - 1.
        if (!line->Active())
            continue;
        PointsInPeriod(*line, period_->first, period_->second, time, value);
        lines.push_back({line->Title(), window_->GLine(ch).Dim,
                         ComputePeriodStats(time.data(), value.data(), time.size(), limits[std::size_t(ch - 1)])});
    }
    return lines;
}

QString TPeriodPanel::Heading() const
{
    if (!period_)
        return kNoPeriod;
    // The span in days times 86400 gives seconds: 0.25 days becomes 21600.
    return QStringLiteral("Отрезок %1 – %2 (%3)")
        .arg(StatsTimeText(period_->first), StatsTimeText(period_->second),
             DurationText((period_->second - period_->first) * 86400.0));
}

void TPeriodPanel::Recalculate()
{
    // Stopping the timer drops a pending refresh, since this call already brings the table up to
    // date.
    refresh_->stop();
    const QString heading = Heading();
    PeriodLabel_->setText(heading);
    StatsTable_->ShowLines(heading, Figures());
}
