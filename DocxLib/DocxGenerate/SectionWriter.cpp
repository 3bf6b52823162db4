/*
 * Writes the paragraphs and section properties of the Word body. A block arrives at
 * writeParagraphLinesTo, which sends a table to CDocxTable cell by cell and anything else to
 * textParagraph; that in turn has writeLineWords turn each line into runs. The section functions
 * describe the page size, the margins and one column per block, and either wrap the result in a
 * paragraph of its own or leave it bare for the end of the body. Most functions only return text;
 * setPageTextMargin alone changes state that outlasts the call.
 */
#include "DocxLib/DocxGenerate/SectionWriter.h"

#include <algorithm>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxLib/DocxGenerate/DocxTable.h"
#include "DocxLib/DocxGenerate/WordWriter.h"

namespace nsDocxWriter {

// One value for the whole process, not one per document. writePageBody sets it at the start of
// each page, so it holds good only until the next page begins.
nsPDFData::CPoint CSectionWriter::m_pageMarginStart;

namespace {

std::wstring T(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }
std::wstring Dec(long v) { return ConvertIntToWstring(v, 10); }

}  // namespace

// Ids count from 0 and names from 1: page 1 gives id 0 and the name PageMark1. Start and end are
// paired by the id, which has to be unique in the document, so a page should ask for its bookmark
// once.
std::wstring CSectionWriter::getPageBookmark(int pageNumber) {
    return L"\n\t\t<w:bookmarkStart w:id=\"" + Dec(pageNumber - 1) + L"\" w:name=\"PageMark" + Dec(pageNumber) +
           L"\"/>" + L"\n\t\t<w:bookmarkEnd w:id=\"" + Dec(pageNumber - 1) + L"\"/>";
}

// All margins but the left are 0. `columns` is inserted as it is, and an empty string leaves the
// section with a single column.
std::wstring CSectionWriter::sectionProperties(nsPDFData::CSize pageSize, bool continuous, float left,
                                               const std::wstring& columns) {
    std::wstring s = L"\n\t\t\t<w:sectPr>";
    // A section without a type begins on a new page, which is the default of the format; only the
    // continuous kind has to be named.
    if (continuous) s += L"\n\t\t\t\t<w:type w:val=\"continuous\"/>";
    s += L"\n\t\t\t\t\t<w:pgSz w:w=\"" + T(pageSize.sx) + L"\" w:h=\"" + T(pageSize.sy) + L"\"/>";
    s += L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"" + T(0) + L"\" w:bottom=\"" + T(0) +
         L"\" w:left=\"" + T(left) + L"\" w:right=\"" + T(0) + L"\"/>";
    s += columns;
    s += L"\n\t\t\t</w:sectPr>";
    return s;
}

// Section properties inside a paragraph's w:pPr make that paragraph the last one of its section.
std::wstring CSectionWriter::ownParagraph(const std::wstring& fragment) {
    return L"\n\t<w:p>" + std::wstring(L"\n\t\t<w:pPr>") + fragment + L"\n\t\t</w:pPr>" + L"\n\t</w:p>";
}

std::wstring CSectionWriter::writeSection(nsPDFData::CSize pageSize, const nsPDFData::CTextLine& flow,
                                          bool continuous, bool wrap) {
    std::wstring columns;
    const size_t n = flow.m_lstTextLines.size();
    // Each block becomes one column, in list order, so a flow with a single block needs no column
    // list. The entries must not be null, since their layouts are read untested.
    if (n >= 2) {
        // Copied so that blocks can be reached by position: the space after a column depends on
        // its right neighbour.
        std::vector<const nsPDFData::CTextBase*> blocks(flow.m_lstTextLines.begin(), flow.m_lstTextLines.end());
        std::wstring cols;
        for (size_t i = 0; i < n; ++i) {
            const nsPDFData::CLayout& b = blocks[i]->m_layout;
            if (i + 1 < n) {
                const nsPDFData::CLayout& nb = blocks[i + 1]->m_layout;
                // The space runs from this block's right edge to the next one's left edge. A block
                // at 50 that is 200 wide, followed by one at 270, leaves 270 - 250 = 20 points.
                // The last column has no neighbour and so no space.
                cols += L"\n\t\t\t\t\t<w:col w:w=\"" + T(b.siz.sx) + L"\" w:space=\"" +
                        T(nb.pos.x - (b.pos.x + b.siz.sx)) + L"\"/>";
            } else {
                cols += L"<w:col w:w=\"" + T(b.siz.sx) + L"\"/>";
            }
        }
        columns = L"\n\t\t\t\t<w:cols w:num=\"" + Dec(static_cast<long>(n)) + L"\" w:equalWidth=\"0\">" + cols +
                  L"\n\t\t\t\t</w:cols>";
    }
    std::wstring s = sectionProperties(pageSize, continuous, 0.0f, columns);
    return wrap ? ownParagraph(s) : s;
}

// An empty paragraph of 240 twips, or 12 points, holds the page's bookmark. The section is not
// continuous, so the page starts afresh.
std::wstring CSectionWriter::writeGraphSect(nsPDFData::CSize pageSize, bool wrap, int pageNumber) {
    std::wstring result = L"\n\t<w:p>";
    result += L"\n\t\t<w:pPr>";
    result += L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/>";
    result += L"\n\t\t\t<w:ind w:left=\"2000\" w:right=\"0\"/>";
    result += L"\n\t\t</w:pPr>";
    result += getPageBookmark(pageNumber);
    result += L"</w:p>";
    std::wstring s = sectionProperties(pageSize, false, 0.0f, std::wstring());
    // Left bare, the properties become those of the document's last section, so `wrap` may be
    // false only for the last page.
    result += wrap ? ownParagraph(s) : s;
    return result;
}

// Gives two paragraphs: the blank line itself, then one that ends the section. The left offset is
// carried by the section's margin, so the blank line gets an indent of 0; setting both would shift
// it twice.
std::wstring CSectionWriter::writeWhiteParagraph(float lineHeight, float leftMargin, bool continuous, bool bookmark,
                                                 nsPDFData::CSize pageSize, int pageNumber) {
    return writeBlackSection(lineHeight, 0.0f, false, bookmark, pageNumber) +
           ownParagraph(sectionProperties(pageSize, continuous, leftMargin, std::wstring()));
}

// The paragraph has no run, so its height comes from the exact line spacing alone.
std::wstring CSectionWriter::writeBlackSection(float lineHeight, float leftIndent, bool columnBreak, bool bookmark,
                                               int pageNumber) {
    std::wstring result = L"\n\t<w:p>";
    result += L"\n\t\t<w:pPr>";
    result += L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" + T(lineHeight) +
              L"\" w:lineRule=\"exact\"/>";
    result += L"\n\t\t\t<w:ind w:left=\"" + T(leftIndent) + L"\" w:right=\"0\"/>";
    result += L"\n\t\t</w:pPr>";
    if (columnBreak) result += L"\n\t\t<w:br w:type=\"column\"/>";
    if (bookmark) result += getPageBookmark(pageNumber);
    result += L"\n\t</w:p>";
    return result;
}

void CSectionWriter::setPageTextMargin(float left, float top, float right, float bottom) {
    double l = std::max(0.0f, left);
    // Takes 5.9 points off the left margin and keeps the result between 0 and 84: 50 gives 44.1, 5
    // gives 0 and 100 gives 84. A negative margin has already been raised to 0 above.
    if (l > 5.9)
        m_pageMarginStart.x = static_cast<float>(std::min(l - 5.9, 84.0));
    else
        m_pageMarginStart.x = 0.0f;
}

// Expects a section that is not null; both callers test it first.
std::wstring CSectionWriter::textParagraph(const nsPDFData::CTextLine* section, bool columnBreakCandidate,
                                           bool firstBlock, bool bookmark, int pageNumber, RelationshipList& rels) {
    std::wstring columnBreak;
    // The first block already stands at the top of the first column, so a break there would leave
    // that column empty.
    if (columnBreakCandidate && !firstBlock) columnBreak = L"\n\t\t<w:br w:type=\"column\"/>";

    std::wstring spacing;
    // With the rule "exact" w:line is a height in twips, with "auto" it counts 240ths of a line.
    // The 12 points of the default mode become 240, which is single spacing, and in the multiple
    // mode a line space of 18 becomes 360, or one and a half lines.
    switch (section->m_lineMode) {
        case nsPDFData::emLineDefault:
            spacing = L"\n\t\t\t<w:spacing w:before=\"" + T(section->m_fSpaceBefore) + L"\" w:after=\"0\" w:line=\"" +
                      T(12.0f) + L"\" w:lineRule=\"auto\"/>";
            break;
        case nsPDFData::emLineExact:
            spacing = L"\n\t\t\t<w:spacing w:before=\"" +
                      (section->m_fSpaceBefore > 0.0f ? T(section->m_fSpaceBefore) : std::wstring(L"0")) +
                      L"\" w:after=\"0\" w:line=\"" + T(section->m_fLineSpace) + L"\" w:lineRule=\"exact\"/>";
            break;
        case nsPDFData::emLineMultiple:
            spacing = L"\n\t\t\t<w:spacing w:before=\"" + T(section->m_fSpaceBefore) + L"\" w:after=\"0\" w:line=\"" +
                      T(section->m_fLineSpace) + L"\" w:lineRule=\"auto\"/>";
            break;
        // Any other mode writes no spacing element, which leaves the spacing to the document's
        // defaults.
        default:
            break;
    }

    // The runs are built before the paragraph's properties although they follow them in the text:
    // the tab stops and the East Asian flag are only known once all words have been walked.
    std::vector<long long> tabs;
    bool cjk = false;
    std::wstring runs;
    for (const nsPDFData::CTextBase* child : section->m_lstTextLines) {
        const nsPDFData::CTextLine* line = dynamic_cast<const nsPDFData::CTextLine*>(child);
        if (line) runs += writeLineWords(line, tabs, cjk, rels);
    }

    std::wstring tabsPiece;
    if (!tabs.empty()) {
        tabsPiece = L"\n\t\t\t<w:tabs>";
        for (long long pos : tabs)
            tabsPiece += L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"" + ConvertLongToWstring(static_cast<long>(pos), 10) +
                         L"\"/>";
        tabsPiece += L"\n\t\t\t</w:tabs>";
    }
    std::wstring autoSpace;
    // Word by default widens the gap between East Asian characters and Latin letters or digits.
    // Switching that off keeps the width of mixed lines closer to the source.
    if (cjk) autoSpace = L"\n\t\t\t<w:autoSpaceDE w:val=\"0\" />\n\t\t\t<w:autoSpaceDN w:val=\"0\"/>";

    std::wstring p = L"\n\t<w:p>";
    p += L"\n\t\t<w:pPr>";
    p += autoSpace;
    p += tabsPiece;
    p += spacing;
    p += L"\n\t\t\t<w:ind w:left=\"" + T(section->m_fLeftIndent) + L"\" w:right=\"" + T(section->m_fRightIndent) +
         L"\" w:firstLine=\"" + T(section->m_fFirstIndent) + L"\"/> ";
    p += L"\n\t\t</w:pPr>";
    p += columnBreak;
    if (bookmark) p += getPageBookmark(pageNumber);
    p += runs;
    p += L"\n\t</w:p>";
    return p;
}

// Gathers the output in memory and does not hand on the success flag, so a caller that has to
// notice a cancelled job needs the form below.
std::wstring CSectionWriter::writeParagraphLines(const nsPDFData::CTextLine* section, bool columnBreakCandidate,
                                                 bool firstBlock, bool bookmark, int pageNumber, bool inTextBox,
                                                 RelationshipList& rels) {
    CBodyText text;
    writeParagraphLinesTo(section, columnBreakCandidate, firstBlock, bookmark, pageNumber, inTextBox, rels, text);
    return std::move(text.text());
}

bool CSectionWriter::writeParagraphLinesTo(const nsPDFData::CTextLine* section, bool columnBreakCandidate,
                                           bool firstBlock, bool bookmark, int pageNumber, bool inTextBox,
                                           RelationshipList& rels, IBodyOut& out) {
    // Having nothing to write is a success; false is kept for output that failed or a job that was
    // cancelled.
    if (!section) return true;
    // A table handed over without its section is written as the table it is.
    const nsPDFData::CLogicTable* table = dynamic_cast<const nsPDFData::CLogicTable*>(section);
    // A section whose only child is a table stands for that table. The type tag and the cast must
    // both agree, otherwise the section is written as text.
    if (!table && section->m_lstTextLines.size() == 1 && section->m_lstTextLines.front() &&
        section->m_lstTextLines.front()->m_type == nsPDFData::CTextBase::emTable)
        table = dynamic_cast<const nsPDFData::CLogicTable*>(section->m_lstTextLines.front());
    // Tested after the search for a table, because a table keeps its content in its cells and may
    // well have no lines of its own.
    if (!table && section->m_lstTextLines.empty()) return true;
    if (!table) return out.add(textParagraph(section, columnBreakCandidate, firstBlock, bookmark, pageNumber, rels));
    // The positions are the border lines of the grid, one more than the rows or columns between
    // them: 4 row positions make 3 rows.
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table->m_vecColPos.size()) - 1;
    CDocxTable builder(rows, cols);
    // The builder first collects the text of all cells and writes only at the end, so a cancelled
    // job leaves no part of the table in `out`.
    for (const nsPDFData::CLogicUnitCell* cell : table->m_vecLogicCells) {
        if (nsCommon::WorkCancelled()) return false;
        if (!cell) continue;
        builder.SetLogicCellStrInVec(cell, writeLogicUnitCell(cell, pageNumber, rels), table->m_vecColPos,
                                     table->m_vecRowPos);
    }
    return builder.WriteLogicTable(table->m_vecColPos, inTextBox, out);
}

std::wstring CSectionWriter::writeRotatedParagraphLines(const nsPDFData::CTextLine* section,
                                                        bool columnBreakCandidate, bool firstBlock, bool bookmark,
                                                        int pageNumber, bool inTextBox, RelationshipList& rels) {
    // Goes straight to textParagraph, without the search for a table made above.
    if (!section || section->m_lstTextLines.empty()) return std::wstring();
    return textParagraph(section, columnBreakCandidate, firstBlock, bookmark, pageNumber, rels);
}

// `tabs` and `cjk` belong to the whole paragraph: each line adds to what earlier lines left there,
// so the caller clears them only at the start of a paragraph.
std::wstring CSectionWriter::writeLineWords(const nsPDFData::CTextLine* line, std::vector<long long>& tabs, bool& cjk,
                                            RelationshipList& rels) {
    std::wstring result;
    if (!line) return result;
    for (auto it = line->m_lstTextWords.begin(); it != line->m_lstTextWords.end(); ++it) {
        const nsPDFData::CTextWord* word = dynamic_cast<const nsPDFData::CTextWord*>(*it);
        if (!word) continue;
        const nsPDFData::CTextWord* next = nullptr;
        // Looks for the next real word of the same line, passing over other entries; the last word
        // gets null.
        for (auto jt = std::next(it); jt != line->m_lstTextWords.end() && !next; ++jt)
            next = dynamic_cast<const nsPDFData::CTextWord*>(*jt);
        result += CWordWriter::writeWordCharacters(word, rels);
        if (!cjk) {
            for (wchar_t c : word->m_strText)
                if (static_cast<unsigned long>(c) >= 0x2E80) {
                    cjk = true;
                    break;
                }
        }
        // The sign chooses the gap: above 0 means spaces, 0 lets the next word follow directly,
        // and any negative count means one tab, so -3 gives one as well.
        if (word->m_iSpaceCount > 0) {
            result += CWordWriter::writeSpaceCharacter(word, next);
        } else if (word->m_iSpaceCount < 0) {
            // Every tab written records exactly one stop, so stops and tab characters stay equal
            // in number and order across the paragraph.
            tabs.push_back(POUNDS_TO_T(word->m_fTabPos));
            result += CWordWriter::writeTab(1);
        }
    }
    return result;
}

std::wstring CSectionWriter::writeLogicUnitCell(const nsPDFData::CLogicUnitCell* cell, int pageNumber,
                                                RelationshipList& rels) {
    const nsPDFData::CTextLine* content = cell ? dynamic_cast<const nsPDFData::CTextLine*>(cell->m_pText) : nullptr;
    // Word requires a paragraph in every table cell, so a cell without text gets an empty one.
    if (!content) return L"<w:p><w:pPr/></w:p>";
    return CBlockWriter::writeBlock(*content, false, true, false, pageNumber, false, rels);
}

}  // namespace nsDocxWriter
