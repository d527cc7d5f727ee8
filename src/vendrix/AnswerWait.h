#pragma once
// What one exchange makes of the bytes that arrive while it waits for its
// answer. The line carries the instrument's measurement frames and the
// answer at once, and every byte belongs to one of the two by its value
// alone: frame bytes are handed on in their order, the others make up the
// answer. Kept apart from the port so that it can be driven byte by byte.
#include "vendrix/WireFormat.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vendrix {

// Capacity is the highest usable index of a buffer, so Capacity + 1 bytes fit.
bool FitsCapacity(std::size_t bytes, int capacity);

class AnswerWait {
public:
    // Waits for the answer to command `code`.
    explicit AnswerWait(int code);

    // Takes received bytes in arrival order. Frame bytes are appended to
    // `frames`, also those that arrive after the answer has ended.
    void Receive(const QByteArray& bytes, QByteArray& frames);

    // An answer's start marker has arrived: the answer's own time-out runs.
    bool Started() const { return started_; }
    // Our answer, or its checksum error, has ended the wait.
    bool Done() const { return outcome_ != wire::AnswerParser::Outcome::Pending; }

    // The exchange's result code when the wait ends, now or at its time-out.
    // On success `answer` holds the answer's data bytes, which are at most
    // Capacity + 1 and of the size the command table gives; after an error
    // `answer` is left as it was.
    int Result(int capacity, std::vector<std::uint8_t>& answer) const;

private:
    wire::AnswerParser parser_;
    wire::AnswerParser::Outcome outcome_ = wire::AnswerParser::Outcome::Pending;
    int code_;
    bool started_ = false;
    bool sawForeign_ = false;
    bool sawMalformed_ = false;
};

}  // namespace vendrix
