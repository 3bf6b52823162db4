#pragma once
// Positioned text boxes of a slide: one per block of the page's flows and
// one per separate text box of the page (rotated or vertical text, drop
// capitals), and the frame of a table that comes in a text box.
#include <string>

#include "pptx/PptxCommon.h"

namespace PptxWriter {

// Where the content comes from: a block of a flow, or a separate text box
// of the page (whose content may be a table).
enum class TextboxSource { FlowBlock, PageTextBox };

struct TextboxOptions {
    TextboxSource source = TextboxSource::FlowBlock;
    int angle = 0;  // degrees, already snapped
};

class CTextboxWriter {
public:
    explicit CTextboxWriter(SlideContext& context) : m_context(context) {}

    std::wstring writeTextbox(const nsPDFData::CLayout& box, const nsPDFData::CTextBase& content, long shapeId,
                              RelationshipList& relationships, const TextboxOptions& options);
    std::wstring writeRotatedTextbox(const nsPDFData::CTextBox& textBox, long shapeId, RelationshipList& relationships);

    // The angle a text box is written at: within a degree of a quarter
    // turn it is that quarter turn (0 for a full turn).
    static int SnapAngle(int angle);
    // The table a page text box holds: directly or alone in a block (pages
    // read by OCR), or as the first child of its first child (block,
    // section, table); null when it holds none.
    static const nsPDFData::CLogicTable* TableOf(const nsPDFData::CTextBase& content);

private:
    std::wstring writeTable(const nsPDFData::CLogicTable& table, const nsPDFData::CLayout& frame,
                            RelationshipList& relationships);

    SlideContext& m_context;
};

}  // namespace PptxWriter
