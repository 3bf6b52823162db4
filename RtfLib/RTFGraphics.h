#pragma once
// Vector graphics as RTF drawing objects, pictures (the page's images and
// the pictures fills are made into) as drawing objects of picture kind
// behind the text, and the positioned frames that hold text boxes.
#include <functional>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "RtfLib/RtfUnits.h"

namespace nsRtf {

// Points relative to a graphic's top-left corner, as the vertex list wants them.
using PointList = std::vector<nsPDFData::CPoint>;

// A frame's text direction: vertical text flows for boxes turned by `angle`.
struct FrameTextFlow {
    bool rotated = false;
    int angle = 0;
};

class RTFGraphics {
public:
    explicit RTFGraphics(RtfFlavor flavor = RtfFlavor::current()) : m_flavor(flavor) {}

    // Every shape of every graphic, in vector order; a graphic's position
    // in the vector is its drawing number.
    std::wstring GetPageGraphicsElements(const std::vector<nsPDFData::CGraphicsLine*>& graphics,
                                         CShapeNumbers& numbers) const;
    // The same, each graphic's shapes handed to `take` as they are made,
    // until it returns false (then false).
    bool ForEachPageGraphic(const std::vector<nsPDFData::CGraphicsLine*>& graphics, CShapeNumbers& numbers,
                            const std::function<bool(std::wstring&&)>& take) const;

    // A picture group (RTFImage::GetImageObject) as a drawing object behind
    // the text, stretched over the rectangle.
    std::wstring GetPictureShapeStr(float left, float top, float right, float bottom, const std::wstring& picture,
                                    int drawingNumber, CShapeNumbers& numbers) const;
    // The same shape in parts, for a picture too large to be held as text:
    // the head, then the picture group, then kPictureShapeTail.
    std::wstring GetPictureShapeHead(float left, float top, float right, float bottom, int drawingNumber,
                                     CShapeNumbers& numbers) const;
    static constexpr const wchar_t* kPictureShapeTail = L"}}}}";

    // A positioned text-box frame around `content` (paragraphs), 3 pt wider
    // and 6 pt taller than the rectangle.
    std::wstring GetImageFrameStr(float left, float top, float right, float bottom, const std::wstring& content,
                                  FrameTextFlow flow, int drawingNumber, CShapeNumbers& numbers) const;

    // The steps, open for tests.
    static bool IsGraphicalLinesConnect(const nsPDFData::CGraphicsLine& graphic);
    static void GetCurveLinePoints(const nsPDFData::CLineObject& segment, const nsPDFData::CPoint& origin,
                                   PointList& points);
    static int ConvertRGBColor(const nsPDFData::CColor& color);
    static std::wstring WriteSegmentInfo(size_t pointCount, bool closed);
    std::wstring WriteVerticiesInfo(const PointList& points) const;
    std::wstring CreateGraphicsTitileStr(float left, float top, float right, float bottom, int shapeNumber,
                                         int drawingNumber) const;
    static std::wstring CreateGraphicsElementsStr(const wchar_t* name, const std::wstring& value);
    static std::wstring CreateGraphicsElementsStr(const wchar_t* name, long value);

private:
    std::wstring GetGraphicalStr(const nsPDFData::CGraphicsLine& graphic, int drawingNumber, bool closed,
                                 CShapeNumbers& numbers) const;
    std::wstring GetCLineObject(const nsPDFData::CGraphicsLine& graphic, int drawingNumber,
                                CShapeNumbers& numbers) const;
    // Empty when the fill has no area.
    std::wstring GetFilledPictureStr(const nsPDFData::CGraphicsLine& graphic, int drawingNumber,
                                     CShapeNumbers& numbers) const;
    std::wstring GetLineCommonElementsStr(const nsPDFData::CGraphicsLine& graphic,
                                          const nsPDFData::CLineObject* outline) const;
    std::wstring GraphicAnchor(const nsPDFData::CGraphicsLine& graphic, int drawingNumber,
                               CShapeNumbers& numbers) const;
    static std::wstring AssembleShape(const std::wstring& anchorAndProperties);
    static std::wstring PictureShape(const std::wstring& anchor, const std::wstring& picture);
    static std::wstring PictureShapeHead(const std::wstring& anchor);

    RtfFlavor m_flavor;
};

class RTFImage {
public:
    explicit RTFImage(RtfFlavor flavor = RtfFlavor::current()) : m_flavor(flavor) {}

    // The "\pict" group of the image's JPEG bytes, sized to its box.
    std::wstring GetImageObject(const nsPDFData::CImage& image) const;
    // What stands before the bytes in that group (they follow as
    // TranslatePictureData gives them, then "}").
    std::wstring GetImageObjectHead(const nsPDFData::CImage& image) const;

    static std::wstring TranslatePictureData(const unsigned char* bytes, long length);
    std::wstring GetImageInfoStr(float width, float height) const;

private:
    RtfFlavor m_flavor;
};

}  // namespace nsRtf
