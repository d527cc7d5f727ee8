// Editing the graph editor's point lists: one line, or the three lines of a
// two-code table kept of one length and in order.
#include "calibration/AprocPoints.h"

#include <gtest/gtest.h>

namespace {

// Fixture holding the three point lists and the editor; edit.Lists stores pointers to these
// members, and the tests use ActiveList 0, 1 and 2 for code1, code2 and ratio in that order.
class PointEdit : public ::testing::Test {
protected:
    // Points at 600, 700, ... with codes 1000, 1100, ... and second codes
    // 500, 600, ...; the ratio line holds their quotients.
    void Fill(int count, bool twoCodes)
    {
        // For i = 2 this gives t = 800, code1 1200, code2 700 and ratio 1200 / 700; X grows by
        // 100, so every list starts sorted and of one length.
        for (int i = 0; i < count; ++i) {
            const double t = 600.0 + 100.0 * i;
            code1.push_back({t, 1000.0 + 100.0 * i});
            code2.push_back({t, 500.0 + 100.0 * i});
            ratio.push_back({t, code1.back().Y / code2.back().Y});
        }
        // The assignment replaces any earlier lists, so a one-code fixture edits code1 alone while
        // code2 and ratio stay filled but unattached.
        edit.Lists = {&code1};
        if (twoCodes) {
            edit.Lists.push_back(&code2);
            edit.Lists.push_back(&ratio);
        }
    }

    // Checks the rules every edit must keep across the three lines: equal lengths, one shared X
    // per row, ratio = code1 / code2, and X never decreasing.
    void ExpectConsistent() const
    {
        ASSERT_EQ(code2.size(), code1.size());
        ASSERT_EQ(ratio.size(), code1.size());
        for (std::size_t i = 0; i < code1.size(); ++i) {
            EXPECT_EQ(code2[i].X, code1[i].X) << i;
            EXPECT_EQ(ratio[i].X, code1[i].X) << i;
            // A zero second code stands for a ratio of 0, the case the zero-ratio test produces.
            EXPECT_NEAR(ratio[i].Y, code2[i].Y == 0 ? 0 : code1[i].Y / code2[i].Y, 1e-12) << i;
            if (i > 0) {
                EXPECT_LE(code1[i - 1].X, code1[i].X) << i;
            }
        }
    }

    TAprocPointList code1, code2, ratio;
    TAprocPointEdit edit;
};

TEST_F(PointEdit, AddsWhereTheClickFallsAndKeepsTheOrder)
{
    Fill(5, false);
    struct Case {
        double x;
        int index;
    };
    // Between the 3rd and 4th points, right of the last, left of the first.
    for (const Case c : {Case{850, 3}, Case{1500, 6}, Case{100, 0}}) {
        // The cases run in turn on one list, so each index counts the earlier insertions: 850
        // lands after 800 at index 3, then 1500 after six points at index 6, then 100 before 600
        // at index 0.
        ASSERT_TRUE(edit.AddPoint(c.x, 42));
        EXPECT_EQ(edit.PointIndex, c.index);
        EXPECT_EQ(code1[std::size_t(c.index)].X, c.x);
        EXPECT_EQ(code1[std::size_t(c.index)].Y, 42);
    }
    for (std::size_t i = 1; i < code1.size(); ++i)
        EXPECT_LE(code1[i - 1].X, code1[i].X);
}

TEST_F(PointEdit, FortyPointsRefuseAnother)
{
    // Forty points fill the list; the refused add must leave all three lines untouched.
    Fill(40, true);
    EXPECT_FALSE(edit.AddPoint(650, 1));
    EXPECT_EQ(code1.size(), 40u);
    ExpectConsistent();
}

TEST_F(PointEdit, AddingACodeInterpolatesTheOtherCodeAndTheRatio)
{
    Fill(5, true);
    // 825 lies a quarter of the way from 800 to 900, so code2 = 700 + 0.25 * 100 = 725, and the
    // ratio row becomes 1300 / 725.
    ASSERT_TRUE(edit.AddPoint(825, 1300));
    EXPECT_EQ(edit.PointIndex, 3);
    EXPECT_DOUBLE_EQ(code2[3].Y, 725.0);  // between 700 at 800 and 800 at 900
    ExpectConsistent();

    // On the second-code line the first code is interpolated instead: 650 lies between 1000 at 600
    // and 1100 at 700, giving 1050.
    edit.ActiveList = 1;
    ASSERT_TRUE(edit.AddPoint(650, 555));
    EXPECT_DOUBLE_EQ(code1[1].Y, 1050.0);
    EXPECT_DOUBLE_EQ(code2[1].Y, 555.0);
    ExpectConsistent();
}

TEST_F(PointEdit, AddingARatioDerivesTheSecondCode)
{
    Fill(5, true);
    // With the ratio line active the given Y is a ratio: code1 at 750 interpolates to 1150, and
    // code2 follows as 1150 / 2.0 = 575.
    edit.ActiveList = 2;
    ASSERT_TRUE(edit.AddPoint(750, 2.0));
    EXPECT_DOUBLE_EQ(code1[2].Y, 1150.0);
    EXPECT_DOUBLE_EQ(code2[2].Y, 575.0);
    EXPECT_DOUBLE_EQ(ratio[2].Y, 2.0);
    ExpectConsistent();
}

TEST_F(PointEdit, BeyondTheEndsTheOtherCodeGoesOnStraight)
{
    // Points at 600, 700 and 800 have code2 500, 600 and 700; at 400 the first segment's slope of
    // 1 extends down to 300, and at 1000 the last segment's slope extends up to 900.
    Fill(3, true);
    ASSERT_TRUE(edit.AddPoint(400, 800));
    EXPECT_DOUBLE_EQ(code2[0].Y, 300.0);
    ASSERT_TRUE(edit.AddPoint(1000, 2000));
    EXPECT_DOUBLE_EQ(code2.back().Y, 900.0);
    ExpectConsistent();
}

TEST_F(PointEdit, ARatioOfZeroGivesZeroInsteadOfInfinity)
{
    Fill(3, true);
    edit.ActiveList = 2;
    // Deriving code2 = code1 / 0 would give infinity; the editor stores 0 instead.
    ASSERT_TRUE(edit.AddPoint(650, 0.0));
    EXPECT_EQ(code2[1].Y, 0.0);
    // Release on the first-code line recomputes the ratio of the picked row, here 1050 / 0, which
    // must again come out as 0.
    edit.ActiveList = 0;
    edit.PointIndex = 1;
    edit.Release();
    EXPECT_EQ(ratio[1].Y, 0.0);
    ExpectConsistent();
}

TEST_F(PointEdit, DeletesTheRightEndOfTheIntervalFromEveryLine)
{
    // Six points run from 600 to 1100; 850 falls between 800 and 900, so the right end, 900, goes,
    // leaving 1000 at index 3.
    Fill(6, true);
    ASSERT_TRUE(edit.DeletePoint(850));
    EXPECT_EQ(code1.size(), 5u);
    EXPECT_EQ(code1[3].X, 1000.0);
    ExpectConsistent();

    // Afterwards the list is 700, 800, 1000, 1100, so 650 lies left of the first point and 5000
    // right of the last; both are refused.
    ASSERT_TRUE(edit.DeletePoint(600));  // on the first point: that point
    EXPECT_EQ(code1.front().X, 700.0);
    EXPECT_FALSE(edit.DeletePoint(650));  // left of the first point
    EXPECT_FALSE(edit.DeletePoint(5000)); // beyond the last
    EXPECT_EQ(code1.size(), 4u);
    ExpectConsistent();

    // Emptying every line point by point must work, and afterwards a delete has nothing to find.
    while (!code1.empty())
        ASSERT_TRUE(edit.DeletePoint(code1.front().X));
    EXPECT_FALSE(edit.DeletePoint(700));
    edit.Release();  // after the last point went: nothing to recompute
    ExpectConsistent();
}

TEST_F(PointEdit, DragsTheValueOfThePickedPointOnly)
{
    Fill(5, true);
    // The two arguments bound an X window: 610..690 holds no point, so no drag starts, while
    // 795..805 holds 800 at index 2.
    EXPECT_FALSE(edit.StartDrag(610, 690));
    EXPECT_FALSE(edit.Dragging);
    ASSERT_TRUE(edit.StartDrag(795, 805));
    EXPECT_EQ(edit.PointIndex, 2);
    // DragTo moves only Y; X stays at 800, so the order cannot change.
    ASSERT_TRUE(edit.DragTo(1234));
    EXPECT_EQ(code1[2].X, 800.0);
    EXPECT_EQ(code1[2].Y, 1234.0);
    edit.Release();
    EXPECT_FALSE(edit.Dragging);
    EXPECT_FALSE(edit.DragTo(1));
    ExpectConsistent();

    edit.ActiveList = 2;
    // A zero-width window picks the point exactly at 900; dragging its ratio to 2.5 makes Release
    // derive code2 = code1 / 2.5.
    ASSERT_TRUE(edit.StartDrag(900, 900));
    ASSERT_TRUE(edit.DragTo(2.5));
    edit.Release();
    EXPECT_DOUBLE_EQ(code2[3].Y, code1[3].Y / 2.5);
    ExpectConsistent();
}

TEST_F(PointEdit, NoActiveLineEditsNothing)
{
    Fill(3, true);
    // ActiveList -1 selects no line, so even a window covering every point picks nothing.
    edit.ActiveList = -1;
    EXPECT_FALSE(edit.AddPoint(650, 1));
    EXPECT_FALSE(edit.DeletePoint(650));
    EXPECT_FALSE(edit.StartDrag(0, 10000));
    EXPECT_EQ(code1.size(), 3u);
}

}  // namespace
