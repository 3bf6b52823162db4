/*
 * Builds the nested XML of one picture from inner to outer: geometry, style reference and image
 * content are made as separate strings and then joined inside the media element. Elements that
 * belong to the picture take their ids from pictureNumber, while the geometry is numbered
 * separately.
 */
#include "numbers/NumbersImageHelper.h"

namespace nsNumbersWriter {

std::wstring CNumbersImageHelper::GetImageElement(const ImageElementInput& in) const {
    const CXmlHelper& xml = m_xml;
    const std::wstring number = std::to_wstring(in.pictureNumber);
    // The natural size is converted once because it appears twice, in the geometry and in the
    // unfiltered image.
    const std::wstring nw = xml.ConvertValueToWStrByWStream(in.naturalWidth);
    const std::wstring nh = xml.ConvertValueToWStrByWStream(in.naturalHeight);
    // Writes only a start tag, so each use needs a matching close() with the same name.
    auto open = [&](const wchar_t* name, const std::wstring& id) {
        return L"<" + std::wstring(name) + xml.CreateAttriWStr(L"sfa:ID", id) + L">";
    };
    auto close = [](const wchar_t* name) { return L"</" + std::wstring(name) + L">"; };

    // geometryNumber shares the "sf:geometry-" prefix with the sheet geometries of
    // CNumbersInfoHelper, so the two must draw on one numbering to keep ids distinct.
    std::wstring geometry =
        open(L"sf:geometry", L"sf:geometry-" + std::to_wstring(in.geometryNumber)) +
        xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:naturalSize", L"sfa:w", nw, L"sfa:h", nh) +
        xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:w", xml.ConvertValueToWStrByWStream(in.width),
                               L"sfa:h", xml.ConvertValueToWStrByWStream(in.height)) +
        xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:position", L"sfa:x", xml.ConvertValueToWStrByWStream(in.x),
                               L"sfa:y", xml.ConvertValueToWStrByWStream(in.y)) +
        close(L"sf:geometry");
    std::wstring style = xml.GetNodeWithContentWStr(
        L"sf:style", xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:graphic-style-ref", L"sfa:IDREF", in.styleRef));
    // With pictureNumber 4 the ids end in "-4" throughout; reusing a number would repeat all of
    // them.
    std::wstring unfiltered =
        open(L"sf:unfiltered", L"sf:unfiltered-" + number) +
        xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:w", nw, L"sfa:h", nh) +
        xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:data", L"sfa:ID", L"sf:data-" + number, L"sf:path", in.fileName,
                               L"sf:displayname", in.fileName) +
        close(L"sf:unfiltered");
    std::wstring content = xml.GetNodeWithContentWStr(
        L"sf:content", open(L"sf:image-media", L"sf:image-media-" + number) +
                           open(L"sf:filtered-image", L"sf:filtered-image-" + number) + unfiltered +
                           close(L"sf:filtered-image") + close(L"sf:image-media"));
    // The resulting id, such as "sf:media-4", is the one a z-order reference to this picture has
    // to name.
    return open(L"sf:media", L"sf:media-" + number) + geometry + style + content + close(L"sf:media");
}

}  // namespace nsNumbersWriter
