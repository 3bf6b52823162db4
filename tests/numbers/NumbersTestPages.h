/*
 * Builds page models by hand so that a test can state exact geometry: segments go into graphics,
 * words into lines, lines into cells or containers, and containers into a block and a flow on a
 * page. Parents store the raw pointers they are given, so children are made first and handed
 * upwards. Word boxes and the width callback use one formula, which lets measured text agree with
 * the box it was given.
 */
#pragma once
// Page-model pieces for the Numbers writer tests: graphics from segments,
// pictures with a file or bytes only, and a pass-through width callback.
#include <algorithm>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace numbers_test {

struct Segment {
    nsPDFData::CPoint start, end, control1, control2;
    bool curve = false;
};

inline nsPDFData::CLineObject* MakeSegment(const Segment& s, nsPDFData::CColor stroke, float width = 1.0f,
                                           int dash = 0) {
    // The constructor wants both controls between start and end, unlike the field order of
    // Segment.
    auto* line = new nsPDFData::CLineObject(s.start, s.control1, s.control2, s.end, s.curve);
    line->m_strokeColor = stroke;
    line->m_fWidth = width;
    line->m_iDashType = dash;
    return line;
}

// A graphic whose box is the given one; segments in drawing order.
inline nsPDFData::CGraphicsLine* MakeGraphic(long long seq, nsPDFData::CLayout box, const std::vector<Segment>& path,
                                             nsPDFData::CColor stroke, bool filled = false,
                                             nsPDFData::CColor fill = nsPDFData::CColor(0, 0, 0, 0)) {
    auto* g = new nsPDFData::CGraphicsLine();
    g->m_iSeqNum = seq;
    g->m_layout = box;
    g->m_bFill = filled;
    g->m_fillColor = fill;
    // Each segment gets its own line object with the default width 1 and dash type 0.
    for (const Segment& s : path) g->m_vecLineObjects.push_back(MakeSegment(s, stroke));
    return g;
}

inline Segment Straight(float x0, float y0, float x1, float y1) {
    Segment s;
    s.start = {x0, y0};
    s.end = {x1, y1};
    // The controls sit on the end points, so a test can turn the result into a curve by setting
    // the flag and moving them.
    s.control1 = s.start;
    s.control2 = s.end;
    return s;
}

inline nsPDFData::CImage* MakePicture(long long seq, nsPDFData::CLayout box, const std::string& file,
                                      const std::string& bytes = {}) {
    auto* im = new nsPDFData::CImage();
    im->m_iSeqNum = seq;
    im->m_layout = box;
    im->m_nPixelWidth = 16;
    im->m_nPixelHeight = 12;
    im->m_strFilePath = file;
    // Without bytes the data pointer and length stay as the constructor left them, which gives a
    // picture known by its path alone. The pixel size is fixed and not read from the bytes.
    if (!bytes.empty()) {
        im->m_pData = new unsigned char[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), im->m_pData);
        im->m_nDataLen = long(bytes.size());
    }
    return im;
}

// Half the size per character wide and 1.2 times the size high, so that
// every measure in a test is exact.
inline bool FixedWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width,
                       float& height) {
    width = 0.5f * size * float(text.size());
    height = 1.2f * size;
    // Empty text has width 0 and so returns false, though both outputs are written. Three
    // characters at size 10 give 15 by 12 and true.
    return width >= 0.1f && height >= 0.1f;
}

}  // namespace numbers_test

namespace numbers_test {

inline nsPDFData::CTextWord* MakeWord(const std::wstring& text, float x, float y, float size = 10.0f,
                                      const std::wstring& font = L"Arial") {
    auto* w = new nsPDFData::CTextWord();
    w->m_strText = text;
    w->m_font.m_strName = font;
    w->m_font.m_fSize = size;
    // Keep these factors equal to those in FixedWidth: four characters at size 10 make a box 20 by
    // 12.
    w->m_layout = nsPDFData::CLayout(x, y, 0.5f * size * float(text.size()), 1.2f * size);
    w->m_color = nsPDFData::CColor(0, 0, 0, 1);
    return w;
}

// A line holding the words, its box spanning them.
inline nsPDFData::CTextLine* MakeLine(std::vector<nsPDFData::CTextWord*> words) {
    auto* line = new nsPDFData::CTextLine(nsPDFData::CTextBase::emLine);
    float left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (auto* w : words) {
        const auto& l = w->m_layout;
        // The first word seeds the box, because a minimum starting from 0 would stretch it to the
        // origin. Words at x 10 and 40, each 20 wide, give left 10 and width 50. With no words the
        // box stays all zero.
        if (first) {
            left = l.pos.x, top = l.pos.y, right = l.pos.x + l.siz.sx, bottom = l.pos.y + l.siz.sy;
            first = false;
        }
        left = std::min(left, l.pos.x), top = std::min(top, l.pos.y);
        right = std::max(right, l.pos.x + l.siz.sx), bottom = std::max(bottom, l.pos.y + l.siz.sy);
        line->m_lstTextWords.push_back(w);
    }
    line->m_layout = nsPDFData::CLayout(left, top, right - left, bottom - top);
    return line;
}

inline nsPDFData::CTextLine* MakeContainer(int type, std::vector<nsPDFData::CTextBase*> children,
                                           nsPDFData::CLayout box) {
    auto* node = new nsPDFData::CTextLine(type);
    for (auto* c : children) node->m_lstTextLines.push_back(c);
    node->m_layout = box;
    return node;
}

// A cell of rows r0..r1 and columns c0..c1 (from 1) holding one line of words.
inline nsPDFData::CLogicUnitCell* MakeCell(int r0, int c0, int r1, int c1,
                                           std::vector<nsPDFData::CTextWord*> words = {}) {
    auto* cell = new nsPDFData::CLogicUnitCell();
    cell->m_startUnitCell = {r0, c0};
    cell->m_endUnitCell = {r1, c1};
    // A cell without words gets no section at all, not an empty one.
    if (!words.empty()) {
        auto* line = MakeLine(words);
        cell->m_pText = MakeContainer(nsPDFData::CTextBase::emSection, {line}, line->m_layout);
    }
    return cell;
}

inline nsPDFData::CLogicTable* MakeTable(std::vector<float> rows, std::vector<float> cols,
                                         std::vector<nsPDFData::CLogicUnitCell*> cells) {
    auto* t = new nsPDFData::CLogicTable();
    t->m_vecRowPos = rows;
    t->m_vecColPos = cols;
    t->m_vecLogicCells = cells;
    // Positions are edges, so the box runs from the first to the last: rows 0, 20, 50 and columns
    // 10, 60 give a box at 10, 0 that is 50 wide and 50 high. If either list is empty the layout
    // is left alone.
    if (!rows.empty() && !cols.empty())
        t->m_layout = nsPDFData::CLayout(cols.front(), rows.front(), cols.back() - cols.front(), rows.back() - rows.front());
    return t;
}

// A page whose one flow holds one block of the given children.
inline void AddBlock(nsPDFData::CTextPage& page, std::vector<nsPDFData::CTextBase*> children,
                     nsPDFData::CLayout box) {
    auto* block = MakeContainer(nsPDFData::CTextBase::emBlock, children, box);
    // Each call appends another flow, so a second call does not add to the first one's block.
    page.m_lstTextFlows.push_back(MakeContainer(nsPDFData::CTextBase::emFlow, {block}, box));
}

}  // namespace numbers_test
