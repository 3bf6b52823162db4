/*
 * Works out unions, overlaps and containment of boxes from their four edges, and reads rotation,
 * scale and shift from a matrix. A box stores only a corner and a size, so small accessors derive
 * the right and bottom edges. CommonRect is the step shared by the overlap test and the offset
 * form.
 */
#include "Common/RectHelper.h"

#include <algorithm>
#include <cmath>

using nsPDFData::CLayout;
using nsPDFData::CMatrix;

namespace {

inline float Left(const CLayout& r) { return r.pos.x; }
inline float Top(const CLayout& r) { return r.pos.y; }
inline float Right(const CLayout& r) { return r.pos.x + r.siz.sx; }
inline float Bottom(const CLayout& r) { return r.pos.y + r.siz.sy; }

}  // namespace

CLayout UnionRect(const CLayout& a, const CLayout& b)
{
    CLayout r;
    r.pos.x = std::min(Left(a), Left(b));
    r.pos.y = std::min(Top(a), Top(b));
    r.siz.sx = std::max(Right(a), Right(b)) - r.pos.x;
    r.siz.sy = std::max(Bottom(a), Bottom(b)) - r.pos.y;
    return r;
}

CLayout CommonRect(const CLayout& a, const CLayout& b)
{
    // The corner is set first because the sizes are measured from it. Spans 0..10 and 15..20 give
    // a corner at 15 and a size of 10 - 15 = -5, which HasCommonRect rejects.
    CLayout r;
    r.pos.x = std::max(Left(a), Left(b));
    r.pos.y = std::max(Top(a), Top(b));
    r.siz.sx = std::min(Right(a), Right(b)) - r.pos.x;
    r.siz.sy = std::min(Bottom(a), Bottom(b)) - r.pos.y;
    return r;
}

bool HasCommonRect(const CLayout& a, const CLayout& b)
{
    CLayout c = CommonRect(a, b);
    return c.siz.sx > 0.0f && c.siz.sy > 0.0f;
}

CLayout CommonRectOffset(const CLayout& a, const CLayout& b, float d)
{
    CLayout c = CommonRect(a, b);
    c.siz.sx += d;
    c.siz.sy += d;
    return c;
}

bool ContainRect(const CLayout& outer, const CLayout& inner)
{
    return Left(inner) >= Left(outer) && Top(inner) >= Top(outer) && Right(inner) <= Right(outer) &&
           Bottom(inner) <= Bottom(outer);
}

bool ContainRectOffset(const CLayout& outer, const CLayout& inner, float tol)
{
    return Left(outer) <= Left(inner) + tol && Top(outer) <= Top(inner) + tol &&
           Right(inner) <= Right(outer) + tol && Bottom(inner) <= Bottom(outer) + tol;
}

bool ContainRectOffset(const CLayout& outer, const CLayout& inner)
{
    if (!(Left(outer) <= Left(inner) && Right(inner) <= Right(outer)))
        return false;
    float overlap = std::min(Bottom(inner), Bottom(outer)) - std::max(Top(inner), Top(outer));
    // An inner box 10 high with 8 of it inside fails, since 9 is needed; one of zero height passes
    // when it lies within or on the edge of the outer span.
    return overlap >= 0.9f * inner.siz.sy;
}

void getMatrixRotateValue(const CMatrix& m, float& angle)
{
    float len = std::sqrt(m.a * m.a + m.c * m.c);
    // The negated test also catches a length that is not a number; squares that overflow make it
    // infinite.
    if (!(len > 0.0f) || !std::isfinite(len)) {
        angle = 0.0f;
        return;
    }
    // Rounding can put the ratio a hair outside [-1, 1], where acos has no value.
    float ratio = std::clamp(m.a / len, -1.0f, 1.0f);
    float theta = std::acos(ratio);
    // acos covers only 0 to pi, so the sign of b picks the half turn: a = 0, b = -1, c = 1 gives
    // 6.283 - 1.571 = 4.712.
    angle = (m.b >= 0.0f) ? theta : 6.2831855f - theta;
}

void getMatrixScaleValue(const CMatrix& m, float& sx, float& sy)
{
    double a = m.a, b = m.b, c = m.c, d = m.d;
    sx = std::sqrt(static_cast<float>(a * a + c * c));
    sy = std::sqrt(static_cast<float>(b * b + d * d));
}

void getMatrixTranslateValue(const CMatrix& m, float& tx, float& /*ty*/)
{
    tx = m.e;
}
