// Moving and resizing the print preview's image: the rules, and the mouse
// on a real widget (cursors, modes, the focus rectangle, the released
// image).
#include "graph/Mover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Right edge 209 and bottom 309: every move and resize below must end inside these.
const QRect kBounds(10, 10, 200, 300);

} // namespace

TEST(MoverRules, MovingIsPushedBackInsideTheBounds)
{
    const QRect r(50, 50, 100, 80);
    // The offset is applied and then clamped. {100, 400} would put the 100 × 80 rectangle at 150,
    // 450, so it is pushed to x 110 and y 230, touching the right and bottom.
    EXPECT_EQ(MoveWithin(r, {5, -7}, kBounds), QRect(55, 43, 100, 80));
    EXPECT_EQ(MoveWithin(r, {-60, 0}, kBounds), QRect(10, 50, 100, 80)) << "stops at the left edge";
    EXPECT_EQ(MoveWithin(r, {0, -100}, kBounds), QRect(50, 10, 100, 80)) << "stops at the top";
    EXPECT_EQ(MoveWithin(r, {100, 400}, kBounds), QRect(110, 230, 100, 80)) << "bottom right corner";
}

TEST(MoverRules, ResizingKeepsTheRatioStaysInsideAndRefusesTooSmall)
{
    const QRect r(20, 20, 100, 50);
    // A ratio of 2 is width over height. 100 + 40 gives 140 × 70. Asking for 500 more is clipped
    // to 210 - 20 = 190 wide, so 95 high.
    EXPECT_EQ(ResizeByWidth(r, 40, 2.0, kBounds), QRect(20, 20, 140, 70));
    EXPECT_EQ(ResizeByWidth(r, 500, 2.0, kBounds), QRect(20, 20, 190, 95)) << "the right edge stops at the bounds";
    EXPECT_EQ(ResizeByHeight(r, 20, 2.0, kBounds), QRect(20, 20, 140, 70));
    EXPECT_EQ(ResizeByHeight(r, 500, 2.0, kBounds), QRect(20, 20, 190, 95)) << "the right edge limits the height";
    // At ratio 0.5 the bottom allows 310 - 20 = 290 high, giving 145 wide.
    EXPECT_EQ(ResizeByHeight(QRect(20, 20, 50, 100), 500, 0.5, kBounds), QRect(20, 20, 145, 290));
    // Starting at y 250 allows at most 60 high, so the width stops at 120.
    EXPECT_EQ(ResizeByWidth(QRect(20, 250, 40, 20), 100, 2.0, kBounds), QRect(20, 250, 120, 60))
        << "the bottom limits the width";
    // These cases show the limits: a width of 18 is refused and 19 accepted, a height of 14 is
    // refused and 15 accepted.
    EXPECT_EQ(ResizeByWidth(r, -80, 2.0, kBounds), std::nullopt) << "20 × 10 is too low";
    EXPECT_EQ(ResizeByWidth(r, -95, 1.0, kBounds), std::nullopt) << "18 × 18 is too narrow";
    EXPECT_EQ(ResizeByWidth(r, -81, 1.0, kBounds), QRect(20, 20, 19, 19));
    EXPECT_EQ(ResizeByHeight(r, -36, 2.0, kBounds), std::nullopt) << "28 × 14 is too low";
    EXPECT_EQ(ResizeByHeight(r, -35, 2.0, kBounds), QRect(20, 20, 30, 15));
}

class MoverTest : public ::testing::Test {
protected:
    // The image is 100 × 50 at 60, 60. The pointing-hand cursor is the one hovering away from the
    // edges must restore.
    MoverTest()
    {
        page.resize(400, 400);
        image = new QWidget(&page);
        image->setGeometry(60, 60, 100, 50);
        image->setCursor(Qt::PointingHandCursor);
        mover = new TMover(image);
        mover->SetBounds(kBounds);
        page.show();
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(image->mapToGlobal(at)), button, buttons, modifiers);
        QApplication::sendEvent(image, &event);
    }
    void Hover(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void DragTo(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    QWidget page;
    QWidget* image;
    TMover* mover;
};

TEST_F(MoverTest, HoverShowsTheResizeCursorsNearTheRightAndBottomEdges)
{
    // The width zone covers x 93..99 and the height zone y 45..49. The corner 99, 49 gives the
    // width cursor.
    const std::pair<QPoint, Qt::CursorShape> cases[] = {
        {{50, 20}, Qt::PointingHandCursor}, {{93, 20}, Qt::SizeHorCursor}, {{92, 20}, Qt::PointingHandCursor},
        {{50, 45}, Qt::SizeVerCursor},      {{50, 44}, Qt::PointingHandCursor}, {{99, 49}, Qt::SizeHorCursor},
    };
    for (const auto& [at, shape] : cases) {
        Hover(at);
        EXPECT_EQ(image->cursor().shape(), shape) << at.x() << "," << at.y();
    }
}

TEST_F(MoverTest, DraggingMovesAFocusRectangleAndTheImageTakesItOnRelease)
{
    Press({50, 20});
    EXPECT_EQ(mover->CurrentMode(), TMover::Move);
    EXPECT_TRUE(mover->FocusRectShown());
    // Dragging from 50, 20 to 30, 25 shifts by (-20, 5), so the focus rectangle moves from 60, 60
    // to 40, 65.
    DragTo({30, 25});
    EXPECT_EQ(mover->DragRect(), QRect(40, 65, 100, 50));
    EXPECT_EQ(image->geometry(), QRect(60, 60, 100, 50)) << "the image waits for the release";
    DragTo({-100, 25});
    EXPECT_EQ(mover->DragRect(), QRect(10, 65, 100, 50)) << "stopped at the page's left edge";
    Release({-100, 25});
    EXPECT_FALSE(mover->FocusRectShown());
    EXPECT_EQ(mover->CurrentMode(), TMover::None);
    EXPECT_EQ(image->geometry(), QRect(10, 65, 100, 50));
}

TEST_F(MoverTest, ResizingByWidthAtTheRightEdgeKeepsTheRatioAndRefusesTooSmall)
{
    Hover({97, 20});
    Press({97, 20});
    EXPECT_EQ(mover->CurrentMode(), TMover::ResizeWidth);
    // A drag of +20 from the press at 97 gives width 120, and a ratio of 2 gives height 60.
    DragTo({117, 20});
    EXPECT_EQ(mover->DragRect(), QRect(60, 60, 120, 60));
    // A drag of -77 gives 23 × 12, below the minimum height of 15, so the last accepted rectangle
    // stays.
    DragTo({20, 20});
    EXPECT_EQ(mover->DragRect(), QRect(60, 60, 120, 60)) << "a width of 23 would give a height of 12";
    // The delta is still measured from the press: -67 gives 33 wide and 17 high.
    DragTo({30, 20});
    EXPECT_EQ(mover->DragRect(), QRect(60, 60, 33, 17)) << "the refused step kept the reference";
    Release({30, 20});
    EXPECT_EQ(image->geometry(), QRect(60, 60, 33, 17));
    EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MoverTest, ResizingByHeightAtTheBottomEdge)
{
    Hover({50, 48});
    Press({50, 48});
    EXPECT_EQ(mover->CurrentMode(), TMover::ResizeHeight);
    // A drag of +10 gives height 60, and the ratio makes it 120 wide.
    DragTo({50, 58});
    Release({50, 58});
    EXPECT_EQ(image->geometry(), QRect(60, 60, 120, 60));
}

TEST_F(MoverTest, OnlyAPlainLeftPressStartsADrag)
{
    // A Shift-modified left press and a right press both leave the mode at None, so the later drag
    // moves nothing.
    Press({50, 20}, Qt::ShiftModifier);
    EXPECT_EQ(mover->CurrentMode(), TMover::None);
    Send(QEvent::MouseButtonPress, {50, 20}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(mover->CurrentMode(), TMover::None);
    DragTo({0, 0});
    EXPECT_EQ(image->geometry(), QRect(60, 60, 100, 50));
}
