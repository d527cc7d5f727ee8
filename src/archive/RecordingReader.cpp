/*
 * Wraps the archive record reader for one file. Errors from opening the file and from reading it
 * are re-raised in ArhReadErrorText's wording, naming the file. Each record of a listed channel
 * gets its full date-time from a clock that starts on the recording's day.
 */
#include "archive/RecordingReader.h"

TRecordingReader::TRecordingReader(const QString& fileName)
    : fileName_(fileName), clock_(RecordingDay(fileName))
{
    try {
        reader_ = std::make_unique<TArhRecordReader>(fileName);
    } catch (const Exception& e) {
        throw Exception(ArhReadErrorText(fileName, e));
    }
    const TGraphMode& head = reader_->Head();
    // Channel numbers start at 1, so header entry i describes channel i + 1.
    for (int i = 0; i < head.LinesCount; ++i)
        channels_.push_back({head.Lines.value(i), head.Dims.value(i)});
}

bool TRecordingReader::Next(TArhLine& point, TDateTime& fullTime)
{
    for (;;) {
        try {
            if (!reader_->Next(point))
                return false;
        } catch (const Exception& e) {
            throw Exception(ArhReadErrorText(fileName_, e));
        }
        // A record outside channels 1..size is counted and never reaches the clock, and the loop
        // reads on until it finds a listed channel or reaches the end of the file.
        if (point.Channel >= 1 && point.Channel <= channels_.size()) {
            fullTime = clock_.At(point.Channel, point.Time);
            return true;
        }
        ++otherChannels_;
    }
}
