#pragma once
// The head of a Pages document: the XML declaration with the sl:document
// start tag, the publication information and the print information sized to
// the largest page of the job.
#include <string>

#include "pages/XmlHelper.h"

namespace nsPagesWriter {

class CPageInfoHelper {
public:
    // Width and height are kept apart: the document page is as wide as the
    // widest page and as high as the highest, which need not be one page.
    void SetMaxPageInfo(float width, float height);
    float GetMaxPageWidth() const { return m_fMaxPageWidth; }
    float GetMaxPageHeight() const { return m_fMaxPageHeight; }
    std::wstring GetDocumentStrLeakEndFlag() const;
    std::wstring GetPublicationInfoStr() const;
    std::wstring GetMaxPageInfoXmlStr() const;

private:
    CXmlHelper m_xmlHelper;
    float m_fMaxPageWidth = 0.0f;
    float m_fMaxPageHeight = 0.0f;
};

}  // namespace nsPagesWriter
