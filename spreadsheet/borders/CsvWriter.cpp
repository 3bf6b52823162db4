/*
 * Turns the text tree of each page into CSV text and writes that text to files. A page goes down
 * through its flows and blocks to lines and tables, and every step returns finished text, with
 * fields already quoted and ended by their commas, which its caller appends. A table is first
 * gathered in a grid of fields and then read out row by row. The page text is either collected in
 * m_strAllText for WriteCsvFile or written at once as a page file, so WriteCsvFile has to come
 * after the last page.
 */
#include "spreadsheet/borders/CsvWriter.h"

#include <algorithm>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "spreadsheet/borders/BordersTextTree.h"
#include "spreadsheet/borders/XlsxTextHelper.h"

namespace nsXlsxBorders {

using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using nsCommon::WorkCancelled;

// ---------------------------------------------------------------- text helper

std::wstring CCsvTextHelper::CreateCsvCellTxtStrForCsv(const std::wstring& text, bool, bool, bool) const {
    // Adds the outer quotes only: inner quotes must have been doubled already, as
    // GetTextWordsStrForCsv does. The text a"b arrives here as a""b and leaves as "a""b", with its
    // comma.
    if (text.empty()) return L",";
    return L"\"" + text + L"\",";
}

// Turns a horizontal gap into spaces, rounded down: a gap of 7.5 with a space width of 2.5 gives 3
// spaces. When the width is known, a gap narrower than one space, or a negative one from
// overlapping words, still gives one space, so that neighbouring words stay apart.
std::wstring CCsvTextHelper::GetSpaceStrForCsv(float left, float reference, float spaceWidth) const {
    const float gap = left - reference;
    if (spaceWidth > 0 && gap >= spaceWidth) {
        int count = TruncToInt(gap / spaceWidth);
        if (count > kMaxGapSpaces) count = kMaxGapSpaces;
        return std::wstring(static_cast<size_t>(count), L' ');
    }
    if (spaceWidth <= 0 && gap >= 0) return L"";
    return L" ";
}

// Every failing path leaves both sizes at 0. GetTextWordsStrForCsv ignores the result and relies
// on that: a width of 0 tells GetSpaceStrForCsv that the gap cannot be measured.
bool CCsvTextHelper::GetWordWidAndHeiForCsv(const CTextWord* word, float& width, float& height, bool spaceOnly) const {
    width = 0;
    height = 0;
    if (!word || !m_pfnGetWidth) return false;
    if (!m_pfnGetWidth(spaceOnly ? std::wstring(L" ") : word->m_strText, word->m_font.m_strName, word->m_font.m_fSize,
                       word->m_font.m_bBold, word->m_font.m_bItalic, width, height)) {
        width = 0;
        height = 0;
        return false;
    }
    return true;
}

// The space is measured in the font of the line's first word, so all gaps of a line use one unit.
// For the first word the reference is the left edge the caller started from, so its gap is an
// indent and is written only when indents are kept.
std::wstring CCsvTextHelper::GetTextWordsStrForCsv(const CTextWord* word, const CTextWord* firstWord, float reference,
                                                   bool first) const {
    if (!word) return L"";
    float spaceWidth = 0, spaceHeight = 0;
    GetWordWidAndHeiForCsv(firstWord ? firstWord : word, spaceWidth, spaceHeight, true);
    std::wstring spaces;
    if (!first || m_bKeepIndent) spaces = GetSpaceStrForCsv(word->m_layout.pos.x, reference, spaceWidth);
    std::wstring text = spaces;
    for (wchar_t c : word->m_strText) {
        text += c;
        if (c == L'"') text += L'"';
    }
    return text;
}

// ---------------------------------------------------------------- table helper

CCsvTableHelper::CCsvTableHelper(int columns, int rows, CCsvTextHelper* textHelper)
    : m_pTextHelper(textHelper),
      m_vecCellText(static_cast<size_t>(std::max(0, columns)) * static_cast<size_t>(std::max(0, rows))) {}

bool CCsvTableHelper::IsMergeCellForCsv(const CLogicUnitCell* cell) {
    return cell->m_startUnitCell.m_iRowNum < cell->m_endUnitCell.m_iRowNum ||
           cell->m_startUnitCell.m_iColNum < cell->m_endUnitCell.m_iColNum;
}

// Row and column numbers are 1-based and the end is inclusive, while the vector is 0-based and
// stored row by row: row 2, column 3 of a 4-column grid is entry 1 * 4 + 2 = 6.
void CCsvTableHelper::SetLogicCellInVecForCsv(const CLogicUnitCell* cell, int columns, bool merged,
                                              const std::wstring& text) {
    const int r1 = cell->m_startUnitCell.m_iRowNum, r2 = cell->m_endUnitCell.m_iRowNum;
    const int c1 = cell->m_startUnitCell.m_iColNum, c2 = cell->m_endUnitCell.m_iColNum;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            const size_t entry = static_cast<size_t>(r - 1) * static_cast<size_t>(columns) + static_cast<size_t>(c - 1);
            // A merged cell puts its text into its top left entry only. The others get a lone
            // comma, an empty field, so that later fields of the row stay in their columns.
            if (entry < m_vecCellText.size()) m_vecCellText[entry] = (!merged || (r == r1 && c == c1)) ? text : L",";
        }
}

std::wstring CCsvTableHelper::GetTableInfoWStrForCsv(int columns, int rows) const {
    std::wstring lines;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t entry = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
            // A unit cell that no logical cell covers still keeps its column.
            const std::wstring& field = entry < m_vecCellText.size() ? m_vecCellText[entry] : std::wstring();
            lines += field.empty() ? std::wstring(L",") : field;
        }
        lines += m_pTextHelper->GetChangeLineStr();
    }
    return lines;
}

// ---------------------------------------------------------------- writer

CCsvWriter::CCsvWriter(int, const std::wstring&, const std::wstring&, const std::wstring& outputFolder,
                       GetStringWidthFunc widthFunc, bool allInOneSheet, bool filePerPage, bool writeText,
                       bool keepIndent)
    : m_bAllInOneSheet(allInOneSheet), m_bFilePerPage(filePerPage), m_bWriteText(writeText),
      m_pTextHelper(new CCsvTextHelper(widthFunc, keepIndent)),
      m_strOutputFolder(outputFolder) {}

// The table helper is set only while GetLogicTableForCsv runs, so this is normally a delete of
// null, which does nothing; it matters when an exception cut a table short.
CCsvWriter::~CCsvWriter() {
    delete m_pTableHelper;
    delete m_pTextHelper;
}

bool CCsvWriter::WritePageForCsv(const nsPDFData::CTextPage& page, int) {
    std::wstring text;
    for (CTextBase* flow : page.m_lstTextFlows) text += GetPdfBlocksForCsv(AsContainer(flow));
    // A cancelled page's text may be cut short: none of it is kept.
    if (WorkCancelled()) return false;
    if (!m_bFilePerPage) {
        m_strAllText += text;
        return true;
    }
    // The one-file mode takes no page files.
    if (m_bAllInOneSheet) return true;
    // Files are numbered by this counter and not by the page index passed in. It goes up before
    // the write, so a page whose file fails still uses its number.
    ++m_iPageFilesWritten;
    const bool ok = CreateCsvFile(text, m_iPageFilesWritten);
    // One failure sticks, so that WriteCsvFile can still report it at the end of the job.
    m_bPageFilesOk = m_bPageFilesOk && ok;
    return ok;
}

// On cancellation the text so far is returned, cut short; WritePageForCsv checks again and drops
// it.
std::wstring CCsvWriter::GetPdfBlocksForCsv(CTextLine* flow) {
    std::wstring text;
    if (!flow) return text;
    for (CTextBase* node : flow->m_lstTextLines) {
        if (WorkCancelled()) break;
        CTextLine* block = AsContainer(node);
        if (!block) continue;
        // A table or line standing directly in the flow is handled as a block with one child, and
        // its indent is measured from its own left edge.
        if (block->m_type == CTextBase::emTable || IsTextLine(block))
            text += BlockChildrenForCsv({block}, block->m_layout.pos.x);
        else
            text += GetPdfLinesForCsv(block, false);
    }
    return text;
}

std::wstring CCsvWriter::BlockChildrenForCsv(const std::vector<CTextBase*>& children, float x) {
    std::wstring text;
    for (CTextBase* child : children) {
        if (WorkCancelled()) break;
        if (auto* table = dynamic_cast<CLogicTable*>(child)) {
            text += GetLogicTableForCsv(table);
            // The separating empty line follows a table even when text outside tables is off. With
            // text on, a block ending in a table is followed by two, as the block adds its own
            // below.
            text += m_pTextHelper->GetEmptyLineStr();
            continue;
        }
        CTextLine* line = AsContainer(child);
        if (!line || !m_bWriteText) continue;
        // A fresh copy for each line, because GetPdfWordsForCsv moves its reference to the right
        // as it reads; without it the next line would be measured from the end of this one.
        float lineX = x;
        text += m_pTextHelper->CreateCsvCellTxtStrForCsv(GetPdfWordsForCsv(line, lineX), false, false, false);
        text += m_pTextHelper->GetChangeLineStr();
    }
    if (m_bWriteText) text += m_pTextHelper->GetEmptyLineStr();
    return text;
}

std::wstring CCsvWriter::GetPdfLinesForCsv(CTextLine* container, bool inCell) {
    if (!container) return L"";
    if (!inCell) {
        std::vector<CTextBase*> children;
        CollectBlockChildren(*container, children);
        return BlockChildrenForCsv(children, container->m_layout.pos.x);
    }
    // The lines of a cell are joined first and quoted once, so the field's
    // quotes balance also when one of its lines is empty.
    std::vector<CTextLine*> lines;
    CollectCellLines(*container, lines);
    std::wstring joined;
    for (CTextLine* line : lines) {
        float x = container->m_layout.pos.x;
        std::wstring t = GetPdfWordsForCsv(line, x);
        // Empty lines are left out of the join, so the lines a, empty and b become one field
        // holding a and b with a single break. If all are empty, the field is a lone comma.
        if (t.empty()) continue;
        if (!joined.empty()) joined += L"\n";
        joined += t;
    }
    return m_pTextHelper->CreateCsvCellTxtStrForCsv(joined, lines.size() > 1, true, lines.size() <= 1);
}

// On entry x is the left reference for the first word; after each word it becomes that word's
// right edge. A word at 10 with width 20 moves it to 30, so a next word at 36 has a gap of 6, two
// spaces when a space is 3 wide.
std::wstring CCsvWriter::GetPdfWordsForCsv(CTextLine* line, float& x) {
    std::vector<CTextWord*> words;
    CollectWords(*line, words);
    std::wstring text;
    for (size_t j = 0; j < words.size(); ++j) {
        text += m_pTextHelper->GetTextWordsStrForCsv(words[j], words[0], x, j == 0);
        x = words[j]->m_layout.pos.x + words[j]->m_layout.siz.sx;
    }
    return text;
}

std::wstring CCsvWriter::GetLogicTableForCsv(CLogicTable* table) {
    if (!table) return L"";
    // Positions are grid lines, so 5 column positions bound 4 columns. Fewer than two in either
    // direction bound no cell, and the table gives no text.
    const int columns = table->m_vecColPos.size() > 1 ? static_cast<int>(table->m_vecColPos.size()) - 1 : 0;
    const int rows = table->m_vecRowPos.size() > 1 ? static_cast<int>(table->m_vecRowPos.size()) - 1 : 0;
    if (columns == 0 || rows == 0) return L"";
    m_pTableHelper = new CCsvTableHelper(columns, rows, m_pTextHelper);
    for (CLogicUnitCell* original : table->m_vecLogicCells) {
        if (WorkCancelled()) break;
        if (!original) continue;
        CLogicUnitCell cell(original);
        // The range is cut to the grid in a local cell, leaving the table's own numbers as they
        // are: rows 0 to 5 in a grid of 3 rows become 1 to 3.
        cell.m_startUnitCell.m_iRowNum = std::max(1, original->m_startUnitCell.m_iRowNum);
        cell.m_startUnitCell.m_iColNum = std::max(1, original->m_startUnitCell.m_iColNum);
        cell.m_endUnitCell.m_iRowNum = std::min(rows, original->m_endUnitCell.m_iRowNum);
        cell.m_endUnitCell.m_iColNum = std::min(columns, original->m_endUnitCell.m_iColNum);
        // After the cut, a start beyond the end means the cell lay wholly outside the grid. It is
        // skipped, since SetLogicCellInVecForCsv needs a cell inside it.
        if (cell.m_startUnitCell.m_iRowNum > cell.m_endUnitCell.m_iRowNum ||
            cell.m_startUnitCell.m_iColNum > cell.m_endUnitCell.m_iColNum)
            continue;
        // Decided on the cut range: a cell over columns 3 and 4 of a 3-column grid counts as a
        // single cell.
        const bool merged = CCsvTableHelper::IsMergeCellForCsv(&cell);
        std::wstring text = L",";
        if (CTextLine* content = AsContainer(original->m_pText)) {
            text = GetPdfLinesForCsv(content, true);
            if (text.empty()) text = L",";
        }
        m_pTableHelper->SetLogicCellInVecForCsv(&cell, columns, merged, text);
    }
    std::wstring lines = m_pTableHelper->GetTableInfoWStrForCsv(columns, rows);
    delete m_pTableHelper;
    m_pTableHelper = nullptr;
    return lines;
}

bool CCsvWriter::CreateCsvFile(std::wstring text, int fileNumber) {
    // A page or job without any text still gets a file with one empty field.
    if (text.empty()) text = L",";
    const std::wstring name =
        m_bFilePerPage ? L"Page" + ConvertIntToWstring(fileNumber, 10) + L".csv" : std::wstring(L"sheet.csv");
    return csvfileFromString(m_strOutputFolder + L"/" + name, text);
}

bool CCsvWriter::WriteCsvFile(const std::wstring&) {
    if (WorkCancelled()) return false;
    // The sheet is written first and the page flag is tested after it, so an earlier failure does
    // not keep the sheet from being written.
    if (m_bAllInOneSheet) return CreateCsvFile(m_strAllText, 0) && m_bPageFilesOk;
    return m_bPageFilesOk;
}

}  // namespace nsXlsxBorders
