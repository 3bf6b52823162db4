/*
 * Places blocks of text on the page as VML boxes, choosing the box's text direction from its
 * angle. Boxes within one degree of 90 or 270 go through the block writer's text box path with a
 * vertical layout flow; other angles are laid out as ordinary horizontal blocks. Both paths end in
 * the shape builder shared with the other writer generation. The horizontal path may first change
 * the page's own layout data, so code that reads a box afterwards sees the shrunk values.
 */
#include "DocxLibOld/DocxGenerate/TextboxWriter.h"
#include "DocxLib/DocxGenerate/TextboxWriter.h"

#include <cstdlib>

#include "Common/StringHelper.h"
#include "DocxLibOld/DocxGenerate/BlockWriter.h"
#include "DocxLibOld/DocxGenerate/SectionWriter.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {


// Zero insets switch off VML's default inner margins, so text starts right at the edge of the box.
const wchar_t* const kPlainTextbox = L"\n\t\t\t<v:textbox inset=\"0,0,0,0\">";
const wchar_t* const kBottomToTop =
    L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">";
const wchar_t* const kVertical = L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical\">";

std::wstring Box(float x, float y, float w, float h, const wchar_t* textboxElement, const std::wstring& body) {
    return nsDocxWriter::CTextboxWriter::textboxShape(x, y, w, h, textboxElement, body);
}

}  // namespace

std::wstring CTextboxWriter::writeTextbox(RelationshipList& rels, const CLayout& box, int pageNumber,
                                          const CTextLine& content) {
    // Only the shape gets the extra room: 100 by 20 becomes 120 by 22. The block writer below
    // still receives the original box, so lines are fitted to the real width.
    float w = box.siz.sx * 1.2f;
    float h = box.siz.sy * 1.1f;
    if (content.m_type == CTextBase::emTable) {
        w = box.siz.sx;
        // A table keeps its width and grows by 1 % in height, the same share that the paragraph
        // after a table takes.
        h = box.siz.sy / 100.0f * 101.0f;
    }
    float end = 0.0f;
    const std::wstring body =
        CBlockWriter::writeBlock(content, box.pos.x, box.pos.y, box.pos.x + box.siz.sx, box.pos.y + box.siz.sy, end,
                                 0.0f, true, rels, false, pageNumber, true, false);
    return Box(box.pos.x - 2.0f, box.pos.y, w, h, kPlainTextbox, body);
}

std::wstring CTextboxWriter::writeRotatedTextbox(RelationshipList& rels, const CTextBox& box, int pageNumber) {
    auto* content = dynamic_cast<CTextLine*>(box.m_pText);
    if (!content) return std::wstring();
    const CLayout& b = box.m_layout;
    if (std::abs(box.m_iAngle - 90) <= 1)
        return Box(b.pos.x, b.pos.y, b.siz.sx, b.siz.sy * 1.1f, kBottomToTop,
                   CBlockWriter::writeTextbox(*content, content->m_layout.pos.y, rels, 90));
    if (std::abs(box.m_iAngle - 270) <= 1)
        return Box(b.pos.x, b.pos.y, b.siz.sx, b.siz.sy * 1.1f, kVertical,
                   CBlockWriter::writeTextbox(*content, content->m_layout.pos.y, rels, 270));
    // A tall box around a single OCR line (a drop capital) shrinks to the
    // line's height plus one point, keeping its bottom one point lower.
    const float lineHeight = CSectionWriter::getLineHeight(*content);
    if (lineHeight > 0.0f && b.siz.sy > lineHeight + 2.0f) {
        // With y 100, height 60 and a line height of 20, the box moves to y 140 with height 21, so
        // its bottom goes from 160 to 161. Box and line must change together because the call
        // below reads the line's layout. A second call leaves them alone, since 21 is not above 20
        // + 2.
        CLayout& pageBox = const_cast<CLayout&>(b);
        const float y = b.pos.y + b.siz.sy - lineHeight;
        pageBox.pos.y = y;
        pageBox.siz.sy = lineHeight + 1.0f;
        content->m_layout.pos.y = y;
        content->m_layout.siz.sy = lineHeight + 1.0f;
    }
    return writeTextbox(rels, content->m_layout, pageNumber, *content);
}

}  // namespace nsDocxWriterOld
