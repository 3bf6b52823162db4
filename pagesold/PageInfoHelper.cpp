/*
 * Writes the frame around a document and keeps the running page size that goes into it. The writer
 * reports each page's size as it comes and asks for the print information after the last page,
 * since an earlier call would give the size reached so far.
 */
#include "pagesold/PageInfoHelper.h"

#include "Common/StringHelper.h"

namespace nsPagesWriterOld {

// A 595 by 842 page followed by an 842 by 595 one leaves 842 by 842. A NaN fails the comparison
// and changes nothing.
void CPageInfoHelperOld::SetMaxPageInfo(float width, float height) {
    if (width >= m_fMaxPageWidth) m_fMaxPageWidth = width;
    if (height >= m_fMaxPageHeight) m_fMaxPageHeight = height;
}

std::wstring CPageInfoHelperOld::GetPublicationInfoStr() const {
    const std::wstring number =
        m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sl:number", L"sfa:number", L"0", L"sfa:type", L"c");
    return m_xmlHelper.GetNodeWithContentWStr(
        L"sl:publication-info", m_xmlHelper.GetNodeWithContentWStr(L"sl:kSFWPHasHeadersProperty", number) +
                                    m_xmlHelper.GetNodeWithContentWStr(L"sl:kSFWPHasFootersProperty", number));
}

std::wstring CPageInfoHelperOld::GetMaxPageInfoXmlStr() const {
    const std::wstring margins = m_xmlHelper.GetNodeWithAttriWStr(
        NodeForm::Closed, L"sf:page-margins",
        {{L"sf:top", L"0"}, {L"sf:left", L"0"}, {L"sf:bottom", L"0"}, {L"sf:right", L"0"}, {L"sf:header", L"0"},
         {L"sf:footer", L"0"}});
    // The open form is needed: the margins go in before the first end tag, which the closed form
    // lacks, and CombineWStr would then leave them out.
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sl:slprint-info", L"sl:page-width",
                                                         ConvertFloatToWstring(m_fMaxPageWidth), L"sl:page-height",
                                                         ConvertFloatToWstring(m_fMaxPageHeight), L"sl:page-scale", L"1");
    m_xmlHelper.CombineWStr(node, margins, L"</");
    return node;
}

std::wstring CPageInfoHelperOld::GetDocumentStr(const std::wstring& body) const {
    std::wstring document =
        m_xmlHelper.GetXmlHeadInfoWStr() +
        L"<sl:document xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\""
        L" xmlns:sf=\"http://developer.apple.com/namespaces/sf\""
        L" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        L"  xmlns:sl=\"http://developer.apple.com/namespaces/sl\" sl:version=\"92008102400\""
        L" sl:generator=\"slingshot\"></sl:document>";
    // Counted from the end, the body lands just inside the root element; an empty body leaves the
    // bare frame, which the writer cuts in two.
    document.insert(document.size() - std::wstring(L"</sl:document>").size(), body);
    return document;
}

}  // namespace nsPagesWriterOld
