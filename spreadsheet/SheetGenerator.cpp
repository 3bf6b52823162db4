// Table from text positions, the data-based worksheet and the data-based CSV.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "spreadsheet/XlsxGenerator.h"
#include "spreadsheet/XlsxHelper.h"
#include "spreadsheet/XlsxUtil.h"

using namespace nsPDFData;
using nsCommon::WorkCancelled;

namespace XlsxGenerator {

namespace {

const wchar_t* const kPackageRelNs = L"http://schemas.openxmlformats.org/package/2006/relationships";
const wchar_t* const kPrinterRelType =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings";

float Right(const CLayout& l) { return l.pos.x + l.siz.sx; }
float Bottom(const CLayout& l) { return l.pos.y + l.siz.sy; }

std::wstring Num(long v) { return ConvertLongToWstring(v, 10); }

// Adds one piece to every area whose box holds it.
void FilePiece(CTextLine* piece, const std::vector<TableGetAttr>& areas, std::vector<std::vector<CSortCell>>& records) {
    for (size_t a = 0; a < areas.size() && a < records.size(); ++a)
        if (ifExcelRectsIntersect(piece->m_layout, areas[a].m_layout)) records[a].push_back(CSortCell(piece));
}

// A table node has no text of its own: its cells' lines go in one by one, so
// that the table's text is arranged by position like the rest of the page.
void GatherNode(CTextLine* node, const std::vector<TableGetAttr>& areas,
                std::vector<std::vector<CSortCell>>& records) {
    if (auto* table = dynamic_cast<CLogicTable*>(node)) {
        for (CLogicUnitCell* cell : table->m_vecLogicCells) {
            CTextLine* content = cell ? AsLine(cell->m_pText) : nullptr;
            if (!content) continue;
            if (content->m_lstTextLines.empty()) {
                sortTextLineBaseRectLayout(content, areas, records);
                continue;
            }
            for (CTextBase* child : content->m_lstTextLines)
                if (CTextLine* line = AsLine(child)) sortTextLineBaseRectLayout(line, areas, records);
        }
        return;
    }
    sortTextLineBaseRectLayout(node, areas, records);
}

bool ShownIndex(const CTable& table, const CExcelCell* slot, const CShowCell*& cell) {
    cell = nullptr;
    if (!slot || slot->m_bSkip || slot->m_iShowCellIndex < 1) return false;
    size_t i = static_cast<size_t>(slot->m_iShowCellIndex - 1);
    if (i >= table.m_vecShowCells.size()) return false;
    cell = table.m_vecShowCells[i];
    return cell != nullptr;
}

// The first position, from a given one on, whose value passes a test that
// every smaller value passes too ("its top lies above this line", "it starts
// left of this bound"), among the positions still in play. The table builder
// asked every record after a seed in turn, for every seed: a page of many
// lines cost the square of its lines, and the rescans of a column more. A
// tree of the least value under each node finds the next candidate in the
// logarithm of the count; a value that is not a number, like one out of
// play, passes no test.
class CFirstPassing {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    explicit CFirstPassing(const std::vector<float>& values) : m_values(values) {
        while (m_leaves < values.size()) m_leaves *= 2;
        m_least.assign(2 * m_leaves, kOut);
        for (size_t p = 0; p < values.size(); ++p) m_least[m_leaves + p] = InPlay(values[p]);
        for (size_t node = m_leaves - 1; node >= 1; --node)
            m_least[node] = std::min(m_least[2 * node], m_least[2 * node + 1]);
    }

    void Remove(size_t position) { Set(position, kOut); }
    void Restore(size_t position) { Set(position, InPlay(m_values[position])); }

    template <class Passes>
    size_t Next(size_t from, Passes&& passes) const {
        return from >= m_values.size() ? kNone : Descend(1, 0, m_leaves, from, passes);
    }

private:
    static constexpr float kOut = std::numeric_limits<float>::infinity();

    static float InPlay(float value) { return std::isnan(value) ? kOut : value; }

    void Set(size_t position, float value) {
        size_t node = m_leaves + position;
        m_least[node] = value;
        for (node /= 2; node >= 1; node /= 2) m_least[node] = std::min(m_least[2 * node], m_least[2 * node + 1]);
    }

    // Out-of-play positions hold +infinity, which no test of the builder
    // passes (nothing starts left of a bound there, no top lies above a line).
    template <class Passes>
    size_t Descend(size_t node, size_t low, size_t high, size_t from, Passes& passes) const {
        if (high <= from || m_least[node] == kOut || !passes(m_least[node])) return kNone;
        if (high - low == 1) return low;
        const size_t middle = low + (high - low) / 2;
        const size_t left = Descend(2 * node, low, middle, from, passes);
        return left != kNone ? left : Descend(2 * node + 1, middle, high, from, passes);
    }

    std::vector<float> m_values;
    size_t m_leaves = 1;
    std::vector<float> m_least;  // heap order: node k's children are 2k and 2k + 1
};

// More than 15 significant digits do not survive as a spreadsheet number.
bool FitsSpreadsheetNumber(const std::wstring& normalised) {
    int significant = 0;
    bool leading = true;
    for (wchar_t c : normalised) {
        if (c < L'0' || c > L'9') continue;
        if (leading && c == L'0') continue;
        leading = false;
        ++significant;
    }
    return significant <= 15;
}

}  // namespace

// ------------------------------------------------------------ gathering

bool ifExcelRectsIntersect(const CLayout& node, const CLayout& area) {
    if (TruncToInt(area.siz.sx) == 0 || TruncToInt(area.siz.sy) == 0) return false;
    float ow = std::min(Right(node), Right(area)) - std::max(node.pos.x, area.pos.x);
    float oh = std::min(Bottom(node), Bottom(area)) - std::max(node.pos.y, area.pos.y);
    if (!(ow > 0) || !(oh > 0)) return false;
    float ratio = ow * oh / (node.siz.sx * node.siz.sy);
    return ratio > 0.6f;
}

bool judgeIfHaveUpDownLineInSet(std::vector<CSortCell>& rowSet, CSortCell& candidate) {
    const CLayout& c = candidate.m_pText->m_layout;
    for (const CSortCell& m : rowSet) {
        const CLayout& l = m.m_pText->m_layout;
        float overlap = std::min(Right(l), Right(c)) - std::max(l.pos.x, c.pos.x);
        float narrower = std::min(l.siz.sx, c.siz.sx);
        if (static_cast<double>(overlap) >= 0.3 * static_cast<double>(narrower)) return true;
    }
    return false;
}

void sortTextLineBaseRectLayout(CTextLine* node, const std::vector<TableGetAttr>& areas,
                                std::vector<std::vector<CSortCell>>& records) {
    if (!node) return;
    std::vector<const CTextWord*> words;
    for (CTextBase* w : node->m_lstTextWords)
        if (const CTextWord* word = AsWord(w)) words.push_back(word);
    if (words.size() < 2) {
        FilePiece(node, areas, records);
        return;
    }
    // Cut between two words where the gap is wider than 0.8 x the next word's size.
    std::vector<size_t> starts{0};
    for (size_t i = 1; i < words.size(); ++i) {
        const CLayout& a = words[i - 1]->m_layout;
        const CLayout& b = words[i]->m_layout;
        float gap = b.pos.x - (a.pos.x + a.siz.sx);
        if (static_cast<double>(gap) > 0.8 * static_cast<double>(words[i]->m_font.m_fSize)) starts.push_back(i);
    }
    if (starts.size() == 1) {
        FilePiece(node, areas, records);
        return;
    }
    starts.push_back(words.size());
    for (size_t s = 0; s + 1 < starts.size(); ++s) {
        auto* piece = new CTextLine(CTextBase::emLine);
        RegisterSplitLine(piece);
        const CTextWord* first = words[starts[s]];
        const CTextWord* last = words[starts[s + 1] - 1];
        for (size_t i = starts[s]; i < starts[s + 1]; ++i)
            piece->m_lstTextWords.push_back(const_cast<CTextWord*>(words[i]));  // borrowed
        piece->m_layout = CLayout(first->m_layout.pos.x, node->m_layout.pos.y,
                                  Right(last->m_layout) - first->m_layout.pos.x, node->m_layout.siz.sy);
        FilePiece(piece, areas, records);
    }
}

void SheetGenerator::letsSortTextBaseRectLayout(const CTextPage& page, const std::vector<TableGetAttr>& areas,
                                                std::vector<std::vector<CSortCell>>& records) {
    for (CTextBase* f : page.m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow) continue;
        for (CTextBase* b : flow->m_lstTextLines) {
            CTextLine* block = AsLine(b);
            if (!block) continue;
            // A line standing directly in a flow is taken as it is rather than lost.
            if (block->m_lstTextLines.empty() && !block->m_lstTextWords.empty()) {
                GatherNode(block, areas, records);
                continue;
            }
            for (CTextBase* c : block->m_lstTextLines)
                if (CTextLine* child = AsLine(c)) GatherNode(child, areas, records);
        }
    }
    for (CTextBox* box : page.m_vecTextBoxes)
        if (box)
            if (CTextLine* content = AsLine(box->m_pText)) GatherNode(content, areas, records);
}

void SheetGenerator::letsGetTablesFromTableBaseTextLayout(const CTextPage& page, const std::vector<TableGetAttr>& areas,
                                                          std::vector<CTable*>& tables) {
    std::vector<std::vector<CSortCell>> records(areas.size());
    letsSortTextBaseRectLayout(page, areas, records);
    for (size_t a = 0; a < areas.size(); ++a) {
        auto* table = new CTable;
        XlsxSetting::GetInstance()->m_vecTables.push_back(table);
        letsGetTableFormTextSort(records[a], *table);
        tables.push_back(table);
    }
}

// ------------------------------------------------------------ the grid

namespace {

// A record joins a row whose seed's bottom lies below the record's top by
// more than this share of the seed's height.
constexpr double kRowReachShare = 0.1;

// Rows: by bottom edge; a seed takes the records whose tops lie above its
// bottom by more than a tenth of its height, unless they stand below or
// above something already in the row. The records still without a row are
// asked in their order, the ones whose tops pass found by the index. The
// number of rows; records and row edges as the scan left them.
int64_t AssignRows(std::vector<CSortCell>& records, CTable& table) {
    const size_t n = records.size();
    std::vector<float> tops(n);
    for (size_t p = 0; p < n; ++p) tops[p] = records[p].m_pText->m_layout.pos.y;
    CFirstPassing rowless(tops);
    int64_t rowCounter = 0;
    for (size_t i = 0; i < n && !WorkCancelled(); ++i) {
        CSortCell& seed = records[i];
        if (seed.m_iRowNum == 0) {
            rowless.Remove(i);
            std::vector<CSortCell> rowSet{seed};
            const CLayout& s = seed.m_pText->m_layout;
            if (table.m_vecRowPos.empty()) table.m_vecRowPos.push_back(s.pos.y);
            table.m_vecRowPos.push_back(Bottom(s));
            seed.m_iRowNum = ++rowCounter;
            const float bottom = Bottom(s);
            const double least = kRowReachShare * static_cast<double>(s.siz.sy);
            auto reaches = [&](float top) {
                float reach = bottom - top;
                return static_cast<double>(reach) > least;
            };
            for (size_t j = rowless.Next(i + 1, reaches); j != CFirstPassing::kNone; j = rowless.Next(j + 1, reaches)) {
                if (WorkCancelled()) break;
                CSortCell& r = records[j];
                if (judgeIfHaveUpDownLineInSet(rowSet, r)) continue;
                r.m_iRowNum = rowCounter;
                r.m_iSingleInRow = 0;
                seed.m_iSingleInRow = 0;
                rowSet.push_back(r);
                rowless.Remove(j);
            }
        }
        seed.m_iSortType = 1;
    }
    return rowCounter;
}

// Columns: by right edge; a seed takes the records that start left of its
// (growing) right bound and whose row it does not hold yet. Each record
// that joins in the first scan after the seed starts a rescan of all the
// records after the seed; the index gives each scan the records that
// qualify at the moment they are reached, in their order. The number of
// columns.
int64_t AssignColumns(std::vector<CSortCell>& records, int64_t rows, CTable& table) {
    const size_t n = records.size();
    std::vector<float> lefts(n);
    for (size_t p = 0; p < n; ++p) lefts[p] = records[p].m_pText->m_layout.pos.x;
    CFirstPassing columnless(lefts);
    // The column that holds a record of the row (rows count from 1).
    std::vector<int64_t> rowHeldBy(static_cast<size_t>(rows) + 1, 0);
    int64_t colCounter = 0;
    for (size_t i = 0; i < n && !WorkCancelled(); ++i) {
        CSortCell& seed = records[i];
        if (seed.m_iColNum != 0) continue;
        columnless.Remove(i);
        float bound = Right(seed.m_pText->m_layout);
        if (table.m_vecColPos.empty()) table.m_vecColPos.push_back(seed.m_pText->m_layout.pos.x);
        table.m_vecColPos.push_back(bound);
        seed.m_iColNum = ++colCounter;
        rowHeldBy[static_cast<size_t>(seed.m_iRowNum)] = colCounter;
        auto leftOfBound = [&](float left) { return bound > left; };
        // Records of rows the column holds can join it no more: they leave
        // the index until the column is done.
        std::vector<size_t> parked;
        auto next = [&](size_t from) {
            for (;;) {
                const size_t p = columnless.Next(from, leftOfBound);
                if (p == CFirstPassing::kNone) return p;
                if (rowHeldBy[static_cast<size_t>(records[p].m_iRowNum)] != colCounter) return p;
                columnless.Remove(p);
                parked.push_back(p);
                from = p + 1;
            }
        };
        auto join = [&](CSortCell& r, size_t p) {
            r.m_iColNum = colCounter;
            float right = Right(r.m_pText->m_layout);
            if (right > bound && r.m_iSingleInRow == 0) bound = right;  // a lone line never widens a column
            rowHeldBy[static_cast<size_t>(r.m_iRowNum)] = colCounter;
            columnless.Remove(p);
        };
        for (size_t j = next(i + 1); j != CFirstPassing::kNone; j = next(j + 1)) {
            join(records[j], j);
            for (size_t m = next(i + 1); m != CFirstPassing::kNone; m = next(m + 1)) join(records[m], m);
            if (WorkCancelled()) break;
        }
        for (size_t p : parked) columnless.Restore(p);
    }
    return colCounter;
}

}  // namespace

void SheetGenerator::letsGetTableFormTextSort(std::vector<CSortCell>& records, CTable& table) {
    if (records.empty()) return;
    auto less = [](const CSortCell& a, const CSortCell& b) { return a < b; };
    for (CSortCell& r : records) r.m_iSortType = 0;
    std::stable_sort(records.begin(), records.end(), less);
    const int64_t rowCounter = AssignRows(records, table);
    // A cancelled job writes nothing of this page: the table stays without
    // cells, its rows or columns maybe unfinished.
    if (WorkCancelled()) return;
    // All sort types are 1 now: by right edge.
    std::stable_sort(records.begin(), records.end(), less);
    const int64_t colCounter = AssignColumns(records, rowCounter, table);
    if (WorkCancelled()) return;

    table.m_vecExcelCells.assign(static_cast<size_t>(rowCounter), {});
    for (auto& row : table.m_vecExcelCells) {
        row.reserve(static_cast<size_t>(colCounter));
        for (int64_t c = 0; c < colCounter; ++c) row.push_back(new CExcelCell(CExcelCell::kEmptySlot, false));
    }
    for (size_t p = 0; p < records.size(); ++p) {
        const CSortCell& r = records[p];
        auto* cell = new CShowCell;
        cell->m_pText = r.m_pText;
        cell->m_startCell = CCellNum(r.m_iRowNum, r.m_iColNum);
        cell->m_endCell = cell->m_startCell;
        cell->m_cellFmt.m_alignment.m_iNumFmt = 0;
        table.m_vecExcelCells[static_cast<size_t>(r.m_iRowNum - 1)][static_cast<size_t>(r.m_iColNum - 1)]
            ->m_iShowCellIndex = static_cast<int64_t>(p) + 1;
        table.m_vecShowCells.push_back(cell);
    }
}

void SheetGenerator::letsCombineTablesToOneTable(const std::vector<CTable*>& tables, CTable& result) {
    bool anyCell = false;
    for (const CTable* t : tables)
        if (t && !t->m_vecShowCells.empty()) anyCell = true;
    if (!anyCell) return;

    // Columns: every table starts at the sheet's first column; column k is
    // as wide as the widest k-th column of any table.
    result.m_vecColPos.clear();
    size_t K = 0;
    for (const CTable* t : tables)
        if (t) K = std::max(K, t->m_vecColPos.size());
    if (K > 0) result.m_vecColPos.push_back(0.0f);
    for (size_t k = 1; k < K; ++k) {
        bool have = false;
        float widest = 0.0f;
        for (const CTable* t : tables) {
            if (!t || t->m_vecColPos.size() <= k) continue;
            float w = t->m_vecColPos[k] - t->m_vecColPos[k - 1];
            if (!have || w > widest) widest = w;
            have = true;
        }
        if (!have || widest < 0) widest = 0.0f;
        result.m_vecColPos.push_back(result.m_vecColPos[k - 1] + widest);
    }
    size_t columns = K > 0 ? K - 1 : 0;

    // Rows: the tables one below the other, a separator row between them,
    // at nominal 8.38 pt steps (the worksheet takes heights from the cells).
    result.m_vecRowPos.clear();
    int64_t placed = 0;
    int64_t cellsBefore = 0;
    auto placeRow = [&]() -> std::vector<CExcelCell*>& {
        result.m_vecRowPos.push_back(placed == 0 ? 0.0f : result.m_vecRowPos.back() + 8.38f);
        ++placed;
        result.m_vecExcelCells.emplace_back();
        auto& row = result.m_vecExcelCells.back();
        for (size_t c = 0; c < columns; ++c) row.push_back(new CExcelCell(CExcelCell::kFillerSlot, false));
        return row;
    };
    for (size_t t = 0; t < tables.size(); ++t) {
        const CTable* table = tables[t];
        if (!table) continue;
        int64_t rowsBefore = placed;
        for (const auto& srcRow : table->m_vecExcelCells) {
            auto& row = placeRow();
            for (size_t c = 0; c < srcRow.size() && c < row.size(); ++c) {
                const CExcelCell* src = srcRow[c];
                if (!src) continue;
                int64_t idx = src->m_iShowCellIndex;
                row[c]->m_iShowCellIndex = idx > 0 ? idx + cellsBefore : idx;
                row[c]->m_bSkip = src->m_bSkip;
            }
        }
        for (const CShowCell* src : table->m_vecShowCells) {
            auto* copy = new CShowCell(*src);
            copy->m_startCell.m_iRowNum += rowsBefore;
            copy->m_endCell.m_iRowNum += rowsBefore;
            result.m_vecShowCells.push_back(copy);
        }
        cellsBefore += static_cast<int64_t>(table->m_vecShowCells.size());
        if (t + 1 < tables.size() && placed > 0) placeRow();
    }
    if (placed > 0) result.m_vecRowPos.push_back(result.m_vecRowPos.back() + 8.38f);
}

bool SheetGenerator::letsGetSheetString(const CTextPage& page, const std::wstring& packageFolder, int pageIndex,
                                        SheetList& sheets, std::wstring& sharedStrings, int64_t& sharedCount,
                                        std::vector<CCellFmt>& formats) {
    std::vector<TableGetAttr> areas{TableGetAttr(page.m_layout)};
    std::vector<CTable*> tables;
    letsGetTablesFromTableBaseTextLayout(page, areas, tables);
    if (tables.empty()) return false;
    if (XlsxSetting::GetInstance()->m_fileType == emXlsx) {
        sheets.emplace_back(pageIndex, 1);
        return letsGetSingleTableStr(*tables[0], packageFolder, static_cast<int>(sheets.size()), sharedStrings,
                                     sharedCount, formats);
    }
    return letsGetSingleTableCsvStr(*tables[0], packageFolder, pageIndex, 1);
}

// ------------------------------------------------------------ worksheet

int SheetGenerator::letsGetCellFmtIndex(CCellFmt& format, std::vector<CCellFmt>& formats) {
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i] == format) return static_cast<int>(i) + 2;
    formats.push_back(format);
    return static_cast<int>(formats.size()) + 1;
}

std::wstring SheetGenerator::letsGetCellText(std::wstring& sharedStrings, int64_t& count, float x, float y,
                                             const CShowCell& cell, LinkList& externalLinks, LinkList& sheetLinks,
                                             const std::wstring* singleWordText) {
    if (!cell.m_pText) {
        // No node: an item of its own all the same, so that indexes stay one per cell.
        ++count;
        sharedStrings += L"\n\t<si><t></t></si>";
        return ConvertLongToWstring(static_cast<long>(count - 1), 10);
    }
    sharedStrings += SharedTextGenerator::letsGetSiString(count, x, y, *cell.m_pText, externalLinks, sheetLinks,
                                                          cell.m_startCell, singleWordText);
    return ConvertLongToWstring(static_cast<long>(count - 1), 10);
}

bool SheetGenerator::isNumberString(std::wstring text) {
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

bool SheetGenerator::isFloathString(std::wstring& text) {
    if (text.empty()) return false;
    std::wstring sign;
    std::wstring rest = text;
    if (text[0] == L'-' || text[0] == L'+') {
        if (text[0] == L'-') sign = L"-";
        rest = text.substr(1);
    }
    size_t p = rest.find(L'.');
    if (p == std::wstring::npos) {
        if (!isNumberString(rest)) return false;
        text = sign + rest;
        return true;
    }
    std::wstring integer = p == 0 ? L"0" : rest.substr(0, p);
    std::wstring fraction = rest.substr(p + 1);
    if (!isNumberString(integer) || !isNumberString(fraction)) return false;
    text = sign + (p == 0 ? L"0" : L"") + rest;
    return true;
}

std::wstring SheetGenerator::letsGetSheetXml(CTable& table, int sheetNumber, std::wstring& sharedStrings,
                                             int64_t& sharedCount, std::vector<CCellFmt>& formats) {
    LinkList externalLinks, sheetLinks;
    std::wstring dimension, views, cols, data;
    // Only the first sheet is selected: several selected tabs would open as
    // a group, and typing into one would write into all of them.
    const wchar_t* viewOpen = sheetNumber == 1 ? L"\n\t\t<sheetView tabSelected=\"1\" workbookViewId=\"0\">"
                                               : L"\n\t\t<sheetView workbookViewId=\"0\">";
    if (table.m_vecShowCells.empty()) {
        dimension = L"\n\t<dimension ref=\"A1\"/>";
        views = std::wstring(L"\n\t<sheetViews>") +
                (sheetNumber == 1 ? L"\n\t\t<sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"
                                  : L"\n\t\t<sheetView workbookViewId=\"0\"/>") +
                L"\n\t</sheetViews>";
        data = L"<sheetData/>";
    } else {
        int NC = table.m_vecColPos.size() < 2 ? 1 : static_cast<int>(table.m_vecColPos.size()) - 1;
        int NR = table.m_vecRowPos.size() < 2 ? 1 : static_cast<int>(table.m_vecRowPos.size()) - 1;
        dimension = L"\n\t<dimension ref=\"A1:" + convertIntToExcelFormatStr(NC - 1) + Num(NR) + L"\"/>";
        views = std::wstring(L"\n\t<sheetViews>") + viewOpen +
                L"\n\t\t\t<selection activeCell=\"A1\" sqref=\"A1\"/>" + L"\n\t\t</sheetView>" +
                L"\n\t</sheetViews>";

        std::wstring colText;
        for (int c = 0; c < NC; ++c) {
            float G = 0.0f;
            for (const auto& row : table.m_vecExcelCells) {
                const CShowCell* cell;
                if (static_cast<size_t>(c) < row.size() && ShownIndex(table, row[c], cell) && cell->m_pText)
                    G = std::max(G, cell->m_pText->m_layout.siz.sx);
            }
            float W = G / 7.0f;
            if (8.38 > static_cast<double>(W)) W = 8.38f;
            if (c == NC - 1)
                W = W * 1.2f;
            else if (static_cast<double>(W) > 25.14)
                W = 25.14f;
            colText += L"\n\t\t<col min=\"" + Num(c + 1) + L"\" max=\"" + Num(c + 1) + L"\" width=\"" +
                       ConvertFloatToWstring(W) + L"\" customWidth=\"1\"/>";
        }
        cols = L"\n\t<cols>" + colText + L"\n\t</cols>";

        std::wstring rows;
        for (size_t r = 0; r < table.m_vecExcelCells.size() && !WorkCancelled(); ++r) {
            const auto& row = table.m_vecExcelCells[r];
            float H = 0.0f;
            for (const CExcelCell* slot : row) {
                const CShowCell* cell;
                if (ShownIndex(table, slot, cell) && cell->m_pText) H = std::max(H, cell->m_pText->m_layout.siz.sy);
            }
            float ht = std::min(27.0f, std::max(13.5f, H));
            rows += L"\n\t\t<row r=\"" + Num(static_cast<long>(r) + 1) + L"\" spans=\"1:" + Num(NC) + L"\" ht=\"" +
                    ConvertFloatToWstring(ht) + L"\" customHeight=\"1\">";
            for (size_t c = 0; c < row.size(); ++c) {
                const CExcelCell* slot = row[c];
                if (!slot || slot->m_bSkip) continue;
                std::wstring ref = convertIntToExcelFormatStr(static_cast<int>(c)) + Num(static_cast<long>(r) + 1);
                if (slot->m_iShowCellIndex == CExcelCell::kEmptySlot) {
                    rows += L"\n\t\t\t<c r=\"" + ref + L"\" s=\"1\"/>";
                    continue;
                }
                const CShowCell* cell;
                if (!ShownIndex(table, slot, cell)) {
                    rows += L"\n\t\t\t<c r=\"" + ref + L"\" s=\"0\"/>";
                    continue;
                }
                CShowCell& shown = const_cast<CShowCell&>(*cell);
                int S = letsGetCellFmtIndex(shown.m_cellFmt, formats);
                std::wstring type = L" t=\"s\"";
                std::wstring number;
                bool isNumber = false;
                if (shown.m_pText && shown.m_pText->m_lstTextWords.size() == 1) {
                    if (const CTextWord* word = AsWord(shown.m_pText->m_lstTextWords.front())) {
                        number = word->m_strText;
                        isNumber = isFloathString(number) && FitsSpreadsheetNumber(number);
                    }
                }
                float x = c < table.m_vecColPos.size() ? table.m_vecColPos[c] : 0.0f;
                float y = r < table.m_vecRowPos.size() ? table.m_vecRowPos[r] : 0.0f;
                std::wstring value = letsGetCellText(sharedStrings, sharedCount, x, y, shown, externalLinks,
                                                     sheetLinks, isNumber ? &number : nullptr);
                if (isNumber) {
                    type.clear();
                    value = number;
                }
                rows += L"\n\t\t\t<c r=\"" + ref + L"\" s=\"" + Num(S) + L"\"" + type + L">" + L"\n\t\t\t\t<v>" +
                        value + L"</v>" + L"\n\t\t\t</c>";
            }
            rows += L"\n\t\t</row>";
        }
        data = L"\n\t<sheetData>" + rows + L"\n\t</sheetData>";
    }

    std::wstring xml = kXmlHead;
    xml += L"\n<worksheet xmlns=\"";
    xml += kMainNs;
    xml += L"\" xmlns:r=\"";
    xml += kRelNs;
    xml += L"\">";
    xml += dimension + views + L"\n\t<sheetFormatPr defaultRowHeight=\"13.5\"/>" + cols + data +
           L"\n\t<phoneticPr fontId=\"1\" type=\"noConversion\"/>";
    xml += L"\n\t<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    xml += L"\n\t<pageSetup paperSize=\"9\" orientation=\"portrait\" horizontalDpi=\"200\" verticalDpi=\"200\" r:id=\"rId" +
           Num(static_cast<long>(externalLinks.size()) + 1) + L"\"/>";
    xml += L"\n</worksheet>";
    return xml;
}

bool SheetGenerator::letsGetSingleTableStr(CTable& table, const std::wstring& packageFolder, int sheetNumber,
                                           std::wstring& sharedStrings, int64_t& sharedCount,
                                           std::vector<CCellFmt>& formats) {
    std::wstring xml = letsGetSheetXml(table, sheetNumber, sharedStrings, sharedCount, formats);
    // A cancelled sheet may be cut short: it is not stored.
    if (WorkCancelled()) return false;
    std::wstring rels = kXmlHead;
    rels += L"\n<Relationships xmlns=\"";
    rels += kPackageRelNs;
    rels += L"\">";
    rels += L"\n\t<Relationship Id=\"rId1\" Type=\"";
    rels += kPrinterRelType;
    rels += L"\" Target=\"../printerSettings/printerSettings1.bin\"/>";
    rels += L"\n</Relationships>";
    std::wstring n = Num(sheetNumber);
    bool ok = fileFromString(packageFolder + L"/xl/worksheets/sheet" + n + L".xml", xml);
    ok = fileFromString(packageFolder + L"/xl/worksheets/_rels/sheet" + n + L".xml.rels", rels) && ok;
    return ok;
}

// ------------------------------------------------------------ CSV

std::wstring SheetGenerator::letsGetCellCsvText(float x, float y, const CShowCell& cell) {
    std::wstring field = L"\"";
    if (cell.m_pText && !cell.m_pText->m_lstTextLines.empty())
        field += SharedTextGenerator::letsGetCellBlockCsvText(x, y, cell);
    else
        field += SharedTextGenerator::letsGetCellLineCsvText(x, y, cell);
    field += L"\"";
    return field;
}

std::wstring SheetGenerator::letsGetTableCsvText(CTable& table) {
    if (table.m_vecShowCells.empty()) return L"\"\"";
    std::wstring text;
    for (const auto& row : table.m_vecExcelCells) {
        if (WorkCancelled()) break;
        for (const CExcelCell* slot : row) {
            const CShowCell* cell;
            if (ShownIndex(table, slot, cell)) {
                float x = cell->m_pText ? cell->m_pText->m_layout.pos.x : 0.0f;
                float y = cell->m_pText ? cell->m_pText->m_layout.pos.y : 0.0f;
                text += letsGetCellCsvText(x, y, *cell);
            }
            text += L",";
        }
        text += SharedTextGenerator::letsGetChangeLineCsvText();
    }
    return text;
}

bool SheetGenerator::letsGetSingleTableCsvStr(CTable& table, const std::wstring& /*unused*/, int pageIndex,
                                              int /*tableNumber*/) {
    XlsxSetting* settings = XlsxSetting::GetInstance();
    std::wstring name = settings->m_bAllInOneSheet == 1 ? std::wstring(L"sheet.csv") : L"Page" + Num(pageIndex) + L".csv";
    const std::wstring text = letsGetTableCsvText(table);
    // A cancelled page's text may be cut short: no file of it is left.
    if (WorkCancelled()) return false;
    return csvfileFromString(settings->m_strOutputPath + L"/" + name, text);
}

}  // namespace XlsxGenerator
