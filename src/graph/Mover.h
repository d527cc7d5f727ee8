#pragma once
// Moves and resizes the plot image of the print preview with the mouse:
// a drag inside the image moves it, a drag at its right edge resizes it by
// width and at its bottom edge by height, the ratio of width to height kept
// as it was at the press. A focus rectangle follows the mouse; the image
// takes the rectangle when the button is released. The image never leaves
// the bounds (the preview's page).
#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>

class QMouseEvent;
class QRubberBand;
class QWidget;

// The rules, in the image's parent's coordinates.
QRect MoveWithin(QRect rect, QPoint delta, const QRect& bounds);
// The resized rectangle, or nothing when the result is refused (wider or
// taller than the bounds, narrower than 19 or lower than 15 pixels).
std::optional<QRect> ResizeByWidth(const QRect& rect, int dx, double aspect, const QRect& bounds);
std::optional<QRect> ResizeByHeight(const QRect& rect, int dy, double aspect, const QRect& bounds);

class TMover : public QObject {
public:
    enum Mode { None = 0, Move = 1, ResizeWidth = 2, ResizeHeight = 3 };
    static constexpr int kRightEdge = 7;
    static constexpr int kBottomEdge = 5;

    explicit TMover(QWidget* image);

    void SetBounds(const QRect& bounds) { bounds_ = bounds; }
    const QRect& Bounds() const { return bounds_; }
    int CurrentMode() const { return mode_; }
    // The rectangle being dragged.
    const QRect& DragRect() const { return rect_; }
    bool FocusRectShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hover(const QPoint& at);
    void Press(QMouseEvent* event);
    void Drag(const QPoint& global);
    void Release();

    QWidget* image_;
    QRubberBand* focus_ = nullptr;
    QRect bounds_;
    QRect rect_;
    double aspect_ = 1;
    QPoint last_;
    int mode_ = None;
    QCursor ownCursor_;
};
