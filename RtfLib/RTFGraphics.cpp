/*
 * Turns the page's vector paths, pictures and text boxes into RTF drawing objects placed by page
 * coordinates. ForEachPageGraphic picks the form of each graphic: a filled path becomes a metafile
 * picture if one can be made, a closed path or any other filled one a single freeform shape, and
 * an open path one shape for each straight segment or run of curves. Path points are made relative
 * to the graphic's box and written in twips. The caller's CShapeNumbers counter runs through all
 * of this, so the order of calls decides the shape numbers.
 */
#include "RtfLib/RTFGraphics.h"

#include "Common/StringHelper.h"
#include "RtfLib/RtfMetafile.h"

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
// WriteSegmentInfo states the number of entries in these strings by formula: one for the move, two
// for each line, three for the closing end and two for the open end. A change to a string here
// needs the same change there.
constexpr const wchar_t* kSegmentLineTo = L"45824;1;";
constexpr const wchar_t* kSegmentCloseEnd = L"45824;24577;32768";
constexpr const wchar_t* kSegmentEnd = L"45824;32768";
// A frame is made larger than its rectangle so that the content never
// touches its edge and wraps.
constexpr float kFrameExtraWidth = 3.0f;
constexpr float kFrameExtraHeight = 6.0f;
// The drawing-object type of a picture frame.
constexpr long kPictureShape = 75;
// Text directions of a rotated box: up to half a turn reads top to bottom.
constexpr int kHalfTurn = 180;
constexpr int kFullTurn = 360;

std::wstring Num(long value) { return ConvertIntToWstring(value, 10); }

}  // namespace

// The path counts as closed when its last end point equals the start of some earlier segment, not
// only the first, so a tail that comes back to the middle of the path closes it too. The
// coordinates must compare equal exactly, with no tolerance. Fewer than three segments never
// count, as two straight ones enclose no area.
bool RTFGraphics::IsGraphicalLinesConnect(const CGraphicsLine& graphic) {
    constexpr size_t kFewestOutlineSegments = 3;
    const auto& segs = graphic.m_vecLineObjects;
    if (segs.size() < kFewestOutlineSegments) return false;
    const CPoint end = segs.back()->m_ptEnd;
    // The last segment's own start is left out of the comparison; otherwise a last segment of zero
    // length would close every path.
    for (size_t index = 0; index + 1 < segs.size(); ++index)
        if (segs[index]->m_ptStart.x == end.x && segs[index]->m_ptStart.y == end.y) return true;
    return false;
}

// Appends 19 points of the cubic Bezier curve, shifted to the origin, and keeps what the list
// already holds, so that callers can chain segments. With x values 0, 0, 100 and 100, sample 10
// has the weights 0.125, 0.375, 0.375 and 0.125, which gives 50 before the origin is taken off.
void RTFGraphics::GetCurveLinePoints(const CLineObject& seg, const CPoint& origin, PointList& points) {
    for (int sample = 1; sample <= kSamplesPerSegment; ++sample) {
        // Multiplied anew for each sample, since adding up the step would add up its rounding
        // error as well.
        const float step = kSampleStep * static_cast<float>(sample);
        const double param = step;
        const double rest = 1.0 - param;
        const double b0 = rest * rest * rest, b1 = 3.0 * param * rest * rest, b2 = 3.0 * param * param * rest,
                     b3 = param * param * param;
        const float px = static_cast<float>(seg.m_ptStart.x * b0 + seg.m_ptControl1.x * b1 + seg.m_ptControl2.x * b2 +
                                            seg.m_ptEnd.x * b3);
        const float py = static_cast<float>(seg.m_ptStart.y * b0 + seg.m_ptControl1.y * b1 + seg.m_ptControl2.y * b2 +
                                            seg.m_ptEnd.y * b3);
        points.emplace_back(px - origin.x, py - origin.y);
    }
}

// Packs red into the lowest byte, then green, then blue. With components from 0 to 255, red 255,
// green 128 and blue 0 give 32768 + 255 = 33023. The largest such sum, 16777215, is still exact in
// a float.
int RTFGraphics::ConvertRGBColor(const nsPDFData::CColor& color) {
    const float red = static_cast<float>(color.r);
    const float green = static_cast<float>(color.g);
    const float blue = static_cast<float>(color.b);
    const int high = static_cast<int>(blue * 256.0f * 256.0f) + static_cast<int>(green * 256.0f);
    return static_cast<int>(static_cast<float>(high) + red);
}

// The value goes in as it stands, without RTF escaping, so it must hold no stray brace or
// backslash.
std::wstring RTFGraphics::CreateGraphicsElementsStr(const wchar_t* name, const std::wstring& value) {
    return std::wstring(L"\n{\\sp{\\sn ") + name + L"}{\\sv " + value + L"}}";
}

std::wstring RTFGraphics::CreateGraphicsElementsStr(const wchar_t* name, long value) {
    return CreateGraphicsElementsStr(name, Num(value));
}

// The count written first must match the entries that follow. For n points these are one move, n -
// 1 lines of two entries each and an end of two, or three when closed: 2n + 1 or 2n + 2. Four
// points of a closed path give 1 + 6 + 3 = 10. The formula holds from one point upwards.
std::wstring RTFGraphics::WriteSegmentInfo(size_t pointCount, bool closed) {
    const long count = static_cast<long>(pointCount);
    std::wstring out = L"\n{\\sp{\\sn pSegmentInfo}{\\sv 2;";
    out += Num(2 * count + 1 + (closed ? 1 : 0));
    out += L";";
    out += kSegmentMoveTo;
    for (long index = 1; index < count; ++index) out += kSegmentLineTo;
    out += closed ? kSegmentCloseEnd : kSegmentEnd;
    out += L"}}";
    return out;
}

// The number after the leading 8 is the number of pairs. WriteSegmentInfo has to be given the same
// number, because each move or line of the path uses up the next pair.
std::wstring RTFGraphics::WriteVerticiesInfo(const PointList& points) const {
    std::wstring out = L"\n{\\sp{\\sn pVerticies}{\\sv 8;";
    out += Num(static_cast<long>(points.size()));
    out += L";";
    for (const CPoint& point : points) {
        out += L"(";
        out += m_flavor.twipsText(point.x);
        out += L",";
        out += m_flavor.twipsText(point.y);
        out += L");";
    }
    out += L"}}";
    return out;
}

// The edges are measured from the page, as the last two control words say, so the surrounding text
// does not move the shape. The shape number identifies it, while the drawing number is its place
// in the stacking order, higher ones lying nearer the front.
std::wstring RTFGraphics::CreateGraphicsTitileStr(float left, float top, float right, float bottom, int shapeNumber,
                                                  int drawingNumber) const {
    return L"\\shpleft" + m_flavor.twipsText(left) + L"\\shptop" + m_flavor.twipsText(top) + L"\\shpright" +
           m_flavor.twipsText(right) + L"\\shpbottom" + m_flavor.twipsText(bottom) +
           L"\n\\shpfhdr0\\shpwr3\\shpwrk0\\shpfblwtxt1\\shplid" + Num(shapeNumber) + L"\\shpz" + Num(drawingNumber) +
           L"\n\\shpbxpage\\shpbypage";
}

// Each call takes a new number from the counter, so call it once for each shape and only when that
// shape will really be written.
std::wstring RTFGraphics::GraphicAnchor(const CGraphicsLine& graphic, int drawingNumber, CShapeNumbers& numbers) const {
    const auto& box = graphic.m_layout;
    return CreateGraphicsTitileStr(box.pos.x, box.pos.y, box.pos.x + box.siz.sx, box.pos.y + box.siz.sy, numbers.next(),
                                   drawingNumber);
}

// A null outline is allowed and gives width 0, dash type 0 and no line.
std::wstring RTFGraphics::GetLineCommonElementsStr(const CGraphicsLine& graphic, const CLineObject* outline) const {
    const bool stroked = outline && outline->m_bStroke;
    const float width = outline ? outline->m_fWidth : 0.0f;
    std::wstring out;
    // The shape's own coordinate space is set to its size in twips. The vertices are in twips too,
    // so they land in the box unscaled.
    out += CreateGraphicsElementsStr(L"geoRight", m_flavor.twipsText(graphic.m_layout.siz.sx));
    out += CreateGraphicsElementsStr(L"geoBottom", m_flavor.twipsText(graphic.m_layout.siz.sy));
    // A width of 0.75 pt becomes 0.75 * 12700 = 9525; any fraction of a unit is cut off.
    out += CreateGraphicsElementsStr(L"lineWidth", static_cast<long>(width * kEmuPerPoint));
    out += CreateGraphicsElementsStr(L"lineDashing", outline ? outline->m_iDashType : 0);
    // Readers match property names by case: spelt "shapetype", the name is
    // unknown and the path is drawn as a filled box over its bounds.
    out += CreateGraphicsElementsStr(L"shapeType", 0L);
    out += CreateGraphicsElementsStr(L"rotation", 0L);
    out += CreateGraphicsElementsStr(L"shapePath", 4L);
    out += CreateGraphicsElementsStr(L"fFillOK", 1L);
    out += CreateGraphicsElementsStr(L"fFilled", graphic.m_bFill ? 1L : 0L);
    if (graphic.m_bFill) out += CreateGraphicsElementsStr(L"fillColor", ConvertRGBColor(graphic.m_fillColor));
    out += CreateGraphicsElementsStr(L"fLine", stroked ? 1L : 0L);
    out += CreateGraphicsElementsStr(L"lineType", 0L);
    // The outline is read only when stroked is true, which already implies that it is not null.
    out += CreateGraphicsElementsStr(L"lineColor", stroked ? ConvertRGBColor(outline->m_strokeColor) : 0);
    out += CreateGraphicsElementsStr(L"fArrowheadsOK", 1L);
    out += CreateGraphicsElementsStr(L"fBehindDocument", 1L);
    return out;
}

// No text character may stand in the shape's instruction, not even a
// blank: a reader that meets one takes the shape as in front of the text,
// whatever "\shpfblwtxt" and "fBehindDocument" say (LibreOffice then hides
// the words a fill lies under). Line feeds are no text.
std::wstring RTFGraphics::AssembleShape(const std::wstring& anchorAndProperties) {
    return L"\n{\\shp {\\*\\shpinst\n" + anchorAndProperties + L"}}";
}

// A fill is tried as a picture first; the freeform shape serves closed outlines without a fill and
// fills that yield no picture. The last segment's line settings hold for the whole path. The check
// for an empty path has to come first, because back() needs an element both here and in
// GetFilledPictureStr.
std::wstring RTFGraphics::GetGraphicalStr(const CGraphicsLine& graphic, int drawingNumber, bool closed,
                                          CShapeNumbers& numbers) const {
    if (graphic.m_vecLineObjects.empty()) return L"\n{\\shp }";
    if (graphic.m_bFill) {
        std::wstring picture = GetFilledPictureStr(graphic, drawingNumber, numbers);
        if (!picture.empty()) return picture;
    }
    PointList points;
    for (const CLineObject* seg : graphic.m_vecLineObjects) GetCurveLinePoints(*seg, graphic.m_layout.pos, points);
    std::wstring body = GraphicAnchor(graphic, drawingNumber, numbers);
    body += GetLineCommonElementsStr(graphic, graphic.m_vecLineObjects.back());
    body += WriteSegmentInfo(points.size(), closed);
    body += WriteVerticiesInfo(points);
    return AssembleShape(body);
}

// A fill as a picture of its path behind the text. A reader may set a
// drawing object in front of the text whatever it asks (LibreOffice does so
// in every document that holds columns and a table), and the fill then
// hides the words it marks; a picture keeps its place behind them.
std::wstring RTFGraphics::GetFilledPictureStr(const CGraphicsLine& graphic, int drawingNumber,
                                              CShapeNumbers& numbers) const {
    const auto& box = graphic.m_layout;
    MetafileFill fill;
    // The size and the outline go through the same twips conversion, so the path and the frame
    // around it agree.
    fill.width = m_flavor.twips(box.siz.sx);
    fill.height = m_flavor.twips(box.siz.sy);
    PointList points;
    // Each segment gives its start, and a curve its 19 samples as well; the end of a segment is
    // left to the start of the next one, and only the last end is added after the loop. Four
    // straight sides give 4 + 1 = 5 points, and 24 if one of them is a curve.
    for (const CLineObject* seg : graphic.m_vecLineObjects) {
        points.emplace_back(seg->m_ptStart.x - box.pos.x, seg->m_ptStart.y - box.pos.y);
        if (seg->m_bCurve) GetCurveLinePoints(*seg, box.pos, points);
    }
    const CLineObject& last = *graphic.m_vecLineObjects.back();
    points.emplace_back(last.m_ptEnd.x - box.pos.x, last.m_ptEnd.y - box.pos.y);
    for (const CPoint& point : points)
        fill.outline.push_back(MetafilePoint{m_flavor.twips(point.x), m_flavor.twips(point.y)});
    fill.fillColor = static_cast<unsigned>(ConvertRGBColor(graphic.m_fillColor));
    fill.stroked = last.m_bStroke;
    fill.strokeColor = static_cast<unsigned>(ConvertRGBColor(last.m_strokeColor));
    fill.strokeWidth = m_flavor.twips(last.m_fWidth);
    const std::string metafile = MakeFilledPathMetafile(fill);
    // No shape number has been taken up to here, so falling back to the freeform shape leaves no
    // gap in the numbering.
    if (metafile.empty()) return {};
    // The goal sizes are in twips, whereas the plain width and height are in the metafile's frame
    // units. The line feed at the end closes the last control word; without it the hexadecimal
    // digits that follow would be read as part of that word.
    std::wstring picture = L"{\\pict\\picscalex100\\picscaley100\\picw" + Num(MetafileFrameUnits(fill.width)) + L"\\pich" +
                           Num(MetafileFrameUnits(fill.height)) + L"\\picwgoal" + Num(fill.width) + L"\\pichgoal" +
                           Num(fill.height) + L"\\emfblip\n";
    picture += RTFImage::TranslatePictureData(reinterpret_cast<const unsigned char*>(metafile.data()),
                                              static_cast<long>(metafile.size()));
    picture += L"}";
    return PictureShape(GraphicAnchor(graphic, drawingNumber, numbers), picture);
}

// A reader keeps a drawing object of picture kind behind the text when it
// asks so; a text-box frame holding the same picture it may draw in front
// (LibreOffice always does), hiding the words under it.
std::wstring RTFGraphics::PictureShape(const std::wstring& anchor, const std::wstring& picture) {
    return PictureShapeHead(anchor) + picture + kPictureShapeTail;
}

// Leaves four groups open: the shape, its instruction, the property and its value. The four braces
// of kPictureShapeTail close them, so a change to the nesting here must be made there too.
std::wstring RTFGraphics::PictureShapeHead(const std::wstring& anchor) {
    std::wstring out = L"\n{\\shp{\\*\\shpinst" + anchor;
    out += CreateGraphicsElementsStr(L"shapeType", kPictureShape);
    out += CreateGraphicsElementsStr(L"fLine", 0L);
    out += CreateGraphicsElementsStr(L"fBehindDocument", 1L);
    // The picture is the value of the last property.
    out += L"\n{\\sp{\\sn pib}{\\sv ";
    return out;
}

// The rectangle is used as given, without the extra size that GetImageFrameStr adds, since a
// picture has no text that could wrap.
std::wstring RTFGraphics::GetPictureShapeStr(float left, float top, float right, float bottom,
                                             const std::wstring& picture, int drawingNumber,
                                             CShapeNumbers& numbers) const {
    return PictureShape(CreateGraphicsTitileStr(left, top, right, bottom, numbers.next(), drawingNumber), picture);
}

// The shape number is taken at once, so the caller has to go on and write the picture and the
// tail.
std::wstring RTFGraphics::GetPictureShapeHead(float left, float top, float right, float bottom, int drawingNumber,
                                              CShapeNumbers& numbers) const {
    return PictureShapeHead(CreateGraphicsTitileStr(left, top, right, bottom, numbers.next(), drawingNumber));
}

// Each straight segment becomes a shape of its own with two points, while neighbouring curves are
// gathered into one. A path of line, curve, curve, line gives three shapes with 2, 38 and 2
// points. They share the drawing number, but each takes its own shape number.
std::wstring RTFGraphics::GetCLineObject(const CGraphicsLine& graphic, int drawingNumber,
                                         CShapeNumbers& numbers) const {
    std::wstring out;
    PointList points;
    const auto& segs = graphic.m_vecLineObjects;
    for (size_t index = 0; index < segs.size(); ++index) {
        const CLineObject& seg = *segs[index];
        if (seg.m_bCurve) GetCurveLinePoints(seg, graphic.m_layout.pos, points);
        const bool last = index + 1 == segs.size();
        // The run goes on while the next segment is a curve too; the shape is then written with
        // the line settings of the last curve in the run.
        if (!last && seg.m_bCurve && segs[index + 1]->m_bCurve) continue;
        std::wstring body = GraphicAnchor(graphic, drawingNumber, numbers);
        body += GetLineCommonElementsStr(graphic, &seg);
        if (!seg.m_bCurve) {
            const CPoint& origin = graphic.m_layout.pos;
            PointList ends{CPoint(seg.m_ptStart.x - origin.x, seg.m_ptStart.y - origin.y),
                           CPoint(seg.m_ptEnd.x - origin.x, seg.m_ptEnd.y - origin.y)};
            body += WriteVerticiesInfo(ends);
            body += WriteSegmentInfo(ends.size(), false);
        } else {
            body += WriteSegmentInfo(points.size(), false);
            body += WriteVerticiesInfo(points);
            // The next run must start from an empty list, or its shape would draw this run again.
            points.clear();
        }
        out += AssembleShape(body);
    }
    return out;
}

std::wstring RTFGraphics::GetPageGraphicsElements(const std::vector<CGraphicsLine*>& graphics,
                                                  CShapeNumbers& numbers) const {
    std::wstring out;
    // The callback answers true each time, so the walk reaches the last graphic.
    ForEachPageGraphic(graphics, numbers, [&out](std::wstring&& shapes) {
        out += shapes;
        return true;
    });
    return out;
}

bool RTFGraphics::ForEachPageGraphic(const std::vector<CGraphicsLine*>& graphics, CShapeNumbers& numbers,
                                     const std::function<bool(std::wstring&&)>& take) const {
    for (size_t index = 0; index < graphics.size(); ++index) {
        const CGraphicsLine* graphic = graphics[index];
        // A null entry is skipped but keeps its place: if the second of three is null, the others
        // get the drawing numbers 0 and 2.
        if (!graphic) continue;
        const int drawingNumber = static_cast<int>(index);
        // The page model never marks an outline closed itself, so only the
        // shape of the path decides.
        const bool closed = IsGraphicalLinesConnect(*graphic);
        // An open, unfilled graphic without segments yields an empty string, which is still handed
        // to the callback.
        std::wstring shapes = closed || graphic->m_bFill ? GetGraphicalStr(*graphic, drawingNumber, closed, numbers)
                                                         : GetCLineObject(*graphic, drawingNumber, numbers);
        if (!take(std::move(shapes))) return false;
    }
    return true;
}

// Builds an invisible box, with neither fill nor line and with zero text margins, so that the
// content begins right at the rectangle's corner. Only the right and bottom edges move outwards;
// the left and top stay as given.
std::wstring RTFGraphics::GetImageFrameStr(float left, float top, float right, float bottom,
                                           const std::wstring& content, FrameTextFlow flow, int drawingNumber,
                                           CShapeNumbers& numbers) const {
    std::wstring out = L"\n{\\shp{\\*\\shpinst";
    out += CreateGraphicsTitileStr(left, top, right + kFrameExtraWidth, bottom + kFrameExtraHeight, numbers.next(),
                                   drawingNumber);
    out += CreateGraphicsElementsStr(L"shapeType", 1L);
    // The text takes a second number from the same counter. The two calls stand in separate
    // statements, which keeps the shape's number ahead of the text's.
    out += CreateGraphicsElementsStr(L"lTxid", numbers.next());
    out += CreateGraphicsElementsStr(L"fFilled", 0L);
    out += CreateGraphicsElementsStr(L"fLine", 0L);
    out += CreateGraphicsElementsStr(L"dxTextLeft", 0L);
    out += CreateGraphicsElementsStr(L"dyTextTop", 0L);
    out += CreateGraphicsElementsStr(L"dxTextRight", 0L);
    out += CreateGraphicsElementsStr(L"dyTextBottom", 0L);
    out += CreateGraphicsElementsStr(L"fBehindDocument", 1L);
    if (flow.rotated) {
        // An angle of 90 gives flow 2 and one of 270 gives flow 3. With 0 or an angle outside 1 to
        // 360 the property is not written at all.
        if (flow.angle >= 1 && flow.angle <= kHalfTurn)
            out += CreateGraphicsElementsStr(L"txflTextFlow", 2L);
        else if (flow.angle > kHalfTurn && flow.angle <= kFullTurn)
            out += CreateGraphicsElementsStr(L"txflTextFlow", 3L);
    }
    out += L"\n{\\shptxt\\pard\\plain\\ql\\li0\\ri0\\widctlpar\\slmult0\\sl";
    // The line height comes from the rectangle itself and not from the enlarged frame, so a line
    // of that height still fits inside.
    out += m_flavor.twipsText(bottom - top);
    out += L"\\pvpara\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 ";
    // The content goes in unescaped and must have balanced braces, because the three that follow
    // close the text, the instruction and the shape.
    out += content;
    out += L"}}}\n";
    return out;
}

// The final line feed ends the control word, as the picture's hexadecimal digits follow directly.
std::wstring RTFImage::GetImageInfoStr(float width, float height) const {
    return L"\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picwgoal" +
           m_flavor.twipsText(width) + L"\\pichgoal" + m_flavor.twipsText(height) + L"\\jpegblip\n";
}

// Writes two digits for each byte, the high half first, so 0x4A becomes "4a". A null pointer or a
// length of zero or less gives an empty string.
std::wstring RTFImage::TranslatePictureData(const unsigned char* bytes, long length) {
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring out;
    if (!bytes || length <= 0) return out;
    out.resize(static_cast<size_t>(length) * 2);
    for (long index = 0; index < length; ++index) {
        out[2 * index] = kHex[bytes[index] >> 4];
        out[2 * index + 1] = kHex[bytes[index] & 0x0F];
    }
    return out;
}

// The picture's own properties are the shape's (RTFGraphics::PictureShape),
// so the group holds only its size and bytes.
std::wstring RTFImage::GetImageObject(const nsPDFData::CImage& image) const {
    std::wstring out = GetImageObjectHead(image);
    out += TranslatePictureData(image.m_pData, image.m_nDataLen);
    out += L"}";
    return out;
}

// The group stays open: the caller adds the hexadecimal bytes and then the closing brace, as
// GetImageObject does.
std::wstring RTFImage::GetImageObjectHead(const nsPDFData::CImage& image) const {
    return L"{\\pict" + GetImageInfoStr(image.m_layout.siz.sx, image.m_layout.siz.sy);
}

}  // namespace nsRtf
