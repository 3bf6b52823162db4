#pragma once
// The grid that the data-based spreadsheet writer arranges a page's text in:
// a table of shown cells and grid slots, the cell format with its fill,
// border and alignment parts, and the sort record the table builder orders
// text nodes with. Plain data; nothing outside the spreadsheet writers uses it.
#include <cstdint>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsPDFData {

class CCellNum {
public:
    int64_t m_iRowNum = 0;  // 1-based; 0 = not assigned
    int64_t m_iColNum = 0;

    CCellNum() = default;
    CCellNum(int64_t row, int64_t col) : m_iRowNum(row), m_iColNum(col) {}
    CCellNum(const CCellNum&) = default;
    CCellNum& operator=(const CCellNum&) = default;
    virtual ~CCellNum() = default;
};

class CCellFillAttr {
public:
    CColor m_color{0.0, 0.0, 0.0, 1.0};
    int m_iPattern = 0;  // 0 none, 1 gray125, 2 solid

    CCellFillAttr() = default;
    CCellFillAttr(const CColor& color, int pattern) : m_color(color), m_iPattern(pattern) {}
    CCellFillAttr(const CCellFillAttr&) = default;
    CCellFillAttr& operator=(const CCellFillAttr&) = default;
    virtual ~CCellFillAttr() = default;
};

class CCellBorderAttr {
public:
    CColor m_leftColor{0.0, 0.0, 0.0, 1.0};
    CColor m_rightColor{0.0, 0.0, 0.0, 1.0};
    CColor m_topColor{0.0, 0.0, 0.0, 1.0};
    CColor m_bottomColor{0.0, 0.0, 0.0, 1.0};
    int m_iLeftStyle = 0;  // -1 no line, anything else a thin line
    int m_iRightStyle = 0;
    int m_iTopStyle = 0;
    int m_iBottomStyle = 0;

    CCellBorderAttr() = default;
    CCellBorderAttr(const CCellBorderAttr&) = default;
    CCellBorderAttr& operator=(const CCellBorderAttr&) = default;
    virtual ~CCellBorderAttr() = default;

    // The four colours (CColor equality), then the four styles.
    bool operator==(const CCellBorderAttr& o) const;
    bool operator!=(const CCellBorderAttr& o) const { return !(*this == o); }
};

class CCellAlignment {
public:
    int m_iHorizontal = 0;  // 0 left, 1 center, 2 right
    int m_iVertical = 0;    // 0 top, 1 center, 2 bottom
    bool m_bWrapText = false;
    int m_iNumFmt = 0;      // 0: general, the value is a shared string

    CCellAlignment() = default;
    CCellAlignment(const CCellAlignment&) = default;
    CCellAlignment& operator=(const CCellAlignment&) = default;
    virtual ~CCellAlignment() = default;

    bool operator==(const CCellAlignment& o) const {
        return m_iHorizontal == o.m_iHorizontal && m_iVertical == o.m_iVertical && m_bWrapText == o.m_bWrapText &&
               m_iNumFmt == o.m_iNumFmt;
    }
};

class CCellFmt {
public:
    CFont m_font;
    CCellFillAttr m_fillAttr;
    CCellBorderAttr m_borderAttr;
    CCellAlignment m_alignment;

    CCellFmt();
    CCellFmt(const CCellFmt&) = default;
    CCellFmt& operator=(const CCellFmt&) = default;
    virtual ~CCellFmt() = default;

    // Fill (colour, pattern), border record and alignment record; the font
    // is not compared, so formats differing only in their fonts are equal.
    bool operator==(const CCellFmt& o) const;
    bool operator!=(const CCellFmt& o) const { return !(*this == o); }
};

// Indexes of one cell format into the styles part's lists.
struct CCellFmtRet {
    int m_iNumFmtIndex = 0;
    int m_iFillIndex = 0;
    int m_iBorderIndex = 0;
};

class CShowCell {
public:
    CTextLine* m_pText = nullptr;  // not owned
    CCellNum m_startCell;
    CCellNum m_endCell;
    CCellFmt m_cellFmt;
    int m_iReserved1 = -1;          // carried along with the cell, read by nothing
    std::wstring m_strReserved;
    int m_iReserved2 = 0;

    CShowCell() = default;
    CShowCell(const CShowCell&) = default;
    CShowCell& operator=(const CShowCell&) = default;
    virtual ~CShowCell() = default;
};

// One grid slot.
class CExcelCell {
public:
    // 1-based index into m_vecShowCells; kEmptySlot inside a table's own
    // grid; kFillerSlot added when tables are stacked.
    static constexpr int64_t kEmptySlot = -1;
    static constexpr int64_t kFillerSlot = -2;

    int64_t m_iShowCellIndex = kEmptySlot;
    bool m_bSkip = false;

    CExcelCell() = default;
    CExcelCell(int64_t index, bool skip) : m_iShowCellIndex(index), m_bSkip(skip) {}
    virtual ~CExcelCell() = default;
};

class CTable {
public:
    std::vector<float> m_vecRowPos;
    std::vector<float> m_vecColPos;
    std::vector<CShowCell*> m_vecShowCells;               // owned, see ReleaseContents
    std::vector<std::vector<CExcelCell*>> m_vecExcelCells;  // owned, see ReleaseContents

    CTable() = default;
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;
    // Releases the vectors only; the writer's final call releases the cells
    // and slots with ReleaseContents first.
    virtual ~CTable() = default;

    // Deletes the shown cells and the slots (never anything of the page).
    void ReleaseContents();
};

class CSortCell {
public:
    CTextLine* m_pText = nullptr;  // not owned
    int64_t m_iRowNum = 0;
    int64_t m_iColNum = 0;
    int m_iSortType = 0;           // 0 order by bottom edge, else by right edge
    int m_iSingleInRow = 1;        // 1 while nothing else shares the row

    CSortCell() = default;
    explicit CSortCell(CTextLine* text) : m_pText(text) {}
    CSortCell(const CSortCell&) = default;
    CSortCell& operator=(const CSortCell&) = default;
    virtual ~CSortCell() = default;

    // Only the left operand's sort type is read.
    bool operator<(const CSortCell& o) const;
};

// An area text is gathered from: its box and two point lists left empty.
class TableGetAttr {
public:
    CLayout m_layout;
    std::vector<CPoint> m_vecPoints1;
    std::vector<CPoint> m_vecPoints2;

    TableGetAttr() = default;
    explicit TableGetAttr(const CLayout& box) : m_layout(box) {}
};

}  // namespace nsPDFData
