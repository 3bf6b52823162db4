#include "DocxLib/DocxGenerate/TextboxWriter.h"

#include <algorithm>
#include <cstdlib>

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"

namespace nsDocxWriter {

const wchar_t* const kTextBoxShapeType =
    L"\n\t\t<v:shapetype id=\"_x0000_t202\" o:spt=\"202\" coordsize=\"21600,21600\" "
    L"path=\"m,l,21600r21600,l21600,xe\">"
    L"\n\t\t\t<v:stroke joinstyle=\"miter\"/>"
    L"\n\t\t\t<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>"
    L"\n\t\t</v:shapetype>";

namespace {

std::wstring F(float v) { return PointsText(v); }

bool HoldsOnlyTable(const nsPDFData::CTextLine& content) {
    if (content.m_lstTextLines.size() != 1) return false;
    const nsPDFData::CTextLine* child = dynamic_cast<const nsPDFData::CTextLine*>(content.m_lstTextLines.front());
    return child && child->m_lstTextLines.size() == 1 && child->m_lstTextLines.front() &&
           child->m_lstTextLines.front()->m_type == nsPDFData::CTextBase::emTable;
}

// The reader sets a vertical line in a box no longer than the line a little
// sooner than its glyph advances say: LibreOffice moved the last word of a
// 168 pt line into a second, clipped column of a 169.5 pt box. Three per
// cent of room keeps such lines whole.
constexpr float kReaderLineRoom = 1.03f;

// What the reader needs along the line: the longest line of the box as the
// width callback measured it for the line compression (glyphs and counted
// spaces, before any tightening), with the reader's room. Zero when the
// words were never measured.
float MeasuredLineLength(const nsPDFData::CTextBase* node) {
    const nsPDFData::CTextLine* line = dynamic_cast<const nsPDFData::CTextLine*>(node);
    if (!line) return 0.0f;
    float longest = 0.0f;
    for (const nsPDFData::CTextBase* child : line->m_lstTextLines) longest = std::max(longest, MeasuredLineLength(child));
    float length = 0.0f;
    for (const nsPDFData::CTextBase* b : line->m_lstTextWords) {
        const nsPDFData::CTextWord* w = dynamic_cast<const nsPDFData::CTextWord*>(b);
        if (!w || !(w->m_sizeText.sx > 0)) continue;
        length += w->m_sizeText.sx;
        if (w->m_iSpaceCount > 0 && w->m_sizeSpace.sx > 0) length += w->m_iSpaceCount * w->m_sizeSpace.sx;
    }
    return std::max(longest, length * kReaderLineRoom);
}

}  // namespace

std::wstring CTextboxWriter::textboxShape(float x, float y, float w, float h, const std::wstring& textboxElement,
                                          const std::wstring& body) {
    std::wstring r = L"\n\t<w:pict>";
    r += L"\n\t\t<w10:wrap type=\"none\"/>";
    r += kTextBoxShapeType;
    r += L"\n\t\t<v:shape style=\"position:absolute;margin-left:" + F(x) + L"pt;margin-top:" + F(y) + L"pt;width:" +
         F(w) + L"pt;height:" + F(h) +
         L"pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:0\" "
         L"type=\"#_x0000_t202\" filled=\"f\" stroked=\"f\">";
    r += textboxElement;
    r += L"\n\t\t\t\t<w:txbxContent>";
    // A text box must hold at least one paragraph.
    r += body.empty() ? std::wstring(L"<w:p><w:pPr/></w:p>") : body;
    r += L"\n\t\t\t\t</w:txbxContent>";
    r += L"\n\t\t\t</v:textbox>";
    r += L"\n\t\t</v:shape>";
    r += L"\n\t</w:pict>";
    return r;
}


std::wstring CTextboxWriter::writeTextbox(RelationshipList& rels, const nsPDFData::CLayout& box, int pageNumber,
                                          const nsPDFData::CTextLine& content) {
    float w = box.siz.sx * 1.1f;
    float h = box.siz.sy * 1.1f;
    // A table's rows grow with their text in the reader, so a box holding a
    // table grows with it instead of cutting its last rows off.
    std::wstring element = L"\n\t\t\t<v:textbox inset=\"0,0,0,0\">";
    if (HoldsOnlyTable(content)) {
        w = box.siz.sx;
        h = box.siz.sy / 100.0f * 101.0f;
        element = L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"mso-fit-shape-to-text:t\">";
    }
    return textboxShape(box.pos.x, box.pos.y, w, h, element,
               CBlockWriter::writeBlock(content, false, true, false, pageNumber, true, rels));
}

std::wstring CTextboxWriter::writeRotatedTextbox(RelationshipList& rels, const nsPDFData::CTextBox& box,
                                                 int pageNumber) {
    const nsPDFData::CTextLine* content = dynamic_cast<const nsPDFData::CTextLine*>(box.m_pText);
    if (!content) return std::wstring();
    const nsPDFData::CLayout& b = box.m_layout;
    // A box shorter than its text in the reader's font loses the words that
    // do not fit: it grows along the line, from the end where the line starts.
    const float length = std::max(b.siz.sy + 2.0f, MeasuredLineLength(content) + 2.0f);
    if (std::abs(box.m_iAngle - 90) <= 1)
        return textboxShape(b.pos.x, b.pos.y + b.siz.sy - length, b.siz.sx, length,
                   L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">",
                   CBlockWriter::writeRotatedBlock(*content, pageNumber, rels));
    if (std::abs(box.m_iAngle - 270) <= 1)
        return textboxShape(b.pos.x, b.pos.y, b.siz.sx, length,
                   L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical\">",
                   CBlockWriter::writeRotatedBlock(*content, pageNumber, rels));
    return writeTextbox(rels, content->m_layout, pageNumber, *content);
}

}  // namespace nsDocxWriter
