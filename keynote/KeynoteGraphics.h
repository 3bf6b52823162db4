/*
 * Declares the record of one placed picture and two helpers that turn pictures and painted paths
 * into Keynote XML text. Their methods are const and return new strings, so one helper can serve
 * many elements.
 */
#pragma once
// Pictures and painted paths of a slide.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "keynote/KeynoteXmlHelper.h"

namespace nsKeynoteWriter {

// Where and how large one picture is placed.
struct PictureElement {
    // The natural size describes the image itself, and width and height the size it is shown at.
    // Both are written, so scaling is the difference between them.
    float x = 0, y = 0, naturalWidth = 0, naturalHeight = 0, width = 0, height = 0;
    // Written as an IDREF, so a graphic style with this ID has to exist in the document.
    std::wstring styleIdent;
    // Serves as both the data path and the display name.
    std::wstring fileName;
    int pictureNum = 0;
    // Numbers the geometry element only; the other IDs use pictureNum.
    int elementId = 0;
};

class CKeynoteImageHelper {
public:
    std::wstring GetImageElement(const PictureElement& picture) const;

private:
    CXmlHelper m_xml;
};

class CKeynoteGraphicsHelper {
public:
    bool IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetGraphicsPath(const nsPDFData::CGraphicsLine& graphic) const;

    std::wstring GetCurveLinePath(const nsPDFData::CLineObject& segment, const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetStraightLinePath(const nsPDFData::CLineObject& segment,
                                     const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetGraphicsStartPathMFlag(const nsPDFData::CLineObject& segment,
                                           const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetOneCurveLinePath(const nsPDFData::CLineObject& segment,
                                     const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetOneStraightLinePath(const nsPDFData::CLineObject& segment,
                                        const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetGraphicsEndPathZMFlag(bool unused, const nsPDFData::CLineObject& segment,
                                          const nsPDFData::CGraphicsLine& graphic) const;

private:
    std::wstring Point(const nsPDFData::CPoint& p, const nsPDFData::CGraphicsLine& graphic) const;
    CXmlHelper m_xml;
};

}  // namespace nsKeynoteWriter
