#include "keynote/KeynoteGraphics.h"

namespace nsKeynoteWriter {

std::wstring CKeynoteImageHelper::GetImageElement(const PictureElement& p) const {
    auto f = [&](float v) { return m_xml.ConvertValueToWStrByWStream(v); };
    const std::wstring n = Num(p.pictureNum);
    return L"<sf:media sfa:ID=\"sf:media-" + n + L"\"><sf:geometry sfa:ID=\"sf:geometry-" + Num(p.elementId) +
           L"\"><sf:naturalSize sfa:w=\"" + f(p.naturalWidth) + L"\" sfa:h=\"" + f(p.naturalHeight) +
           L"\"/><sf:size sfa:w=\"" + f(p.width) + L"\" sfa:h=\"" + f(p.height) + L"\"/><sf:position sfa:x=\"" +
           f(p.x) + L"\" sfa:y=\"" + f(p.y) + L"\"/></sf:geometry><sf:style><sf:graphic-style-ref sfa:IDREF=\"" +
           p.styleIdent + L"\"/></sf:style><sf:content><sf:image-media sfa:ID=\"sf:image-media-" + n +
           L"\"><sf:filtered-image sfa:ID=\"sf:filtered-image-" + n + L"\"><sf:unfiltered sfa:ID=\"sf:unfiltered-" + n +
           L"\"><sf:size sfa:w=\"" + f(p.naturalWidth) + L"\" sfa:h=\"" + f(p.naturalHeight) +
           L"\"/><sf:data sfa:ID=\"sf:data-" + n + L"\" sf:path=\"" + p.fileName + L"\" sf:displayname=\"" +
           p.fileName + L"\"/></sf:unfiltered></sf:filtered-image></sf:image-media></sf:content></sf:media>";
}

namespace {
// A fill this close to white is page background, not a shape.
constexpr double kNearWhite = 250.0;
}  // namespace

bool CKeynoteGraphicsHelper::IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& g) const {
    if (g.m_vecLineObjects.empty()) return false;
    const nsPDFData::CColor& fill = g.m_fillColor;
    bool nearWhite = fill.r >= kNearWhite && fill.g >= kNearWhite && fill.b > kNearWhite;
    if (g.m_bFill && !nearWhite && fill.a != 0) return true;
    for (const nsPDFData::CLineObject* segment : g.m_vecLineObjects)
        if (segment && segment->m_strokeColor.a != 0) return true;
    return false;
}

std::wstring CKeynoteGraphicsHelper::Point(const nsPDFData::CPoint& p, const nsPDFData::CGraphicsLine& g) const {
    return m_xml.ConvertValueToWStrByWStream(p.x - g.m_layout.pos.x) + L" " +
           m_xml.ConvertValueToWStrByWStream(p.y - g.m_layout.pos.y);
}

std::wstring CKeynoteGraphicsHelper::GetCurveLinePath(const nsPDFData::CLineObject& s,
                                                      const nsPDFData::CGraphicsLine& g) const {
    return L"M " + Point(s.m_ptStart, g) + L" C " + Point(s.m_ptControl1, g) + L" " + Point(s.m_ptControl2, g) + L" " +
           Point(s.m_ptEnd, g) + L" ";
}

std::wstring CKeynoteGraphicsHelper::GetStraightLinePath(const nsPDFData::CLineObject& s,
                                                         const nsPDFData::CGraphicsLine& g) const {
    auto same = [](const nsPDFData::CPoint& a, const nsPDFData::CPoint& b) { return a.x == b.x && a.y == b.y; };
    if (same(s.m_ptStart, s.m_ptEnd) && same(s.m_ptStart, s.m_ptControl1) && same(s.m_ptStart, s.m_ptControl2))
        return L"M 0 0 L " + Point(s.m_ptEnd, g);
    return L"M " + Point(s.m_ptStart, g) + L" L " + Point(s.m_ptEnd, g);
}

std::wstring CKeynoteGraphicsHelper::GetGraphicsStartPathMFlag(const nsPDFData::CLineObject& s,
                                                               const nsPDFData::CGraphicsLine& g) const {
    return L"M " + Point(s.m_ptStart, g);
}

std::wstring CKeynoteGraphicsHelper::GetOneCurveLinePath(const nsPDFData::CLineObject& s,
                                                         const nsPDFData::CGraphicsLine& g) const {
    return L"C " + Point(s.m_ptControl1, g) + L" " + Point(s.m_ptControl2, g) + L" " + Point(s.m_ptEnd, g) + L" ";
}

std::wstring CKeynoteGraphicsHelper::GetOneStraightLinePath(const nsPDFData::CLineObject& s,
                                                            const nsPDFData::CGraphicsLine& g) const {
    return L" L " + Point(s.m_ptEnd, g) + L" ";
}

std::wstring CKeynoteGraphicsHelper::GetGraphicsEndPathZMFlag(bool /*unused*/, const nsPDFData::CLineObject& s,
                                                              const nsPDFData::CGraphicsLine& g) const {
    return L"Z M " + Point(s.m_ptStart, g);
}

std::wstring CKeynoteGraphicsHelper::GetGraphicsPath(const nsPDFData::CGraphicsLine& g) const {
    std::vector<const nsPDFData::CLineObject*> segments;
    for (const nsPDFData::CLineObject* s : g.m_vecLineObjects)
        if (s) segments.push_back(s);
    if (segments.empty()) return L"";
    if (segments.size() == 1)
        return segments[0]->m_bCurve ? GetCurveLinePath(*segments[0], g) : GetStraightLinePath(*segments[0], g);
    std::wstring path = GetGraphicsStartPathMFlag(*segments.front(), g);
    bool anyCurve = false;
    for (const nsPDFData::CLineObject* s : segments) {
        anyCurve = anyCurve || s->m_bCurve;
        path += s->m_bCurve ? GetOneCurveLinePath(*s, g) : GetOneStraightLinePath(*s, g);
    }
    if (!anyCurve) path += GetGraphicsEndPathZMFlag(false, *segments.back(), g);
    return path;
}

}  // namespace nsKeynoteWriter
