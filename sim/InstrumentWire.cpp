/*
 * Encodes the instrument's side of the wire: fixed 7-byte measurement frames, and requests and
 * answers whose fields each travel as two nibble bytes between a start and an end marker.
 * RequestParser cuts whole requests out of the incoming bytes. DecodeRequest checks their framing,
 * length and checksum and yields the code and data. EncodeAnswer wraps a result the same way, and
 * both checksums make the fields sum to zero modulo 256.
 */
#include "sim/InstrumentWire.h"

#include <cmath>

namespace pyrosim {

namespace {
constexpr std::uint8_t kRequestStart = 0x21;
constexpr std::uint8_t kAnswerStart = 0x23;
constexpr std::uint8_t kEnd = 0x0D;
// A half byte travels as kNibble plus its value, so 0 to 15 become 0x30 to 0x3F; the three markers
// lie outside that range.
constexpr std::uint8_t kNibble = 0x30;
// Start marker, code, length, 255 data bytes and checksum as nibble pairs, end marker.
constexpr std::size_t kLongestRequest = 2 + 2 * (3 + 255);

void PutNibbles(std::vector<std::uint8_t>& out, std::uint8_t b)
{
    out.push_back(std::uint8_t(kNibble + (b >> 4)));
    out.push_back(std::uint8_t(kNibble + (b & 0x0F)));
}
}  // namespace

std::array<std::uint8_t, 7> EncodeFrame(std::uint8_t status, int channel, double value)
{
    const bool negative = std::signbit(value);
    double magnitude = std::round(std::fabs(value) * 1000.0);
    // Written negated so that NaN, which fails every comparison, is capped just like a magnitude
    // that is too large.
    if (!(magnitude <= kLargestFrameValue * 1000.0))
        magnitude = kLargestFrameValue * 1000.0;
    const auto m = std::uint32_t(magnitude);
    std::array<std::uint8_t, 7> f{};
    f[0] = std::uint8_t(0x40 | (status & 0x3F));
    // The 23-bit magnitude spreads 2+7+7+7 bits over bytes 1 to 4, each with its top bit set; byte
    // 1 also holds channel minus 1 in two bits and the sign.
    f[1] = std::uint8_t(0x80 | (((channel - 1) & 0x03) << 3) | (negative ? 0x04 : 0) | ((m >> 21) & 0x03));
    f[2] = std::uint8_t(0x80 | ((m >> 14) & 0x7F));
    f[3] = std::uint8_t(0x80 | ((m >> 7) & 0x7F));
    f[4] = std::uint8_t(0x80 | (m & 0x7F));
    const unsigned sum = unsigned(f[0]) + f[1] + f[2] + f[3] + f[4];
    // For status 0, channel 1 and value 1.5: m = 1500, the five bytes sum to 679, and the check is
    // 15703, sent as 0xFA, 0xD7.
    const unsigned check = 16382 - sum;
    f[5] = std::uint8_t(0x80 | ((check >> 7) & 0x7F));
    f[6] = std::uint8_t(0x80 | (check & 0x7F));
    return f;
}

bool RequestParser::Add(std::uint8_t b)
{
    // A start marker always restarts collection and drops any unfinished request; bytes before it
    // are ignored.
    if (b == kRequestStart) {
        inRequest_ = true;
        bytes_.assign(1, b);
        return false;
    }
    if (!inRequest_)
        return false;
    bytes_.push_back(b);
    if (b == kEnd) {
        complete_.swap(bytes_);
        bytes_.clear();
        inRequest_ = false;
        return true;
    }
    // Too long to be any request, so it is dropped and bytes are ignored until the next start
    // marker.
    if (bytes_.size() > kLongestRequest) {
        inRequest_ = false;
        bytes_.clear();
    }
    return false;
}

bool DecodeRequest(const std::vector<std::uint8_t>& request, int& code, std::vector<std::uint8_t>& data)
{
    if (request.size() < 2 || request.front() != kRequestStart || request.back() != kEnd)
        return false;
    const std::size_t nibbles = request.size() - 2;
    if (nibbles % 2 != 0)
        return false;
    std::vector<std::uint8_t> fields;
    for (std::size_t i = 1; i + 1 < request.size(); i += 2) {
        const std::uint8_t hi = request[i], lo = request[i + 1];
        if (hi < kNibble || hi > kNibble + 15 || lo < kNibble || lo > kNibble + 15)
            return false;
        fields.push_back(std::uint8_t(((hi - kNibble) << 4) | (lo - kNibble)));
    }
    if (fields.size() < 3 || fields.size() != std::size_t(fields[1]) + 3)
        return false;
    unsigned sum = 0;
    for (std::uint8_t f : fields)
        sum += f;
    // Example: code 0x49, length 1 and data 0x01 need checksum 0xB5, as 0x49 + 0x01 + 0x01 + 0xB5
    // = 0x100.
    if ((sum & 0xFF) != 0)
        return false;
    code = fields[0];
    data.assign(fields.begin() + 2, fields.end() - 1);
    return true;
}

std::vector<std::uint8_t> EncodeAnswer(int code, std::uint8_t result, const std::vector<std::uint8_t>& data,
                                       bool corruptChecksum)
{
    // Unlike a request, an answer carries the result byte between code and length.
    std::vector<std::uint8_t> fields{std::uint8_t(code), result, std::uint8_t(data.size())};
    fields.insert(fields.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t f : fields)
        sum += f;
    std::uint8_t check = std::uint8_t((0x100 - (sum & 0xFF)) & 0xFF);
    if (corruptChecksum)
        check = std::uint8_t(check + 1);
    fields.push_back(check);

    std::vector<std::uint8_t> out{kAnswerStart};
    for (std::uint8_t f : fields)
        PutNibbles(out, f);
    out.push_back(kEnd);
    return out;
}

}  // namespace pyrosim
