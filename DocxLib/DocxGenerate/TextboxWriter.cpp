#include "DocxLib/DocxGenerate/TextboxWriter.h"

#include <cstdlib>

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"

namespace nsDocxWriter {

namespace {

std::wstring F(float v) { return PointsText(v); }

bool HoldsOnlyTable(const nsPDFData::CTextLine& content) {
    if (content.m_lstTextLines.size() != 1) return false;
    const nsPDFData::CTextLine* child = dynamic_cast<const nsPDFData::CTextLine*>(content.m_lstTextLines.front());
    return child && child->m_lstTextLines.size() == 1 && child->m_lstTextLines.front() &&
           child->m_lstTextLines.front()->m_type == nsPDFData::CTextBase::emTable;
}

}  // namespace

std::wstring CTextboxWriter::textboxShape(float x, float y, float w, float h, const std::wstring& textboxElement,
                                          const std::wstring& body) {
    std::wstring r = L"\n\t<w:pict>";
    r += L"\n\t\t<w10:wrap type=\"none\"/>";
    r += L"\n\t\t<v:shapetype id=\"_x0000_t202\" o:spt=\"202\" coordsize=\"21600,21600\" "
         L"path=\"m,l,21600r21600,l21600,xe\">";
    r += L"\n\t\t\t<v:stroke joinstyle=\"miter\"/>";
    r += L"\n\t\t\t<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>";
    r += L"\n\t\t</v:shapetype>";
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
    if (std::abs(box.m_iAngle - 90) <= 1)
        return textboxShape(b.pos.x, b.pos.y - 2.0f, b.siz.sx, b.siz.sy + 2.0f,
                   L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">",
                   CBlockWriter::writeRotatedBlock(*content, pageNumber, rels));
    if (std::abs(box.m_iAngle - 270) <= 1)
        return textboxShape(b.pos.x, b.pos.y, b.siz.sx, b.siz.sy + 2.0f,
                   L"\n\t\t\t<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical\">",
                   CBlockWriter::writeRotatedBlock(*content, pageNumber, rels));
    return writeTextbox(rels, content->m_layout, pageNumber, *content);
}

}  // namespace nsDocxWriter
