#pragma once
// Converting a recorded archive file into a table file: one column per
// channel of the file's header, one row per record in file order with the
// record's full date-time (its day folder gives the date, see
// archive/RecordingTime.h) and its value as the file writes it. Records of
// a channel that the header does not list have no column and are left out,
// and so is a last record that the file cuts short.
#include "export/TableWriter.h"

#include <QString>

#include <functional>

struct TConversion {
    qint64 Rows = 0;
    // Records left out: their channel is not in the header.
    qint64 OtherChannels = 0;
    // The text line of a last record cut short, left out; 0 for none.
    int IncompleteLine = 0;
};

// Called now and then with the bytes of the source read so far and its size.
using TConversionProgress = std::function<void(qint64 done, qint64 total)>;

// Writes `target` from `source`. Raises an Exception whose Russian message
// names the file at fault (and the line or record, where one is); `target`
// is then as it was before. A target that is the source itself is refused.
TConversion ConvertRecording(const QString& source, const QString& target, TTableFormat format,
                             const TConversionProgress& progress = {});
