/*
 * Builds small page-model trees for the writer tests and supplies the width callbacks that go with
 * them. Words are put into a line, lines into a container or a cell, and cells into a table. Each
 * builder returns an object made with new and nothing here deletes it, so ownership passes to the
 * caller. Word sizes itself by the same rule as StubWidth, which keeps the layout and the callback
 * in agreement.
 */
#pragma once
// Hand-built page-model pieces and a width callback whose numbers can be
// worked out by hand: every character is half the size wide, and a text is
// as high as its size.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace keynotetest {

using namespace nsPDFData;

inline bool StubWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width,
                      float& height) {
    width = 0.5f * size * float(text.size());
    height = size;
    return true;
}

// A callback that knows no font at all.
inline bool NoFontWidth(const std::wstring&, const std::wstring&, float, bool, bool, float& width, float& height) {
    width = height = 0;
    return false;
}

inline CTextWord* Word(const std::wstring& text, float left, float size = 10.0f, const std::wstring& font = L"Arial") {
    CTextWord* word = new CTextWord();
    word->m_strText = text;
    word->m_font.m_strName = font;
    word->m_font.m_fSize = size;
    word->m_color = CColor(0, 0, 0, 255);
    word->m_layout = CLayout(left, 0, 0.5f * size * float(text.size()), size);
    return word;
}

inline CTextLine* Line(std::vector<CTextWord*> words, CLayout box) {
    CTextLine* line = new CTextLine(CTextBase::emLine);
    line->m_layout = box;
    for (CTextWord* word : words) {
        // The line's box decides the height of its words on the page and replaces the 0 that Word
        // set; their left positions stay as given.
        word->m_layout.pos.y = box.pos.y;
        line->m_lstTextWords.push_back(word);
    }
    return line;
}

inline CTextLine* Container(int type, std::vector<CTextBase*> children, CLayout box) {
    CTextLine* node = new CTextLine(type);
    node->m_layout = box;
    for (CTextBase* child : children) node->m_lstTextLines.push_back(child);
    return node;
}

inline CLogicUnitCell* Cell(int sr, int sc, int er, int ec, CTextLine* text = nullptr) {
    CLogicUnitCell* cell = new CLogicUnitCell();
    cell->m_startUnitCell = CBaseUnitCellNum(sr, sc);
    cell->m_endUnitCell = CBaseUnitCellNum(er, ec);
    cell->m_pText = text;
    return cell;
}

inline CLogicTable* Table(std::vector<float> rows, std::vector<float> cols, std::vector<CLogicUnitCell*> cells) {
    CLogicTable* table = new CLogicTable();
    table->m_vecRowPos = rows;
    table->m_vecColPos = cols;
    // Positions are borders, so an area needs two each way: rows {0, 20, 50} give a height of 50.
    // With fewer, the layout keeps its default.
    if (rows.size() >= 2 && cols.size() >= 2)
        table->m_layout = CLayout(cols.front(), rows.front(), cols.back() - cols.front(), rows.back() - rows.front());
    table->m_vecLogicCells = cells;
    return table;
}

// Matches do not overlap: "aa" is found once in "aaa". The part must not be empty, because the
// search moves on by its length.
inline size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++found;
    return found;
}

}  // namespace keynotetest
