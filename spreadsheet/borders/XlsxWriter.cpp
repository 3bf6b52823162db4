/*
 * Lays out pages of text flows and tables as worksheet rows and packs them into a workbook.
 * WritePage walks the flows: a line outside a table becomes a one-cell row in column A, while a
 * table fills a grid of cell XML that is appended as rows once complete. Row count, column widths,
 * merges and links belong to the current sheet, whereas shared strings and styles run on through
 * the whole workbook. Pages come first and WriteExcelFile last, since it stores the sheets still
 * open and then writes the styles gathered by all of them. Write failures are remembered on the
 * way and reported there.
 */
#include "spreadsheet/borders/XlsxWriter.h"

#include <algorithm>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "spreadsheet/XlsxHelper.h"
#include "spreadsheet/borders/BordersTextTree.h"
#include "spreadsheet/borders/XlsxFileCreater.h"
#include "spreadsheet/borders/XlsxSheetCreate.h"
#include "spreadsheet/borders/XlsxStyleFileHelper.h"
#include "spreadsheet/borders/XlsxTextHelper.h"

namespace nsXlsxBorders {

using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using nsCommon::WorkCancelled;

// ---------------------------------------------------------------- table helper

CXlsxTableHelper::CXlsxTableHelper(int startRow, int unitCellCount, CXlsxStyleFileHelper* styleHelper)
    : m_pStyleHelper(styleHelper), m_vecCellXml(static_cast<size_t>(std::max(0, unitCellCount))),
      m_iStartRow(startRow) {}

CXlsxTableHelper::~CXlsxTableHelper() = default;

bool CXlsxTableHelper::IsMergeCell(const CLogicUnitCell* cell) {
    return cell->m_startUnitCell.m_iRowNum < cell->m_endUnitCell.m_iRowNum ||
           cell->m_startUnitCell.m_iColNum < cell->m_endUnitCell.m_iColNum;
}

// The column count comes from the cell slots reserved at construction: edges 0, 20, 45 with 6
// slots give 2 rows of 3 columns, with heights 25 and 30 after the extra 5. Fewer than two edges
// leave no rows.
void CXlsxTableHelper::SetRowInfoInVec(const std::vector<float>& rowEdges) {
    m_vecRowXml.clear();
    if (rowEdges.size() < 2) return;
    const int rows = static_cast<int>(rowEdges.size()) - 1;
    const int columns = rows > 0 && !m_vecCellXml.empty() ? static_cast<int>(m_vecCellXml.size()) / rows : 0;
    for (int r = 1; r <= rows; ++r)
        m_vecRowXml.push_back(m_sheetCreate.CreateRowInfoWStr(m_iStartRow + r, columns,
                                                                rowEdges[r] - rowEdges[r - 1] + 5.0f));
}

// Without retainAttr the cell's own border and fill are ignored and the fixed entries 1 and 0 are
// used. The registries hand back an existing entry for equal values, so like cells share one
// format.
int CXlsxTableHelper::GetLogicCellStyleIndex(const CLogicUnitCell* cell, bool wrap, int fontIndex,
                                             const std::wstring& horizontal, bool retainAttr) {
    int border = 1, fill = 0;
    if (retainAttr) {
        m_pStyleHelper->SetBorderInfoWStr(cell->m_attributes, border);
        m_pStyleHelper->SetFillElementsWStr(cell->m_attributes, fill);
    }
    int index = 0;
    m_pStyleHelper->SetCellXfsNodeInfoWStr(index, border, fill, L"center", horizontal, wrap, fontIndex);
    return index;
}

// Rows and columns are 1-based within the table, and the start row shifts them to sheet rows. Each
// grid position the cell covers gets the format, so borders and fill reach across a merged area.
void CXlsxTableHelper::SetLogicCellInVec(const CLogicUnitCell* cell, int columns, int sharedIndex, bool merged,
                                         bool wrap, int fontIndex, const std::wstring& horizontal, bool retainAttr,
                                         bool isNumber, const std::wstring& numberText) {
    const int format = GetLogicCellStyleIndex(cell, wrap, fontIndex, horizontal, retainAttr);
    const int r1 = cell->m_startUnitCell.m_iRowNum, r2 = cell->m_endUnitCell.m_iRowNum;
    const int c1 = cell->m_startUnitCell.m_iColNum, c2 = cell->m_endUnitCell.m_iColNum;
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            // Slots run row by row: row 2, column 3 of a table with 4 columns is slot 1 * 4 + 2 =
            // 6.
            const size_t entry = static_cast<size_t>(r - 1) * static_cast<size_t>(columns) + static_cast<size_t>(c - 1);
            if (entry >= m_vecCellXml.size()) continue;
            // In a merged area the top left position carries the value; the others get -1, which
            // also switches off the number form for them.
            const int value = (!merged || (r == r1 && c == c1)) ? sharedIndex : -1;
            m_vecCellXml[entry] =
                m_sheetCreate.CreateColInfoWStr(m_iStartRow + r, c, format, value, isNumber && value != -1, numberText);
        }
    }
}

std::wstring CXlsxTableHelper::GetMergeInfoWStr(bool merged, int firstColumn, int lastColumn, int firstRow,
                                                int lastRow) const {
    if (!merged) return L"";
    return m_sheetCreate.CreateMergeInfoWStr(m_sheetCreate.GetCellName(firstColumn, firstRow),
                                               m_sheetCreate.GetCellName(lastColumn, lastRow));
}

// The column count must be the one used to fill the slots, or cells move to other rows. A slot
// that no cell filled is an empty string and adds nothing to its row.
std::wstring CXlsxTableHelper::GetTableInfoWStr(int columns) const {
    std::wstring rows;
    for (size_t r = 0; r < m_vecRowXml.size(); ++r) {
        std::wstring cells;
        for (int c = 0; c < columns; ++c) {
            const size_t entry = r * static_cast<size_t>(columns) + static_cast<size_t>(c);
            if (entry < m_vecCellXml.size()) cells += m_vecCellXml[entry];
        }
        rows += m_sheetCreate.GetRowAndColInfoWStr(m_vecRowXml[r], cells);
    }
    return rows;
}

// Tables on one sheet share its columns, so a width can grow but not shrink. Widths 50, 60 and
// edges 0, 40, 120, 150 first gain a third column of 30 and then become 50, 80, 30.
void CXlsxTableHelper::SetColMaxWidthInVec(std::vector<float>& widths, const std::vector<float>& edges) {
    if (edges.size() < 2) return;
    const size_t columns = edges.size() - 1;
    if (widths.empty()) {
        for (size_t i = 1; i <= columns; ++i) widths.push_back(edges[i] - edges[i - 1]);
        return;
    }
    for (size_t i = widths.size(); i < columns; ++i) widths.push_back(edges[i + 1] - edges[i]);
    for (size_t i = 0; i < columns; ++i) widths[i] = std::max(widths[i], edges[i + 1] - edges[i]);
}

// Columns are 0-based here, and the right side of a column is the edge one position further. A
// column outside the edges leaves its side at 0.
void CXlsxTableHelper::GetColumnStartPosXandEndPosX(float& left, float& right, int firstColumn, int lastColumn,
                                                    const std::vector<float>& edges) {
    left = right = 0;
    if (firstColumn >= 0 && static_cast<size_t>(firstColumn) < edges.size()) left = edges[firstColumn];
    if (lastColumn + 1 >= 0 && static_cast<size_t>(lastColumn + 1) < edges.size()) right = edges[lastColumn + 1];
}

// For a cell that is not merged the last column is ignored and the width of the first one is
// returned.
float CXlsxTableHelper::GetColumnWid(bool merged, int firstColumn, int lastColumn, const std::vector<float>& widths) {
    if (!merged) lastColumn = firstColumn;
    float sum = 0;
    for (int i = std::max(0, firstColumn); i <= lastColumn && static_cast<size_t>(i) < widths.size(); ++i)
        sum += widths[i];
    return sum;
}

// ---------------------------------------------------------------- writer

CXlsxWriter::CXlsxWriter(int pageCount, const std::wstring& tempFolder, const std::wstring& resourceFolder,
                         const std::wstring& outputPath, GetStringWidthFunc widthFunc, bool allInOneSheet,
                         bool sheetPerPage, bool retainAttr, bool writeText, bool breakCellLines, bool keepIndent,
                         int cellAlignment)
    : m_bPackageReady(m_xlsxHelper.InitialXlsxDir(tempFolder, resourceFolder)),
      m_fileCreater(m_xlsxHelper.m_strPackageDir, pageCount, allInOneSheet, sheetPerPage),
      m_textHelper(widthFunc, breakCellLines, keepIndent),
      m_bSheetPerPage(sheetPerPage), m_bRetainAttr(retainAttr), m_bWriteText(writeText),
      m_bBreakCellLines(breakCellLines), m_iCellAlignment(cellAlignment),
      m_iPageCount(pageCount), m_strOutputPath(outputPath) {
    // A package folder without its template parts would give a workbook
    // whose theme and printer settings are missing: count it as a failure.
    m_bWriteOk = m_bPackageReady;
    // All pages on one sheet: its rows wait beside the package folder, so
    // that they never land in the package.
    if (!sheetPerPage && !m_xlsxHelper.m_strPackageDir.empty())
        m_sheetRows.Start(m_xlsxHelper.m_strPackageDir + L".rows");
    // Sheets are numbered from 1, so the vector has one slot more than there are sheets and slot 0
    // stays unused.
    m_vecSheetStored.assign(static_cast<size_t>(std::max(1, m_fileCreater.SheetCount())) + 1, false);
}

CXlsxWriter::~CXlsxWriter() = default;

std::wstring CXlsxWriter::SharedStrings() const { return m_fileCreater.SharedStrings(); }
std::wstring CXlsxWriter::StylesBody() const { return m_styleHelper.GetStyleFillDataWStr(); }
std::wstring CXlsxWriter::PackageDir() const { return m_xlsxHelper.m_strPackageDir; }

// Page numbers start at 1, and with a sheet per page the page number is also the sheet number.
// False means cancelled; a failed write still returns true and is kept in m_bWriteOk for
// WriteExcelFile.
bool CXlsxWriter::WritePage(const nsPDFData::CTextPage& page, int pageIndex) {
    m_iCurrentSheet = m_bSheetPerPage ? pageIndex : 1;
    for (CTextBase* flow : page.m_lstTextFlows) {
        // A cancelled page is dropped with the job: nothing of it is stored.
        if (WorkCancelled()) return false;
        GetPdfBlocks(AsContainer(flow));
        // A number record is looked up right after its string is stored, so none is needed beyond
        // the flow that made it.
        m_vecNumberIndex.clear();
        m_vecNumberText.clear();
        m_numberPositions.clear();
    }
    if (WorkCancelled()) return false;
    if (m_bSheetPerPage) {
        StoreSheet(pageIndex);
        ResetSheet();
    } else {
        // The rows of the one sheet wait on disk until it is stored.
        m_sheetRows.Append(m_strSheetRows);
        // Swapping with an empty string gives the buffer back, whereas clear() may keep its
        // capacity.
        std::wstring().swap(m_strSheetRows);
        // The spill stands on the left of && so that it runs even after an earlier failure; the
        // same order is used for the shared strings below.
        m_bWriteOk = m_sheetRows.Spill() && m_bWriteOk;
        // The last page closes the common sheet. If that page never arrives, WriteExcelFile stores
        // the sheet instead.
        if (pageIndex == m_iPageCount) StoreSheet(1);
    }
    // The page's shared strings wait on disk; only their count stays here.
    m_bWriteOk = m_fileCreater.SpillSharedStrings() && m_bWriteOk;
    return true;
}

// Sheet k is written from memory when no rows were set aside, otherwise its rows are streamed
// between the two halves of the frame.
bool CXlsxWriter::StoreSheet(int k) {
    bool ok = true;
    if (m_sheetRows.Empty()) {
        ok = m_fileCreater.CreateSheetFile(GetCurrentWorkSheetDataStr(), k);
    } else {
        // Streamed around a marker no XML text holds: joined, the rows of a
        // long job would be its largest string.
        static const std::wstring kRowsMarker = L"\x01rows\x01";
        // Rows still in memory must join the waiting ones first, or the end of the sheet would be
        // lost.
        m_sheetRows.Append(m_strSheetRows);
        std::wstring().swap(m_strSheetRows);
        // The frame is built with the marker in place of the rows. The marker's offset is where
        // the rows go in, and it stays valid after the marker is erased.
        std::wstring frame = m_fileCreater.SheetXml(WorkSheetBody(kRowsMarker, true));
        const size_t at = frame.find(kRowsMarker);
        frame.erase(at, kRowsMarker.size());
        ok = m_sheetRows.WritePart(m_fileCreater.PackageDir() + L"/xl/worksheets/sheet" + ConvertIntToWstring(k, 10) +
                                       L".xml",
                                   frame, at);
    }
    // The call comes before && ok, so the relations part is attempted even when the sheet itself
    // failed.
    ok = m_fileCreater.CreateSheetXmlRelFile(GetCurrentWorkSheetXmlStr(), k) && ok;
    // The sheet counts as stored even after a failure, so it is not written a second time; the
    // failure lives on in m_bWriteOk.
    if (k >= 0 && static_cast<size_t>(k) < m_vecSheetStored.size()) m_vecSheetStored[k] = true;
    m_bWriteOk = m_bWriteOk && ok;
    return ok;
}

// The shared string count is left alone on purpose: cells address strings by their position in the
// whole workbook, and restarting at 0 would point new cells at old texts.
void CXlsxWriter::ResetSheet() {
    m_strSheetRows.clear();
    m_strMergeCells.clear();
    m_vecHyperLinks.clear();
    m_linkedCells.clear();
    m_vecColWidths.clear();
    m_iRowCount = 0;
    m_iMergeCount = 0;
}

// Call it once, after the last page. It returns false on cancellation and also when any earlier
// write failed.
bool CXlsxWriter::WriteExcelFile(const std::wstring& destinationFolder) {
    // Every sheet the workbook lists gets its part, also when its page never
    // arrived (a page that could not be read, a job of no pages): a workbook
    // that refers to a missing worksheet is reported damaged by readers.
    const int S = m_fileCreater.SheetCount();
    for (int k = 1; k <= S; ++k) {
        if (WorkCancelled()) return false;
        if (static_cast<size_t>(k) < m_vecSheetStored.size() && m_vecSheetStored[k]) continue;
        // With a sheet per page, a missing page must not inherit leftovers of a cancelled one. The
        // common sheet is not reset, because it still holds the pages that did arrive.
        if (m_bSheetPerPage) ResetSheet();
        m_iCurrentSheet = k;
        StoreSheet(k);
    }
    // The styles are taken here and not earlier, since each page may add fonts, fills, borders and
    // formats.
    bool ok = m_fileCreater.CreateAllFile(m_styleHelper.GetStyleFillDataWStr(), m_iSharedStringCount);
    if (WorkCancelled()) return false;
    // The archive is attempted even if a part failed; the combined result then still reports the
    // failure.
    ok = m_xlsxHelper.CreateXlsxFile(m_xlsxHelper.m_strPackageDir, m_strOutputPath, destinationFolder) && ok;
    return ok && m_bWriteOk;
}

// With an empty package path nothing is deleted, so the call never runs on an empty folder name.
void CXlsxWriter::Abandon() {
    if (!m_xlsxHelper.m_strPackageDir.empty()) deletePathDir(m_xlsxHelper.m_strPackageDir);
}

void CXlsxWriter::GetPdfBlocks(CTextLine* flow) {
    if (!flow) return;
    for (CTextBase* node : flow->m_lstTextLines) {
        if (WorkCancelled()) return;
        CTextLine* block = AsContainer(node);
        if (!block) continue;
        // The font index starts again at 0 for each block and is passed by reference, so a line
        // without words keeps the font of the line before it.
        int fontIndex = 0;
        if (block->m_type == CTextBase::emTable || IsTextLine(block)) {
            // A table or a line straight in the flow stands as a block of its own.
            WriteBlockChildren({block}, fontIndex, block->m_layout.pos.x);
        } else {
            GetPdfLines(block, false, fontIndex, block->m_layout.pos.x, false);
        }
    }
}

// The empty row is counted like any other, so the next line or table starts below it.
void CXlsxWriter::AppendSpacerRow() {
    m_strSheetRows += m_sheetCreate.CreateRowInfoWStr(m_iRowCount + 1, 1, 13.0f);
    m_iRowCount += 1;
}

// Each table brings its own spacer row; a block without a table gets one after its last line. The
// value x is the left edge from which the first word of each line is measured.
void CXlsxWriter::WriteBlockChildren(const std::vector<CTextBase*>& children, int& fontIndex, float x) {
    bool heldTable = false;
    for (size_t i = 0; i < children.size(); ++i) {
        if (WorkCancelled()) return;
        CTextBase* child = children[i];
        if (auto* table = dynamic_cast<CLogicTable*>(child)) {
            GetLogicTable(table);
            AppendSpacerRow();
            heldTable = true;
            continue;
        }
        CTextLine* line = AsContainer(child);
        // Switching text off drops the lines between tables, while tables are still written with
        // their contents.
        if (!line || !m_bWriteText) continue;
        // The cell name must be set before the words are read, because GetPdfWords files a link
        // under it.
        m_strCellName = L"A" + ConvertIntToWstring(m_iRowCount + 1, 10);
        std::wstring text = GetPdfWords(line, static_cast<int>(i), nullptr, false, false, fontIndex, x, false);
        m_fileCreater.CreateSharedStringSiWStr(text);
        m_iSharedStringCount += 1;
        // The index is the count before the increment, the same value under which GetPdfWords
        // recorded a number: with 7 strings stored so far, both use 7.
        const int index = m_iSharedStringCount - 1;
        int format = 0;
        // This has to follow GetPdfWords, which sets fontIndex from the line's first word.
        m_styleHelper.SetCellXfsNodeInfoWStr(format, 0, 0, L"center", L"left", false, fontIndex);
        const std::wstring row = m_sheetCreate.CreateRowInfoWStr(m_iRowCount + 1, 1, m_fRowHeight);
        std::wstring numberText;
        const bool isNumber = IsCurWordIsNumber(index, numberText);
        const std::wstring cell = m_sheetCreate.CreateColInfoWStr(m_iRowCount + 1, 1, format, index, isNumber,
                                                                   numberText);
        m_strSheetRows += m_sheetCreate.GetRowAndColInfoWStr(row, cell);
        m_iRowCount += 1;
        // GetPdfWords raises the height to the tallest word of a line, so it must fall back to 0
        // or a tall line would stretch the rows after it.
        m_fRowHeight = 0;
    }
    if (!heldTable && m_bWriteText) AppendSpacerRow();
}

// Outside a cell the rows are written directly and the result is empty; inside a cell the runs of
// all lines are returned and the caller stores them as one shared string.
std::wstring CXlsxWriter::GetPdfLines(CTextLine* container, bool inCell, int& fontIndex, float x,
                                      bool breakAfterLine) {
    if (!container) return L"";
    if (!inCell) {
        std::vector<CTextBase*> children;
        CollectBlockChildren(*container, children);
        WriteBlockChildren(children, fontIndex, x);
        return L"";
    }
    std::vector<CTextLine*> lines;
    CollectCellLines(*container, lines);
    const int n = static_cast<int>(lines.size());
    // GetPdfWords reads this count to decide whether a lone word is the whole content of the cell,
    // so it must be set before the loop.
    m_iCellLineCount = n;
    std::wstring text;
    for (int i = 0; i < n; ++i) {
        const bool spaceBeforeLine = n > 1 && i > 0;
        // The last line gets no break, otherwise the cell would end in an empty line.
        const bool breakAfter = breakAfterLine && i != n - 1;
        text += GetPdfWords(lines[i], i, container, true, spaceBeforeLine, fontIndex, x, breakAfter);
    }
    return text;
}

// Here x is a copy that moves from word to word, so the caller's left edge is unchanged for the
// next line.
std::wstring CXlsxWriter::GetPdfWords(CTextLine* line, int linePosition, CTextLine* container, bool inCell,
                                      bool spaceBeforeLine, int& fontIndex, float x, bool breakAfterLine) {
    std::vector<CTextWord*> words;
    CollectWords(*line, words);
    const size_t n = words.size();
    // A number must be the whole content: one word on the line and, in a cell, a single line. "12
    // kg" in two words therefore stays text.
    const bool numberCandidate = n == 1 && (!inCell || m_iCellLineCount == 1);
    std::wstring runs;
    bool linkSeen = false;
    for (size_t j = 0; j < n; ++j) {
        CTextWord* word = words[j];
        const bool first = j == 0, last = j + 1 == n;
        float gap = 0;
        // When cell lines are not broken, a space joins each line to the one before it, so that
        // the words do not run together.
        const bool firstSpace = first && inCell && spaceBeforeLine && !m_bBreakCellLines;
        if (numberCandidate) {
            std::wstring number;
            // The current count is the index the string will receive, since the caller stores it
            // after this call.
            if (CXlsxTextHelper::isFloathString(word->m_strText, number))
                SetNumberWordsToVector(m_iSharedStringCount, number);
        }
        runs += m_textHelper.GetTextWordsStr(word, first ? word : words[j - 1], x, firstSpace, gap, m_bRetainAttr,
                                               first, breakAfterLine, last);
        const nsPDFData::CFont& font = word->m_font;
        if (m_textHelper.IsFirstWord(inCell, container, line, linePosition, static_cast<int>(j)))
            m_styleHelper.SetFontNodeInfoWStr(font.m_strName, m_bRetainAttr ? TruncToInt(font.m_fSize) : 10,
                                                fontIndex);
        float w = 0, h = 0;
        m_textHelper.GetFontWidthFunc(word->m_strText, font.m_strName, m_bRetainAttr ? font.m_fSize : 10.0f,
                                        font.m_bBold, font.m_bItalic, w, h);
        if (!inCell) {
            h = std::max(h, line->m_layout.siz.sy);
            m_fRowHeight = std::max(m_fRowHeight, h);
        }
        // The next word's gap is measured from where this word really ends
        // on the page: its box. A width measured at the sheet's font size
        // (10 without keep-format) or in a substitute font would leave
        // phantom spaces between the words of a line.
        x = word->m_layout.pos.x + (word->m_layout.siz.sx > 0 ? word->m_layout.siz.sx : w);
        // The first link of a line is taken, and a cell name is accepted once, so a cell of
        // several linked lines keeps the link of the earliest.
        if (!linkSeen && !word->m_link.m_strLinkTarget.empty()) {
            linkSeen = true;
            if (m_bRetainAttr && m_linkedCells.insert(m_strCellName).second)
                m_vecHyperLinks.emplace_back(m_strCellName, word->m_link.m_strLinkTarget);
        }
        // The sum runs over all lines of the cell and GetLogicTable compares it with the column
        // width; gaps count because they were written as spaces.
        if (inCell) m_fCellTextWidth += w + gap;
    }
    return runs;
}

// m_iRowCount stays at the last row above the table until all cells are placed, since merges, cell
// names and the table helper add the row within the table to it. A grid without rows or columns
// writes nothing.
void CXlsxWriter::GetLogicTable(CLogicTable* table) {
    if (!table) return;
    const int rows = table->m_vecRowPos.size() > 1 ? static_cast<int>(table->m_vecRowPos.size()) - 1 : 0;
    const int columns = table->m_vecColPos.size() > 1 ? static_cast<int>(table->m_vecColPos.size()) - 1 : 0;
    if (rows == 0 || columns == 0) return;
    const std::vector<float>& colPos = table->m_vecColPos;
    m_tableHelper.emplace(m_iRowCount, rows * columns, &m_styleHelper);
    // The widths are updated before the cells, because the wrap test below reads them.
    CXlsxTableHelper::SetColMaxWidthInVec(m_vecColWidths, colPos);
    m_tableHelper->SetRowInfoInVec(table->m_vecRowPos);
    for (CLogicUnitCell* original : table->m_vecLogicCells) {
        if (WorkCancelled()) break;
        if (!original) continue;
        // A cell reaching beyond the grid is cut to it; one wholly outside is
        // left out, so nothing lands outside the table's own cells.
        CLogicUnitCell clipped(original);
        clipped.m_startUnitCell.m_iRowNum = std::max(1, original->m_startUnitCell.m_iRowNum);
        clipped.m_startUnitCell.m_iColNum = std::max(1, original->m_startUnitCell.m_iColNum);
        clipped.m_endUnitCell.m_iRowNum = std::min(rows, original->m_endUnitCell.m_iRowNum);
        clipped.m_endUnitCell.m_iColNum = std::min(columns, original->m_endUnitCell.m_iColNum);
        const CLogicUnitCell* cell = &clipped;
        const int r1 = cell->m_startUnitCell.m_iRowNum, r2 = cell->m_endUnitCell.m_iRowNum;
        const int c1 = cell->m_startUnitCell.m_iColNum, c2 = cell->m_endUnitCell.m_iColNum;
        if (r1 > r2 || c1 > c2) continue;

        // The test uses the clipped cell, so one cut down to a single grid position is not listed
        // as a merge.
        const bool merged = CXlsxTableHelper::IsMergeCell(cell);
        if (merged) {
            m_iMergeCount += 1;
            m_strMergeCells += m_tableHelper->GetMergeInfoWStr(true, c1, c2, m_iRowCount + r1, m_iRowCount + r2);
        }
        // With 10 rows above the table, a cell starting in table row 3 lies in sheet row 13.
        m_strCellName = m_sheetCreate.GetCellName(c1, m_iRowCount + r1);
        // Index -1 marks a cell without text: it gets its format but no value.
        int fontIndex = 0, sharedIndex = -1;
        bool wrap = false;
        if (CTextLine* content = AsContainer(original->m_pText)) {
            float left = 0, right = 0;
            // Table columns count from 1 and edges from 0, hence the minus one. The left edge is
            // the reference for the first word of each line.
            CXlsxTableHelper::GetColumnStartPosXandEndPosX(left, right, c1 - 1, c2 - 1, colPos);
            std::vector<CTextLine*> lines;
            CollectCellLines(*content, lines);
            const bool multiLine = lines.size() > 1;
            std::wstring text = GetPdfLines(content, true, fontIndex, left, multiLine);
            const float available = CXlsxTableHelper::GetColumnWid(merged, c1 - 1, c2 - 1, m_vecColWidths);
            // Several lines need wrapping for their breaks to show; a single line wraps once its
            // text is at least as wide as its columns.
            wrap = multiLine || m_fCellTextWidth >= available;
            sharedIndex = m_iSharedStringCount;
            m_iSharedStringCount += 1;
            m_fileCreater.CreateSharedStringSiWStr(text);
        }
        // Any value other than centre and left gives right alignment.
        const std::wstring horizontal =
            m_iCellAlignment == kCellAlignCenter ? L"center" : (m_iCellAlignment == kCellAlignLeft ? L"left" : L"right");
        std::wstring numberText;
        const bool isNumber = IsCurWordIsNumber(sharedIndex, numberText);
        m_tableHelper->SetLogicCellInVec(cell, columns, sharedIndex, merged, wrap, fontIndex, horizontal,
                                          m_bRetainAttr, isNumber, numberText);
        // The text width must be cleared for each cell, or later cells would wrap because of
        // earlier text.
        m_fCellTextWidth = 0;
    }
    m_iRowCount += rows;
    m_strSheetRows += m_tableHelper->GetTableInfoWStr(columns);
    m_tableHelper.reset();
}

// False leaves numberText untouched. Index -1, a cell without text, is refused before the lookup.
bool CXlsxWriter::IsCurWordIsNumber(int sharedIndex, std::wstring& numberText) const {
    if (sharedIndex == -1) return false;
    const auto found = m_numberPositions.find(sharedIndex);
    if (found == m_numberPositions.end()) return false;
    numberText = m_vecNumberText[found->second];
    return true;
}

// The position is the list size before the two appends, so the map entry has to be made first. A
// repeated index keeps its first record.
void CXlsxWriter::SetNumberWordsToVector(int sharedIndex, const std::wstring& numberText) {
    m_numberPositions.try_emplace(sharedIndex, m_vecNumberIndex.size());
    m_vecNumberIndex.push_back(sharedIndex);
    m_vecNumberText.push_back(numberText);
}

std::wstring CXlsxWriter::GetCurrentWorkSheetDataStr() const {
    const std::wstring rows = SheetRows();
    return WorkSheetBody(rows, !rows.empty());
}

// The rows may be the real ones or a marker standing for them, so hasRows is passed separately.
std::wstring CXlsxWriter::WorkSheetBody(const std::wstring& rows, bool hasRows) const {
    std::wstring body;
    std::wstring end;
    // The used range is at least two columns by two rows: one column and one row still end at
    // column 2, row 2. Without column widths, as on a sheet with no table, the end stays empty.
    if (!m_vecColWidths.empty())
        end = m_sheetCreate.GetCellName(std::max(2, static_cast<int>(m_vecColWidths.size())),
                                          std::max(2, m_iRowCount));
    // The worksheet format prescribes the order of these elements, with merges after the sheet
    // data and links after the merges; a reader may reject a sheet that breaks it.
    body += m_sheetCreate.GetDimensionInfoWStr(end);
    // Only the first sheet is selected: several selected tabs open as a
    // group, and typing into one sheet would then write into all of them.
    body += m_sheetCreate.GetDefaultSheetsViewWStr(hasRows && m_iCurrentSheet == 1);
    body += m_sheetCreate.GetDefaultSheetFormatPr();
    body += m_sheetCreate.GetColumnsTitleNodesWStr(m_vecColWidths);
    body += m_sheetCreate.GetSheetDataStr(rows);
    // The format does not allow an empty list of merges, so the element is left out when there are
    // none.
    if (m_iMergeCount > 0) body += m_sheetCreate.GetMergeNodesWStr(m_iMergeCount, m_strMergeCells);
    body += m_sheetCreate.GetDefaultPhoneticPrWStr();
    body += m_sheetCreate.GetHyperLinksInfoWStr(m_vecHyperLinks);
    body += m_sheetCreate.GetDefaultPageInfoWStr(static_cast<int>(m_vecHyperLinks.size()));
    return body;
}

// The relations come from the same link list as the links in the sheet body, so both must be
// produced before ResetSheet empties it.
std::wstring CXlsxWriter::GetCurrentWorkSheetXmlStr() const { return m_sheetCreate.GetSheetXmlRelWStr(m_vecHyperLinks); }

}  // namespace nsXlsxBorders
