#pragma once
// Paragraphs of a slide text body: one paragraph per section of the
// paragraph formatter (or per line on pages read by OCR, which have no
// sections), blank paragraphs for vertical space, and a table cell's text.
#include <string>

#include "pptx/PptxCommon.h"

namespace PptxWriter {

// A text box's first written paragraph sits at the top of its box: it keeps
// no space before. Later paragraphs and a table cell's paragraphs keep it.
enum class ParagraphPlace { First, Later };
// Text boxes drop the blank paragraphs above their first text; table cells
// keep every one.
enum class LeadingBlanks { Drop, Keep };

// The box a node's paragraphs are measured against: its paragraph rectangle,
// or its own box where no paragraph rectangle was set (a line, or a block
// that the paragraph formatter did not see, as on pages read by OCR).
nsPDFData::CLayout ParagraphBox(const nsPDFData::CTextBase& node);

class CSectionWriter {
public:
    explicit CSectionWriter(const SlideContext& context) : m_context(context) {}

    // One paragraph of a section placed in the box (points).
    std::wstring writeSection(ParagraphPlace place, const nsPDFData::CLayout& box, const nsPDFData::CTextLine& section,
                              RelationshipList& relationships) const;
    // One paragraph of a single line, single-spaced: a block child or a text
    // box content that is a line, as pages read by OCR give them.
    std::wstring writeLineParagraph(ParagraphPlace place, const nsPDFData::CLayout& box,
                                    const nsPDFData::CTextLine& line, RelationshipList& relationships) const;
    // A blank paragraph of that height (points).
    static std::wstring writeBlackSection(float lineSpace);
    // Width (points) of the first chunk of the line that cannot be broken.
    static float getTextWordContinueWidth(const nsPDFData::CTextLine* line, GetStringWidthFunc callback);
    // The paragraphs of a table cell; a cell without text gets one blank run.
    std::wstring writeLogicUnitCell(const nsPDFData::CLogicUnitCell* cell, RelationshipList& relationships) const;

private:
    struct Format;
    std::wstring writeParagraph(ParagraphPlace place, const nsPDFData::CLayout& box, const Format& format,
                                const std::vector<const nsPDFData::CTextLine*>& lines,
                                RelationshipList& relationships) const;

    const SlideContext& m_context;
};

class CBlockWriter {
public:
    explicit CBlockWriter(const SlideContext& context) : m_sections(context) {}

    // The paragraphs of a block (or of a single line). The box is the
    // paragraphs' reference for margins and forced breaks.
    std::wstring writeBlock(const nsPDFData::CTextBase& block, const nsPDFData::CLayout& box,
                            RelationshipList& relationships, LeadingBlanks leading) const;

private:
    CSectionWriter m_sections;
};

}  // namespace PptxWriter
