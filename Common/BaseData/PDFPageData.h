// The rest of the page model: painted paths and their segments, pictures,
// logical tables and cells, table and image areas, links, the page itself
// and two small records the writers share.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFBaseTypes.h"
#include "Common/BaseData/PDFTextTree.h"

namespace nsPDFData {

// Drawing-order numbers of graphics and pictures come from a counter that is
// never reset for the life of the process; they are 64-bit so that a long
// session can neither wrap them nor push them into a cap.
typedef long long SeqNum;

class CLineObject;

// Table-recognition data of a segment.
struct struTableLine {
    CLayout m_ruleLayout;                    // extent of the rule including its stroke width
    std::vector<CLineObject*> m_vecMergedLines; // collinear pieces merged into this rule, not owned
    bool m_bMerged = false;
    bool m_bHorizontal = false;
};

// One segment of a painted path (straight or cubic); also a ruling line of
// a table area.
class CLineObject {
public:
    CPoint m_ptStart;
    CPoint m_ptEnd;
    CPoint m_ptControl1;
    CPoint m_ptControl2;
    CColor m_strokeColor;
    float m_fWidth = 0.0f;
    CLayout m_layout;                 // bounds; zero for a curve
    bool m_bCurve = false;
    bool m_bStroke = true;
    bool m_bTableLine = false;
    int m_iDashType = 0;              // 0 solid, 1..4 dash kinds
    SeqNum m_iGraphicSeqNum = 0;      // m_iSeqNum of the graphic holding the segment
    struTableLine m_tableLine;
    std::list<std::pair<float, float>> m_lstDeleteRanges;

    // A zero straight segment.
    CLineObject() = default;
    // start, first control, second control, end. A straight segment gets the
    // box spanned by start and end as m_layout and m_ruleLayout.
    CLineObject(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4, bool curve);
    // Copies every field (merged pieces as pointers); the delete ranges start empty.
    explicit CLineObject(const CLineObject* other);

    CLineObject(const CLineObject&) = default;
    CLineObject& operator=(const CLineObject&) = default;
};

// One painted path; owns its segments.
class CGraphicsLine {
public:
    std::vector<CLineObject*> m_vecLineObjects;  // owned
    CColor m_fillColor;
    bool m_bFill = true;
    bool m_bClip = false;
    bool m_bTableLine = false;
    bool m_bVisible = true;
    CLayout m_layout;
    CLayout m_clipLayout;
    CMatrix m_matrix;
    SeqNum m_iSeqNum = 0;    // drawing order shared with pictures
    CHyperLink m_link;
    int m_iCmdSeqNum = 0;

    CGraphicsLine() = default;
    ~CGraphicsLine();

    CGraphicsLine(const CGraphicsLine&) = delete;
    CGraphicsLine& operator=(const CGraphicsLine&) = delete;
};

// A picture on the page; owns its bytes (array delete).
class CImage {
public:
    float m_nPixelWidth = 0.0f;
    float m_nPixelHeight = 0.0f;
    long m_nDataLen = 0;
    unsigned char* m_pData = nullptr;
    CLayout m_layout;
    CMatrix m_matrix;
    SeqNum m_iSeqNum = 0;     // drawing order shared with graphics
    CHyperLink m_link;
    int m_iCmdSeqNum = 0;
    int m_bEffect = 0;        // 1: a shading or tiling pattern painted as a picture
    std::string m_strFilePath;// UTF-8; temporary JPEG of the iWork writers
    int m_iImageNum = 0;      // EPUB picture file number

    CImage() = default;
    ~CImage();

    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
};

struct CBaseUnitCellNum {
    int m_iRowNum = 0;
    int m_iColNum = 0;

    CBaseUnitCellNum() = default;
    CBaseUnitCellNum(int row, int col) : m_iRowNum(row), m_iColNum(col) {}
};

// A side whose colour has alpha 0 has no border; a new cell has none.
struct CUnitCellBorderAttributes {
    CColor m_leftColor{0.0, 0.0, 0.0, 0.0};
    CColor m_rightColor{0.0, 0.0, 0.0, 0.0};
    CColor m_topColor{0.0, 0.0, 0.0, 0.0};
    CColor m_bottomColor{0.0, 0.0, 0.0, 0.0};
    int m_iLeftStyle = 0;
    int m_iRightStyle = 0;
    int m_iTopStyle = 0;
    int m_iBottomStyle = 0;
    float m_fLeftWidth = 0.0f;
    float m_fRightWidth = 0.0f;
    float m_fTopWidth = 0.0f;
    float m_fBottomWidth = 0.0f;
};

struct CUnitCellFillAttributes {
    // Alpha 0 means "no fill"; a new cell has none.
    CColor m_fillColor{0.0, 0.0, 0.0, 0.0};
};

// The border part followed by the fill part; their fields are reached
// directly (cell->m_attributes.m_leftColor, cell->m_attributes.m_fillColor).
struct CUnitCellAttributes : public CUnitCellBorderAttributes, public CUnitCellFillAttributes {
};

// One logical (possibly merged) cell; owns its text.
class CLogicUnitCell {
public:
    CTextBase* m_pText = nullptr;        // owned; a CTextLine container
    CBaseUnitCellNum m_startUnitCell;    // first row and column (1-based)
    CBaseUnitCellNum m_endUnitCell;      // last row and column, inclusive
    CUnitCellAttributes m_attributes;

    CLogicUnitCell() = default;
    // Copies the addresses and attributes; the copy has no text.
    explicit CLogicUnitCell(const CLogicUnitCell* other);
    ~CLogicUnitCell();

    CLogicUnitCell(const CLogicUnitCell&) = delete;
    CLogicUnitCell& operator=(const CLogicUnitCell&) = delete;
};

// A logical table: a text-tree node of kind emTable; owns its cells.
class CLogicTable : public CTextLine {
public:
    std::vector<float> m_vecRowPos;                 // y of the row edges, top to bottom
    std::vector<float> m_vecColPos;                 // x of the column edges, left to right
    std::vector<CLogicUnitCell*> m_vecLogicCells;   // owned, row-major by top-left base cell
    float m_fBottomBorderHeight = 0.0f;

    CLogicTable();
    // Kind, box, both edge vectors and a copy of every cell (without text).
    explicit CLogicTable(const CLogicTable* other);
    ~CLogicTable() override;

    CLogicTable(const CLogicTable&) = delete;
    CLogicTable& operator=(const CLogicTable&) = delete;
};

// A table area (m_gridType 1) or image area (2).
class CGrid {
public:
    CLayout m_layout;
    int m_pageNum = 0;
    int m_gridType = 0;
    std::list<CLineObject*> m_lstHoriLines;     // ruling lines, owned
    std::list<CLineObject*> m_lstVertLines;     // ruling lines, owned
    std::list<CLineObject*> m_lstRealHoriLines; // the page's lines inside the area, not owned
    std::list<CLineObject*> m_lstRealVertLines; // not owned
    CLineObject* m_pLeftLine = nullptr;         // border rules: point into the ruling lists
    CLineObject* m_pTopLine = nullptr;
    CLineObject* m_pRightLine = nullptr;
    CLineObject* m_pBottomLine = nullptr;
    CLogicTable* m_pLogicTable = nullptr;       // owned; null it when the table moves into a page
    bool m_bFromTable = false;

    CGrid() = default;
    // Box, page, kind and m_bFromTable, plus copies of the ruling lines (only
    // when there are horizontal ones) with the border pointers remapped onto
    // the copies; no logic table, no page lines.
    explicit CGrid(const CGrid* other);
    // The same with m_pageNum = page and a copy of the logic table.
    CGrid(const CGrid* other, int page);
    ~CGrid();

    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;
};

// The area editor's cell selection.
class CSelectedCellInfo {
public:
    CBaseUnitCellNum m_startUnitCell;
    CBaseUnitCellNum m_endUnitCell;
    CPoint m_ptStart;
    CPoint m_ptEnd;
    CGrid* m_pGrid = nullptr;                       // not owned
    std::vector<CLogicUnitCell*> m_vecLogicCells;   // not owned
};

// One link annotation of the document.
class CycleLink {
public:
    CLayout m_layout;
    float m_fDestTop = 0.0f;
    int m_iLinkType = 0;       // 1 web, 2 mail, 3 page
    int m_nLinkPage = 0;       // 1-based target page of a page link
    std::wstring m_strLinkTarget;
    int m_nMarkNum = 0;
    bool m_bUsed = false;
};

// One page. Owns its flows, graphics, pictures, text boxes, glyph-size maps
// and the areas listed in m_vecOwnedGrids; the other pointer lists only
// refer to objects owned elsewhere.
class CTextPage : public CTextBase {
public:
    std::list<CTextBase*> m_lstTextFlows;            // owned
    std::vector<CGraphicsLine*> m_vecGraphicsLines;  // owned
    std::list<CImage*> m_lstImages;                  // owned
    std::vector<CTextBox*> m_vecTextBoxes;           // owned
    std::vector<CGrid*> m_vecTableGrids;             // not owned
    CMatrix m_matrix;
    int m_iPageSeq = 1;
    int m_iPageNum = 0;
    CLayout m_textLayout;
    std::wstring m_strImagePath;                     // a file that is deleted with the page
    std::vector<CGrid*> m_vecImageGrids;             // not owned
    std::list<CLineObject*> m_lstHoriLines;          // not owned: segments of m_vecGraphicsLines
    std::list<CLineObject*> m_lstVertLines;          // not owned
    bool m_bLinesReady = false;
    std::map<std::wstring, std::map<wchar_t, CSize>*> m_mapGlyphSizes; // inner maps owned
    std::list<CycleLink*> m_lstLinks;                // not owned
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;
    std::vector<sFontInfo> m_vecFontInfos;

    // Areas the page owns: the table recognizer's own areas for this page.
    // They are also listed in m_vecTableGrids while they are in use. Code
    // that moves an area's table into the flows or a text box sets the area's
    // m_pLogicTable to null, so that the table is freed once, by the page.
    std::vector<CGrid*> m_vecOwnedGrids;

    CTextPage();
    ~CTextPage() override;

    // Returns m_iPageSeq and then adds 1.
    int getSeqNum() { return m_iPageSeq++; }

    CTextPage(const CTextPage&) = delete;
    CTextPage& operator=(const CTextPage&) = delete;
};

// Process-wide settings of the current writer job.
class ConvertData {
public:
    int m_wordOption = 0;                            // an EWordOption
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;

    // This thread's instance, made on first use with both fields zero.
    static ConvertData* GetInstance();
    // Deletes the instance; the next GetInstance makes a new one.
    static void Release();

    ConvertData(const ConvertData&) = delete;
    ConvertData& operator=(const ConvertData&) = delete;

private:
    ConvertData() = default;
    static std::unique_ptr<ConvertData>& Instance();
};

// One generated character style of the iWork writers; equal styles share a name.
class CharacterInfo {
public:
    std::wstring m_strFontName;
    float m_fFontSize = 0.0f;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bStrike = false;
    bool m_bUnderline = false;
    CColor m_underlineColor;
    CColor m_textColor;
    int m_iUnderlineType = 0;
    int m_iStrikeType = 0;
    CColor m_highlightColor;

    // The style a word is written in.
    static CharacterInfo Of(const CTextWord& word);

    bool operator==(const CharacterInfo& o) const;
    bool operator!=(const CharacterInfo& o) const { return !(*this == o); }
};

}  // namespace nsPDFData
