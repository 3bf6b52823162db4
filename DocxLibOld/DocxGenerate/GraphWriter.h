#pragma once
// VML graphics of the second-generation writer: the current writer's
// graphics, placed in front of the text unless they overlap it.
#include <string>
#include <utility>

#include "Common/BaseData/PDFData.h"
#include "DocxLibOld/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

class CGraphWriter {
public:
    // Empty for a graphic without segments; z-index -10 when behind, 0 otherwise.
    static std::wstring writeGraph(const nsPDFData::CGraphicsLine& graphic, RelationshipList& rels, bool behind);
    static std::wstring writeLine(const nsPDFData::CLineObject& segment, const std::pair<float, float>& origin,
                                  bool first);
};

}  // namespace nsDocxWriterOld
