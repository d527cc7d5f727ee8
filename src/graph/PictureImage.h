#pragma once
// An image that shows a vector picture stretched to its bounds.
#include <QPicture>
#include <QSize>
#include <QWidget>

class TPictureImage : public QWidget {
public:
    explicit TPictureImage(QWidget* parent = nullptr);

    // The picture and the size it was drawn at.
    void SetPicture(const QPicture& picture, QSize size);
    const QPicture& Picture() const { return picture_; }
    QSize PictureSize() const { return size_; }

    // Draws the picture stretched into `target` of an active painter.
    void DrawStretched(QPainter& painter, const QRect& target) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPicture picture_;
    QSize size_;
};
