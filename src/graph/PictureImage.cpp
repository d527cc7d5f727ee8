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
    // A picture plays back at its physical size on the device, so on a
    // device of another resolution (a printer) the scale takes that out.
    const QPaintDevice* device = painter.device();
    const double kx = device ? static_cast<double>(picture_.logicalDpiX()) / device->logicalDpiX() : 1;
    const double ky = device ? static_cast<double>(picture_.logicalDpiY()) / device->logicalDpiY() : 1;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(kx * target.width() / size_.width(), ky * target.height() / size_.height());
    painter.drawPicture(0, 0, picture_);
    painter.restore();
}

void TPictureImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawStretched(painter, rect());
}
