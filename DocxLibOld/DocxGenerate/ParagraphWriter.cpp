// Paragraphs from lines: every line of the second-generation writer becomes
// one paragraph with one character scale; wide gaps become tab stops.
#include <algorithm>
#include <cmath>

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/DocxTable.h"
#include "DocxLibOld/DocxGenerate/BlockWriter.h"
#include "DocxLibOld/DocxGenerate/SectionWriter.h"
#include "DocxLibOld/DocxGenerate/WordWriter.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {

std::wstring T(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }

// An edge of the table's grid; an index outside the grid takes the nearest
// edge, so that a damaged cell address never reads outside the vector.
float Edge(const std::vector<float>& edges, int index) {
    if (edges.empty()) return 0.0f;
    index = std::clamp(index, 0, static_cast<int>(edges.size()) - 1);
    return edges[static_cast<size_t>(index)];
}

// A table needs at least two edges in each direction to have a row and a column. With fewer, the
// grid is left out, but the closing paragraph is still written unless the caller forbids it, so a
// damaged table does not stop the page.
std::wstring TableParagraphs(const CLogicTable& table, RelationshipList& rels, bool bookmark, int pageNumber,
                             bool inTextBox, bool noParagraphAfterTable) {
    std::wstring result;
    // The vectors hold edges, not rows or columns: four row edges bound three rows.
    const int rows = static_cast<int>(table.m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table.m_vecColPos.size()) - 1;
    if (rows >= 1 && cols >= 1) {
        CDocxTable builder(rows, cols);
        // This generation keeps no page margin: tables are indented by their
        // first column edge alone.
        builder.SetLeftPageMargin(0.0f);
        for (const CLogicUnitCell* cell : table.m_vecLogicCells) {
            // Null entries in the cell list are skipped and leave their grid position without
            // content from here.
            if (!cell) continue;
            const int r0 = cell->m_startUnitCell.m_iRowNum, c0 = cell->m_startUnitCell.m_iColNum;
            const int r1 = cell->m_endUnitCell.m_iRowNum, c1 = cell->m_endUnitCell.m_iColNum;
            const CUnitCellAttributes& a = cell->m_attributes;
            // Cell addresses count from 1, so the start cell's left and top edges sit at index
            // minus one and the end cell's right and bottom edges at its own index. A cell
            // spanning columns 2 to 3 runs from edge 1 to edge 3. Left and top then move inward by
            // the cell's own widths on those sides; right and bottom stay on the grid.
            const std::wstring content = CSectionWriter::writeLogicUnitCell(
                cell, Edge(table.m_vecColPos, c0 - 1) + a.m_fLeftWidth, Edge(table.m_vecRowPos, r0 - 1) + a.m_fTopWidth,
                Edge(table.m_vecColPos, c1), Edge(table.m_vecRowPos, r1), pageNumber, rels);
            builder.SetLogicCellStrInVec(cell, content, table.m_vecColPos, table.m_vecRowPos);
        }
        result = builder.GetLogicTableStr(table.m_vecColPos, inTextBox);
    }
    if (!noParagraphAfterTable) {
        // The closing paragraph is 1 % of the table's height, so a 300 pt table is followed by 3
        // pt. It is also the place where a table line puts the page bookmark.
        const double height = static_cast<double>(table.m_layout.siz.sy) * 0.01;
        result += CSectionWriter::writeBlackSection(static_cast<float>(height), 1, 0.0f, bookmark, pageNumber);
    }
    return result;
}

// The unit of value depends on the rule. With "exact" it is a height in points, written as
// twentieths; with "auto" Word counts 240ths of a line, so 12 stands for single spacing and 18,
// written as 360, for one and a half lines. A spaceBefore of zero or less counts as none.
std::wstring SpacingPiece(ELineMode rule, float value, float spaceBefore) {
    const bool before = spaceBefore > 0.0f;
    switch (rule) {
        case emLineDefault:
            // Without space before, the default rule writes no element at all and the paragraph
            // keeps the spacing of its style; value is ignored in either case.
            if (!before) return std::wstring();
            return L"\n\t\t\t<w:spacing w:before=\"" + T(spaceBefore) + L"\" w:after=\"0\" w:line=\"" + T(12.0f) +
                   L"\" w:lineRule=\"auto\"/>";
        case emLineExact:
            return L"\n\t\t\t<w:spacing w:before=\"" + (before ? T(spaceBefore) : std::wstring(L"0")) +
                   L"\" w:after=\"0\" w:line=\"" + T(value) + L"\" w:lineRule=\"exact\"/>";
        case emLineMultiple:
            return L"\n\t\t\t<w:spacing w:before=\"" + (before ? T(spaceBefore) : std::wstring(L"0")) +
                   L"\" w:after=\"0\" w:line=\"" + T(value) + L"\" w:lineRule=\"auto\"/>";
        default:
            return std::wstring();
    }
}

// Width of one blank in the word's font, measured once without fallbacks.
bool MeasureBlankPlain(const CTextWord& word, float& width) {
    float h = 0.0f;
    width = 0.0f;
    // The measuring function is a pointer that may be unset. The result is then false with a width
    // of 0, and the caller has to supply its own estimate before dividing by it.
    GetStringWidthFunc f = ConvertData::GetInstance()->m_pfnGetStringWidth;
    return f && f(L" ", word.m_font.m_strName, word.m_font.m_fSize, word.m_font.m_bBold, word.m_font.m_bItalic,
                  width, h);
}

}  // namespace

std::wstring CSectionWriter::writeParagraph(float leftOrigin, float rightEdge, const CTextLine& line,
                                            RelationshipList& rels, bool bookmark, int pageNumber, ELineMode rule,
                                            float lineValue, float spaceBefore, bool inTextBox,
                                            bool noParagraphAfterTable) {
    if (line.m_type == CTextBase::emTable) {
        // The type mark alone is not enough: a line marked as a table that is not a CLogicTable
        // falls through and is written as ordinary text.
        if (const auto* table = dynamic_cast<const CLogicTable*>(&line))
            return TableParagraphs(*table, rels, bookmark, pageNumber, inTextBox, noParagraphAfterTable);
    }
    std::vector<long long> tabs;
    // The runs are built before the paragraph opens because writeWords also collects the tab
    // stops, and those belong in the paragraph properties, which must stand ahead of the runs.
    const std::wstring runs = writeWords(leftOrigin, rightEdge, bookmark, pageNumber, line, tabs, rels);
    std::wstring tabsPiece;
    if (!tabs.empty()) {
        tabsPiece = L"\n\t\t\t<w:tabs>";
        for (long long pos : tabs)
            tabsPiece += L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"" + ConvertLongToWstring(static_cast<long>(pos), 10) +
                         L"\"/>";
        tabsPiece += L"\n\t\t\t</w:tabs>";
    }
    std::wstring p = L"\n\t<w:p>";
    p += L"\n\t\t<w:pPr>";
    p += tabsPiece;
    p += SpacingPiece(rule, lineValue, spaceBefore);
    // The indent is relative to leftOrigin, the same origin writeWords uses for its tab stops.
    // Both have to change together, or text after a tab drifts away from its place.
    p += L"\n\t\t\t<w:ind w:left=\"" + T(line.m_layout.pos.x - leftOrigin) + L"\" w:right=\"0\"/>";
    p += L"\n\t\t</w:pPr>";
    p += runs;
    p += L"\n\t</w:p>";
    return p;
}

std::wstring CSectionWriter::writeWords(float leftOrigin, float rightEdge, bool bookmark, int pageNumber,
                                        const CTextLine& line, std::vector<long long>& tabs, RelationshipList& rels) {
    int scale = 100;
    int measured = 100;
    // Text is only ever narrowed. A failed measurement or a result of 100 or more leaves the scale
    // at 100, and one scale serves all words and blanks of the line, so their proportions hold.
    if (calcLineCompress(rightEdge, line, measured) && measured < 100)
        scale = std::max(1, measured);  // Word takes no scale of 0 % or below
    std::wstring result;
    CTextWord* prev = nullptr;
    for (CTextBase* node : line.m_lstTextWords) {
        // Entries that are not words are skipped without touching prev, so the next gap is
        // measured from the last real word.
        auto* word = dynamic_cast<CTextWord*>(node);
        if (!word) continue;
        if (!prev) {
            // The bookmark goes in front of the first word, so a line without words writes none.
            if (bookmark) result += getPageBookmark(pageNumber);
        } else {
            const float gap = word->m_layout.pos.x - (prev->m_layout.pos.x + prev->m_layout.siz.sx);
            float w = 0.0f, h = 0.0f;
            // The blank is measured in the font of the word before the gap. If a fallback font did
            // the measuring it stays in prev, and the blank run below then names that same font.
            // When measuring fails or yields zero, a fifth of the font size stands in: 2 pt for a
            // 10 pt word.
            if (!measureWithFallback(L" ", *prev, w, h) || IsFloatEqual(w, 0.0f)) w = 0.2f * prev->m_font.m_fSize;
            const int count = gapSpaceCount(gap / w);
            // Up to one blank is written as text and scales with the line. Anything wider becomes
            // a tab, which puts the next word at its measured position instead of adding up
            // rounded blanks.
            if (count <= 1) {
                result += CWordWriter::writeSpaceStr(prev->m_font, count, prev, word, scale);
            } else {
                // Each stop pairs with the single tab run written next, in the same order. A word
                // 100 pt right of the origin gets a stop at 2000.
                tabs.push_back(POUNDS_TO_T(word->m_layout.pos.x - leftOrigin));
                result += CWordWriter::writeTab(1);
            }
        }
        result += CWordWriter::writeWord(*word, rels, scale);
        prev = word;
    }
    return result;
}

std::wstring CSectionWriter::writeLogicUnitCell(const CLogicUnitCell* cell, float left, float top, float right,
                                                float bottom, int pageNumber, RelationshipList& rels) {
    // A null cell, or one whose content is not a text line, still yields an empty paragraph, since
    // Word rejects a table cell without one.
    const CTextLine* content = cell ? dynamic_cast<const CTextLine*>(cell->m_pText) : nullptr;
    if (!content) return L"<w:p><w:pPr/></w:p>";
    float end = 0.0f;
    const std::wstring body =
        CBlockWriter::writeBlock(*content, left, top, right, bottom, end, 0.0f, true, rels, false, pageNumber, false,
                                 false);
    // A cell must end with a paragraph; a content that wrote nothing gets the empty one.
    return body.empty() ? std::wstring(L"<w:p><w:pPr/></w:p>") : body;
}

// The text runs along the page's y axis, so the roles of the layout swap: y and height measure
// along the line, x and width across it.
std::wstring CSectionWriter::writeTextboxPara(const CTextLine& line, float boxTop, RelationshipList& rels,
                                              int angle) {
    std::wstring runs;
    CTextWord* prev = nullptr;
    for (CTextBase* node : line.m_lstTextWords) {
        auto* word = dynamic_cast<CTextWord*>(node);
        if (!word) continue;
        if (prev) {
            // At 90 degrees reading goes up the page, so the gap lies between the top of the
            // previous word and the bottom of the next: 200 - (150 + 40) = 10. At the other angle
            // reading goes down, from the previous bottom to the next top.
            const float gap = angle == 90 ? prev->m_layout.pos.y - (word->m_layout.pos.y + word->m_layout.siz.sy)
                                          : word->m_layout.pos.y - (prev->m_layout.pos.y + prev->m_layout.siz.sy);
            float w = 0.0f;
            if (!MeasureBlankPlain(*prev, w)) w = 0.2f * prev->m_font.m_fSize;
            // Gaps of any width become blanks here; no tab stops are collected and no character
            // scale is applied.
            runs += CWordWriter::writeSpaceStr(prev->m_font, gapSpaceCount(gap / w), prev, word, 100);
        }
        runs += CWordWriter::writeWord(*word, rels, 100);
        prev = word;
    }
    // The line's extent in x is its thickness on the page. Divided by the measured height it gives
    // the spacing factor: 15 / 12.5 * 12 = 14.4, written as 288, or 1.2 lines.
    const float h = getLineHeight(line);
    // A line that cannot be measured keeps single spacing.
    const float lineValue = h > 0.0f ? line.m_layout.siz.sx / h * 12.0f : 12.0f;
    std::wstring p = L"\n\t<w:p>";
    p += L"\n\t\t<w:pPr>";
    p += L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" + T(lineValue) + L"\" w:lineRule=\"auto\"/>";
    p += L"\n\t\t\t<w:ind w:left=\"" + T(line.m_layout.pos.y - boxTop) + L"\" w:right=\"0\"/>";
    p += L"\n\t\t</w:pPr>";
    p += runs;
    p += L"\n\t</w:p>";
    return p;
}

}  // namespace nsDocxWriterOld
