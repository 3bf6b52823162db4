/*
 * Decides whether a graphic is visible enough to become a shape and turns its segments into path
 * text. GetGraphicsPath drops null segments, then either hands a lone segment to a method that
 * returns a whole path, or joins a start fragment, one fragment per segment and, for purely
 * straight outlines, a closing fragment. Coordinates in every fragment pass through Pair, which
 * makes them relative to the graphic's box.
 */
#include "numbers/NumbersGraphicsHelper.h"

namespace nsNumbersWriter {

namespace {
// A fill this light on every channel (blue strictly above) shows as white.
constexpr double kNearWhite = 250.0;
}  // namespace

// A visible fill that is not near white is enough. Otherwise one segment with a non-zero stroke
// alpha decides, so a white box with a drawn border is still kept.
bool CNumbersGraphicsHelper::IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& graphic) const {
    const nsPDFData::CColor& fill = graphic.m_fillColor;
    const bool nearWhite = fill.r >= kNearWhite && fill.g >= kNearWhite && fill.b > kNearWhite;
    if (graphic.m_bFill && !nearWhite && fill.a != 0.0) return true;
    for (const nsPDFData::CLineObject* segment : graphic.m_vecLineObjects)
        if (segment && segment->m_strokeColor.a != 0.0) return true;
    return false;
}

// An empty list counts as false, so true is not given for a graphic without segments; null entries
// are skipped.
bool CNumbersGraphicsHelper::IsGraphicsAllLineIsNoCurve(const std::vector<nsPDFData::CLineObject*>& segments) const {
    if (segments.empty()) return false;
    for (const nsPDFData::CLineObject* segment : segments)
        if (segment && segment->m_bCurve) return false;
    return true;
}

// Moves the point into the box's own coordinates: x 110 in a box whose left edge is at 100 becomes
// 10.
std::wstring CNumbersGraphicsHelper::Pair(const nsPDFData::CPoint& point, const nsPDFData::CGraphicsLine& graphic) const {
    const float x = point.x - graphic.m_layout.pos.x;
    const float y = point.y - graphic.m_layout.pos.y;
    return m_xml.ConvertValueToWStrByWStream(x) + L" " + m_xml.ConvertValueToWStrByWStream(y);
}

std::wstring CNumbersGraphicsHelper::GetGraphicsStartPathMFlag(const nsPDFData::CLineObject& segment,
                                                               const nsPDFData::CGraphicsLine& graphic) const {
    return L"M " + Pair(segment.m_ptStart, graphic);
}

std::wstring CNumbersGraphicsHelper::GetOneStraightLinePath(const nsPDFData::CLineObject& segment,
                                                            const nsPDFData::CGraphicsLine& graphic) const {
    return L" L " + Pair(segment.m_ptEnd, graphic) + L" ";
}

std::wstring CNumbersGraphicsHelper::GetOneCurveLinePath(const nsPDFData::CLineObject& segment,
                                                         const nsPDFData::CGraphicsLine& graphic) const {
    return L"C " + Pair(segment.m_ptControl1, graphic) + L" " + Pair(segment.m_ptControl2, graphic) + L" " + Pair(segment.m_ptEnd, graphic) + L" ";
}

std::wstring CNumbersGraphicsHelper::GetGraphicsEndPathZMFlag(const nsPDFData::CLineObject& segment,
                                                              const nsPDFData::CGraphicsLine& graphic) const {
    return L"Z M " + Pair(segment.m_ptStart, graphic);
}

std::wstring CNumbersGraphicsHelper::GetStraightLinePath(const nsPDFData::CLineObject& segment,
                                                         const nsPDFData::CGraphicsLine& graphic) const {
    // When all four points coincide, the line is drawn from the box corner to that point instead
    // of from the point to itself.
    const bool onePoint = segment.m_ptStart == segment.m_ptEnd && segment.m_ptControl1 == segment.m_ptControl2 && segment.m_ptControl1 == segment.m_ptStart;
    if (onePoint) return L"M 0 0 L " + Pair(segment.m_ptEnd, graphic);
    return L"M " + Pair(segment.m_ptStart, graphic) + L" L " + Pair(segment.m_ptEnd, graphic);
}

std::wstring CNumbersGraphicsHelper::GetCurveLinePath(const nsPDFData::CLineObject& segment,
                                                      const nsPDFData::CGraphicsLine& graphic) const {
    return L"M " + Pair(segment.m_ptStart, graphic) + L" " + GetOneCurveLinePath(segment, graphic);
}

std::wstring CNumbersGraphicsHelper::GetGraphicsPath(const nsPDFData::CGraphicsLine& graphic) const {
    std::vector<const nsPDFData::CLineObject*> segments;
    // Nulls go first, so that front() and back() below can be dereferenced and the size test
    // counts real segments.
    for (const nsPDFData::CLineObject* piece : graphic.m_vecLineObjects)
        if (piece) segments.push_back(piece);
    if (segments.empty()) return {};
    if (segments.size() == 1) {
        const nsPDFData::CLineObject& only = *segments.front();
        return only.m_bCurve ? GetCurveLinePath(only, graphic) : GetStraightLinePath(only, graphic);
    }
    std::wstring path = GetGraphicsStartPathMFlag(*segments.front(), graphic);
    bool anyCurve = false;
    // Only the first segment's start is written. Each later one contributes just its control and
    // end points, so the list must be in drawing order with each segment beginning where the
    // previous one ended.
    for (const nsPDFData::CLineObject* piece : segments) {
        if (piece->m_bCurve) {
            anyCurve = true;
            path += GetOneCurveLinePath(*piece, graphic);
        } else {
            path += GetOneStraightLinePath(*piece, graphic);
        }
    }
    // One curve anywhere in the list leaves the path without the closing "Z".
    if (!anyCurve) path += GetGraphicsEndPathZMFlag(*segments.back(), graphic);
    return path;
}

}  // namespace nsNumbersWriter
