#pragma once
// What a digit indicator (QLCDNumber, flat segments) shows, read back from
// its pixels: each digit position's lit segments as a character, a lit
// decimal point as ".". Leading blank positions are left out, so a blank
// indicator reads as an empty text; a position whose segments form no
// digit reads as "?".
#include <QString>

class QLCDNumber;

QString LcdShownText(QLCDNumber& lcd);
