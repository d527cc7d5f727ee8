/*
 * Sorts the bytes that arrive during one exchange into measurement frame bytes and answer bytes,
 * and turns the parser's outcome into one of the library's result codes. Receive passes frame
 * bytes on in order, even after the wait is done. It feeds every other byte to the parser. It
 * skips complete answers to other commands and malformed framing, noting that it saw them. It
 * keeps the first outcome that ends the wait. Result maps that outcome, the instrument's refusal
 * field and two size checks onto the codes.
 */
#include "vendrix/AnswerWait.h"

#include "vendrix/CommandSizes.h"
#include "vendrix/Vendrix.h"

namespace vendrix {

namespace {

// Turns the instrument's nonzero result field into a library code; any value other than 1 to 4
// becomes ErrRefused.
int RefusalCode(int instrumentResult)
{
    switch (instrumentResult) {
    case 1: return ErrNotSupported;
    case 2: return ErrBadData;
    case 3: return ErrNotNow;
    case 4: return ErrAccessDenied;
    default: return ErrRefused;
    }
}

}  // namespace

bool FitsCapacity(std::size_t bytes, int capacity)
{
    // Zero bytes fit any capacity, even a negative one; otherwise capacity 19 admits up to 20
    // bytes.
    return bytes == 0 || (capacity >= 0 && bytes <= std::size_t(capacity) + 1);
}

AnswerWait::AnswerWait(int code)
    : code_(code)
{
}

void AnswerWait::Receive(const QByteArray& bytes, QByteArray& frames)
{
    using Outcome = wire::AnswerParser::Outcome;
    for (char c : bytes) {
        const auto b = std::uint8_t(c);
        if (wire::IsFrameByte(b)) {
            frames.append(c);
            continue;
        }
        if (Done())
            continue;
        if (b == wire::kAnswerStart)
            started_ = true;
        const auto outcome = parser_.Add(b);
        // An answer to some other command is a late one of an earlier
        // exchange: skip it and keep waiting for ours. Garbled framing is
        // line noise as long as our answer may still come.
        if (outcome == Outcome::Complete && parser_.Result().code != code_) {
            sawForeign_ = true;
            continue;
        }
        if (outcome == Outcome::Malformed) {
            sawMalformed_ = true;
            continue;
        }
        // Only Pending, BadChecksum or a Complete answer with our code get here; anything but
        // Pending ends the wait, and Done then drops later answer bytes.
        outcome_ = outcome;
    }
}

int AnswerWait::Result(int capacity, std::vector<std::uint8_t>& answer) const
{
    using Outcome = wire::AnswerParser::Outcome;
    switch (outcome_) {
    case Outcome::Pending:
    case Outcome::Malformed:
        // A time-out after skipped foreign answers or noise reports a bad answer rather than
        // silence.
        return sawForeign_ || sawMalformed_ ? ErrBadAnswer : ErrNoAnswer;
    case Outcome::BadChecksum:
        return ErrChecksum;
    case Outcome::Complete:
        break;
    }
    const auto& result = parser_.Result();
    if (result.result != 0)
        return RefusalCode(result.result);
    if (!FitsCapacity(result.data.size(), capacity))
        return ErrAnswerTooLong;
    // The capacity check comes first, so an answer that is both oversized and of the wrong length
    // reports ErrAnswerTooLong.
    if (!AnswerLengthValid(code_, int(result.data.size())))
        return ErrBadAnswer;
    answer = result.data;
    return Ok;
}

}  // namespace vendrix
