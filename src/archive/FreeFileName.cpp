/*
 * Picks a name for a new recording that no existing file or link uses, by adding a number before
 * the extension.
 */
#include "archive/FreeFileName.h"

#include <QFileInfo>

namespace {
// A dangling link counts as taken too: opening it would create its target.
bool Taken(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() || info.isSymLink();
}
}  // namespace

QString FreeArhFileName(const QString& wanted)
{
    if (!Taken(wanted))
        return wanted;
    const int slash = wanted.lastIndexOf(QLatin1Char('/'));
    // A dot counts only after the last slash, so "day.1/rec" has no extension and gives
    // "day.1/rec_2".
    const int dot = wanted.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? wanted.left(dot) : wanted;
    const QString ext = dot > slash ? wanted.mid(dot) : QString();
    // Counts up from 2 with no upper bound until a name is free.
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(n) + ext;
        if (!Taken(candidate))
            return candidate;
    }
}
