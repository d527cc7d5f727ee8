/*
 * Holds the drag rules and the mouse handling of TMover. TMover filters the image's mouse events
 * and chooses the mode at the press from the cursor Hover last set. It feeds each move to that
 * mode's rule and writes the result to the image only at release. SetBounds must be called before
 * a drag: with the default empty rectangle, every resize is refused.
 */
#include "graph/Mover.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>
#include <cmath>

namespace {

// Resizes clamp to 18 by 14, but Admitted refuses anything below 19 by 15, so shrinking to the
// clamp is refused and the rectangle keeps its last accepted size.
constexpr int kMinWidth = 18;
constexpr int kMinHeight = 14;
constexpr int kRefuseWidth = 19;
constexpr int kRefuseHeight = 15;

// Edges as the mouse sees them: right and bottom are one past the last pixel.
int RightOf(const QRect& r) { return r.x() + r.width(); }
int BottomOf(const QRect& r) { return r.y() + r.height(); }

std::optional<QRect> Admitted(const QRect& r, const QRect& bounds)
{
    if (r.width() > bounds.width() || r.height() > bounds.height() || r.width() < kRefuseWidth
        || r.height() < kRefuseHeight)
        return std::nullopt;
    return r;
}

} // namespace

// Translates, then pushes back inside bounds. With bounds (0,0,200,100), rect (150,20,40,30) and
// delta (30,0): x becomes 180, the right edge 220 exceeds 200, so x is set to 160.
QRect MoveWithin(QRect rect, QPoint delta, const QRect& bounds)
{
    rect.translate(delta);
    if (rect.y() < bounds.y())
        rect.moveTop(bounds.y());
    if (rect.x() < bounds.x())
        rect.moveLeft(bounds.x());
    if (BottomOf(rect) > BottomOf(bounds))
        rect.moveTop(BottomOf(bounds) - rect.height());
    if (RightOf(rect) > RightOf(bounds))
        rect.moveLeft(RightOf(bounds) - rect.width());
    return rect;
}

// The right edge moves by dx but not past bounds, and height follows from aspect. With rect
// (10,10,100,50), aspect 2, bounds (0,0,300,80) and dx 60: width 160 gives height 80, bottom 90
// exceeds 80, so height becomes 70 and width 140.
std::optional<QRect> ResizeByWidth(const QRect& rect, int dx, double aspect, const QRect& bounds)
{
    const int right = std::min(RightOf(rect) + dx, RightOf(bounds));
    int width = std::max(right - rect.x(), kMinWidth);
    int height = static_cast<int>(std::lround(width / aspect));
    if (rect.y() + height > BottomOf(bounds)) {
        height = BottomOf(bounds) - rect.y();
        width = static_cast<int>(std::lround(height * aspect));
    }
    return Admitted(QRect(rect.x(), rect.y(), width, height), bounds);
}

std::optional<QRect> ResizeByHeight(const QRect& rect, int dy, double aspect, const QRect& bounds)
{
    const int bottom = std::min(BottomOf(rect) + dy, BottomOf(bounds));
    int height = std::max(bottom - rect.y(), kMinHeight);
    int width = static_cast<int>(std::lround(height * aspect));
    if (rect.x() + width > RightOf(bounds)) {
        width = RightOf(bounds) - rect.x();
        height = static_cast<int>(std::lround(width / aspect));
    }
    return Admitted(QRect(rect.x(), rect.y(), width, height), bounds);
}

// Parented to the image, so it is deleted with it; mouse tracking gives Hover the moves made with
// no button down.
TMover::TMover(QWidget* image)
    : QObject(image), image_(image), ownCursor_(image->cursor())
{
    image_->setMouseTracking(true);
    image_->installEventFilter(this);
}

bool TMover::FocusRectShown() const { return focus_ && focus_->isVisible(); }

bool TMover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != image_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a plain left press while idle starts a drag, and it is consumed so the image does
        // not see it.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier && mode_ == None) {
            Press(mouse);
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mode_ == None) {
            if (mouse->buttons() == Qt::NoButton)
                Hover(mouse->position().toPoint());
            return false;
        }
        Drag(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (mode_ != None && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Release();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TMover::Hover(const QPoint& at)
{
    // The right edge is tested first, so the bottom-right corner resizes by width.
    if (at.x() >= image_->width() - kRightEdge)
        image_->setCursor(Qt::SizeHorCursor);
    else if (at.y() >= image_->height() - kBottomEdge)
        image_->setCursor(Qt::SizeVerCursor);
    else
        image_->setCursor(ownCursor_);
}

void TMover::Press(QMouseEvent* event)
{
    const Qt::CursorShape shape = image_->cursor().shape();
    mode_ = shape == Qt::SizeHorCursor ? ResizeWidth : shape == Qt::SizeVerCursor ? ResizeHeight : Move;
    rect_ = image_->geometry();
    aspect_ = rect_.height() > 0 ? static_cast<double>(rect_.width()) / rect_.height() : 1;
    last_ = event->globalPosition().toPoint();
    if (!focus_)
        focus_ = new QRubberBand(QRubberBand::Rectangle, image_->parentWidget());
    focus_->setGeometry(rect_);
    focus_->show();
    focus_->raise();
}

void TMover::Drag(const QPoint& global)
{
    const QPoint delta = global - last_;
    std::optional<QRect> changed;
    if (mode_ == Move)
        changed = MoveWithin(rect_, delta, bounds_);
    else if (mode_ == ResizeWidth)
        changed = ResizeByWidth(rect_, delta.x(), aspect_, bounds_);
    else
        changed = ResizeByHeight(rect_, delta.y(), aspect_, bounds_);
    // On refusal last_ stays, so the next move is measured from the last accepted position.
    if (!changed)
        return;
    rect_ = *changed;
    focus_->setGeometry(rect_);
    last_ = global;
}

void TMover::Release()
{
    focus_->hide();
    image_->setGeometry(rect_);
    mode_ = None;
    image_->setCursor(ownCursor_);
}
