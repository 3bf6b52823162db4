/*
 * Builds the XML of placed pictures and the path data of painted graphics for a slide. A caller
 * can first ask whether a graphic would show at all, then fetch its path as one string of M, L, C
 * and Z commands. Path coordinates are relative to the graphic's layout position, while a picture
 * carries its own position in its geometry element. No call stores anything for a later one.
 */
#include "keynote/KeynoteGraphics.h"

namespace nsKeynoteWriter {

// The picture number ties the media, image-media, filtered-image, unfiltered and data IDs
// together, while the geometry ID comes from elementId. The natural size is written twice, in the
// geometry and beside the data. The file name and style ident go in unchanged, so they must
// already be valid attribute text.
std::wstring CKeynoteImageHelper::GetImageElement(const PictureElement& picture) const {
    auto number = [&](float v) { return m_xml.ConvertValueToWStrByWStream(v); };
    const std::wstring n = Num(picture.pictureNum);
    return L"<sf:media sfa:ID=\"sf:media-" + n + L"\"><sf:geometry sfa:ID=\"sf:geometry-" + Num(picture.elementId) +
           L"\"><sf:naturalSize sfa:w=\"" + number(picture.naturalWidth) + L"\" sfa:h=\"" + number(picture.naturalHeight) +
           L"\"/><sf:size sfa:w=\"" + number(picture.width) + L"\" sfa:h=\"" + number(picture.height) + L"\"/><sf:position sfa:x=\"" +
           number(picture.x) + L"\" sfa:y=\"" + number(picture.y) + L"\"/></sf:geometry><sf:style><sf:graphic-style-ref sfa:IDREF=\"" +
           picture.styleIdent + L"\"/></sf:style><sf:content><sf:image-media sfa:ID=\"sf:image-media-" + n +
           L"\"><sf:filtered-image sfa:ID=\"sf:filtered-image-" + n + L"\"><sf:unfiltered sfa:ID=\"sf:unfiltered-" + n +
           L"\"><sf:size sfa:w=\"" + number(picture.naturalWidth) + L"\" sfa:h=\"" + number(picture.naturalHeight) +
           L"\"/><sf:data sfa:ID=\"sf:data-" + n + L"\" sf:path=\"" + picture.fileName + L"\" sf:displayname=\"" +
           picture.fileName + L"\"/></sf:unfiltered></sf:filtered-image></sf:image-media></sf:content></sf:media>";
}

namespace {
// A fill this close to white is page background, not a shape.
constexpr double kNearWhite = 250.0;
}  // namespace

bool CKeynoteGraphicsHelper::IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& graphic) const {
    if (graphic.m_vecLineObjects.empty()) return false;
    const nsPDFData::CColor& fill = graphic.m_fillColor;
    bool nearWhite = fill.r >= kNearWhite && fill.g >= kNearWhite && fill.b > kNearWhite;
    // A visible fill settles the answer. A white or transparent one does not rule the graphic out,
    // because a white box with a visible outline still has to be drawn.
    if (graphic.m_bFill && !nearWhite && fill.a != 0) return true;
    for (const nsPDFData::CLineObject* segment : graphic.m_vecLineObjects)
        if (segment && segment->m_strokeColor.a != 0) return true;
    return false;
}

// With the layout at (100, 50), the point (110, 70) becomes 10 and 20.
std::wstring CKeynoteGraphicsHelper::Point(const nsPDFData::CPoint& point, const nsPDFData::CGraphicsLine& graphic) const {
    return m_xml.ConvertValueToWStrByWStream(point.x - graphic.m_layout.pos.x) + L" " +
           m_xml.ConvertValueToWStrByWStream(point.y - graphic.m_layout.pos.y);
}

std::wstring CKeynoteGraphicsHelper::GetCurveLinePath(const nsPDFData::CLineObject& segment,
                                                      const nsPDFData::CGraphicsLine& graphic) const {
    return L"M " + Point(segment.m_ptStart, graphic) + L" C " + Point(segment.m_ptControl1, graphic) + L" " + Point(segment.m_ptControl2, graphic) + L" " +
           Point(segment.m_ptEnd, graphic) + L" ";
}

std::wstring CKeynoteGraphicsHelper::GetStraightLinePath(const nsPDFData::CLineObject& segment,
                                                         const nsPDFData::CGraphicsLine& graphic) const {
    auto same = [](const nsPDFData::CPoint& one, const nsPDFData::CPoint& other) { return one.x == other.x && one.y == other.y; };
    // When all four points coincide the segment has no length, so the line is drawn from the
    // shape's origin to that point instead.
    if (same(segment.m_ptStart, segment.m_ptEnd) && same(segment.m_ptStart, segment.m_ptControl1) && same(segment.m_ptStart, segment.m_ptControl2))
        return L"M 0 0 L " + Point(segment.m_ptEnd, graphic);
    return L"M " + Point(segment.m_ptStart, graphic) + L" L " + Point(segment.m_ptEnd, graphic);
}

std::wstring CKeynoteGraphicsHelper::GetGraphicsStartPathMFlag(const nsPDFData::CLineObject& segment,
                                                               const nsPDFData::CGraphicsLine& graphic) const {
    return L"M " + Point(segment.m_ptStart, graphic);
}

// Carries no start point: the curve continues from wherever the previous command ended, so it
// needs GetGraphicsStartPathMFlag or another segment before it.
std::wstring CKeynoteGraphicsHelper::GetOneCurveLinePath(const nsPDFData::CLineObject& segment,
                                                         const nsPDFData::CGraphicsLine& graphic) const {
    return L"C " + Point(segment.m_ptControl1, graphic) + L" " + Point(segment.m_ptControl2, graphic) + L" " + Point(segment.m_ptEnd, graphic) + L" ";
}

std::wstring CKeynoteGraphicsHelper::GetOneStraightLinePath(const nsPDFData::CLineObject& segment,
                                                            const nsPDFData::CGraphicsLine& graphic) const {
    return L" L " + Point(segment.m_ptEnd, graphic) + L" ";
}

std::wstring CKeynoteGraphicsHelper::GetGraphicsEndPathZMFlag(bool /*unused*/, const nsPDFData::CLineObject& segment,
                                                              const nsPDFData::CGraphicsLine& graphic) const {
    return L"Z M " + Point(segment.m_ptStart, graphic);
}

std::wstring CKeynoteGraphicsHelper::GetGraphicsPath(const nsPDFData::CGraphicsLine& graphic) const {
    std::vector<const nsPDFData::CLineObject*> segments;
    for (const nsPDFData::CLineObject* segment : graphic.m_vecLineObjects)
        if (segment) segments.push_back(segment);
    // A list holding nothing but nulls ends here, even though IsShouldCreateGraphicObj accepts it
    // when the fill is visible.
    if (segments.empty()) return L"";
    if (segments.size() == 1)
        return segments[0]->m_bCurve ? GetCurveLinePath(*segments[0], graphic) : GetStraightLinePath(*segments[0], graphic);
    // One M opens the path and the segments follow in stored order. Straight segments
    // (0,0)-(10,0), (10,0)-(10,10) and (10,10)-(0,0) give M 0 0, L 10 0, L 10 10, L 0 0, then Z M
    // 10 10.
    std::wstring path = GetGraphicsStartPathMFlag(*segments.front(), graphic);
    bool anyCurve = false;
    for (const nsPDFData::CLineObject* segment : segments) {
        anyCurve = anyCurve || segment->m_bCurve;
        path += segment->m_bCurve ? GetOneCurveLinePath(*segment, graphic) : GetOneStraightLinePath(*segment, graphic);
    }
    // A single curve anywhere leaves the path unclosed. The M after Z takes the start of the last
    // segment.
    if (!anyCurve) path += GetGraphicsEndPathZMFlag(false, *segments.back(), graphic);
    return path;
}

}  // namespace nsKeynoteWriter
