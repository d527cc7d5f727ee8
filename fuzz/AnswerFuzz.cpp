// Vendrix's handling of the bytes that arrive while it waits for an answer,
// in both directions of the byte classification: an answer is never taken
// for frames, frames are never taken for an answer.
//
// Two kinds of input, chosen by the first byte:
// - any bytes at all, as the line may deliver them: the frame bytes come out
//   whole and in order, the result does not depend on the frame bytes or on
//   how the bytes are split into chunks, and a success fits the caller's
//   buffer and the command table;
// - a well-formed answer (made by the simulator's own encoder) with whole
//   measurement frames slipped in anywhere: the answer is understood as if
//   no frame had come, and every frame reaches the decoder intact.
#include "FuzzSupport.h"
#include "link/ComBuf.h"
#include "sim/InstrumentWire.h"
#include "vendrix/AnswerWait.h"
#include "vendrix/CommandSizes.h"
#include "vendrix/Vendrix.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <vector>

namespace {

struct Outcome {
    int result = 0;
    std::vector<std::uint8_t> answer;
    QByteArray frames;
};

Outcome Wait(int code, int capacity, const std::vector<QByteArray>& chunks)
{
    Outcome out;
    vendrix::AnswerWait wait(code);
    for (const QByteArray& chunk : chunks)
        wait.Receive(chunk, out.frames);
    out.result = wait.Result(capacity, out.answer);
    return out;
}

void AnyBytes(FuzzedDataProvider& in)
{
    const int code = in.ConsumeIntegral<std::uint8_t>();
    const int capacity = in.ConsumeIntegralInRange<int>(-1, 300);
    const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
    const QByteArray stream(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));

    const Outcome whole = Wait(code, capacity, {stream});
    const QString detail = QStringLiteral("code %1 capacity %2 stream %3").arg(code).arg(capacity).arg(Hex(stream));

    QByteArray frameBytes;
    QByteArray answerBytes;
    std::vector<QByteArray> single;
    for (char c : stream) {
        (std::uint8_t(c) >= 0x40 ? frameBytes : answerBytes).append(c);
        single.push_back(QByteArray(1, c));
    }
    FUZZ_CHECK(whole.frames == frameBytes, detail);

    const Outcome byByte = Wait(code, capacity, single);
    FUZZ_CHECK(byByte.result == whole.result && byByte.answer == whole.answer && byByte.frames == whole.frames,
               detail);

    const Outcome withoutFrames = Wait(code, capacity, {answerBytes});
    FUZZ_CHECK(withoutFrames.result == whole.result && withoutFrames.answer == whole.answer, detail);
    FUZZ_CHECK(withoutFrames.frames.isEmpty(), detail);

    FUZZ_CHECK(whole.result >= vendrix::Ok && whole.result <= vendrix::ErrBusy, detail);
    if (whole.result == vendrix::Ok) {
        FUZZ_CHECK(vendrix::FitsCapacity(whole.answer.size(), capacity), detail);
        FUZZ_CHECK(vendrix::AnswerLengthValid(code, int(whole.answer.size())), detail);
    } else {
        FUZZ_CHECK(whole.answer.empty(), detail);
    }
}

void AnswerWithFrames(FuzzedDataProvider& in)
{
    const int code = in.ConsumeIntegral<std::uint8_t>();
    const int capacity = in.ConsumeIntegralInRange<int>(-1, 300);
    const std::uint8_t result = in.ConsumeBool() ? 0 : in.ConsumeIntegral<std::uint8_t>();
    const bool corrupt = in.ConsumeIntegralInRange<int>(0, 7) == 0;
    const std::vector<std::uint8_t> data = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<int>(0, 255));
    const std::vector<std::uint8_t> answer = pyrosim::EncodeAnswer(code, result, data, corrupt);

    struct Sent {
        std::uint8_t status;
        int channel;
        double value;
    };
    std::vector<Sent> sent;
    QByteArray stream;
    std::size_t from = 0;
    while (from < answer.size() || (in.remaining_bytes() > 0 && sent.size() < 64)) {
        const std::size_t take = in.ConsumeIntegralInRange<std::size_t>(0, answer.size() - from);
        stream.append(reinterpret_cast<const char*>(answer.data() + from), qsizetype(take));
        from += take;
        if (in.remaining_bytes() == 0) {
            stream.append(reinterpret_cast<const char*>(answer.data() + from), qsizetype(answer.size() - from));
            break;
        }
        const Sent frame{std::uint8_t(in.ConsumeIntegralInRange<int>(0, 63)), in.ConsumeIntegralInRange<int>(1, 4),
                         in.ConsumeIntegralInRange<int>(-8388607, 8388607) / 1000.0};
        const auto bytes = pyrosim::EncodeFrame(frame.status, frame.channel, frame.value);
        stream.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        sent.push_back(frame);
    }

    // The line may split the bytes anywhere.
    std::vector<QByteArray> chunks;
    for (qsizetype at = 0; at < stream.size(); at += 5)
        chunks.push_back(stream.mid(at, 5));
    const Outcome got = Wait(code, capacity, chunks);
    const QString detail = QStringLiteral("code %1 capacity %2 result %3 stream %4")
                               .arg(code).arg(capacity).arg(result).arg(Hex(stream));

    if (corrupt) {
        FUZZ_CHECK(got.result == vendrix::ErrChecksum, detail);
    } else if (result != 0) {
        FUZZ_CHECK(got.result != vendrix::Ok, detail);
    } else if (vendrix::FitsCapacity(data.size(), capacity) && vendrix::AnswerLengthValid(code, int(data.size()))) {
        FUZZ_CHECK(got.result == vendrix::Ok && got.answer == data, detail);
    } else {
        FUZZ_CHECK(got.result == vendrix::ErrAnswerTooLong || got.result == vendrix::ErrBadAnswer, detail);
    }

    TComBuf decoder(7);
    std::vector<Sent> decoded;
    decoder.OnValue = [&](TComBuf*, std::uint8_t channel, double value) {
        decoded.push_back({decoder.LastStatus(), channel, value});
    };
    for (char c : got.frames)
        decoder.AddByte(std::uint8_t(c));
    FUZZ_CHECK(decoder.BadCount() == 0 && decoded.size() == sent.size(), detail);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        FUZZ_CHECK(decoded[i].channel == sent[i].channel, detail);
        FUZZ_CHECK(std::fabs(decoded[i].value - sent[i].value) < 5e-4, detail);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzedDataProvider in(data + 1, size - 1);
    if (data[0] & 1)
        AnswerWithFrames(in);
    else
        AnyBytes(in);
    return 0;
}
