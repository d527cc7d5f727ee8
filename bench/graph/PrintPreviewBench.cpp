// Rendering the print preview of a plot of four lines of 32 000 points: the
// plot drawn into a vector picture at its size, and that picture drawn
// stretched onto the preview's image, as the print dialog does on every
// print and size-mode change.
#include "graph/Graphic.h"
#include "graph/PictureImage.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kPoints = 32000;
constexpr double kSecond = 1.0 / 86400.0;

void BM_PrintPreview4x32000(benchmark::State& state)
{
    TGraphic w;
    for (int ch = 1; ch <= 4; ++ch) {
        QVector<double> x(kPoints);
        QVector<double> y(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            x[i] = 46000.5 + i * 0.01 * kSecond;
            y[i] = 500 + 100 * ch + 80 * std::sin(i / 300.0 + ch) + ((i % 1000) * 7919 % 13);
        }
        w.Line(ch)->AddPoints(x, y);
    }
    w.Graph()->BottomAxis().SetMinMax(46000.5, 46000.5 + kPoints * 0.01 * kSecond);
    w.Graph()->LeftAxis().SetMinMax(0, 1200);
    const QSize plotSize(900, 600);
    TPictureImage image;
    QImage screen(297, 198, QImage::Format_RGB32);
    for (auto _ : state) {
        QPicture picture;
        w.Graph()->Render(&picture, QRect(QPoint(0, 0), plotSize));
        image.SetPicture(picture, plotSize);
        QPainter painter(&screen);
        image.DrawStretched(painter, screen.rect());
    }
    state.SetItemsProcessed(state.iterations() * 4 * kPoints);
}
BENCHMARK(BM_PrintPreview4x32000)->Unit(benchmark::kMillisecond);

} // namespace
