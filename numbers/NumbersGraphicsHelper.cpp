#include "numbers/NumbersGraphicsHelper.h"

namespace nsNumbersWriter {

namespace {
// A fill this light on every channel (blue strictly above) shows as white.
constexpr double kNearWhite = 250.0;
}  // namespace

bool CNumbersGraphicsHelper::IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& g) const {
    const nsPDFData::CColor& f = g.m_fillColor;
    const bool nearWhite = f.r >= kNearWhite && f.g >= kNearWhite && f.b > kNearWhite;
    if (g.m_bFill && !nearWhite && f.a != 0.0) return true;
    for (const nsPDFData::CLineObject* segment : g.m_vecLineObjects)
        if (segment && segment->m_strokeColor.a != 0.0) return true;
    return false;
}

bool CNumbersGraphicsHelper::IsGraphicsAllLineIsNoCurve(const std::vector<nsPDFData::CLineObject*>& segments) const {
    if (segments.empty()) return false;
    for (const nsPDFData::CLineObject* segment : segments)
        if (segment && segment->m_bCurve) return false;
    return true;
}

std::wstring CNumbersGraphicsHelper::Pair(const nsPDFData::CPoint& point, const nsPDFData::CGraphicsLine& g) const {
    const float x = point.x - g.m_layout.pos.x;
    const float y = point.y - g.m_layout.pos.y;
    return m_xml.ConvertValueToWStrByWStream(x) + L" " + m_xml.ConvertValueToWStrByWStream(y);
}

std::wstring CNumbersGraphicsHelper::GetGraphicsStartPathMFlag(const nsPDFData::CLineObject& s,
                                                               const nsPDFData::CGraphicsLine& g) const {
    return L"M " + Pair(s.m_ptStart, g);
}

std::wstring CNumbersGraphicsHelper::GetOneStraightLinePath(const nsPDFData::CLineObject& s,
                                                            const nsPDFData::CGraphicsLine& g) const {
    return L" L " + Pair(s.m_ptEnd, g) + L" ";
}

std::wstring CNumbersGraphicsHelper::GetOneCurveLinePath(const nsPDFData::CLineObject& s,
                                                         const nsPDFData::CGraphicsLine& g) const {
    return L"C " + Pair(s.m_ptControl1, g) + L" " + Pair(s.m_ptControl2, g) + L" " + Pair(s.m_ptEnd, g) + L" ";
}

std::wstring CNumbersGraphicsHelper::GetGraphicsEndPathZMFlag(const nsPDFData::CLineObject& s,
                                                              const nsPDFData::CGraphicsLine& g) const {
    return L"Z M " + Pair(s.m_ptStart, g);
}

std::wstring CNumbersGraphicsHelper::GetStraightLinePath(const nsPDFData::CLineObject& s,
                                                         const nsPDFData::CGraphicsLine& g) const {
    const bool onePoint = s.m_ptStart == s.m_ptEnd && s.m_ptControl1 == s.m_ptControl2 && s.m_ptControl1 == s.m_ptStart;
    if (onePoint) return L"M 0 0 L " + Pair(s.m_ptEnd, g);
    return L"M " + Pair(s.m_ptStart, g) + L" L " + Pair(s.m_ptEnd, g);
}

std::wstring CNumbersGraphicsHelper::GetCurveLinePath(const nsPDFData::CLineObject& s,
                                                      const nsPDFData::CGraphicsLine& g) const {
    return L"M " + Pair(s.m_ptStart, g) + L" " + GetOneCurveLinePath(s, g);
}

std::wstring CNumbersGraphicsHelper::GetGraphicsPath(const nsPDFData::CGraphicsLine& g) const {
    std::vector<const nsPDFData::CLineObject*> segments;
    for (const nsPDFData::CLineObject* s : g.m_vecLineObjects)
        if (s) segments.push_back(s);
    if (segments.empty()) return {};
    if (segments.size() == 1) {
        const nsPDFData::CLineObject& only = *segments.front();
        return only.m_bCurve ? GetCurveLinePath(only, g) : GetStraightLinePath(only, g);
    }
    std::wstring path = GetGraphicsStartPathMFlag(*segments.front(), g);
    bool anyCurve = false;
    for (const nsPDFData::CLineObject* s : segments) {
        if (s->m_bCurve) {
            anyCurve = true;
            path += GetOneCurveLinePath(*s, g);
        } else {
            path += GetOneStraightLinePath(*s, g);
        }
    }
    if (!anyCurve) path += GetGraphicsEndPathZMFlag(*segments.back(), g);
    return path;
}

}  // namespace nsNumbersWriter
