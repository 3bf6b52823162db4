#pragma once
// VML graphics of the current Word writer: one painted path becomes one
// absolutely placed w:pict with a v:group holding one v:shape whose path is
// one polyline in twips of the page: a straight segment gives its two ends,
// a curve 120 points sampled along it.
#include <string>
#include <utility>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

class CGraphWriter {
public:
    // Empty for a graphic without segments. The current generation always
    // puts graphics behind the text; `behind` is accepted for the page
    // writer's sake.
    static std::wstring writeGraph(const nsPDFData::CGraphicsLine& graphic, RelationshipList& rels, bool behind);
    // Whether the segment is a straight line: its control points lie at its
    // ends.
    static bool isStraight(const nsPDFData::CLineObject& segment);
    // Path text of one segment; origin is not used.
    static std::wstring writeLine(const nsPDFData::CLineObject& segment, const std::pair<float, float>& origin,
                                  bool first);
};

}  // namespace nsDocxWriter
