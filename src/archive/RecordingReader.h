#pragma once
// A recorded file read for what is made of it (a table, the figures of its
// lines): the channels its header lists, then its records of those
// channels one at a time, each with its full date-time (see
// RecordingTime.h). Records of a channel that the header does not list are
// skipped and counted. Every failure raises an Exception worded for the
// user by ArhReadErrorText, naming the file.
#include "archive/ArhRecordReader.h"
#include "archive/RecordingTime.h"

#include <QString>

#include <memory>
#include <vector>

struct TRecordingChannel {
    QString Title;
    QString Unit;
};

class TRecordingReader {
public:
    // Opens the file and reads its header.
    explicit TRecordingReader(const QString& fileName);

    // The header's channels, channel 1 first.
    const std::vector<TRecordingChannel>& Channels() const { return channels_; }
    // The next record of a listed channel and its full date-time; false at
    // the end of the file.
    bool Next(TArhLine& point, TDateTime& fullTime);
    // Records skipped so far: their channel is not in the header.
    qint64 OtherChannels() const { return otherChannels_; }
    // The file's reader, for the last record's text and line, the progress
    // and, at the end, a last record the file cut short.
    const TArhRecordReader& Records() const { return *reader_; }

private:
    QString fileName_;
    std::unique_ptr<TArhRecordReader> reader_;
    std::vector<TRecordingChannel> channels_;
    TRecordClock clock_;
    qint64 otherChannels_ = 0;
};
