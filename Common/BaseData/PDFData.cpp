#include "Common/BaseData/PDFData.h"

#include "platform/Utf8.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>

namespace nsPDFData {

namespace {

// A bad character becomes U+FFFD so that it cannot shorten the path.
std::string PathToUtf8(const std::wstring& w) { return dv::Utf8FromWide(w); }

template <class Container>
void DeleteAll(Container& c)
{
    for (auto* p : c)
        delete p;
    c.clear();
}

}  // namespace

// ---------------------------------------------------------------- CColor

bool CColor::operator==(const CColor& o) const
{
    const double eps = kEqualWithin;
    return std::fabs(r - o.r) < eps && std::fabs(g - o.g) < eps && std::fabs(b - o.b) < eps &&
           std::fabs(a - o.a) < eps;
}

// ---------------------------------------------------------------- CTextLine

CTextLine::CTextLine() : CTextBase(emLine), m_bSameFont(false) {}

CTextLine::CTextLine(int type) : CTextBase(type), m_bSameFont(true) {}

CTextLine::~CTextLine()
{
    DeleteAll(m_lstTextWords);
    DeleteAll(m_lstTextLines);
    DeleteAll(m_vecWhiteSpaces);
}

// ---------------------------------------------------------------- CTextLineCopy

CTextLineCopy::CTextLineCopy(const CTextLine* source) : CTextLine(source ? source->m_type : emLine)
{
    if (!source)
        return;
    m_layout = source->m_layout;
    m_iSeqNum = source->m_iSeqNum;
    m_bEmptyLine = source->m_bEmptyLine;
    m_bNeedCompress = source->m_bNeedCompress;
    m_fSectionRight = source->m_fSectionRight;
    m_fMaxFontSize = source->m_fMaxFontSize;
    m_bListItem = source->m_bListItem;
    m_paraLayout = source->m_paraLayout;

    if (m_type == emLine) {
        // Shared, not copied: the source keeps owning its words. Built aside
        // and swapped in, so a failed copy never leaves shared words in a
        // list that ~CTextLine would free.
        std::list<CTextBase*> words(source->m_lstTextWords);
        m_lstTextWords.swap(words);
    } else if (m_type == emBlock || m_type == emFlow) {
        // Should a child copy fail, ~CTextLine frees the copies made so far;
        // they hold no words of their own, only shared ones they unlink.
        for (CTextBase* child : source->m_lstTextLines) {
            const CTextLine* line = dynamic_cast<const CTextLine*>(child);
            if (!line)
                continue;
            std::unique_ptr<CTextLineCopy> copy(new CTextLineCopy(line));
            m_lstTextLines.push_back(copy.get());
            copy.release();
        }
    }
}

CTextLineCopy::~CTextLineCopy()
{
    // Only a copied line holds words, and they belong to the source unless
    // the top of the copied tree took them over.
    if (m_bOwnWords) {
        DeleteAll(m_lstTextWords);
    } else {
        m_lstTextWords.clear();
    }
    for (CTextBase* child : m_lstTextLines) {
        if (m_bOwnWords) {
            if (CTextLineCopy* copy = dynamic_cast<CTextLineCopy*>(child))
                copy->m_bOwnWords = true;
        }
        delete child;
    }
    m_lstTextLines.clear();
    DeleteAll(m_vecWhiteSpaces);
}

// ---------------------------------------------------------------- CTextBox

CTextBox::~CTextBox()
{
    delete m_pText;
    m_pText = nullptr;
}

// ---------------------------------------------------------------- CLineObject

CLineObject::CLineObject(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4, bool curve)
    : m_ptStart(p1), m_ptEnd(p4), m_ptControl1(p2), m_ptControl2(p3), m_bCurve(curve)
{
    if (!curve) {
        m_layout.pos.x = std::fmin(p1.x, p4.x);
        m_layout.pos.y = std::fmin(p1.y, p4.y);
        m_layout.siz.sx = std::fabs(p4.x - p1.x);
        m_layout.siz.sy = std::fabs(p4.y - p1.y);
    }
    m_tableLine.m_ruleLayout = m_layout;
}

CLineObject::CLineObject(const CLineObject* other)
{
    if (!other)
        return;
    *this = *other;
    m_lstDeleteRanges.clear();
}

// ---------------------------------------------------------------- CGraphicsLine

CGraphicsLine::~CGraphicsLine()
{
    DeleteAll(m_vecLineObjects);
}

// ---------------------------------------------------------------- CImage

CImage::~CImage()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nDataLen = 0;
}

// ---------------------------------------------------------------- cells and tables

CLogicUnitCell::CLogicUnitCell(const CLogicUnitCell* other)
{
    if (!other)
        return;
    m_startUnitCell = other->m_startUnitCell;
    m_endUnitCell = other->m_endUnitCell;
    m_attributes = other->m_attributes;
}

CLogicUnitCell::~CLogicUnitCell()
{
    delete m_pText;
    m_pText = nullptr;
}

CLogicTable::CLogicTable() : CTextLine(emTable) {}

CLogicTable::CLogicTable(const CLogicTable* other) : CTextLine(emTable)
{
    if (!other)
        return;
    m_layout = other->m_layout;
    m_vecRowPos = other->m_vecRowPos;
    m_vecColPos = other->m_vecColPos;
    m_vecLogicCells.reserve(other->m_vecLogicCells.size());
    try {
        for (const CLogicUnitCell* cell : other->m_vecLogicCells)
            m_vecLogicCells.push_back(cell ? new CLogicUnitCell(cell) : nullptr);
    } catch (...) {
        DeleteAll(m_vecLogicCells);
        throw;
    }
}

CLogicTable::~CLogicTable()
{
    DeleteAll(m_vecLogicCells);
}

// ---------------------------------------------------------------- CGrid

namespace {

// Copies the ruling lines of src into dst and points dst's border rules at
// the copies of src's border rules. Without horizontal lines nothing is
// copied and the border rules stay null.
void CopyRulingLines(CGrid& dst, const CGrid& src)
{
    if (src.m_lstHoriLines.empty())
        return;
    try {
        auto copyList = [&](const std::list<CLineObject*>& from, std::list<CLineObject*>& to) {
            for (const CLineObject* line : from) {
                std::unique_ptr<CLineObject> owner(new CLineObject(line));
                CLineObject* copy = owner.get();
                to.push_back(copy);
                owner.release();
                if (line == src.m_pLeftLine)
                    dst.m_pLeftLine = copy;
                if (line == src.m_pTopLine)
                    dst.m_pTopLine = copy;
                if (line == src.m_pRightLine)
                    dst.m_pRightLine = copy;
                if (line == src.m_pBottomLine)
                    dst.m_pBottomLine = copy;
            }
        };
        copyList(src.m_lstHoriLines, dst.m_lstHoriLines);
        copyList(src.m_lstVertLines, dst.m_lstVertLines);
    } catch (...) {
        DeleteAll(dst.m_lstHoriLines);
        DeleteAll(dst.m_lstVertLines);
        dst.m_pLeftLine = dst.m_pTopLine = dst.m_pRightLine = dst.m_pBottomLine = nullptr;
        throw;
    }
}

}  // namespace

CGrid::CGrid(const CGrid* other)
{
    if (!other)
        return;
    m_layout = other->m_layout;
    m_pageNum = other->m_pageNum;
    m_gridType = other->m_gridType;
    m_bFromTable = other->m_bFromTable;
    CopyRulingLines(*this, *other);
}

CGrid::CGrid(const CGrid* other, int page) : CGrid(other)
{
    // The delegated constructor has finished, so ~CGrid frees the lines if
    // the table copy below throws.
    m_pageNum = page;
    if (other && other->m_pLogicTable)
        m_pLogicTable = new CLogicTable(other->m_pLogicTable);
}

CGrid::~CGrid()
{
    m_pLeftLine = m_pTopLine = m_pRightLine = m_pBottomLine = nullptr;
    DeleteAll(m_lstHoriLines);
    DeleteAll(m_lstVertLines);
    delete m_pLogicTable;
    m_pLogicTable = nullptr;
    m_lstRealHoriLines.clear();
    m_lstRealVertLines.clear();
}

// ---------------------------------------------------------------- CTextPage

CTextPage::CTextPage() : CTextBase(emPage) {}

namespace {

void CollectTables(const CTextBase* node, std::set<const CTextBase*>& tables)
{
    if (!node)
        return;
    if (node->m_type == CTextBase::emTable)
        tables.insert(node);
    const CTextLine* line = dynamic_cast<const CTextLine*>(node);
    if (!line)
        return;
    for (const CTextBase* child : line->m_lstTextLines)
        CollectTables(child, tables);
}

}  // namespace

CTextPage::~CTextPage()
{
    if (!m_strImagePath.empty()) {
        // A missing file is no error.
        ::unlink(PathToUtf8(m_strImagePath).c_str());
    }
    // A table that moved from one of our own areas into the flows or a text
    // box is freed with the flows; the area must not free it a second time.
    if (!m_vecOwnedGrids.empty()) {
        std::set<const CTextBase*> placed;
        for (const CTextBase* flow : m_lstTextFlows)
            CollectTables(flow, placed);
        for (const CTextBox* box : m_vecTextBoxes)
            if (box)
                CollectTables(box->m_pText, placed);
        for (CGrid* area : m_vecOwnedGrids)
            if (area && area->m_pLogicTable && placed.count(area->m_pLogicTable))
                area->m_pLogicTable = nullptr;
    }
    DeleteAll(m_lstTextFlows);
    DeleteAll(m_vecGraphicsLines);
    DeleteAll(m_lstImages);
    DeleteAll(m_vecTextBoxes);
    for (auto& entry : m_mapGlyphSizes)
        delete entry.second;
    m_mapGlyphSizes.clear();
    // The rules point into graphics that are gone now.
    m_lstHoriLines.clear();
    m_lstVertLines.clear();
    // Areas of the user interface and of the extractor, and links, only listed.
    m_vecTableGrids.clear();
    m_vecImageGrids.clear();
    m_lstLinks.clear();
    DeleteAll(m_vecOwnedGrids);
}

// ---------------------------------------------------------------- ConvertData

// One record per thread: a job runner's worker writes its job's values and
// reads them back, and never sees another runner's job.
std::unique_ptr<ConvertData>& ConvertData::Instance()
{
    thread_local std::unique_ptr<ConvertData> instance;
    return instance;
}

ConvertData* ConvertData::GetInstance()
{
    std::unique_ptr<ConvertData>& instance = Instance();
    if (!instance)
        instance.reset(new ConvertData());
    return instance.get();
}

void ConvertData::Release()
{
    Instance().reset();
}

// ---------------------------------------------------------------- CharacterInfo

CharacterInfo CharacterInfo::Of(const CTextWord& word)
{
    CharacterInfo info;
    info.m_strFontName = word.m_font.m_strName;
    info.m_fFontSize = word.m_font.m_fSize;
    info.m_bBold = word.m_font.m_bBold;
    info.m_bItalic = word.m_font.m_bItalic;
    info.m_bStrike = word.m_font.m_bStrike;
    info.m_bUnderline = word.m_font.m_bUnderline;
    info.m_underlineColor = word.m_font.m_underlineColor;
    info.m_textColor = word.m_color;
    info.m_iUnderlineType = word.m_font.m_iUnderlineType;
    info.m_iStrikeType = word.m_font.m_iStrikeType;
    info.m_highlightColor = word.m_highlightColor;
    return info;
}

bool CharacterInfo::operator==(const CharacterInfo& o) const
{
    return m_strFontName == o.m_strFontName && m_fFontSize == o.m_fFontSize && m_bBold == o.m_bBold &&
           m_bItalic == o.m_bItalic && m_bStrike == o.m_bStrike && m_bUnderline == o.m_bUnderline &&
           m_underlineColor == o.m_underlineColor && m_textColor == o.m_textColor &&
           m_iUnderlineType == o.m_iUnderlineType && m_iStrikeType == o.m_iStrikeType &&
           m_highlightColor == o.m_highlightColor;
}

}  // namespace nsPDFData
