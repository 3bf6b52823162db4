// Box arithmetic used inside the layout filters. Boxes are points, y down;
// overlaps are negative when the boxes are apart.
#pragma once

#include <algorithm>

#include "Common/BaseData/PDFData.h"

namespace nsLayoutGeo {

using nsPDFData::CLayout;

inline float Left(const CLayout& r) { return r.pos.x; }
inline float Top(const CLayout& r) { return r.pos.y; }
inline float Right(const CLayout& r) { return r.pos.x + r.siz.sx; }
inline float Bottom(const CLayout& r) { return r.pos.y + r.siz.sy; }
inline float Width(const CLayout& r) { return r.siz.sx; }
inline float Height(const CLayout& r) { return r.siz.sy; }

inline CLayout Union(const CLayout& a, const CLayout& b)
{
    float l = std::min(Left(a), Left(b));
    float t = std::min(Top(a), Top(b));
    float r = std::max(Right(a), Right(b));
    float bt = std::max(Bottom(a), Bottom(b));
    return CLayout(l, t, r - l, bt - t);
}

inline CLayout Common(const CLayout& a, const CLayout& b)
{
    float l = std::max(Left(a), Left(b));
    float t = std::max(Top(a), Top(b));
    float r = std::min(Right(a), Right(b));
    float bt = std::min(Bottom(a), Bottom(b));
    return CLayout(l, t, r - l, bt - t);
}

inline float HOverlap(const CLayout& a, const CLayout& b)
{
    return std::min(Right(a), Right(b)) - std::max(Left(a), Left(b));
}

inline float VOverlap(const CLayout& a, const CLayout& b)
{
    return std::min(Bottom(a), Bottom(b)) - std::max(Top(a), Top(b));
}

// Division that never yields NaN or infinity: a zero (or non-finite)
// denominator gives the fallback.
inline float SafeDiv(float num, float den, float fallback = 0.0f)
{
    if (den == 0.0f || !(den == den))
        return fallback;
    float q = num / den;
    if (!(q == q) || q > 3.0e38f || q < -3.0e38f)
        return fallback;
    return q;
}

}  // namespace nsLayoutGeo
