#pragma once
// A painted path of the page as a freeform shape of the slide.
#include <string>

#include "pptx/PptxCommon.h"

namespace PptxWriter {

class CGraphWriter {
public:
    // The shape, or empty text for a path without segments. A link of the
    // graphic is added to the relationship list.
    static std::wstring writeGraph(const nsPDFData::CGraphicsLine& graphic, long shapeId,
                                   RelationshipList& relationships, const SlideContext& context);
};

}  // namespace PptxWriter
