/*
 * Turns one line's period statistics into table cells that line up with a fixed list of eleven
 * captions, and joins captions and rows into tab-separated text. PeriodStatsCells fills the cells
 * in caption order, and PeriodStatsText places a heading line, then the captions, then one row per
 * line. Durations and point times come from DurationText and StatsTimeText.
 */
#include "core/PeriodStatsText.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kNone = QStringLiteral("—");
// Shown when a limit duration is absent, meaning no limit is set on that side, as distinct from
// zero seconds beyond it.
const QString kNoLimit = QStringLiteral("нет предела");

QString Number(double value) { return FormatFloat(QStringLiteral("###0.000"), value); }

QString LimitTime(const std::optional<double>& seconds)
{
    return seconds ? DurationText(*seconds) : kNoLimit;
}

} // namespace

QStringList PeriodStatsCaptions()
{
    return {QStringLiteral("Линия"),          QStringLiteral("Точек"),
            QStringLiteral("Минимум"),        QStringLiteral("Время минимума"),
            QStringLiteral("Максимум"),       QStringLiteral("Время максимума"),
            QStringLiteral("Среднее"),        QStringLiteral("Ст. отклонение"),
            QStringLiteral("Выше верхнего предела"), QStringLiteral("Ниже нижнего предела"),
            QStringLiteral("Пропуски")};
}

QStringList PeriodStatsCells(const TLineStats& line)
{
    const TPeriodStats& s = line.Stats;
    QStringList cells{LineCaption(line.Title, line.Unit), QString::number(s.Count)};
    // With no points there is no minimum, maximum, time, mean or deviation, so six placeholders
    // keep the row at eleven cells under the eleven captions.
    if (s.Count == 0) {
        cells << kNone << kNone << kNone << kNone << kNone << kNone;
    } else {
        cells << Number(s.Min) << StatsTimeText(s.MinTime) << Number(s.Max) << StatsTimeText(s.MaxTime)
              << Number(s.Mean) << Number(s.StdDev);
    }
    cells << LimitTime(s.SecondsAbove) << LimitTime(s.SecondsBelow);
    // With no gaps this is just "0"; otherwise the count is followed by the total duration, e.g. 3
    // gaps of 754.5 s in all give "3 (0:12:34.5)".
    cells << (s.Gaps == 0 ? QStringLiteral("0")
                          : QStringLiteral("%1 (%2)").arg(s.Gaps).arg(DurationText(s.GapSeconds)));
    return cells;
}

QString PeriodStatsText(const QString& heading, const std::vector<TLineStats>& lines)
{
    QString text = heading + QLatin1Char('\n') + PeriodStatsCaptions().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const TLineStats& line : lines)
        text += PeriodStatsCells(line).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

QString DurationText(double seconds)
{
    // Negative input clamps to zero, and rounding to whole tenths comes before splitting, so 59.96
    // s becomes 600 tenths and gives "0:01:00.0" rather than a seconds field of 60. Hours are
    // neither padded nor capped.
    const long long tenths = std::llround(std::max(0.0, seconds) * 10);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(tenths / 36000)
        .arg(tenths / 600 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

QString StatsTimeText(TDateTime time)
{
    // A value of 1 or more has a day part, so the date is shown; below 1 only the time of day is
    // shown.
    if (time >= 1)
        return FormatDateTime(QStringLiteral("dd.MM.yy hh:mm:ss.zzz"), time);
    return FormatDateTime(QStringLiteral("hh:mm:ss.zzz"), time);
}
