#pragma once
// VML graphics of the current Word writer: one painted path becomes one
// absolutely placed w:pict with a v:group holding one v:shape whose path is
// a polyline of 120 sampled points per segment, in twips of the page.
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
    // Path text of one segment; origin is not used.
    static std::wstring writeLine(const nsPDFData::CLineObject& segment, const std::pair<float, float>& origin,
                                  bool first);
};

}  // namespace nsDocxWriter
