#include "graph/PictureImage.h"

#include <QPainter>

TPictureImage::TPictureImage(QWidget* parent)
    : QWidget(parent)
{
}

void TPictureImage::SetPicture(const QPicture& picture, QSize size)
{
    picture_ = picture;
    size_ = size;
    update();
}

void TPictureImage::DrawStretched(QPainter& painter, const QRect& target) const
{
    if (size_.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(static_cast<double>(target.width()) / size_.width(),
                  static_cast<double>(target.height()) / size_.height());
    painter.drawPicture(0, 0, picture_);
    painter.restore();
}

void TPictureImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawStretched(painter, rect());
}
