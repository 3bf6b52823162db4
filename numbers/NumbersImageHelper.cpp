#include "numbers/NumbersImageHelper.h"

namespace nsNumbersWriter {

std::wstring CNumbersImageHelper::GetImageElement(const ImageElementInput& in) const {
    const CXmlHelper& x = m_xml;
    const std::wstring p = std::to_wstring(in.pictureNumber);
    const std::wstring nw = x.ConvertValueToWStrByWStream(in.naturalWidth);
    const std::wstring nh = x.ConvertValueToWStrByWStream(in.naturalHeight);
    auto open = [&](const wchar_t* name, const std::wstring& id) {
        return L"<" + std::wstring(name) + x.CreateAttriWStr(L"sfa:ID", id) + L">";
    };
    auto close = [](const wchar_t* name) { return L"</" + std::wstring(name) + L">"; };

    std::wstring geometry =
        open(L"sf:geometry", L"sf:geometry-" + std::to_wstring(in.geometryNumber)) +
        x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:naturalSize", L"sfa:w", nw, L"sfa:h", nh) +
        x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:w", x.ConvertValueToWStrByWStream(in.width),
                               L"sfa:h", x.ConvertValueToWStrByWStream(in.height)) +
        x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:position", L"sfa:x", x.ConvertValueToWStrByWStream(in.x),
                               L"sfa:y", x.ConvertValueToWStrByWStream(in.y)) +
        close(L"sf:geometry");
    std::wstring style = x.GetNodeWithContentWStr(
        L"sf:style", x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:graphic-style-ref", L"sfa:IDREF", in.styleRef));
    std::wstring unfiltered =
        open(L"sf:unfiltered", L"sf:unfiltered-" + p) +
        x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:w", nw, L"sfa:h", nh) +
        x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:data", L"sfa:ID", L"sf:data-" + p, L"sf:path", in.fileName,
                               L"sf:displayname", in.fileName) +
        close(L"sf:unfiltered");
    std::wstring content = x.GetNodeWithContentWStr(
        L"sf:content", open(L"sf:image-media", L"sf:image-media-" + p) +
                           open(L"sf:filtered-image", L"sf:filtered-image-" + p) + unfiltered +
                           close(L"sf:filtered-image") + close(L"sf:image-media"));
    return open(L"sf:media", L"sf:media-" + p) + geometry + style + content + close(L"sf:media");
}

}  // namespace nsNumbersWriter
