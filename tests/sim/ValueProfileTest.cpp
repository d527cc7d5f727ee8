/*
 * Checks three parts of the value profile: how ValueAt reads a value between, before and after a
 * profile's points, once or repeating; how ParsePointList turns the command-line text
 * "[CHANNEL=]SECONDS:VALUE,..." into a channel and points, or into a message naming the faulty
 * point; and which single points PointProblem accepts. Each table row is checked on its own, and a
 * failed row prints its input.
 */
#include "sim/ValueProfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using pyrosim::ProfilePoint;
using pyrosim::ValueProfile;
using ::testing::HasSubstr;

TEST(ValueProfile, FollowsItsPointsInTime)
{
    // Starts late, ramps up, steps down, ramps through 0 to a negative value.
    const ValueProfile once{{{1, 1000}, {3, 1100}, {3, 900}, {5, -100}}, false};
    // With repeat set, time wraps at the last point's time, 4 s here: 401 s reads as 401 mod 4 = 1
    // s, halfway from 10 to 30, so 20. At 3.5 s the ramp from (2, 0) to (4, 20) gives 15.
    const ValueProfile repeating{{{0, 10}, {2, 30}, {2, 0}, {4, 20}}, true};
    const ValueProfile single{{{0, -12.5}}, true};
    const struct {
        const ValueProfile& profile;
        double seconds;
        double value;
    } cases[] = {
        {once, 0.0, 1000},     // before the first point: its value
        {once, 1.0, 1000},
        {once, 2.0, 1050},
        {once, 2.999, 1099.95},
        {once, 3.0, 900},      // the step: the later point from its time on
        {once, 4.0, 400},
        {once, 4.5, 150},
        {once, 5.0, -100},
        {once, 1e6, -100},     // the last value holds
        {repeating, 1.0, 20},
        {repeating, 2.0, 0},
        {repeating, 3.5, 15},
        {repeating, 4.0, 10},  // the period ends where the next one starts
        {repeating, 5.0, 20},
        {repeating, 6.0, 0},
        {repeating, 401.0, 20},
        {single, 0.0, -12.5},
        {single, 7.0, -12.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.profile.ValueAt(c.seconds), c.value, 1e-9) << c.seconds << (c.profile.repeat ? " repeating" : "");
}

TEST(ValueProfile, ReadsTheCommandLineForm)
{
    int channel = 0;
    std::vector<ProfilePoint> points;
    // With no "N=" prefix the channel comes out as 1.
    ASSERT_EQ(pyrosim::ParsePointList("0:1000,2:1100,4:1000", channel, points), "");
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(points, (std::vector<ProfilePoint>{{0, 1000}, {2, 1100}, {4, 1000}}));

    // Spaces around the numbers, exponents such as 2e3 and two points at the same time (a step)
    // are all accepted.
    ASSERT_EQ(pyrosim::ParsePointList("3= 0 : -5.5, 1.25:2e3,1.25:7", channel, points), "");
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(points, (std::vector<ProfilePoint>{{0, -5.5}, {1.25, 2000}, {1.25, 7}}));
}

TEST(ValueProfile, RefusesFlawedCommandLinesSayingWhy)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "point 1 \"\" is not SECONDS:VALUE"},
        {"0:1000,", "point 2 \"\" is not SECONDS:VALUE"},
        {"0:1000,2-1100", "point 2 \"2-1100\" is not SECONDS:VALUE"},
        {"0:hot", "point 1 \"0:hot\" is not SECONDS:VALUE"},
        {"0:1,5", "point 2 \"5\" is not SECONDS:VALUE"},
        {"0:1e400", "is not SECONDS:VALUE"},
        {"2:1,1:1", "point 2 \"1:1\": the time 1 s is before the previous point's 2 s"},
        {"-1:5", "point 1 \"-1:5\": the time -1 s is not 0 or later"},
        {"0:8388.608", "the value 8388.608 is outside -8388.607 to 8388.607"},
        {"0:-9000", "the value -9000 is outside"},
        {"5=0:1", "the channel \"5\" is not 1 to 4"},
        {"0=0:1", "the channel \"0\" is not 1 to 4"},
        {"ch2=0:1", "the channel \"ch2\" is not 1 to 4"},
        {"=0:1", "the channel \"\" is not 1 to 4"},
    };
    for (const auto& c : cases) {
        // Seeded with channel 2 and one point, so the checks below can see that a refused text
        // changes neither.
        int channel = 2;
        std::vector<ProfilePoint> points{{0, 1}};
        EXPECT_THAT(pyrosim::ParsePointList(c.text, channel, points), HasSubstr(c.why)) << c.text;
        // A refused text leaves what was there.
        EXPECT_EQ(channel, 2);
        EXPECT_EQ(points.size(), 1u);
    }
}

TEST(ValueProfile, LimitsAreTheFramesOwn)
{
    // The limits themselves, ±8388.607, are accepted; 8388.608 is refused in the table above.
    EXPECT_EQ(pyrosim::PointProblem({0, 8388.607}, nullptr), "");
    EXPECT_EQ(pyrosim::PointProblem({0, -8388.607}, nullptr), "");
    const ProfilePoint previous{2, 0};
    // A time equal to the previous point's time is allowed; only an earlier one is refused.
    EXPECT_EQ(pyrosim::PointProblem({2, 5}, &previous), "");
    // NaN and infinity are refused; only the presence of a message is checked, not its wording.
    EXPECT_NE(pyrosim::PointProblem({0, std::nan("")}, nullptr), "");
    EXPECT_NE(pyrosim::PointProblem({HUGE_VAL, 0}, nullptr), "");
}

}  // namespace
