/*
 * Maps a colour to a Word highlight name by testing fixed ranges in order: exact greys, near
 * greys, then the hues. The ranges overlap and the first match wins, so the order of the tests is
 * part of the result: (180, 200, 50) fits both green and yellow and comes out green.
 */
#include "DocxLib/DocxGenerate/ColorHelper.h"

#include <cmath>
#include <cstdlib>

namespace {

// Converting a double that does not fit a long is undefined, so large values are held at a
// billion. NaN becomes -1, which lies outside every range below.
long Trunc(double v) {
    if (std::isnan(v)) return -1;
    if (v > 1e9) return 1000000000L;
    if (v < -1e9) return -1000000000L;
    return static_cast<long>(v);
}

bool In(long v, long lo, long hi) { return v >= lo && v <= hi; }

}  // namespace

std::wstring CColorHelper::GetColor(double red, double green, double blue) {
    const long R = Trunc(red), G = Trunc(green), B = Trunc(blue);
    if (R == G && G == B) {
        // 150 and 151 lie in both grey ranges; the earlier test makes them darkGray.
        if (In(R, 41, 151)) return L"darkGray";
        if (In(R, 150, 240)) return L"lightGray";
        if (In(R, 0, 40)) return L"black";
    }
    // All three components must fall in the same band: (145, 155, 150) straddles two and goes on
    // to the hues.
    if (std::labs(R - G) <= 20 && std::labs(G - B) <= 20) {
        if (In(R, 0, 40) && In(G, 0, 40) && In(B, 0, 40)) return L"black";
        if (In(R, 41, 151) && In(G, 41, 151) && In(B, 41, 151)) return L"darkGray";
        if (In(R, 150, 240) && In(G, 150, 240) && In(B, 150, 240)) return L"lightGray";
    }
    if ((In(R, 0, 55) && In(G, 41, 199) && In(B, 41, 199)) || (In(R, 20, 75) && In(G, 31, 128) && In(B, 31, 128)))
        return L"darkCyan";
    if (In(R, 0, 220) && In(G, 190, 255) && In(B, 180, 255)) return L"cyan";
    if ((In(R, 0, 55) && In(G, 41, 191) && In(B, 0, 55)) || (In(R, 55, 90) && In(G, 41, 191) && In(B, 55, 100)))
        return L"darkGreen";
    if (In(R, 0, 200) && In(G, 170, 255) && In(B, 0, 200)) return L"green";
    if (In(R, 41, 190) && In(G, 0, 90) && In(B, 41, 190)) return L"darkMagenta";
    if (In(R, 180, 255) && In(G, 0, 220) && In(B, 120, 255)) return L"magenta";
    if (In(R, 200, 255) && In(G, 0, 220) && In(B, 0, 220)) return L"red";
    if (In(R, 41, 229) && In(G, 0, 41) && In(B, 0, 41)) return L"darkRed";
    if (In(R, 170, 255) && In(G, 170, 255) && In(B, 0, 190)) return L"yellow";
    if ((In(R, 46, 190) && In(G, 46, 190) && In(B, 0, 50)) || (In(R, 150, 190) && In(G, 150, 190) && In(B, 41, 149)))
        return L"darkYellow";
    if (In(R, 0, 180) && In(G, 0, 180) && In(B, 140, 255)) return L"blue";
    if (In(R, 0, 65) && In(G, 0, 100) && In(B, 41, 179)) return L"darkBlue";
    return L"yellow";
}
