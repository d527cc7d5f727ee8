#pragma once
// The events of a measurement as a text table beside its recording, one
// line per event, that a spreadsheet opens: UTF-8 with a byte order mark,
// fields separated by ";", numbers with ".", lines ending in CR LF, a
// heading line first. Columns: time (yyyy-MM-dd hh:mm:ss.zzz, local), channel,
// event, limit side, limit, value, since, count, detail; a field that does
// not apply is empty.
//
// The file is made with the first event, so a measurement without events
// leaves its folder as it was. Each line is added whole or not at all: the
// file never ends in part of a line.
#include "core/PlantEvent.h"

#include <QString>

// The heading line and one event's line, without the line end.
QString EventsFileHeading();
QString EventsFileLine(const TPlantEvent& event);

class TEventsFile {
public:
    // Events go beside this recording from now on.
    void Open(const QString& arhFileName);
    // Events go nowhere until the next Open.
    void Close();
    bool IsOpen() const { return !fileName_.isEmpty(); }
    // The events file; empty while closed.
    const QString& FileName() const { return fileName_; }

    // Appends the event, making the file with its heading first when it
    // does not exist yet. False while closed, and when the line could not
    // be written whole (ErrorString says why); the file is then as before.
    bool Add(const TPlantEvent& event);
    const QString& ErrorString() const { return error_; }

private:
    QString fileName_;
    QString error_;
};
