/*
 * Builds archive paths and dialog filters from the archive folder and a day, picks the header that
 * a save writes from the graph modes, deletes a recording together with its .ini companion, and
 * splits a file's points into four time-ordered lines by channel. The functions share no state and
 * work only on their arguments. The path helpers build on one another: the mask on the day folder,
 * and the day folder on the day's folder name.
 */
#include "app/ArhivCommands.h"

#include "core/AppState.h"
#include "device/Pirometr.h"
#include "platform/FileUtils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

QString ArhDayFolder(const QString& arhivDir, TDateTime day)
{
    return arhivDir + QLatin1Char('/') + ArhDayFolderName(day);
}

QString ArhDayMask(const QString& arhivDir, TDateTime day)
{
    return ArhDayFolder(arhivDir, day) + QStringLiteral("/*.prv");
}

QString TableFileFilter(TTableFormat format)
{
    const QString mask = QLatin1Char('*') + TableFileExtension(format);
    // With Csv, and an extension of ".csv", the mask "*.csv" gives "*.csv|*.csv|Все файлы|*.*",
    // which is pairs of caption and pattern joined by '|'.
    return mask + QLatin1Char('|') + mask + QStringLiteral("|Все файлы|*.*");
}

QString ArhSaveFileName(const QString& chosen) { return ChangeFileExt(chosen, QStringLiteral(".prv")); }

TGraphMode ArhSaveHead(const TGModes& modes)
{
    const int count = static_cast<int>(modes.GMods.size());
    // An index outside 0..count-1, such as -1 before any mode is reported, falls through to the
    // first mode and then to the default.
    if (modes.ActiveGMode >= 0 && modes.ActiveGMode < count)
        return modes.GMods[modes.ActiveGMode];
    if (count > 0)
        return modes.GMods.front();
    return DefaultGraphMode();
}

bool DeleteArhFile(const QString& folder, const QString& name)
{
    // The name comes from an editable list: a typed path must not reach
    // files outside the day folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')))
        return false;
    const QString path = folder + QLatin1Char('/') + name;
    // Only a regular file counts; a folder or a missing name gives false and leaves any companion
    // alone.
    if (!QFileInfo(path).isFile() || !QFile::remove(path))
        return false;
    const QString companion = ChangeFileExt(path, QStringLiteral(".ini"));
    // The comparison skips a name that already ends in ".ini", so the file just removed is not
    // removed twice. A companion that fails to delete does not change the result.
    if (companion != path && QFileInfo(companion).isFile())
        QFile::remove(companion);
    return true;
}

std::array<TLinePoints, 4> SplitByChannel(const std::vector<TArhLine>& points)
{
    // The first pass counts points per channel so that each line can reserve its exact size before
    // the second pass appends.
    std::array<int, 4> counts{};
    for (const TArhLine& p : points)
        if (p.Channel >= 1 && p.Channel <= 4)
            ++counts[p.Channel - 1];
    std::array<TLinePoints, 4> lines;
    for (int i = 0; i < 4; ++i) {
        lines[i].Time.reserve(counts[i]);
        lines[i].Value.reserve(counts[i]);
    }
    for (const TArhLine& p : points) {
        if (p.Channel < 1 || p.Channel > 4)
            continue;
        lines[p.Channel - 1].Time.append(p.Time);
        lines[p.Channel - 1].Value.append(p.Value);
    }
    for (TLinePoints& line : lines) {
        // A line already in time order keeps its vectors. Otherwise a permutation of indices is
        // sorted by time with stable_sort, so equal times keep file order. Time and Value are
        // rebuilt together so each pair stays matched: times {5, 2, 5} give order {1, 0, 2}.
        if (std::is_sorted(line.Time.cbegin(), line.Time.cend()))
            continue;
        QVector<int> order(line.Time.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&line](int a, int b) { return line.Time[a] < line.Time[b]; });
        TLinePoints sorted;
        sorted.Time.reserve(order.size());
        sorted.Value.reserve(order.size());
        for (int i : order) {
            sorted.Time.append(line.Time[i]);
            sorted.Value.append(line.Value[i]);
        }
        line = std::move(sorted);
    }
    return lines;
}
