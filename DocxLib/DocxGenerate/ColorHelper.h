#pragma once
// Names the Word highlight colour closest to a background colour.
#include <string>

class CColorHelper {
public:
    // red, green and blue on 0..255; each is truncated to an integer first.
    std::wstring GetColor(double red, double green, double blue);
};
