#pragma once
// The geometry of printing a plot: the rendered size of the plot, the page
// preview, where the image lies on it, and the rectangle on the printer page
// that corresponds to the image's place on the preview. Plain functions so
// that the rules are tested without a printer.
#include <QRect>
#include <QSize>

// The plot's size for its image: too small a plot (below 100 × 75) is
// scaled up by max(75/height, 100/width), each side taking its integer part
// plus 1.
QSize PrintPlotSize(int width, int height);

// The plot's shape changed by more than 2 % since the previous print of
// `before`.
bool PlotShapeChanged(QSize before, QSize now);

// The largest rectangle with the page's width-to-height ratio inside the
// panel less 4 pixels on each side, centred in the free direction.
QRect PreviewPageRect(QSize panel, QSize page);

// The page rectangle less 10 % of its width on the left and right and 10 %
// of its height at the top and bottom, each at least 1 pixel.
QRect PreviewInnerRect(const QRect& pageRect);

// Where the image goes: the whole inner rectangle when fitting, otherwise
// the largest rectangle with the plot's ratio centred in it.
QRect PlaceImageRect(bool fitMode, const QRect& innerRect, QSize plot);

// The size the plot is drawn at: the plot's size, brought to the inner
// rectangle's ratio when fitting.
QSize RenderSize(bool fitMode, const QRect& innerRect, QSize plot);

// The rectangle on the printer page (in printer pixels) for an image at
// `image` on a page shape at `pageShape` (both in preview pixels).
QRect PrinterRect(const QRect& pageShape, const QRect& image, QSize printerPage);
