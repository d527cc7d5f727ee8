/*
 * Tests the simulated instrument at the level of bytes, with no port involved. Requests are built
 * by Request and passed to Instrument::HandleRequest, and Decode takes the answers apart. The
 * stream from NextFrames goes through the program's TComBuf decoder. Each Instrument starts from
 * the state TwoModes builds; tests alter it with ChangeState or SetFaults between calls and read
 * it back through answers, Log or State. The wire helpers EncodeFrame, DecodeRequest and
 * RequestParser are checked on their own first.
 */
#include "link/ComBuf.h"
#include "sim/Instrument.h"
#include "sim/InstrumentWire.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a request as the instrument reads it. The fields are code, data length, data and a
// checksum chosen so that all fields sum to 0 modulo 256. Each field goes out as two bytes, 0x30
// plus its high nibble and 0x30 plus its low nibble, between the start byte 0x21 and 0x0D.
// Example: code 73 with data {1} gives fields 73, 1, 1 and 256 - 75 = 181, so the request is ten
// bytes.
Bytes Request(int code, const Bytes& data)
{
    Bytes fields{std::uint8_t(code), std::uint8_t(data.size())};
    fields.insert(fields.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (auto f : fields)
        sum += f;
    // When the sum's low byte is 0, the value 0x100 truncates to a checksum of 0, which still
    // keeps the total at 0.
    fields.push_back(std::uint8_t(0x100 - (sum & 0xFF)));
    Bytes out{0x21};
    for (auto f : fields) {
        out.push_back(std::uint8_t(0x30 + (f >> 4)));
        out.push_back(std::uint8_t(0x30 + (f & 0x0F)));
    }
    out.push_back(0x0D);
    return out;
}

// Holds an answer taken apart by Decode. valid stays false and code and result stay -1 when the
// frame is too short or lacks its start or end byte.
struct DecodedAnswer {
    bool valid = false;
    int code = -1, result = -1;
    Bytes data;
};

// Reverses the nibble encoding of an answer, whose fields are code, result, data length, data and
// checksum. The ten-byte minimum guarantees the four fields read below. valid needs the field sum
// to be 0 modulo 256 and the length field to match the field count. Code, result and data are
// filled even when valid is false, so a spoiled answer still shows its code.
DecodedAnswer Decode(const Bytes& answer)
{
    DecodedAnswer d;
    if (answer.size() < 10 || answer.front() != 0x23 || answer.back() != 0x0D)
        return d;
    Bytes fields;
    // Pairs start after the start byte, and the bound stops before the closing 0x0D.
    for (std::size_t i = 1; i + 1 < answer.size(); i += 2)
        fields.push_back(std::uint8_t(((answer[i] - 0x30) << 4) | (answer[i + 1] - 0x30)));
    unsigned sum = 0;
    for (auto f : fields)
        sum += f;
    d.valid = (sum & 0xFF) == 0 && fields.size() == std::size_t(fields[2]) + 4;
    d.code = fields[0];
    d.result = fields[1];
    // Data is whatever lies between the length field and the checksum, regardless of what the
    // length field says.
    d.data.assign(fields.begin() + 3, fields.end() - 1);
    return d;
}

// Mode 0 streams one channel and mode 1 streams three. The stream tests expect channels 2 and 3
// near the levels 3100 and 1.3, channel 1 near temperature, and status in every frame.
pyrosim::InstrumentState TwoModes()
{
    pyrosim::InstrumentState s;
    s.graphModes = {{"Температура", 1, {}}, {"Коды с АЦП", 3, {3100.0, 1.3}}};
    s.temperature = 1500.0;
    s.status = 0x2A;
    return s;
}

// Each table row is an expected frame. The last two rows expect 9999.0 to give the same frame as
// 8388.607, the largest value a frame carries.
TEST(InstrumentWire, FrameMatchesTheWorkedExamples)
{
    const struct {
        std::uint8_t status;
        int channel;
        double value;
        Bytes frame;
    } cases[] = {
        {0x00, 1, 1234.567, {0x40, 0x80, 0xCB, 0xAD, 0x87, 0xFA, 0xBF}},
        {0x05, 2, -12.5, {0x45, 0x8C, 0x80, 0xE1, 0xD4, 0xF9, 0xF8}},
        {0x3F, 1, 8388.607, {0x7F, 0x83, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF}},
        {0x3F, 1, 9999.0, {0x7F, 0x83, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF}},
    };
    for (const auto& c : cases) {
        const auto frame = pyrosim::EncodeFrame(c.status, c.channel, c.value);
        EXPECT_EQ(Bytes(frame.begin(), frame.end()), c.frame) << c.value;
    }
}

TEST(InstrumentWire, GarbledRequestsAreNotDecoded)
{
    int code = 0;
    Bytes data;
    ASSERT_TRUE(pyrosim::DecodeRequest(Request(73, {1}), code, data));
    EXPECT_EQ(code, 73);
    EXPECT_EQ(data, Bytes{1});

    Bytes badChecksum = Request(73, {1});
    // Flips the low bit of the checksum's low nibble byte, so the field sum is no longer 0.
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    Bytes badLength = Request(73, {1});
    badLength[4] = 0x32;   // says two data bytes
    Bytes oddNibbles = Request(73, {1});
    // Dropping the length's high nibble byte leaves an odd number of bytes between start and end.
    oddNibbles.erase(oddNibbles.begin() + 3);
    Bytes foreignByte = Request(73, {1});
    // 0x20 is below 0x30, so it cannot be a nibble byte.
    foreignByte[3] = 0x20;
    // Bytes{0x21, 0x0D} has a start and an end but no fields at all.
    for (const Bytes& bad : {badChecksum, badLength, oddNibbles, foreignByte, Bytes{0x21, 0x0D}})
        EXPECT_FALSE(pyrosim::DecodeRequest(bad, code, data));
}

// The noise holds a 0x0D and a 0x21 followed by one nibble byte. The parser must drop that
// unfinished request when the real 0x21 arrives and return exactly the request bytes, start and
// end included.
TEST(InstrumentWire, ParserFindsRequestsInNoise)
{
    pyrosim::RequestParser parser;
    Bytes line{0x00, 0x45, 0x0D, 0x21, 0x30};   // noise, then an unfinished request
    const Bytes request = Request(10, {});
    line.insert(line.end(), request.begin(), request.end());
    std::vector<Bytes> found;
    for (auto b : line)
        if (parser.Add(b))
            found.push_back(parser.Request());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], request);
}

// Code 10 reads back as its one data byte the 2 written by code 71, so answers come from the state
// that writes changed. The unknown code 99 answers result 1 and is still logged. Each log entry is
// the decimal code followed by the data bytes as upper-case two-digit hex.
TEST(Instrument, AnswersFromItsStateAndLogsEachCommand)
{
    pyrosim::Instrument instrument(TwoModes());
    auto answer = Decode(instrument.HandleRequest(Request(71, {2})));
    ASSERT_TRUE(answer.valid);
    EXPECT_EQ(answer.code, 71);
    EXPECT_EQ(answer.result, 0);
    answer = Decode(instrument.HandleRequest(Request(10, {})));
    EXPECT_EQ(answer.data, Bytes{2});
    answer = Decode(instrument.HandleRequest(Request(99, {0xAB})));
    EXPECT_EQ(answer.result, 1);
    EXPECT_EQ(instrument.Log(), (std::vector<std::string>{"71 02", "10", "99 AB"}));
    instrument.ClearLog();
    EXPECT_TRUE(instrument.Log().empty());
}

// Result 0 accepts the data and 2 refuses it. Most cases put an accepted value beside one just
// past it. Code 67 reads its last two bytes high byte first and accepts 1000, 2500 and 100 but not
// 2501 or 99. Code 70 refuses 60 in its first byte and 0 in its fourth. Code 68 takes no data.
TEST(Instrument, WritingCommandsCheckTheirData)
{
    const struct {
        int code;
        Bytes data;
        int result;
    } cases[] = {
        {71, {0}, 2},  {71, {3}, 2},  {71, {1}, 0},  {71, {}, 2},
        {73, {2}, 2},  {73, {0}, 0},
        {67, {0, 0x03, 0xE8}, 0}, {67, {0, 0x09, 0xC4}, 0}, {67, {0, 0x00, 0x64}, 0},
        {67, {0, 0x09, 0xC5}, 2}, {67, {0, 0x00, 0x63}, 2}, {67, {2, 0x03, 0xE8}, 2},
        {70, {59, 59, 23, 7, 31, 12, 99}, 0}, {70, {60, 0, 0, 1, 1, 1, 0}, 2}, {70, {0, 0, 0, 0, 1, 1, 0}, 2},
        {81, {3, 0, 0, 0, 0, 0, 0, 3, 0}, 0}, {81, {7, 0, 0, 0, 0, 0, 0, 0, 0}, 2}, {81, {3, 0, 0, 0, 0, 0, 0, 4, 0}, 2},
        {68, {1, 2}, 2},   {68, {}, 0},
        {89, {0, 0, 1}, 1},   // one-code instrument
    };
    pyrosim::Instrument instrument(TwoModes());
    for (const auto& c : cases)
        EXPECT_EQ(Decode(instrument.HandleRequest(Request(c.code, c.data))).result, c.result) << c.code;
}

// The cases here show what each field does. The first field silences answers, the second spoils
// the checksum, and the third lists codes refused with result 1. Later, the fourth turns on stream
// noise.
TEST(Instrument, FaultsShapeTheAnswers)
{
    pyrosim::Instrument instrument(TwoModes());
    instrument.SetFaults({false, false, {3}, false, 0, 0});
    EXPECT_EQ(Decode(instrument.HandleRequest(Request(3, {}))).result, 1);
    instrument.SetFaults({false, true, {}, false, 0, 0});
    const auto answer = Decode(instrument.HandleRequest(Request(3, {})));
    // Only the checksum is spoiled, so the code still decodes.
    EXPECT_FALSE(answer.valid);
    EXPECT_EQ(answer.code, 3);
    instrument.SetFaults({true, false, {}, false, 0, 0});
    EXPECT_TRUE(instrument.HandleRequest(Request(3, {})).empty());
    // Received all the same.
    EXPECT_EQ(instrument.Log().size(), 3u);
}

// Each NextFrames call yields one measurement, one frame per channel of the active mode. In mode 0
// only channel 1 appears, near the temperature 1500. In mode 1 each of the three channels gets one
// value per call, so 20 calls give 20 values.
TEST(Instrument, StreamsEveryChannelOfTheActiveModeWithItsStatus)
{
    pyrosim::Instrument instrument(TwoModes());
    // The same decoder serves both modes, which the final BadCount check covers.
    TComBuf decoder(7);
    std::map<int, std::vector<double>> values;
    decoder.OnValue = [&](TComBuf*, std::uint8_t channel, double value) { values[channel].push_back(value); };
    for (int i = 0; i < 20; ++i)
        for (auto b : instrument.NextFrames())
            decoder.AddByte(b);
    ASSERT_EQ(values.size(), 1u);
    // LastStatus shows that the state's status 0x2A travels in the frames.
    EXPECT_EQ(decoder.LastStatus(), 0x2A);
    for (double v : values[1])
        EXPECT_NEAR(v, 1500.0, 10.0);

    instrument.ChangeState([](pyrosim::InstrumentState& s) { s.activeGraphMode = 1; });
    values.clear();
    for (int i = 0; i < 20; ++i)
        for (auto b : instrument.NextFrames())
            decoder.AddByte(b);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[2].size(), 20u);
    EXPECT_NEAR(values[2][0], 3100.0, 10.0);
    EXPECT_EQ(decoder.BadCount(), 0);
}

// Channel 1's value in each following measurement, as the decoder reads it.
std::vector<double> Measurements(pyrosim::Instrument& instrument, int count)
{
    // A fresh decoder per call keeps values from earlier calls out. The instrument itself keeps
    // its stream time between calls.
    TComBuf decoder(7);
    std::vector<double> values;
    decoder.OnValue = [&](TComBuf*, std::uint8_t channel, double value) {
        if (channel == 1)
            values.push_back(value);
    };
    for (int i = 0; i < count; ++i)
        for (auto b : instrument.NextFrames())
            decoder.AddByte(b);
    return values;
}

// At rate 10, measurement i falls at i/10 s. Channel 1 climbs 10 per measurement from 1000 to 1100
// over 1 s, and channel 3 (profiles[2]) falls 0.1 per measurement from -1 to -2. Both hold from i
// = 10 on. A tolerance of 0.0005 leaves no room for noise.
TEST(Instrument, ScriptedChannelsCarryTheirValuesWithoutWobble)
{
    pyrosim::InstrumentState s = TwoModes();
    s.activeGraphMode = 1;
    s.rate = 10;
    s.profiles[0].points = {{0, 1000}, {1, 1100}};
    s.profiles[2].points = {{0, -1}, {1, -2}};
    pyrosim::Instrument instrument(s);
    TComBuf decoder(7);
    std::map<int, std::vector<double>> values;
    decoder.OnValue = [&](TComBuf*, std::uint8_t channel, double value) { values[channel].push_back(value); };
    for (int i = 0; i < 15; ++i)
        for (auto b : instrument.NextFrames())
            decoder.AddByte(b);
    ASSERT_EQ(values[1].size(), 15u);
    ASSERT_EQ(values[3].size(), 15u);
    for (int i = 0; i < 15; ++i) {
        // Example: i = 4 expects 1040 and -1.4, while i = 12 expects the held 1100 and -2.
        EXPECT_NEAR(values[1][std::size_t(i)], 1000.0 + 10.0 * std::min(i, 10), 0.0005) << i;
        EXPECT_NEAR(values[3][std::size_t(i)], -1.0 - 0.1 * std::min(i, 10), 0.0005) << i;
    }
    // The unscripted channel still moves around its level.
    ASSERT_EQ(values[2].size(), 15u);
    EXPECT_NE(*std::min_element(values[2].begin(), values[2].end()),
              *std::max_element(values[2].begin(), values[2].end()));
    EXPECT_NEAR(values[2][0], 3100.0, 10.0);
}

// The script makes each value ten times its time, and rate 10 spaces measurements 0.1 s apart, so
// each value equals its measurement index.
TEST(Instrument, StreamTimeStartsAgainWithEachNewMeasurement)
{
    pyrosim::InstrumentState s = TwoModes();
    s.rate = 10;
    s.profiles[0].points = {{0, 0}, {100, 1000}};   // the value is ten times the time
    pyrosim::Instrument instrument(s);
    using Values = std::vector<double>;
    EXPECT_EQ(Measurements(instrument, 3), (Values{0, 1, 2}));

    // A start command while the stream runs begins a new measurement.
    ASSERT_EQ(Decode(instrument.HandleRequest(Request(73, {1}))).result, 0);
    EXPECT_EQ(Measurements(instrument, 2), (Values{0, 1}));

    // A new rate goes on from the time reached; other changes leave the time.
    instrument.ChangeState([](pyrosim::InstrumentState& st) { st.rate = 5; });
    // Two measurements at rate 10 reached 0.2 s. At rate 5 each step is 0.2 s, so 0.2, 0.4 and 0.6
    // s read 2, 4 and 6.
    EXPECT_EQ(Measurements(instrument, 3), (Values{2, 4, 6}));
    instrument.ChangeState([](pyrosim::InstrumentState& st) { st.status = 1; st.temperature = 5; });
    // The next step reaches 0.8 s, which reads 8.
    EXPECT_EQ(Measurements(instrument, 1), (Values{8}));

    // Stopped and started again, by command or by a change of state.
    ASSERT_EQ(Decode(instrument.HandleRequest(Request(73, {0}))).result, 0);
    ASSERT_EQ(Decode(instrument.HandleRequest(Request(73, {1}))).result, 0);
    // The restart keeps rate 5, so it reads 0 s and then 0.2 s.
    EXPECT_EQ(Measurements(instrument, 2), (Values{0, 2}));
    instrument.ChangeState([](pyrosim::InstrumentState& st) { st.streaming = false; });
    instrument.ChangeState([](pyrosim::InstrumentState& st) { st.streaming = true; });
    EXPECT_EQ(Measurements(instrument, 1), (Values{0}));

    // A new script starts at its beginning.
    EXPECT_EQ(Measurements(instrument, 1), (Values{2}));
    instrument.ChangeState([](pyrosim::InstrumentState& st) { st.profiles[0].points = {{0, 500}, {100, 1500}}; });
    // The new script, 500 to 1500 over 100 s, begins again at 0 s: first 500, then 500 + 10 × 0.2
    // = 502.
    EXPECT_EQ(Measurements(instrument, 2), (Values{500, 502}));
}

// With noise on, 300 one-channel measurements must spoil at least one frame yet leave more than
// half intact.
TEST(Instrument, NoiseSpoilsSomeFrames)
{
    pyrosim::Instrument instrument(TwoModes());
    instrument.SetFaults({false, false, {}, true, 0, 0});
    TComBuf decoder(7);
    for (int i = 0; i < 300; ++i)
        for (auto b : instrument.NextFrames())
            decoder.AddByte(b);
    EXPECT_GT(decoder.BadCount(), 0);
    EXPECT_GT(decoder.GoodCount(), 150);
}

TEST(Instrument, SwitchedOffAnswersNothing)
{
    pyrosim::Instrument instrument(TwoModes());
    // Run state 3 is accepted with result 0 and sets poweredOff. Every later request then gets no
    // bytes at all.
    EXPECT_EQ(Decode(instrument.HandleRequest(Request(73, {3}))).result, 0);
    EXPECT_TRUE(instrument.State().poweredOff);
    EXPECT_TRUE(instrument.HandleRequest(Request(1, {})).empty());
}

}  // namespace
