/*
 * Assembles the XML of one sheet from small element builders that return strings.
 * GetWorkSpaceElementStr leads: it derives the ids from the sheet index, builds the two layers,
 * puts them with a geometry into the page info, and adds the style reference, z-order and
 * workspace id. Drawables and z-order references arrive as finished XML and are inserted
 * unchanged. GetWorkSpaceArryStr then gives finished sheets their outer element.
 */
#include "numbers/NumbersInfoHelper.h"

namespace nsNumbersWriter {

// Held as text, so these exact digits reach the XML without a float conversion.
const wchar_t* const kSheetExtent = L"3.4028234663852886e+38";

namespace {
std::wstring Num(int value) { return std::to_wstring(value); }
}  // namespace

// sheetIndex counts from 1: it is shown as is in the sheet name, while the ids count from 0. An
// index of 0 would give negative ids.
std::wstring CNumbersInfoHelper::GetWorkSpaceElementStr(int sheetIndex, const std::wstring& drawables,
                                                        const std::wstring& zOrder, int geometryNumber) const {
    // Each sheet owns two consecutive layer numbers, so layer ids never overlap between sheets:
    // sheet 1 takes 0 and 1, sheet 3 takes 4 and 5.
    const std::wstring back = Num(2 * sheetIndex - 2);
    const std::wstring fore = Num(2 * sheetIndex - 1);
    const std::wstring sheet = Num(sheetIndex - 1);
    std::wstring background =
        GetBackGroundLayer(L"sf:layer-" + back, L"sf:type-" + back, L"sf:drawables-" + back, L"sf:guides-" + back);
    // The sheet's content goes only into this layer; the background keeps an empty drawables
    // element.
    std::wstring foreground = GetForeGroundLayer(L"sf:layer-" + fore, L"sf:type-" + fore, L"sf:drawables-" + fore,
                                                 drawables, L"sf:guides-" + fore);
    std::wstring layers = GetLayers(L"sf:layers-" + sheet, background, foreground);
    // The same extent serves as height and width of both the natural size and the size, with the
    // position at the origin. geometryNumber comes from the caller because pictures use the same
    // id prefix.
    std::wstring geometry = GetGeomtryStr(L"sf:geometry-" + Num(geometryNumber), kSheetExtent, kSheetExtent,
                                          kSheetExtent, kSheetExtent, L"0", L"0");
    // The style id is the same for every sheet, unlike the other ids here, which follow the sheet
    // number.
    std::wstring content = GetPageInfo(L"ls:page-info-" + sheet, geometry, layers) +
                           GetWorkSpaceStyleRefStr(L"ls:workspace-style-1") +
                           GetZOrderStr(L"ls:z-order-" + sheet, zOrder) +
                           GetWorkSpaceIdStr(L"ls:workspace-id-" + sheet);
    std::wstring workspace = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"ls:workspace", L"ls:workspace-name",
                                                        L"Sheet " + Num(sheetIndex), L"sfa:ID",
                                                        L"ls:workspace-" + sheet);
    // The workspace element has no children yet, so its own end tag is the only "</" in it.
    m_xml.CombineWStr(workspace, content, L"</");
    return workspace;
}

// Any kind other than Media or Shape becomes a tabular reference. The identifier must equal the
// sfa:ID of the drawable, for example "sf:media-4" for picture 4.
std::wstring CNumbersInfoHelper::GetZOrderIDRefStr(DrawableKind kind, const std::wstring& identifier) const {
    const wchar_t* name = kind == DrawableKind::Media   ? L"sf:media-ref"
                          : kind == DrawableKind::Shape ? L"sf:shape-ref"
                                                        : L"sf:tabular-info-ref";
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, name, L"sfa:IDREF", identifier);
}

// Heights come before widths here and in the two size builders, but x before y in the position.
// All are strings, so swapped arguments would compile unnoticed.
std::wstring CNumbersInfoHelper::GetGeomtryStr(const std::wstring& identifier, const std::wstring& naturalH,
                                               const std::wstring& naturalW, const std::wstring& sizeH,
                                               const std::wstring& sizeW, const std::wstring& x,
                                               const std::wstring& y) const {
    return GetGeomtryStr(identifier,
                         GetNaturalSizeStr(naturalH, naturalW) + GetSizeStr(sizeH, sizeW) + GetPositionStr(x, y));
}

// Takes ready-made child elements, which lets the longer overload decide their order: natural
// size, size, position.
std::wstring CNumbersInfoHelper::GetGeomtryStr(const std::wstring& identifier, const std::wstring& content) const {
    std::wstring geometry = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:geometry", L"sfa:ID", identifier);
    m_xml.CombineWStr(geometry, content, L"</");
    return geometry;
}

std::wstring CNumbersInfoHelper::GetNaturalSizeStr(const std::wstring& height, const std::wstring& width) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:naturalSize", L"sfa:h", height, L"sfa:w", width);
}

std::wstring CNumbersInfoHelper::GetSizeStr(const std::wstring& height, const std::wstring& width) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:h", height, L"sfa:w", width);
}

std::wstring CNumbersInfoHelper::GetPositionStr(const std::wstring& x, const std::wstring& y) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:position", L"sfa:x", x, L"sfa:y", y);
}

// Carries the ids of an empty drawables and an empty guides element, so it has the same parts as
// the foreground layer.
std::wstring CNumbersInfoHelper::GetBackGroundLayer(const std::wstring& layerId, const std::wstring& typeId,
                                                    const std::wstring& drawablesId,
                                                    const std::wstring& guidesId) const {
    std::wstring type = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:type", L"sfa:ID", typeId);
    m_xml.CombineWStr(type,
                      m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:string", L"sfa:string",
                                                 L"LSWorkspaceBackgroundLayer"),
                      L"</");
    std::wstring layer = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:layer", L"sfa:ID", layerId);
    m_xml.CombineWStr(layer,
                      type + m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:drawables", L"sfa:ID", drawablesId) +
                          m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:guides", L"sfa:ID", guidesId),
                      L"</");
    return layer;
}

// Differs from the background layer in its type string and in holding the drawables, which may be
// empty.
std::wstring CNumbersInfoHelper::GetForeGroundLayer(const std::wstring& layerId, const std::wstring& typeId,
                                                    const std::wstring& drawablesId, const std::wstring& drawables,
                                                    const std::wstring& guidesId) const {
    std::wstring type = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:type", L"sfa:ID", typeId);
    m_xml.CombineWStr(type,
                      m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:string", L"sfa:string",
                                                 L"LSWorkspaceForegroundLayer"),
                      L"</");
    // The drawables already hold end tags, so they are wrapped by hand
    // rather than put before the first "</".
    std::wstring held = L"<sf:drawables" + m_xml.CreateAttriWStr(L"sfa:ID", drawablesId) + L">" + drawables +
                        L"</sf:drawables>";
    std::wstring layer = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:layer", L"sfa:ID", layerId);
    // Inserts by position, counting back the length of the end tag, so the element must end in
    // exactly "</sf:layer>". Searching for "</" is not needed, and the end tags within the
    // drawables do not matter.
    layer.insert(layer.size() - std::wstring(L"</sf:layer>").size(),
                 type + held + m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:guides", L"sfa:ID", guidesId));
    return layer;
}

// The background is written first and the foreground after it, matching their lower and higher
// layer numbers.
std::wstring CNumbersInfoHelper::GetLayers(const std::wstring& identifier, const std::wstring& background,
                                           const std::wstring& foreground) const {
    return L"<sf:layers" + m_xml.CreateAttriWStr(L"sfa:ID", identifier) + L">" + background + foreground +
           L"</sf:layers>";
}

std::wstring CNumbersInfoHelper::GetPageInfo(const std::wstring& identifier, const std::wstring& geometry,
                                             const std::wstring& layers) const {
    return L"<ls:page-info" + m_xml.CreateAttriWStr(L"sfa:ID", identifier) + L">" + geometry + layers +
           L"</ls:page-info>";
}

std::wstring CNumbersInfoHelper::GetWorkSpaceStyleRefStr(const std::wstring& styleId) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"ls:workspace-style-ref", L"sfa:IDREF", styleId);
}

// The references are written in the order received, so the caller settles the stacking order
// before this call.
std::wstring CNumbersInfoHelper::GetZOrderStr(const std::wstring& identifier, const std::wstring& references) const {
    return L"<ls:z-order" + m_xml.CreateAttriWStr(L"sfa:ID", identifier) + L">" + references + L"</ls:z-order>";
}

// Gives the same element id as sheet 1 gets in GetWorkSpaceElementStr, where 1 - 1 is 0.
std::wstring CNumbersInfoHelper::GetWorkSpaceIDWStr() const { return GetWorkSpaceIdStr(L"ls:workspace-id-0"); }

// A number is requested from GetRandNumWString on each call, so the text should be built once and
// reused wherever the same element is meant.
std::wstring CNumbersInfoHelper::GetWorkSpaceIdStr(const std::wstring& identifier) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"ls:workspace-id", L"sf:global-id-string",
                                      m_xml.GetRandNumWString(), L"sfa:ID", identifier);
}

// The id is fixed, so one document should hold a single array, with all its sheets passed together
// in content.
std::wstring CNumbersInfoHelper::GetWorkSpaceArryStr(const std::wstring& content) const {
    return L"<ls:workspace-array sfa:ID=\"ls:workspace-array-0\">" + content + L"</ls:workspace-array>";
}

}  // namespace nsNumbersWriter
