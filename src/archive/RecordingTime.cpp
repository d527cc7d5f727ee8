/*
 * Dates archive records. The day comes from the day folder's name, or else from the file's
 * last-modified date, and a clock for each channel adds a day whenever its time of day runs back
 * past midnight.
 */
#include "archive/RecordingTime.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

TDateTime RecordingDay(const QString& fileName)
{
    const QFileInfo info(fileName);
    static const QRegularExpression dayName(QStringLiteral("^(\\d\\d)\\.(\\d\\d)\\.(\\d\\d)$"));
    const QRegularExpressionMatch m = dayName.match(info.absoluteDir().dirName());
    if (m.hasMatch()) {
        // Folder "13.12.26" gives 13 December 2026, while "31.02.26" is no valid date and falls
        // through to the file's date.
        const QDate date(2000 + m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (date.isValid())
            return QDateToDateTime(date);
    }
    return QDateToDateTime(info.lastModified().date());
}

TDateTime TRecordClock::At(int channel, TDateTime time)
{
    // Written so that a NaN fails the test too and comes back unchanged.
    if (!(time >= 0 && time < 1))
        return time;
    const std::size_t ch = std::size_t(channel) & 0xFF;
    // 0.993 (23:50) followed by 0.007 (00:10) runs back by more than 0.5, so this channel moves on
    // one day.
    if (seen_[ch] && time < lastTime_[ch] - 0.5)
        ++days_[ch];
    seen_[ch] = true;
    lastTime_[ch] = time;
    return day_ + days_[ch] + time;
}
