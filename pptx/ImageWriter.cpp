/*
 * Writes one picture in two halves: the XML of a picture shape, which is returned, and the image
 * bytes, which go to a media file in the package folder. A relationship entry ties the two
 * together, and a usable link adds another before it. The shape text is returned even when the
 * file fails, so the caller has to look at `written`.
 */
#include "pptx/ImageWriter.h"

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"

namespace PptxWriter {

namespace {
std::wstring Tabs(int depth) { return L"\n" + std::wstring(std::size_t(depth), L'\t'); }
std::wstring Num(long long value) { return ConvertLongToWstring(static_cast<long>(value), 10); }
}  // namespace

std::wstring CImageWriter::writeImage(const nsPDFData::CImage& picture, ImageInputObj ids,
                                      RelationshipList& relationships, const std::wstring& packageDir,
                                      const SlideContext& context, bool& written) {
    std::wstring link;
    const auto& hyperlink = picture.m_link;
    if (hyperlink.m_iLinkType != -1) {
        const bool pageLink = hyperlink.m_iLinkType == emRelPageLink;
        // A page link outside the job's slides adds neither the element nor a relationship, so no
        // id is used up by it.
        if (!pageLink || PageLinkSlide(hyperlink.m_strLinkTarget, context.slideCount) > 0) {
            relationships.emplace_back(static_cast<unsigned long>(hyperlink.m_iLinkType), hyperlink.m_strLinkTarget);
            link = Tabs(6) + L"<a:hlinkClick r:id=\"" + RelIdOfLast(relationships) +
                   (pageLink ? L"\" action=\"ppaction://hlinksldjump\"/>" : L"\"/>");
        }
    }
    // Index 4 gives the relationship target "4image" and the file "4image.jpeg"; both must come
    // from this one name. On an empty list a link takes "rId2" and the picture "rId3".
    const std::wstring media = Num(ids.m_nImageIndex) + L"image";
    relationships.emplace_back(emRelPicture, media);
    const std::wstring embed = RelIdOfLast(relationships);

    const nsPDFData::CLayout& box = picture.m_layout;
    const std::wstring id = Num(ids.m_nShapeId);
    std::wstring pic;
    pic += Tabs(3) + L"<p:pic>";
    pic += Tabs(4) + L"<p:nvPicPr>";
    pic += Tabs(5) + L"<p:cNvPr id=\"" + id + L"\" name=\"Picture " + id + L"\">" + link;
    pic += Tabs(5) + L"</p:cNvPr>";
    pic += Tabs(5) + L"<p:cNvPicPr>";
    pic += Tabs(6) + L"<a:picLocks noChangeAspect=\"1\" />";
    pic += Tabs(5) + L"</p:cNvPicPr>";
    pic += Tabs(5) + L"<p:nvPr />";
    pic += Tabs(4) + L"</p:nvPicPr>";
    pic += Tabs(4) + L"<p:blipFill>";
    pic += Tabs(5) + L"<a:blip r:embed=\"" + embed + L"\" />";
    // The image is stretched over the whole box, so it is distorted when the box has other
    // proportions.
    pic += Tabs(5) + L"<a:stretch>";
    pic += Tabs(6) + L"<a:fillRect />";
    pic += Tabs(5) + L"</a:stretch>";
    pic += Tabs(4) + L"</p:blipFill>";
    pic += Tabs(4) + L"<p:spPr>";
    pic += Tabs(5) + L"<a:xfrm>";
    pic += Tabs(6) + L"<a:off x=\"" + POUNDS_TO_UNIT(box.pos.x) + L"\" y=\"" + POUNDS_TO_UNIT(box.pos.y) + L"\" />";
    pic += Tabs(6) + L"<a:ext cx=\"" + POUNDS_TO_UNIT(box.siz.sx) + L"\" cy=\"" + POUNDS_TO_UNIT(box.siz.sy) + L"\" />";
    pic += Tabs(5) + L"</a:xfrm>";
    pic += Tabs(5) + L"<a:prstGeom prst=\"rect\">";
    pic += Tabs(6) + L"<a:avLst />";
    pic += Tabs(5) + L"</a:prstGeom>";
    pic += Tabs(4) + L"</p:spPr>";
    pic += Tabs(3) + L"</p:pic>";

    const char* bytes = reinterpret_cast<const char*>(picture.m_pData);
    // A null pointer or a length of zero or less is passed on as length 0. `written` is only ever
    // cleared here, so one variable can collect failures over many pictures if the caller starts
    // it at true.
    const unsigned long length = picture.m_pData && picture.m_nDataLen > 0 ? static_cast<unsigned long>(picture.m_nDataLen) : 0;
    if (!fileFromString(packageDir + L"/ppt/media/" + media + L".jpeg", bytes, length)) written = false;
    return pic;
}

}  // namespace PptxWriter
