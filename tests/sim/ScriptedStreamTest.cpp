/*
 * Checks scripted channel values end to end through the Pyrosim test helper and a real port, with
 * received bytes going through TComBuf into values by channel. Open must come first in each test.
 * It starts the simulator at kRate measurements a second with streaming turned off before the
 * test's script runs. So nothing streams until RunState(1), and the first value received is the
 * script's first measurement.
 */
#include "link/ComBuf.h"
#include "platform/CommPortDriver.h"
#include "support/EventLoop.h"
#include "support/Pyrosim.h"
#include "vendrix/Vendrix.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// A scripted simulator whose stream waits for its start command, on a port
// whose received frames go through the program's decoder.
class ScriptedStream : public ::testing::Test {
protected:
    // Measurement i of a script falls at i/250 s.
    static constexpr int kRate = 250;

    void Open(const QString& profile, const std::function<void(pyrosim::InstrumentState&)>& script)
    {
        sim = std::make_unique<Pyrosim>(profile, kRate, [&](pyrosim::InstrumentState& s) {
            s.streaming = false;
            script(s);
        });
        decoder.OnValue = [this](TComBuf*, std::uint8_t channel, double value) { values[channel].push_back(value); };
        port.OnReceiveData = [this](TCommPortDriver&, const QByteArray& bytes) {
            for (char c : bytes)
                decoder.AddByte(std::uint8_t(c));
        };
        port.SetPortName(sim->DevicePath());
        ASSERT_TRUE(port.Connect()) << port.LastError().toStdString();
    }

    int RunState(unsigned char state)
    {
        int length = 1;
        return Command(port, 73, &state, 0, length);
    }

    // Waits until channel 1 has `count` measurements.
    bool Receive(std::size_t count)
    {
        // PumpUntil drives the event loop for up to 10 s.
        return PumpUntil([&] { return values[1].size() >= count; }, 10000);
    }

    std::unique_ptr<Pyrosim> sim;
    TCommPortDriver port;
    TComBuf decoder{7};
    std::map<int, std::vector<double>> values;
};

TEST_F(ScriptedStream, FramesCarryTheScriptByTheirPlaceInTheStream)
{
    // Up by 0.4 a measurement for 1 s, a step down, through 0 to a negative
    // value in 1 s, then held.
    Open("Piro21", [](pyrosim::InstrumentState& s) {
        // From 1000 to 1100 over 250 measurements is 0.4 each. At 1 s the later point, 900, takes
        // over. From 900 to -50.5 over 250 measurements is 950.5 / 250 = 3.802 each.
        s.profiles[0].points = {{0, 1000}, {1, 1100}, {1, 900}, {2, -50.5}};
    });
    ASSERT_EQ(RunState(1), vendrix::Ok);
    ASSERT_TRUE(Receive(3 * kRate));
    const std::vector<double>& got = values[1];
    for (int i = 0; i < 3 * kRate; ++i) {
        const double expected = i < kRate       ? 1000.0 + 0.4 * i
                                : i < 2 * kRate ? 900.0 - 3.802 * (i - kRate)
                                                : -50.5;
        ASSERT_NEAR(got[std::size_t(i)], expected, 0.0005) << "measurement " << i;
    }
    EXPECT_EQ(decoder.BadCount(), 0);
    EXPECT_EQ(decoder.LastStatus(), 1);
}

TEST_F(ScriptedStream, EachStartBeginsTheScriptAgainAndAStopSendsNothingMore)
{
    // 0 to 2500 over 10 s at 250 a second makes each value equal its measurement index, so the
    // second run restarting at 0 shows each start begins the script again.
    Open("Piro21", [](pyrosim::InstrumentState& s) { s.profiles[0].points = {{0, 0}, {10, 2500}}; });
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        values.clear();
        ASSERT_EQ(RunState(1), vendrix::Ok);
        ASSERT_TRUE(Receive(50));
        ASSERT_EQ(RunState(0), vendrix::Ok);
        // Copied, because values is cleared next.
        const std::vector<double> got = values[1];
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], double(i), 0.0005) << "measurement " << i;
        // Nothing follows the stop command's answer.
        values.clear();
        // A condition that never holds makes PumpUntil pump for the full 100 ms.
        PumpUntil([] { return false; }, 100);
        EXPECT_TRUE(values.empty());
    }
}

TEST_F(ScriptedStream, ChannelsBeyondTheFirstFollowTheirOwnScripts)
{
    // The two-code instrument's second mode streams three channels; the
    // third keeps moving around its level.
    Open("Piro32", [](pyrosim::InstrumentState& s) {
        s.activeGraphMode = 1;
        // One point holds channel 1 at 1500. Channel 2 goes from 3100 to 3000 over 0.5 s, which is
        // 125 measurements at 0.8 each.
        s.profiles[0].points = {{0, 1500}};
        s.profiles[1].points = {{0, 3100}, {0.5, 3000}};
    });
    ASSERT_EQ(RunState(1), vendrix::Ok);
    ASSERT_TRUE(Receive(kRate));
    ASSERT_TRUE(PumpUntil([&] { return values[2].size() >= kRate && values[3].size() >= kRate; }));
    for (int i = 0; i < kRate; ++i) {
        ASSERT_NEAR(values[1][std::size_t(i)], 1500.0, 0.0005) << i;
        ASSERT_NEAR(values[2][std::size_t(i)], i < kRate / 2 ? 3100.0 - 0.8 * i : 3000.0, 0.0005) << i;
    }
    // Channel 3 is unscripted: its values stay near its level 1.3 and differ between measurements.
    EXPECT_NEAR(values[3][0], 1.3, 5.0);
    EXPECT_NE(values[3][0], values[3][1]);
}

TEST_F(ScriptedStream, AScriptSetWhileStreamingStartsWithTheNextMeasurement)
{
    Open("Piro21", [](pyrosim::InstrumentState&) {});
    ASSERT_EQ(RunState(1), vendrix::Ok);
    ASSERT_TRUE(Receive(10));
    sim->ChangeState([](pyrosim::InstrumentState& s) { s.profiles[0].points = {{0, -5}, {1, 245}}; });
    // Unscripted values wobble around 1050; the script's are below 20 here.
    ASSERT_TRUE(PumpUntil([&] { return !values[1].empty() && values[1].back() < 20; }));
    const auto& got = values[1];
    // The new script rises 1 per measurement from -5, and unscripted values are far above 20, so
    // the first value below 20 is the script's first.
    const std::size_t first = std::size_t(std::find_if(got.begin(), got.end(), [](double v) { return v < 20; }) - got.begin());
    ASSERT_TRUE(Receive(first + 20));
    for (std::size_t i = 0; i < 20; ++i)
        ASSERT_NEAR(values[1][first + i], -5.0 + double(i), 0.0005) << i;
}

}  // namespace
