/*
 * Stores a picture's bytes in the package and returns the VML that shows them at the picture's
 * place on the page. The markup is built first, but it is returned and the relationship added only
 * after the file has been stored.
 */
#include "DocxLib/DocxGenerate/ImageWriter.h"

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"

namespace nsDocxWriter {

std::wstring CImageWriter::writeImage(const nsPDFData::CImage& image, int index, RelationshipList& rels,
                                      const std::wstring& packageFolder, bool isInline, bool behind) {
    const nsPDFData::CLayout& b = image.m_layout;
    const std::wstring z = behind ? L"-10" : L"0";
    // This number names both the file and the r:id, so no other entry may be added to rels before
    // the one below.
    const std::wstring n = ConvertIntToWstring(NextRelationshipNumber(rels), 10);
    std::wstring r = L"\n\t<w:pict>";
    r += L"\n\t\t<v:shape style=\"position:absolute;margin-left:" + PointsText(b.pos.x) + L"pt;margin-top:" +
         PointsText(b.pos.y) + L"pt;width:" + PointsText(b.siz.sx) + L"pt;height:" +
         PointsText(b.siz.sy) +
         L"pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:" + z +
         L"\" type=\"#_x0000_t75\">";
    r += L"\n\t\t\t<v:imagedata r:id=\"rId" + n + L"\" o:title=\"\"/>";
    r += L"\n\t\t</v:shape>";
    r += L"\n\t</w:pict>";
    // A negative length cast to unsigned would become huge, so null data or a length below 1
    // counts as 0 bytes.
    const unsigned long len = image.m_pData && image.m_nDataLen > 0 ? static_cast<unsigned long>(image.m_nDataLen) : 0;
    // A picture whose file cannot be stored is left out, so that no
    // relationship of the package points at a part it does not hold.
    if (!fileFromString(packageFolder + L"/word/media/image/" + n + L".jpeg",
                        reinterpret_cast<const char*>(image.m_pData), len))
        return std::wstring();
    rels.emplace_back(emRelPicture, L"image");
    return r;
}

}  // namespace nsDocxWriter
