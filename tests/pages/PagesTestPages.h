/*
 * Builds the page tree from the inside out: words go into lines, lines into sections and further
 * nodes. Page returns a unique_ptr; the other builders return raw pointers from new, so the caller
 * must hand each node to a parent or an owner. A table comes before its cells, since Cell appends
 * to the table it is given.
 */
#pragma once
// Hand-built page-model nodes for the Pages writer tests.
#include <initializer_list>
#include <memory>
#include <string>

#include "Common/BaseData/PDFData.h"

namespace pagestest {

using namespace nsPDFData;

inline CTextWord* Word(const std::wstring& text, float x, float y, float width, float height, float size = 12.0f) {
    auto* word = new CTextWord;
    word->m_strText = text;
    word->m_layout = CLayout(x, y, width, height);
    word->m_sizeText = CSize(width, height);
    word->m_font.m_strFamilyName = L"Helvetica";
    word->m_font.m_fSize = size;
    word->m_color = CColor(0, 0, 0, 1);
    return word;
}

inline CTextLine* Line(std::initializer_list<CTextWord*> words) {
    auto* line = new CTextLine(CTextBase::emLine);
    for (auto* word : words) line->m_lstTextWords.push_back(word);
    if (words.size()) {
        const auto& first = (*words.begin())->m_layout;
        line->m_layout = first;
    }
    return line;
}

inline CTextLine* Node(int type, CLayout box, std::initializer_list<CTextBase*> children) {
    auto* node = new CTextLine(type);
    node->m_layout = box;
    for (auto* child : children) node->m_lstTextLines.push_back(child);
    return node;
}

// A section with an exact or default rule.
inline CTextLine* Section(CLayout box, std::initializer_list<CTextBase*> lines, int mode = emLineDefault,
                          float lineSpace = 0.0f) {
    auto* section = Node(CTextBase::emSection, box, lines);
    section->m_lineMode = mode;
    section->m_fLineSpace = lineSpace;
    return section;
}

inline CTextLine* BlankSection(float height) {
    auto* blank = new CTextLine(CTextBase::emSection);
    // The height travels in m_fLineSpace; the box is left unset.
    blank->m_bEmptyLine = true;
    blank->m_fLineSpace = height;
    return blank;
}

inline std::unique_ptr<CTextPage> Page(float width = 612, float height = 792) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, width, height);
    return page;
}

// A table with the given edges; cells are added by the caller.
inline CLogicTable* Table(std::initializer_list<float> rows, std::initializer_list<float> cols) {
    // The lists hold edges, not sizes: 0, 20, 40 make two rows. Neither may be empty, as the first
    // and last values give the box.
    auto* table = new CLogicTable;
    table->m_vecRowPos = rows;
    table->m_vecColPos = cols;
    table->m_layout = CLayout(*cols.begin(), *rows.begin(), *(cols.end() - 1) - *cols.begin(),
                              *(rows.end() - 1) - *rows.begin());
    return table;
}

// Numbers count from 1 and include the end: 1, 1 to 1, 2 spans two columns. They are not checked
// against the edges, so a test can build a cell outside the grid.
inline CLogicUnitCell* Cell(CLogicTable& table, int r1, int c1, int r2, int c2, CTextBase* text = nullptr) {
    auto* cell = new CLogicUnitCell;
    cell->m_startUnitCell = CBaseUnitCellNum(r1, c1);
    cell->m_endUnitCell = CBaseUnitCellNum(r2, c2);
    cell->m_pText = text;
    table.m_vecLogicCells.push_back(cell);
    return cell;
}

// Number of non-overlapping occurrences of `needle`.
inline size_t Count(const std::wstring& hay, const std::wstring& needle) {
    // The needle must not be empty, because the search moves on by its length.
    size_t found = 0;
    for (size_t at = hay.find(needle); at != std::wstring::npos; at = hay.find(needle, at + needle.size())) ++found;
    return found;
}

}  // namespace pagestest
