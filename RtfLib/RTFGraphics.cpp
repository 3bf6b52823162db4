#include "RtfLib/RTFGraphics.h"

#include "Common/StringHelper.h"

namespace nsRtf {

namespace {

using nsPDFData::CGraphicsLine;
using nsPDFData::CLineObject;
using nsPDFData::CPoint;

// Samples per segment: t = 0.05, 0.10, ... 0.95, the segment's own end
// points left out.
constexpr int kSamplesPerSegment = 19;
constexpr float kSampleStep = 0.05f;
// English Metric Units per point, for the line width.
constexpr float kEmuPerPoint = 12700.0f;
// Office drawing path codes (16-bit entries, hence the leading entry size 2).
constexpr const wchar_t* kSegmentMoveTo = L"16384;";
constexpr const wchar_t* kSegmentLineTo = L"45824;1;";
constexpr const wchar_t* kSegmentCloseEnd = L"45824;24577;32768";
constexpr const wchar_t* kSegmentEnd = L"45824;32768";
// A frame is made larger than its rectangle so that the content never
// touches its edge and wraps.
constexpr float kFrameExtraWidth = 3.0f;
constexpr float kFrameExtraHeight = 6.0f;
// Text directions of a rotated box: up to half a turn reads top to bottom.
constexpr int kHalfTurn = 180;
constexpr int kFullTurn = 360;

std::wstring Num(long value) { return ConvertIntToWstring(value, 10); }

}  // namespace

bool RTFGraphics::IsGraphicalLinesConnect(const CGraphicsLine& graphic) {
    constexpr size_t kFewestOutlineSegments = 3;
    const auto& segs = graphic.m_vecLineObjects;
    if (segs.size() < kFewestOutlineSegments) return false;
    const CPoint end = segs.back()->m_ptEnd;
    for (size_t i = 0; i + 1 < segs.size(); ++i)
        if (segs[i]->m_ptStart.x == end.x && segs[i]->m_ptStart.y == end.y) return true;
    return false;
}

void RTFGraphics::GetCurveLinePoints(const CLineObject& s, const CPoint& origin, PointList& points) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
        const float t = kSampleStep * static_cast<float>(k);
        const double tt = t;
        const double u = 1.0 - tt;
        const double b0 = u * u * u, b1 = 3.0 * tt * u * u, b2 = 3.0 * tt * tt * u, b3 = tt * tt * tt;
        const float x = static_cast<float>(s.m_ptStart.x * b0 + s.m_ptControl1.x * b1 + s.m_ptControl2.x * b2 +
                                           s.m_ptEnd.x * b3);
        const float y = static_cast<float>(s.m_ptStart.y * b0 + s.m_ptControl1.y * b1 + s.m_ptControl2.y * b2 +
                                           s.m_ptEnd.y * b3);
        points.emplace_back(x - origin.x, y - origin.y);
    }
}

int RTFGraphics::ConvertRGBColor(const nsPDFData::CColor& color) {
    const float red = static_cast<float>(color.r);
    const float green = static_cast<float>(color.g);
    const float blue = static_cast<float>(color.b);
    const int high = static_cast<int>(blue * 256.0f * 256.0f) + static_cast<int>(green * 256.0f);
    return static_cast<int>(static_cast<float>(high) + red);
}

std::wstring RTFGraphics::CreateGraphicsElementsStr(const wchar_t* name, const std::wstring& value) {
    return std::wstring(L"\n{\\sp{\\sn ") + name + L"}{\\sv " + value + L"}}";
}

std::wstring RTFGraphics::CreateGraphicsElementsStr(const wchar_t* name, long value) {
    return CreateGraphicsElementsStr(name, Num(value));
}

std::wstring RTFGraphics::WriteSegmentInfo(size_t pointCount, bool closed) {
    const long n = static_cast<long>(pointCount);
    std::wstring v = L"\n{\\sp{\\sn pSegmentInfo}{\\sv 2;";
    v += Num(2 * n + 1 + (closed ? 1 : 0));
    v += L";";
    v += kSegmentMoveTo;
    for (long i = 1; i < n; ++i) v += kSegmentLineTo;
    v += closed ? kSegmentCloseEnd : kSegmentEnd;
    v += L"}}";
    return v;
}

std::wstring RTFGraphics::WriteVerticiesInfo(const PointList& points) const {
    std::wstring v = L"\n{\\sp{\\sn pVerticies}{\\sv 8;";
    v += Num(static_cast<long>(points.size()));
    v += L";";
    for (const CPoint& p : points) {
        v += L"(";
        v += m_flavor.twipsText(p.x);
        v += L",";
        v += m_flavor.twipsText(p.y);
        v += L");";
    }
    v += L"}}";
    return v;
}

std::wstring RTFGraphics::CreateGraphicsTitileStr(float left, float top, float right, float bottom, int shapeNumber,
                                                  int drawingNumber) const {
    return L"\\shpleft" + m_flavor.twipsText(left) + L"\\shptop" + m_flavor.twipsText(top) + L"\\shpright" +
           m_flavor.twipsText(right) + L"\\shpbottom" + m_flavor.twipsText(bottom) +
           L"\n\\shpfhdr0\\shpwr3\\shpwrk0\\shpfblwtxt1\\shplid" + Num(shapeNumber) + L"\\shpz" + Num(drawingNumber) +
           L"\n\\shpbxpage\\shpbypage  ";
}

std::wstring RTFGraphics::GraphicAnchor(const CGraphicsLine& g, int drawingNumber, CShapeNumbers& numbers) const {
    const auto& l = g.m_layout;
    return CreateGraphicsTitileStr(l.pos.x, l.pos.y, l.pos.x + l.siz.sx, l.pos.y + l.siz.sy, numbers.next(),
                                   drawingNumber);
}

std::wstring RTFGraphics::GetLineCommonElementsStr(const CGraphicsLine& g, const CLineObject* outline) const {
    const bool stroked = outline && outline->m_bStroke;
    const float width = outline ? outline->m_fWidth : 0.0f;
    std::wstring v;
    v += CreateGraphicsElementsStr(L"geoRight", m_flavor.twipsText(g.m_layout.siz.sx));
    v += CreateGraphicsElementsStr(L"geoBottom", m_flavor.twipsText(g.m_layout.siz.sy));
    v += CreateGraphicsElementsStr(L"lineWidth", static_cast<long>(width * kEmuPerPoint));
    v += CreateGraphicsElementsStr(L"lineDashing", outline ? outline->m_iDashType : 0);
    v += CreateGraphicsElementsStr(L"shapetype", 0L);
    v += CreateGraphicsElementsStr(L"rotation", 0L);
    v += CreateGraphicsElementsStr(L"shapePath", 4L);
    v += CreateGraphicsElementsStr(L"fFillOK", 1L);
    v += CreateGraphicsElementsStr(L"fFilled", g.m_bFill ? 1L : 0L);
    if (g.m_bFill) v += CreateGraphicsElementsStr(L"fillColor", ConvertRGBColor(g.m_fillColor));
    v += CreateGraphicsElementsStr(L"fLine", stroked ? 1L : 0L);
    v += CreateGraphicsElementsStr(L"lineType", 0L);
    v += CreateGraphicsElementsStr(L"lineColor", stroked ? ConvertRGBColor(outline->m_strokeColor) : 0);
    v += CreateGraphicsElementsStr(L"fArrowheadsOK", 1L);
    v += CreateGraphicsElementsStr(L"fBehindDocument", 1L);
    return v;
}

std::wstring RTFGraphics::AssembleShape(const std::wstring& anchorAndProperties) {
    return L"\n{\\shp {\\*\\shpinst\n " + anchorAndProperties + L"}}";
}

std::wstring RTFGraphics::GetGraphicalStr(const CGraphicsLine& g, int drawingNumber, bool closed,
                                          CShapeNumbers& numbers) const {
    if (g.m_vecLineObjects.empty()) return L"\n{\\shp }";
    PointList points;
    for (const CLineObject* s : g.m_vecLineObjects) GetCurveLinePoints(*s, g.m_layout.pos, points);
    std::wstring body = GraphicAnchor(g, drawingNumber, numbers);
    body += GetLineCommonElementsStr(g, g.m_vecLineObjects.back());
    body += WriteSegmentInfo(points.size(), closed);
    body += WriteVerticiesInfo(points);
    return AssembleShape(body);
}

std::wstring RTFGraphics::GetCLineObject(const CGraphicsLine& g, int drawingNumber, CShapeNumbers& numbers) const {
    std::wstring out;
    PointList points;
    const auto& segs = g.m_vecLineObjects;
    for (size_t i = 0; i < segs.size(); ++i) {
        const CLineObject& s = *segs[i];
        if (s.m_bCurve) GetCurveLinePoints(s, g.m_layout.pos, points);
        const bool last = i + 1 == segs.size();
        if (!last && s.m_bCurve && segs[i + 1]->m_bCurve) continue;
        std::wstring body = GraphicAnchor(g, drawingNumber, numbers);
        body += GetLineCommonElementsStr(g, &s);
        if (!s.m_bCurve) {
            const CPoint& o = g.m_layout.pos;
            PointList ends{CPoint(s.m_ptStart.x - o.x, s.m_ptStart.y - o.y), CPoint(s.m_ptEnd.x - o.x, s.m_ptEnd.y - o.y)};
            body += WriteVerticiesInfo(ends);
            body += WriteSegmentInfo(ends.size(), false);
        } else {
            body += WriteSegmentInfo(points.size(), false);
            body += WriteVerticiesInfo(points);
            points.clear();
        }
        out += AssembleShape(body);
    }
    return out;
}

std::wstring RTFGraphics::GetPageGraphicsElements(const std::vector<CGraphicsLine*>& graphics,
                                                  CShapeNumbers& numbers) const {
    std::wstring out;
    for (size_t i = 0; i < graphics.size(); ++i) {
        const CGraphicsLine* g = graphics[i];
        if (!g) continue;
        const int drawingNumber = static_cast<int>(i);
        // The page model never marks an outline closed itself, so only the
        // shape of the path decides.
        const bool closed = IsGraphicalLinesConnect(*g);
        if (closed || g->m_bFill) out += GetGraphicalStr(*g, drawingNumber, closed, numbers);
        else out += GetCLineObject(*g, drawingNumber, numbers);
    }
    return out;
}

std::wstring RTFGraphics::GetImageFrameStr(float left, float top, float right, float bottom,
                                           const std::wstring& content, FrameTextFlow flow, int drawingNumber,
                                           CShapeNumbers& numbers) const {
    std::wstring v = L"\n{\\shp{\\*\\shpinst";
    v += CreateGraphicsTitileStr(left, top, right + kFrameExtraWidth, bottom + kFrameExtraHeight, numbers.next(),
                                 drawingNumber);
    v += CreateGraphicsElementsStr(L"shapeType", 1L);
    v += CreateGraphicsElementsStr(L"lTxid", numbers.next());
    v += CreateGraphicsElementsStr(L"fFilled", 0L);
    v += CreateGraphicsElementsStr(L"fLine", 0L);
    v += CreateGraphicsElementsStr(L"dxTextLeft", 0L);
    v += CreateGraphicsElementsStr(L"dyTextTop", 0L);
    v += CreateGraphicsElementsStr(L"dxTextRight", 0L);
    v += CreateGraphicsElementsStr(L"dyTextBottom", 0L);
    v += CreateGraphicsElementsStr(L"fBehindDocument", 1L);
    if (flow.rotated) {
        if (flow.angle >= 1 && flow.angle <= kHalfTurn) v += CreateGraphicsElementsStr(L"txflTextFlow", 2L);
        else if (flow.angle > kHalfTurn && flow.angle <= kFullTurn) v += CreateGraphicsElementsStr(L"txflTextFlow", 3L);
    }
    v += L"\n{\\shptxt\\pard\\plain\\ql\\li0\\ri0\\widctlpar\\slmult0\\sl";
    v += m_flavor.twipsText(bottom - top);
    v += L"\\pvpara\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 ";
    v += content;
    v += L"}}}\n";
    return v;
}

std::wstring RTFImage::GetImagePicpropElementStr() {
    std::wstring v = L"{\\*\\picprop";
    v += RTFGraphics::CreateGraphicsElementsStr(L"shapeType", 75L);
    v += RTFGraphics::CreateGraphicsElementsStr(L"fFlipH", 0L);
    v += RTFGraphics::CreateGraphicsElementsStr(L"fFlipV", 0L);
    v += RTFGraphics::CreateGraphicsElementsStr(L"pibFlags", 2L);
    v += RTFGraphics::CreateGraphicsElementsStr(L"fLine", 0L);
    v += L"}";
    return v;
}

std::wstring RTFImage::GetImageInfoStr(float width, float height) const {
    return L"\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picwgoal" +
           m_flavor.twipsText(width) + L"\\pichgoal" + m_flavor.twipsText(height) + L"\\jpegblip\n";
}

std::wstring RTFImage::TranslatePictureData(const unsigned char* bytes, long length) {
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring out;
    if (!bytes || length <= 0) return out;
    out.resize(static_cast<size_t>(length) * 2);
    for (long i = 0; i < length; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 0x0F];
    }
    return out;
}

std::wstring RTFImage::GetImageObject(const nsPDFData::CImage& image) const {
    std::wstring v = L"{\\*\\shppict{\\pict";
    v += GetImagePicpropElementStr();
    v += GetImageInfoStr(image.m_layout.siz.sx, image.m_layout.siz.sy);
    v += TranslatePictureData(image.m_pData, image.m_nDataLen);
    v += L"}{\\par}\\pard \\ql \\li0\\ri0\\nowidctlpar\\faauto\\rin0\\lin0\\itap0 {\\par}}";
    return v;
}

}  // namespace nsRtf
