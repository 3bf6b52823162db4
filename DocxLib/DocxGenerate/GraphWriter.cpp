/*
 * Turns one painted path into the VML text of an absolutely placed picture. writeGraph walks the
 * segments in order and lets writeLine append the points of each to a single path attribute, then
 * ends that attribute and adds fill and stroke. The stroke style comes from the first segment
 * alone. The path's points and the origin and size of the group and shape go through the same
 * conversion, so page positions are written without being shifted first. No state is kept between
 * calls.
 */
#include "DocxLib/DocxGenerate/GraphWriter.h"

#include <cmath>

#include "Common/StringHelper.h"

namespace nsDocxWriter {

namespace {

std::wstring F(float v) { return PointsText(v); }
std::wstring T(float v) { return ConvertIntToWstring(POUNDS_TO_T(v), 10); }

// Casting NaN or a double beyond the range of int is undefined in C++, so these cases are settled
// before the cast. NaN gives 0, 3e9 gives 2147483647 and 254.9 is cut to 254, not rounded.
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

std::wstring Hex(const nsPDFData::CColor& c) {
    return ConvertColorToWstring(TruncToInt(c.r), TruncToInt(c.g), TruncToInt(c.b));
}

}  // namespace

// Curves are drawn as a polyline of this many points along the curve.
constexpr int kCurveSamples = 120;

bool CGraphWriter::isStraight(const nsPDFData::CLineObject& segment) {
    // Control points at the segment's ends (the extractor puts both at the
    // start of a line) keep every point of the curve on the segment, met in
    // order from start to end: the segment itself. A point that is not a
    // finite number is left to the sampling, which says what it gives.
    const nsPDFData::CPoint& s = segment.m_ptStart;
    const nsPDFData::CPoint& e = segment.m_ptEnd;
    auto finite = [](const nsPDFData::CPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    // The comparison is exact. A control point that is off by a tiny amount sends the segment to
    // the sampling, which costs text but draws the same shape.
    auto same = [](const nsPDFData::CPoint& a, const nsPDFData::CPoint& b) { return a.x == b.x && a.y == b.y; };
    auto atAnEnd = [&](const nsPDFData::CPoint& c) { return same(c, s) || same(c, e); };
    // The least obvious case has the first control point at the end and the second at the start.
    // The share of the way covered is then 3t - 6t² + 4t³, whose slope 3(1 - 2t)² is never
    // negative, so even this curve does not turn back.
    return finite(s) && finite(e) && atAnEnd(segment.m_ptControl1) && atAnEnd(segment.m_ptControl2);
}

std::wstring CGraphWriter::writeLine(const nsPDFData::CLineObject& segment, const std::pair<float, float>& origin,
                                     bool first) {
    std::wstring path;
    // Only the first segment writes the move and the "l". Every later point extends that one line
    // command, so a gap between two segments is bridged by a drawn line.
    if (first) path = L" path=\"m" + T(segment.m_ptStart.x) + L"," + T(segment.m_ptStart.y) + L"l";
    if (isStraight(segment)) {
        // Its two ends: the first and the last of the samples a curve gets,
        // the same line in every reader, in a hundredth of the text (a form
        // of 64,000 rules took gigabytes as sampled polylines).
        if (!first) path += L",";
        path += T(segment.m_ptStart.x) + L"," + T(segment.m_ptStart.y) + L"," + T(segment.m_ptEnd.x) + L"," +
                T(segment.m_ptEnd.y);
        return path;
    }
    const double x0 = segment.m_ptStart.x, y0 = segment.m_ptStart.y;
    const double x1 = segment.m_ptControl1.x, y1 = segment.m_ptControl1.y;
    const double x2 = segment.m_ptControl2.x, y2 = segment.m_ptControl2.y;
    const double x3 = segment.m_ptEnd.x, y3 = segment.m_ptEnd.y;
    for (int i = 0; i < kCurveSamples; ++i) {
        // Dividing by 119, not 120, makes the last t exactly 1, where only the end point keeps a
        // weight. The samples thus include both ends, and the next segment joins without a gap.
        const float tf = static_cast<float>(i) / static_cast<float>(kCurveSamples - 1);
        const double t = tf, u = 1.0 - t;
        // The cubic Bézier weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
        const double bx = u * u * u * x0 + 3.0 * t * u * u * x1 + 3.0 * t * t * u * x2 + t * t * t * x3;
        const double by = u * u * u * y0 + 3.0 * t * u * u * y1 + 3.0 * t * t * u * y2 + t * t * t * y3;
        if (!(first && i == 0)) path += L",";
        path += T(static_cast<float>(bx)) + L"," + T(static_cast<float>(by));
    }
    return path;
}

std::wstring CGraphWriter::writeGraph(const nsPDFData::CGraphicsLine& graphic, RelationshipList& rels, bool behind) {
    const auto& segs = graphic.m_vecLineObjects;
    // The first segment supplies the start point and the stroke, so a null there drops the whole
    // graphic, while a later null is merely skipped.
    if (segs.empty() || !segs.front()) return std::wstring();
    const nsPDFData::CLineObject& firstSeg = *segs.front();
    const nsPDFData::CLineObject* lastSeg = segs.back();
    // Two segments that go out and back enclose nothing, hence the minimum of three. An open path
    // is not filled, whatever m_bFill says.
    const bool closed = segs.size() >= 3 && lastSeg && IsFloatEqual(firstSeg.m_ptStart.x, lastSeg->m_ptEnd.x) &&
                        IsFloatEqual(firstSeg.m_ptStart.y, lastSeg->m_ptEnd.y);

    std::wstring path;
    const std::pair<float, float> origin(graphic.m_layout.pos.x, graphic.m_layout.pos.y);
    bool first = true;
    for (const nsPDFData::CLineObject* seg : segs) {
        if (!seg) continue;
        path += writeLine(*seg, origin, first);
        first = false;
    }
    path += closed ? L"e x\"" : L"e\"";

    // VML fills and strokes a shape unless told otherwise, so the "off" cases must be written out.
    const std::wstring fill =
        (closed && graphic.m_bFill) ? L" fillcolor=\"#" + Hex(graphic.m_fillColor) + L"\"" : std::wstring(L" filled=\"f\"");
    const std::wstring stroke = firstSeg.m_bStroke ? L" stroked=\"t\" strokeweight=\"" + F(firstSeg.m_fWidth) +
                                                         L"pt\" strokecolor=\"#" + Hex(firstSeg.m_strokeColor) + L"\""
                                                   : std::wstring(L" stroked=\"f\"");
    std::wstring dash;
    switch (firstSeg.m_iDashType) {
        case 1: dash = L"longDash"; break;
        case 2: dash = L"dash"; break;
        case 3: dash = L"longDashDot"; break;
        case 4: dash = L"longDashDotDot"; break;
        default: break;
    }
    const std::wstring dashElement = dash.empty() ? std::wstring() : L"\n\t\t\t\t<v:stroke dashstyle=\"" + dash + L"\" />";

    const nsPDFData::CLayout& b = graphic.m_layout;
    const std::wstring z = L"-10";
    // Begins with the quote that ends a style attribute, so it has to follow one directly. Group
    // and shape share the same origin and size, which maps the path's page coordinates one to one.
    const std::wstring coords = L"\" coordorigin=\"" + T(b.pos.x) + L"," + T(b.pos.y) + L"\" coordsize=\"" +
                                T(b.siz.sx) + L"," + T(b.siz.sy) + L"\"";
    std::wstring r = L"\n\t<w:pict>";
    r += L"\n\t\t";
    r += L"<v:group style=\"position:absolute;margin-left:" + F(b.pos.x) + L"pt;margin-top:" + F(b.pos.y) +
         L"pt;width:" + F(b.siz.sx) + L"pt;height:" + F(b.siz.sy) +
         L"pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:" + z + coords + L">";
    r += L"\n\t\t\t<v:shape style=\"position:absolute;left:" + T(b.pos.x) + L";top:" + T(b.pos.y) + L";width:" +
         T(b.siz.sx) + L";height:" + T(b.siz.sy) + coords + path + fill + stroke + L">";
    r += L"\n\t\t\t\t<v:path arrowok=\"t\" />";
    r += dashElement;
    r += L"\n\t\t\t</v:shape>";
    r += L"\n\t\t</v:group>";
    r += L"\n\t</w:pict>";
    return r;
}

}  // namespace nsDocxWriter
