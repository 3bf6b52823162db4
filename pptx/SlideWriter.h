#pragma once
// One page of the page model as one slide part and its relationships.
#include <string>

#include "pptx/PptxCommon.h"

namespace PptxWriter {

// One entry of the drawing-order merge of a page's graphics and pictures.
struct PptGraphicsImageObject {
    long long m_iSeqNum = 0;
    bool m_bGraphics = false;
    const nsPDFData::CImage* m_pImage = nullptr;
    const nsPDFData::CGraphicsLine* m_pGraphics = nullptr;
};

// The job-wide numbers a slide continues from and the job facts it needs.
struct SlideJob {
    std::wstring packageDir;
    GetStringWidthFunc widthFunc = nullptr;
    int slideCount = 0;
};

class CSlideWriter {
public:
    // Writes "ppt/slides/slide<slideIndex>.xml" and its relationship part.
    // imageIndex and shapeId run on over the whole presentation. False when
    // a part or a media file could not be written.
    static bool getPageString(const nsPDFData::CTextPage& page, const SlideJob& job, long& imageIndex, long& shapeId,
                              int slideIndex);

    // The slide part's XML for shapes already made, and the relationship part
    // of a relationship list.
    static std::wstring SlideXml(std::wstring shapes);
    static std::wstring RelationshipsXml(const RelationshipList& relationships);
    // The Target of a web or mail link: escaped, with "http://" or "mailto:"
    // in front when it carries no scheme of its own.
    static std::wstring LinkTarget(unsigned long kind, const std::wstring& target);
};

}  // namespace PptxWriter
