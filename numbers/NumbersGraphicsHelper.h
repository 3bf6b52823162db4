/*
 * Callers ask IsShouldCreateGraphicObj whether to make a shape and GetGraphicsPath for its
 * outline; the remaining path methods supply the text that GetGraphicsPath returns or joins. All
 * methods are const and take the graphic as an argument, so nothing about a graphic is kept
 * between calls.
 */
#pragma once
// Which vector graphics of a page become shapes, and the Bezier path text of
// each, relative to the top-left corner of the graphic's box.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "numbers/XmlHelper.h"

namespace nsNumbersWriter {

class CNumbersGraphicsHelper {
public:
    bool IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetGraphicsPath(const nsPDFData::CGraphicsLine& graphic) const;
    bool IsGraphicsAllLineIsNoCurve(const std::vector<nsPDFData::CLineObject*>& segments) const;

    // This and the next three return fragments that make a path only when joined in order: start,
    // segments, end.
    std::wstring GetGraphicsStartPathMFlag(const nsPDFData::CLineObject& segment,
                                           const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetOneStraightLinePath(const nsPDFData::CLineObject& segment,
                                        const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetOneCurveLinePath(const nsPDFData::CLineObject& segment,
                                     const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetGraphicsEndPathZMFlag(const nsPDFData::CLineObject& segment,
                                          const nsPDFData::CGraphicsLine& graphic) const;
    // These two return a complete path for a graphic with a single segment, with its own "M".
    std::wstring GetStraightLinePath(const nsPDFData::CLineObject& segment,
                                     const nsPDFData::CGraphicsLine& graphic) const;
    std::wstring GetCurveLinePath(const nsPDFData::CLineObject& segment,
                                  const nsPDFData::CGraphicsLine& graphic) const;

private:
    // Needs the graphic as well as the point, because the box corner is subtracted.
    std::wstring Pair(const nsPDFData::CPoint& point, const nsPDFData::CGraphicsLine& graphic) const;

    CXmlHelper m_xml;
};

}  // namespace nsNumbersWriter
