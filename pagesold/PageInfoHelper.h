#pragma once
// The document frame: the XML declaration and sl:document element, the
// publication information and the print information sized to the job's
// largest page.
#include <string>

#include "pagesold/XmlHelper.h"

namespace nsPagesWriterOld {

class CPageInfoHelperOld {
public:
    // Width and height are kept apart: the document page is as wide as the
    // widest page and as high as the highest, which need not be one page.
    void SetMaxPageInfo(float width, float height);
    std::wstring GetMaxPageInfoXmlStr() const;
    std::wstring GetPublicationInfoStr() const;
    std::wstring GetDocumentStr(const std::wstring& body) const;

private:
    CXmlHelper m_xmlHelper;
    float m_fMaxPageWidth = 0.0f;
    float m_fMaxPageHeight = 0.0f;
};

}  // namespace nsPagesWriterOld
