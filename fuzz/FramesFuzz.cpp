// The measurement frame decoder on an arbitrary byte stream. The first byte
// chooses which handlers are assigned, whether the owner resets the
// counters and extremes now and then, and the window length (7 but for a
// few inputs); every other byte is the stream.
//
// Invariants beyond "no crash":
// - GoodCount and BadCount never decrease (between resets), and a byte adds
//   to at most one of them, and only when it completes a frame-shaped window;
// - every value is within +-8388.607 and a whole number of thousandths;
// - the events of one byte come in the order value, status, minimum,
//   maximum; a status event only for a change of LastStatus, extremes only
//   for channel 1 and only beyond the current Min or Max, which follow them.
#include "FuzzSupport.h"
#include "link/ComBuf.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

enum class Kind { Value, Status, Min, Max };

struct Event {
    Kind kind;
    std::uint8_t channel = 0;
    double value = 0;
    std::uint8_t status = 0;
};

bool FrameShaped(const std::vector<std::uint8_t>& stream)
{
    if (stream.size() < 7)
        return false;
    const std::uint8_t* w = stream.data() + stream.size() - 7;
    if ((w[0] & 0xC0) != 0x40)
        return false;
    for (int i = 1; i < 7; ++i)
        if (!(w[i] & 0x80))
            return false;
    return true;
}

QString At(std::size_t index) { return QStringLiteral("stream byte %1").arg(index); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    const bool valueAssigned = flags & 0x01;
    const bool statusAssigned = flags & 0x02;
    const bool minAssigned = flags & 0x04;
    const bool maxAssigned = flags & 0x08;
    const bool resets = flags & 0x10;
    // Now and then a window of another length, which never holds a frame.
    const std::uint32_t lengths[] = {7, 0, 1, 12};
    const std::uint32_t frameLength = (flags & 0x20) ? lengths[flags >> 6] : 7;

    TComBuf buf(frameLength);
    std::vector<Event> events;
    if (valueAssigned)
        buf.OnValue = [&](TComBuf* sender, std::uint8_t channel, double value) {
            FUZZ_CHECK(sender == &buf, QStringLiteral("OnValue sender"));
            events.push_back({Kind::Value, channel, value, 0});
        };
    if (statusAssigned)
        buf.OnStatus = [&](TComBuf* sender, std::uint8_t status) {
            FUZZ_CHECK(sender == &buf, QStringLiteral("OnStatus sender"));
            events.push_back({Kind::Status, 0, 0, status});
        };
    if (minAssigned)
        buf.OnMin = [&](TComBuf*, double value) { events.push_back({Kind::Min, 0, value, 0}); };
    if (maxAssigned)
        buf.OnMax = [&](TComBuf*, double value) { events.push_back({Kind::Max, 0, value, 0}); };

    std::vector<std::uint8_t> stream;
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (resets && i % 61 == 0) {
            buf.ResetCounters();
            buf.ResetMinMax();
        }
        const std::int32_t good = buf.GoodCount();
        const std::int32_t bad = buf.BadCount();
        const std::uint8_t lastStatus = buf.LastStatus();
        const double min = buf.Min();
        const double max = buf.Max();
        events.clear();

        buf.AddByte(b);
        stream.push_back(b);

        FUZZ_CHECK(buf.FirstTime() != 0 && buf.LastTime() >= buf.FirstTime(), At(i));
        FUZZ_CHECK(buf.GoodCount() >= good && buf.BadCount() >= bad, At(i));
        const int added = (buf.GoodCount() - good) + (buf.BadCount() - bad);
        FUZZ_CHECK(added <= 1, At(i));
        FUZZ_CHECK(added == (frameLength == 7 && FrameShaped(stream) ? 1 : 0), At(i));
        FUZZ_CHECK(buf.Count() == std::min<std::size_t>(stream.size(), frameLength), At(i));

        if (buf.GoodCount() == good) {
            // No good frame: nothing reported, nothing remembered.
            FUZZ_CHECK(events.empty(), At(i));
            FUZZ_CHECK(buf.LastStatus() == lastStatus && buf.Min() == min && buf.Max() == max, At(i));
            continue;
        }

        const std::uint8_t* w = stream.data() + stream.size() - 7;
        const std::uint8_t status = w[0] & 0x3F;
        const std::uint8_t channel = std::uint8_t(((w[1] & 0x18) >> 3) + 1);
        FUZZ_CHECK(buf.LastStatus() == status, At(i));

        std::size_t next = 0;
        double value = 0;
        if (valueAssigned) {
            FUZZ_CHECK(next < events.size() && events[next].kind == Kind::Value, At(i));
            value = events[next].value;
            FUZZ_CHECK(events[next].channel == channel, At(i));
            FUZZ_CHECK(std::fabs(value) <= 8388.607, At(i) + QStringLiteral(" value %1").arg(value, 0, 'g', 17));
            const double thousandths = value * 1000;
            FUZZ_CHECK(std::fabs(thousandths - std::round(thousandths)) < 1e-6, At(i));
            ++next;
        }
        if (status != lastStatus && statusAssigned) {
            FUZZ_CHECK(next < events.size() && events[next].kind == Kind::Status, At(i));
            FUZZ_CHECK(events[next].status == status, At(i));
            ++next;
        }
        if (next < events.size() && events[next].kind == Kind::Min) {
            FUZZ_CHECK(channel == 1 && minAssigned, At(i));
            FUZZ_CHECK(events[next].value < min && buf.Min() == events[next].value, At(i));
            FUZZ_CHECK(!valueAssigned || events[next].value == value, At(i));
            ++next;
        } else {
            FUZZ_CHECK(buf.Min() == min, At(i));
        }
        if (next < events.size() && events[next].kind == Kind::Max) {
            FUZZ_CHECK(channel == 1 && maxAssigned, At(i));
            FUZZ_CHECK(events[next].value > max && buf.Max() == events[next].value, At(i));
            FUZZ_CHECK(!valueAssigned || events[next].value == value, At(i));
            ++next;
        } else {
            FUZZ_CHECK(buf.Max() == max, At(i));
        }
        FUZZ_CHECK(next == events.size(), At(i) + QStringLiteral(": events out of order"));
        // An extreme that a channel-1 value passes is always reported.
        if (channel == 1 && valueAssigned) {
            FUZZ_CHECK(!(minAssigned && value < min) || buf.Min() == value, At(i));
            FUZZ_CHECK(!(maxAssigned && value > max) || buf.Max() == value, At(i));
        }
    }
    return 0;
}
