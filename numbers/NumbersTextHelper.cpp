#include "numbers/NumbersTextHelper.h"

namespace nsNumbersWriter {

std::wstring CNumbersTextHelper::GetTextBoxOutline(float width, float height) const {
    const std::wstring w = ConvertValueToWStrByWStream(width);
    const std::wstring h = ConvertValueToWStrByWStream(height);
    return L"M 0 " + h + L" L " + w + L" " + h + L" L " + w + L" 0" + L" L 0 0 Z M 0 " + h;
}

std::wstring CNumbersTextHelper::GetTextBoxElements(const ShapeElementInput& s) const {
    const bool textBox = s.kind == ShapeKind::TextBox;
    const std::wstring shapeNum = std::to_wstring(s.shapeNumber);

    std::wstring geometryAttrs = CreateAttriWStr(L"sfa:ID", L"sf:geometry-" + std::to_wstring(s.geometryNumber));
    if (textBox && s.angle > 0.0f) geometryAttrs += CreateAttriWStr(L"sf:angle", ConvertValueToWStrByWStream(s.angle));
    // The natural size is the box truncated to whole points.
    std::wstring geometry = GetNode(NodeForm::Open, L"sf:geometry", geometryAttrs);
    CombineWStr(geometry,
                GetNodeWithAttriWStr(NodeForm::Empty, L"sf:naturalSize", L"sfa:w",
                                     std::to_wstring(static_cast<long long>(s.width)), L"sfa:h",
                                     std::to_wstring(static_cast<long long>(s.height))) +
                    GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:w", ConvertValueToWStrByWStream(s.width),
                                         L"sfa:h", ConvertValueToWStrByWStream(s.height)) +
                    GetNodeWithAttriWStr(NodeForm::Empty, L"sf:position", L"sfa:x", ConvertValueToWStrByWStream(s.x),
                                         L"sfa:y", ConvertValueToWStrByWStream(s.y)),
                L"</");

    std::wstring style = GetNodeWithContentWStr(
        L"sf:style", GetNodeWithAttriWStr(NodeForm::Empty, L"sf:graphic-style-ref", L"sfa:IDREF",
                                          textBox ? std::wstring(L"textbox-style-1") : s.styleId));

    const std::wstring outline = textBox ? GetTextBoxOutline(s.pathWidth, s.pathHeight) : s.path;
    std::wstring path = GetNodeWithContentWStr(
        L"sf:path",
        L"<sf:bezier-path" + CreateAttriWStr(L"sfa:ID", L"sf:bezier-path-" + shapeNum) + L">" +
            GetNodeWithAttriWStr(NodeForm::Empty, L"sf:bezier", L"sfa:ID", L"bezier-" + shapeNum, L"sfa:path",
                                 outline) +
            L"</sf:bezier-path>");

    std::wstring attrs;
    if (textBox) attrs = CreateAttriWStr(L"can-autosize-h", L"true") + CreateAttriWStr(L"can-autosize-v", L"true");
    attrs += CreateAttriWStr(L"sfa:sfclass", L"shape") + CreateAttriWStr(L"sfa:ID", L"sf:shape-" + shapeNum);
    return L"<sf:shape" + attrs + L">" + geometry + style + path + (textBox ? s.content : std::wstring()) +
           L"</sf:shape>";
}

std::wstring CNumbersTextHelper::GetTextBoxLayoutElements(const std::wstring& content,
                                                          const std::wstring& layoutStyleId, int number) const {
    return L"<sf:text" + CreateAttriWStr(L"sfa:ID", L"sf:text-" + std::to_wstring(number)) +
           CreateAttriWStr(L"sf:layoutstyle", layoutStyleId) + L">" + content + L"</sf:text>";
}

}  // namespace nsNumbersWriter
