/*
 * Geometry for the print dialog, in preview pixels except where printer pixels are passed in. No
 * function touches a widget, so each result depends only on its arguments.
 */
#include "graph/PrintLayout.h"

#include <algorithm>
#include <cmath>

QSize PrintPlotSize(int width, int height)
{
    // A plot not laid out yet has no size; it still gets an image.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width >= 100 && height >= 75)
        return {width, height};
    // For example, a 50 × 50 plot gives m = max(1.5, 2) = 2 and so 101 × 101. The +1 keeps
    // truncation from leaving a side below its minimum.
    const double m = std::max(75.0 / height, 100.0 / width);
    return {static_cast<int>(width * m) + 1, static_cast<int>(height * m) + 1};
}

bool PlotShapeChanged(QSize before, QSize now)
{
    // A missing previous size or a zero height counts as a change, so the first print always lays
    // the preview out.
    if (before.width() <= 0 || before.height() <= 0 || now.height() <= 0)
        return true;
    // The two widths-to-heights are compared by cross-multiplying. For example, 400 × 300 after
    // 400 × 290 gives 0.967, a change of 3.3 %.
    const double ratio = (static_cast<double>(now.width()) * before.height())
        / (static_cast<double>(now.height()) * before.width());
    return std::abs(ratio - 1) > 0.02;
}

QRect PreviewPageRect(QSize panel, QSize page)
{
    const int freeW = std::max(panel.width() - 8, 1);
    const int freeH = std::max(panel.height() - 8, 1);
    if (page.width() <= 0 || page.height() <= 0)
        return {4, 4, freeW, freeH};
    const double ratio = static_cast<double>(page.width()) / page.height();
    // The width is filled when the page at that width fits the height. For example, a 380 panel
    // leaves 372 × 372, and a portrait page with ratio about 0.707 is too tall, so the height is
    // filled: width 263, x = 4 + 54 = 58.
    if (freeW / ratio <= freeH) {
        const int h = std::max(static_cast<int>(std::lround(freeW / ratio)), 1);
        return {4, 4 + (freeH - h) / 2, freeW, h};
    }
    const int w = std::max(static_cast<int>(std::lround(freeH * ratio)), 1);
    return {4 + (freeW - w) / 2, 4, w, freeH};
}

QRect PreviewInnerRect(const QRect& pageRect)
{
    const int dx = std::max(pageRect.width() / 10, 1);
    const int dy = std::max(pageRect.height() / 10, 1);
    return pageRect.adjusted(dx, dy, -dx, -dy);
}

QRect PlaceImageRect(bool fitMode, const QRect& innerRect, QSize plot)
{
    if (fitMode || plot.width() <= 0 || plot.height() <= 0)
        return innerRect;
    const double ratio = static_cast<double>(plot.width()) / plot.height();
    int w = innerRect.width();
    int h = static_cast<int>(std::lround(w / ratio));
    // At full width the image would be too tall, so the full height is taken and the width
    // narrowed instead.
    if (h > innerRect.height()) {
        h = innerRect.height();
        w = static_cast<int>(std::lround(h * ratio));
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {innerRect.left() + (innerRect.width() - w) / 2, innerRect.top() + (innerRect.height() - h) / 2, w, h};
}

QSize RenderSize(bool fitMode, const QRect& innerRect, QSize plot)
{
    if (!fitMode || innerRect.height() <= 0)
        return plot;
    const double ratio = static_cast<double>(innerRect.width()) / innerRect.height();
    // The plot's longer side is kept and the other side brought to the inner ratio. For example,
    // an 800 × 600 plot with a 200 × 100 inner rectangle gives 800 × 400.
    if (plot.height() < plot.width())
        return {plot.width(), std::max(static_cast<int>(std::lround(plot.width() / ratio)), 1)};
    return {std::max(static_cast<int>(std::lround(ratio * plot.height())), 1), plot.height()};
}

QRect PrinterRect(const QRect& pageShape, const QRect& image, QSize printerPage)
{
    const double pw = pageShape.width();
    const double ph = pageShape.height();
    // Each coordinate is scaled by the ratio of the printer page to PageShape along its own axis
    // and rounded.
    return {static_cast<int>(std::lround(printerPage.width() * (image.left() - pageShape.left()) / pw)),
            static_cast<int>(std::lround(printerPage.height() * (image.top() - pageShape.top()) / ph)),
            static_cast<int>(std::lround(printerPage.width() * image.width() / pw)),
            static_cast<int>(std::lround(printerPage.height() * image.height() / ph))};
}
