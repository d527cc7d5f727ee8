// The byte handling of one exchange, without a port: frames and the answer
// share the line and are told apart by byte value alone.
#include "sim/InstrumentWire.h"
#include "vendrix/AnswerWait.h"
#include "vendrix/Vendrix.h"

#include <gtest/gtest.h>

namespace {

// Wraps a byte vector in a QByteArray.
QByteArray Bytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

QByteArray Frame(int channel, double value)
{
    const auto f = pyrosim::EncodeFrame(0, channel, value);
    return QByteArray(reinterpret_cast<const char*>(f.data()), qsizetype(f.size()));
}

// `corrupt` asks the encoder for an answer whose checksum does not match.
QByteArray Answer(int code, const std::vector<std::uint8_t>& data, std::uint8_t result = 0, bool corrupt = false)
{
    return Bytes(pyrosim::EncodeAnswer(code, result, data, corrupt));
}

// One scenario: the code AnswerWait looks for, the capacity passed to Result, the bytes that
// arrive, and the expected result and answer data.
struct Case {
    const char* name;
    int code;
    int capacity;
    QByteArray line;
    int result;
    std::vector<std::uint8_t> answer;
};

TEST(AnswerWait, SortsTheLineIntoFramesAndTheAnswer)
{
    const QByteArray ours = Answer(10, {2});
    const QByteArray frames = Frame(1, 1234.567) + Frame(2, -12.5);
    // The first case splits our answer after 3 and after 5 bytes and puts a frame into each gap,
    // so AnswerWait has to rejoin the answer across frames.
    const Case cases[] = {
        {"frames inside the answer", 10, 0, ours.left(3) + Frame(1, 1234.567) + ours.mid(3, 2) + Frame(2, -12.5) + ours.mid(5),
         vendrix::Ok, {2}},
        {"a late answer to another command first", 10, 0, Answer(3, {0, 3, 0xE8}) + frames + ours, vendrix::Ok, {2}},
        {"only another command's answer", 10, 0, frames + Answer(3, {0, 3, 0xE8}), vendrix::ErrBadAnswer, {}},
        {"line noise, then the answer", 10, 0, QByteArray("#12\x05", 4) + ours + frames, vendrix::Ok, {2}},
        {"only frames", 10, 0, frames, vendrix::ErrNoAnswer, {}},
        {"a wrong checksum", 10, 0, frames + Answer(10, {2}, 0, true), vendrix::ErrChecksum, {}},
        {"refused", 10, 0, Answer(10, {}, 1) + frames, vendrix::ErrNotSupported, {}},
        {"longer than the buffer", 255, 1, Answer(255, {1, 2, 3}), vendrix::ErrAnswerTooLong, {}},
        {"not the size the command gives", 10, 5, Answer(10, {1, 2}), vendrix::ErrBadAnswer, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and one byte at a time: the split must not matter.
        for (const bool byByte : {false, true}) {
            vendrix::AnswerWait wait(c.code);
            QByteArray framesOut;
            if (byByte) {
                for (char b : c.line)
                    wait.Receive(QByteArray(1, b), framesOut);
            } else {
                wait.Receive(c.line, framesOut);
            }
            // The answer starts as {0xAA}, so a failed result can be checked to have left it
            // untouched.
            std::vector<std::uint8_t> answer{0xAA};
            // Result is asked only after all the bytes have arrived, so the byte-at-a-time pass
            // has to give the same outcome as the whole line.
            const int result = wait.Result(c.capacity, answer);
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(answer, result == vendrix::Ok ? c.answer : std::vector<std::uint8_t>{0xAA});
            // Every byte of 0x40 or above must come out as a frame byte, in order, and every lower
            // byte must be kept back. In the noise case "#12\x05", the bytes 0x23, 0x31, 0x32 and
            // 0x05 are all below 0x40, so none reaches framesOut.
            QByteArray expectedFrames;
            for (char b : c.line)
                if (std::uint8_t(b) >= 0x40)
                    expectedFrames.append(b);
            EXPECT_EQ(framesOut, expectedFrames);
        }
    }
}

}  // namespace
