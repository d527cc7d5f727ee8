/*
 * Gives a recording's events file name, keeping its stem and putting .events.csv in place of its
 * extension.
 */
#include "archive/EventsFileName.h"

#include "platform/FileUtils.h"

QString ArhEventsFileName(const QString& arhFileName)
{
    return ChangeFileExt(arhFileName, QStringLiteral(".events.csv"));
}
