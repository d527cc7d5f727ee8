/*
 * Reads back the text a QLCDNumber shows by grabbing it as an image and redoing the widget's own
 * digit layout from its size, digit count and point style. At each digit position it tests one
 * pixel per segment against the foreground colour, builds a bit mask and looks that up in a glyph
 * table. Decimal points are read either from the gap after a digit or from a position of their
 * own.
 */
#include "support/LcdText.h"

#include <QColor>
#include <QImage>
#include <QLCDNumber>
#include <QPalette>
#include <cstdlib>

namespace {

// Segments as the indicator numbers them: 0 top, 1 upper left, 2 upper
// right, 3 middle, 4 lower left, 5 lower right, 6 bottom, 7 point.
struct Glyph {
    unsigned mask;
    char c;
};
constexpr unsigned Seg(int n) { return 1u << n; }
// Masks of segments 0 to 6 only; the point bit is cleared before lookup, and a mask with no match
// stays '?'.
const Glyph kGlyphs[] = {
    {Seg(0) | Seg(1) | Seg(2) | Seg(4) | Seg(5) | Seg(6), '0'},
    {Seg(2) | Seg(5), '1'},
    {Seg(0) | Seg(2) | Seg(3) | Seg(4) | Seg(6), '2'},
    {Seg(0) | Seg(2) | Seg(3) | Seg(5) | Seg(6), '3'},
    {Seg(1) | Seg(2) | Seg(3) | Seg(5), '4'},
    {Seg(0) | Seg(1) | Seg(3) | Seg(5) | Seg(6), '5'},
    {Seg(0) | Seg(1) | Seg(3) | Seg(4) | Seg(5) | Seg(6), '6'},
    {Seg(0) | Seg(2) | Seg(5), '7'},
    {Seg(0) | Seg(1) | Seg(2) | Seg(3) | Seg(4) | Seg(5) | Seg(6), '8'},
    {Seg(0) | Seg(1) | Seg(2) | Seg(3) | Seg(5) | Seg(6), '9'},
    {Seg(3), '-'},
    {0, ' '},
};

// A pixel counts as lit when each colour channel is within 60 of the ink colour; a point outside
// the image is unlit.
bool Lit(const QImage& image, int x, int y, const QColor& ink)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - ink.red()) < 60 && std::abs(c.green() - ink.green()) < 60 &&
           std::abs(c.blue() - ink.blue()) < 60;
}

}  // namespace

QString LcdShownText(QLCDNumber& lcd)
{
    const QImage image = lcd.grab().toImage();
    const QColor ink = lcd.palette().color(lcd.foregroundRole());
    // The indicator's own layout of its digit positions.
    const int digits = lcd.digitCount();
    const int digitSpace = lcd.smallDecimalPoint() ? 2 : 1;
    // Example: 200×60 pixels, 5 digits, full point: xSegLen = 1000/31 = 32, ySegLen = 25, so seg =
    // 25, w = 5, xAdvance = 30, xOffset = (200 − 150 + 5)/2 = 27, yOffset = 5.
    const int xSegLen = lcd.width() * 5 / (digits * (5 + digitSpace) + digitSpace);
    const int ySegLen = lcd.height() * 5 / 12;
    const int seg = ySegLen > xSegLen ? xSegLen : ySegLen;
    const int w = seg / 5;
    const int xAdvance = seg * (5 + digitSpace) / 5;
    const int xOffset = (lcd.width() - digits * xAdvance + seg / 5) / 2;
    const int yOffset = (lcd.height() - seg * 2) / 2;
    // A small point sits in the gap after its digit; a full-size point takes
    // a position of its own, where it overlaps the bottom segment.
    const bool small = lcd.smallDecimalPoint();
    // Offsets from a digit position's top-left corner, in segment order: the middle of each bar,
    // set in by half a stroke width; the eighth probe is the point.
    const int probes[8][2] = {
        {seg / 2, w / 2},           {w / 2, seg / 2},           {seg - 1 - w / 2, seg / 2},
        {seg / 2, seg},             {w / 2, seg * 3 / 2},       {seg - 1 - w / 2, seg * 3 / 2},
        {seg / 2, seg * 2 - w / 2}, {small ? seg + w : seg / 2 + w / 2, seg * 2 - w / 2},
    };

    QString text;
    for (int i = 0; i < digits; ++i) {
        const int x0 = xOffset + xAdvance * i;
        unsigned mask = 0;
        for (int s = 0; s < 8; ++s) {
            if (Lit(image, x0 + probes[s][0], yOffset + probes[s][1], ink))
                mask |= Seg(s);
        }
        // At a full-size point's own position only the bottom probe and the point probe light up,
        // because the point overlaps the bottom segment; that position reads as "." alone.
        if (!small && mask == (Seg(6) | Seg(7))) {
            text += QLatin1Char('.');
            continue;
        }
        // A small point sits after its digit, so it is noted here and appended after that digit's
        // character.
        const bool point = small && (mask & Seg(7));
        mask &= ~Seg(7);
        char c = '?';
        for (const Glyph& g : kGlyphs) {
            if (g.mask == mask)
                c = g.c;
        }
        text += QLatin1Char(c);
        if (point)
            text += QLatin1Char('.');
    }
    // Blank positions read as spaces; trimming removes them from both ends.
    return text.trimmed();
}
