/*
 * Turns one painted path into the XML of a freeform shape. writeGraph measures every point from
 * the corner of the graphic's layout box and writes the points twice, as connection sites and as
 * path commands, then adds fill, outline and link. Whether the path is closed decides both the
 * closing command and the fill. Beyond its return value it changes only the relationship list,
 * which gains an entry when the graphic has a usable link.
 */
#include "pptx/GraphWriter.h"

#include <cmath>

#include "Common/StringHelper.h"

namespace PptxWriter {

namespace {

using nsPDFData::CPoint;

// A closed outline needs at least a triangle.
constexpr std::size_t kFewestClosedSegments = 3;
// DrawingML line widths end at 20116800 EMU (1584 points); a wider stroke
// reads as a hairline of three quarters of a point.
constexpr float kWidestLine = 1584.0f;
constexpr float kHairline = 0.75f;
// Alpha on 0..255 to a DrawingML percentage in thousandths.
constexpr double kAlphaScale = 255.0;
constexpr double kPercentUnit = 100000.0;
// Coordinates closer than this are the same point.
constexpr float kSamePoint = 1e-13f;

std::wstring Tabs(int depth) { return L"\n" + std::wstring(std::size_t(depth), L'\t'); }
std::wstring Num(long value) { return ConvertLongToWstring(value, 10); }

// Float neighbours near 100 are about 7.6e-6 apart, so for ordinary page coordinates only equal
// values pass.
bool Near(float first, float second) { return std::fabs(first - second) < kSamePoint; }
bool SamePoint(const CPoint& first, const CPoint& second) {
    return Near(first.x, second.x) && Near(first.y, second.y);
}

std::wstring Colour(const nsPDFData::CColor& colour) {
    return ConvertColorToWstring(static_cast<int>(colour.r), static_cast<int>(colour.g), static_cast<int>(colour.b));
}

// The fraction is dropped: 255 gives "100000", while 128 gives 50196.07 and so "50196".
std::wstring AlphaPercent(double alpha) { return Num(static_cast<long>(alpha / kAlphaScale * kPercentUnit)); }

// Null, for any other type, makes writeGraph leave out the a:prstDash element.
const wchar_t* DashPreset(int dashType) {
    switch (dashType) {
    case 1: return L"lgDash";
    case 2: return L"dash";
    case 3: return L"lgDashDot";
    case 4: return L"dashDot";
    default: return nullptr;
    }
}

}  // namespace

std::wstring CGraphWriter::writeGraph(const nsPDFData::CGraphicsLine& graphic, long shapeId,
                                      RelationshipList& relationships, const SlideContext& context) {
    const auto& segments = graphic.m_vecLineObjects;
    const std::size_t count = segments.size();
    if (count == 0) return {};
    // One null segment drops the whole graphic. The test runs before anything is dereferenced or
    // added to the relationship list, so a rejected graphic leaves no entry behind.
    for (const auto* segment : segments)
        if (!segment) return {};
    const nsPDFData::CLayout& box = graphic.m_layout;
    auto relX = [&](float across) { return POUNDS_TO_UNIT(across - box.pos.x); };
    auto relY = [&](float down) { return POUNDS_TO_UNIT(down - box.pos.y); };
    const std::wstring width = POUNDS_TO_UNIT(box.siz.sx), height = POUNDS_TO_UNIT(box.siz.sy);
    // Two segments that run out and back stay open even when they end where they began. Only the
    // first start and the last end are compared, not the joints between.
    const bool closed = count >= kFewestClosedSegments && SamePoint(segments.front()->m_ptStart, segments.back()->m_ptEnd);

    std::wstring guides = Tabs(6) + L"<a:gdLst>";
    std::wstring sites = Tabs(6) + L"<a:cxnLst>";
    // n segments give n + 1 sites: site 0 is the start of the first segment, each later one the
    // end of a segment. In a closed path the last site repeats the first.
    for (std::size_t site = 0; site <= count; ++site) {
        const CPoint& at = site == 0 ? segments.front()->m_ptStart : segments[site - 1]->m_ptEnd;
        const std::wstring index = Num(static_cast<long>(site));
        // The formula means value * w / width, so a site keeps its relative place when the shape
        // is resized. With the box at 10 and 100 points wide, a point at 35 gives 317500 of
        // 1270000, a quarter of the width.
        guides += Tabs(7) + L"<a:gd name=\"connsiteX" + index + L"\" fmla=\"*/ " + relX(at.x) + L" w " + width + L"\"/>";
        guides += Tabs(7) + L"<a:gd name=\"connsiteY" + index + L"\" fmla=\"*/ " + relY(at.y) + L" h " + height + L"\"/>";
        sites += Tabs(7) + L"<a:cxn ang=\"0\">" + Tabs(8) + L"<a:pos x=\"connsiteX" + index + L"\" y=\"connsiteY" +
                 index + L"\" />" + Tabs(7) + L"</a:cxn>";
    }
    guides += Tabs(6) + L"</a:gdLst>";
    sites += Tabs(6) + L"</a:cxnLst>";

    auto point = [&](const CPoint& at) { return Tabs(9) + L"<a:pt x=\"" + relX(at.x) + L"\" y=\"" + relY(at.y) + L"\" />"; };
    std::wstring path = Tabs(7) + L"<a:pathLst>" + Tabs(7) + L"<a:path w=\"" + width + L"\" h=\"" + height + L"\">";
    for (std::size_t index = 0; index < count; ++index) {
        const auto& segment = *segments[index];
        if (index == 0) path += Tabs(8) + L"<a:moveTo>" + point(segment.m_ptStart) + Tabs(8) + L"</a:moveTo>";
        // Both control points lying on the start mark a straight line. With only one of them there
        // the segment is still a curve and needs the cubic form.
        if (SamePoint(segment.m_ptControl1, segment.m_ptStart) && SamePoint(segment.m_ptControl2, segment.m_ptStart))
            path += Tabs(8) + L"<a:lnTo>" + point(segment.m_ptEnd) + Tabs(8) + L"</a:lnTo>";
        else
            path += Tabs(8) + L"<a:cubicBezTo>" + point(segment.m_ptControl1) + point(segment.m_ptControl2) + point(segment.m_ptEnd) +
                    Tabs(8) + L"</a:cubicBezTo>";
    }
    if (closed) path += Tabs(8) + L"<a:close />";
    path += Tabs(7) + L"</a:path>" + Tabs(6) + L"</a:pathLst>";

    // An open path gets no fill element, and the style's fillRef index 0 adds none either. A
    // closed path with fill alpha 0 still gets one, fully transparent.
    std::wstring fill;
    if (closed)
        fill = Tabs(5) + L"<a:solidFill>" + Tabs(6) + L" <a:srgbClr val=\"" + Colour(graphic.m_fillColor) + L"\">" +
               Tabs(7) + L"<a:alpha val=\"" + AlphaPercent(graphic.m_fillColor.a) + L"\" />" + Tabs(6) +
               L"</a:srgbClr>" + Tabs(5) + L"</a:solidFill>";

    // A shape has a single a:ln, so the first segment sets width, colour, opacity and dash for the
    // whole path. A width of 2000 becomes 0.75 points, "9525".
    const auto& first = *segments.front();
    const float lineWidth = first.m_fWidth > kWidestLine ? kHairline : first.m_fWidth;
    std::wstring outline = Tabs(5) + L"<a:ln w=\"" + POUNDS_TO_UNIT(lineWidth) + L"\">" + Tabs(6) + L"<a:solidFill>" +
                           Tabs(7) + L"<a:srgbClr val=\"" + Colour(first.m_strokeColor) + L"\">" + Tabs(8) +
                           L"<a:alpha val=\"" + AlphaPercent(first.m_strokeColor.a) + L"\" />" + Tabs(7) +
                           L"</a:srgbClr>" + Tabs(6) + L"</a:solidFill>";
    if (const wchar_t* dash = DashPreset(first.m_iDashType)) outline += Tabs(6) + L"<a:prstDash val=\"" + dash + L"\" />";
    outline += Tabs(5) + L"</a:ln>";

    std::wstring link;
    const auto& hyperlink = graphic.m_link;
    if (hyperlink.m_iLinkType != -1) {
        const bool pageLink = hyperlink.m_iLinkType == emRelPageLink;
        // A page link to slide 7 of a 5-slide job is dropped together with its relationship; other
        // link kinds are not checked. The id comes from the list's size, so it must be read right
        // after the append.
        if (!pageLink || PageLinkSlide(hyperlink.m_strLinkTarget, context.slideCount) > 0) {
            relationships.emplace_back(static_cast<unsigned long>(hyperlink.m_iLinkType), hyperlink.m_strLinkTarget);
            link = Tabs(5) + L"<a:hlinkClick r:id=\"" + RelIdOfLast(relationships) +
                   (pageLink ? L"\" action=\"ppaction://hlinksldjump\"/>" : L"\"/>");
        }
    }

    const std::wstring id = Num(shapeId);
    std::wstring shape;
    shape += Tabs(3) + L"<p:sp>";
    shape += Tabs(4) + L"<p:nvSpPr>";
    shape += Tabs(5) + L"<p:cNvPr id=\"" + id + L"\" name=\"Freeform " + id + L"\"> " + link;
    shape += Tabs(4) + L"</p:cNvPr>";
    shape += Tabs(5) + L" <p:cNvSpPr />";
    shape += Tabs(5) + L"<p:nvPr />";
    shape += Tabs(4) + L"</p:nvSpPr>";
    shape += Tabs(4) + L"<p:spPr>";
    shape += Tabs(5) + L"<a:xfrm>";
    shape += Tabs(6) + L"<a:off x=\"" + POUNDS_TO_UNIT(box.pos.x) + L"\" y=\"" + POUNDS_TO_UNIT(box.pos.y) + L"\" />";
    shape += Tabs(6) + L"<a:ext cx=\"" + width + L"\" cy=\"" + height + L"\" />";
    shape += Tabs(5) + L"</a:xfrm>";
    // The schema fixes the order of the children here, which is why guides and sites, built in one
    // loop, go in at separate places.
    shape += Tabs(5) + L"<a:custGeom>";
    shape += Tabs(6) + L"<a:avLst />";
    shape += guides;
    shape += Tabs(6) + L"<a:ahLst/>";
    shape += sites;
    shape += Tabs(6) + L"<a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/>";
    shape += path;
    shape += Tabs(5) + L"</a:custGeom>";
    shape += fill;
    // The empty effect list overrides the effectRef below, whose index 1 would otherwise bring in
    // a theme effect.
    shape += outline + L"<a:effectLst/>";
    shape += Tabs(4) + L"</p:spPr>";
    shape += Tabs(4) + L"<p:style>";
    shape += Tabs(5) + L"<a:lnRef idx=\"2\">" + Tabs(6) + L"<a:schemeClr val=\"accent1\"/>" + Tabs(5) + L"</a:lnRef>";
    shape += Tabs(5) + L"<a:fillRef idx=\"0\">" + Tabs(6) + L"<a:schemeClr val=\"accent1\"/>" + Tabs(5) + L"</a:fillRef>";
    shape += Tabs(5) + L"<a:effectRef idx=\"1\">" + Tabs(6) + L"<a:schemeClr val=\"accent1\"/>" + Tabs(5) +
             L"</a:effectRef>";
    shape += Tabs(5) + L"<a:fontRef idx=\"minor\">" + Tabs(6) + L"<a:schemeClr val=\"tx1\"/>" + Tabs(5) + L"</a:fontRef>";
    shape += Tabs(4) + L"</p:style>";
    shape += Tabs(4) + L"<p:txBody>";
    shape += Tabs(5) + L"<a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/>";
    shape += Tabs(5) + L"<a:lstStyle/>";
    shape += Tabs(5) + L"<a:p>";
    shape += Tabs(6) + L"<a:pPr algn=\"ctr\"/>";
    shape += Tabs(6) + L"<a:endParaRPr lang=\"en-US\"/>";
    shape += Tabs(5) + L"</a:p>";
    shape += Tabs(4) + L"</p:txBody>";
    shape += Tabs(3) + L"</p:sp>";
    return shape;
}

}  // namespace PptxWriter
