/*
 * Keeps the largest page width and height of a job and builds the opening pieces of index.xml as
 * strings. CPagesWriter::WritePage reports each page through SetMaxPageInfo, and WritePagesFile
 * fetches the strings after the last page: start tag, publication information, print information.
 * Asked for sooner, the print information would carry a size that a later page can still exceed.
 */
#include "pages/PageInfoHelper.h"

#include "Common/StringHelper.h"

namespace nsPagesWriter {

void CPageInfoHelper::SetMaxPageInfo(float width, float height) {
    if (width >= m_fMaxPageWidth) m_fMaxPageWidth = width;
    if (height >= m_fMaxPageHeight) m_fMaxPageHeight = height;
}

// The sl:document element is left open here; WritePagesFile writes its end tag after the body. The
// prefixes declared here serve the whole document.
std::wstring CPageInfoHelper::GetDocumentStrLeakEndFlag() const {
    return L"<?xml version=\"1.0\" ?>"
           L"<sl:document sl:generator=\"slingshot\" sl:version=\"92008102400\""
           L" xmlns:sf=\"http://developer.apple.com/namespaces/sf\""
           L" xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\""
           L" xmlns:sl=\"http://developer.apple.com/namespaces/sl\""
           L" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
}

std::wstring CPageInfoHelper::GetPublicationInfoStr() const {
    std::wstring none = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sl:number", L"sfa:number", L"0", L"sfa:type", L"c");
    return m_xmlHelper.GetNodeWithContentWStr(
        L"sl:publication-info", m_xmlHelper.GetNodeWithContentWStr(L"sl:kSFWPHasHeadersProperty", none) +
                                    m_xmlHelper.GetNodeWithContentWStr(L"sl:kSFWPHasFootersProperty", none));
}

std::wstring CPageInfoHelper::GetMaxPageInfoXmlStr() const {
    // Margins are zero on all sides, header and footer included, so positions measured from the
    // page's corner need no correction.
    std::wstring margins = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:page-margins",
                                                            {{L"sf:top", L"0"},
                                                             {L"sf:left", L"0"},
                                                             {L"sf:bottom", L"0"},
                                                             {L"sf:right", L"0"},
                                                             {L"sf:header", L"0"},
                                                             {L"sf:footer", L"0"}});
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sl:slprint-info", L"sl:page-width",
                                                         ConvertFloatToWstring(m_fMaxPageWidth), L"sl:page-height",
                                                         ConvertFloatToWstring(m_fMaxPageHeight), L"sl:page-scale", L"1");
    m_xmlHelper.CombineWStr(node, margins, L"</");
    return node;
}

}  // namespace nsPagesWriter
