// Sections, columns and blank paragraphs of the second-generation writer.
#include "DocxLibOld/DocxGenerate/SectionWriter.h"

#include <algorithm>
#include <vector>

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {

std::wstring T(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }
std::wstring Dec(long v) { return ConvertIntToWstring(v, 10); }

// Section properties inside a paragraph end a section there: they govern the content above them,
// not what follows.
std::wstring OwnParagraph(const std::wstring& fragment) {
    return L"\n\t<w:p>" + std::wstring(L"\n\t\t<w:pPr>") + fragment + L"\n\t\t</w:pPr>" + L"\n\t</w:p>";
}

}  // namespace

// The name must match the anchor that CWordWriter::writeWord builds for links within the document.
// Start and end stand side by side, so the bookmark marks a position and encloses no text. Page 3
// gives id 2 and the name PageMark3.
std::wstring CSectionWriter::getPageBookmark(int pageNumber) {
    return L"\n\t<w:bookmarkStart w:id=\"" + Dec(pageNumber - 1) + L"\" w:name=\"PageMark" + Dec(pageNumber) +
           L"\"/>" + L"\n\t<w:bookmarkEnd w:id=\"" + Dec(pageNumber - 1) + L"\"/>";
}

std::wstring CSectionWriter::sectionProperties(CSize pageSize, bool continuous, const std::wstring& columns) {
    std::wstring s = L"\n\t\t\t<w:sectPr>";
    // Without a type Word starts the section on a new page; "continuous" keeps it on the current
    // one.
    if (continuous) s += L"\n\t\t\t\t<w:type w:val=\"continuous\"/>";
    s += L"\n\t\t\t\t\t<w:pgSz w:w=\"" + T(pageSize.sx) + L"\" w:h=\"" + T(pageSize.sy) + L"\"/>";
    s += L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" w:bottom=\"0\" w:left=\"0\" w:right=\"0\"/>";
    s += columns;
    s += L"\n\t\t\t</w:sectPr>";
    return s;
}

std::wstring CSectionWriter::writeSection(CSize pageSize, const CTextLine& flow, bool continuous, bool wrap) {
    std::wstring columns;
    const std::vector<const CTextBase*> blocks(flow.m_lstTextLines.begin(), flow.m_lstTextLines.end());
    const size_t n = blocks.size();
    // A flow with fewer than two blocks writes no columns element, which leaves Word's single
    // column.
    if (n >= 2) {
        // The columns tile the page: the first starts at the page's left
        // edge and each one reaches the start of the next; only blocks that
        // overlap give a (negative) spacing.
        std::wstring cols;
        // Take a page 600 wide with blocks at x 50 (width 200) and x 300. The first column gets
        // 300 - 0 - 0 = 300 and the last 600 - 300 = 300. If the first block is 270 wide it ends
        // at 320, so the spacing is -20 and the width 320, and the second column still starts at
        // 300.
        for (size_t i = 0; i < n; ++i) {
            const CLayout& b = blocks[i]->m_layout;
            if (i + 1 < n) {
                const float nextX = blocks[i + 1]->m_layout.pos.x;
                const float spacing = std::min(0.0f, nextX - (b.pos.x + b.siz.sx));
                const float left = i == 0 ? 0.0f : b.pos.x;
                cols += L"\n\t\t\t\t\t<w:col w:w=\"" + T(nextX - spacing - left) + L"\" w:space=\"" + T(spacing) +
                        L"\"/>";
            } else {
                cols += L"<w:col w:w=\"" + T(pageSize.sx - b.pos.x) + L"\"/>";
            }
        }
        columns = L"\n\t\t\t\t<w:cols w:num=\"" + Dec(static_cast<long>(n)) + L"\" w:equalWidth=\"0\">" + cols +
                  L"\n\t\t\t\t</w:cols>";
    }
    const std::wstring s = sectionProperties(pageSize, continuous, columns);
    return wrap ? OwnParagraph(s) : s;
}

// The same bookmark paragraph and zero-margin section as the current writer.
std::wstring CSectionWriter::writeGraphSect(CSize pageSize, bool wrap, int pageNumber) {
    return nsDocxWriter::CSectionWriter::writeGraphSect(pageSize, wrap, pageNumber);
}

std::wstring CSectionWriter::writeBlackSection(float lineHeight, int count, float leftIndent, bool bookmark,
                                               int pageNumber) {
    std::wstring result;
    for (int i = 0; i < count; ++i) {
        result += L"\n\t<w:p>";
        result += L"\n\t\t<w:pPr>";
        // The exact rule keeps the font from stretching the empty line, so the paragraph takes the
        // height asked for. Negative indents are raised to 0.
        result += L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" + T(lineHeight) +
                  L"\" w:lineRule=\"exact\"/>";
        result += L"\n\t\t\t<w:ind w:left=\"" + T(std::max(0.0f, leftIndent)) + L"\" w:right=\"0\"/>";
        result += L"\n\t\t</w:pPr>";
        // A bookmark name may occur once in a document: only the first.
        if (bookmark && i == 0) result += getPageBookmark(pageNumber);
        result += L"\n\t</w:p>";
    }
    return result;
}

std::wstring CSectionWriter::writeWhiteParagraph(float previousBottom, const CTextLine& flow, bool continuous,
                                                 bool bookmark, CSize pageSize, int pageNumber, bool& wrote,
                                                 float& rest) {
    const float gap = flow.m_layout.pos.y - previousBottom;
    // Small or negative gaps, and flows of a single block, write nothing here. The whole gap goes
    // back in rest, and the caller has to account for it.
    if (static_cast<double>(gap) <= 0.95 || flow.m_lstTextLines.size() == 1) {
        wrote = false;
        rest = gap;
        return std::wstring();
    }
    wrote = true;
    // Up to 10 pt of gap leaves no rest. Above that, rest is zero or slightly negative, the
    // rounding error of the part beyond 10 pt: a gap of 30.03 gives 20.03 - 20.05 = -0.02.
    const float e = std::max(0.0f, gap - 10.0f);
    rest = e > 0.0f ? e - roundUpTwentieth(e) : 0.0f;
    // The blank paragraph comes first so that the section closing after it contains it. That
    // section has no columns, so the gap spans the page and does not fall into the first column of
    // the flow below.
    return writeBlackSection(gap, 1, flow.m_layout.pos.x, bookmark, pageNumber) +
           OwnParagraph(sectionProperties(pageSize, continuous, std::wstring()));
}

// The break only moves on within the columns that writeSection declared for the flow. Unlike in
// writeBlackSection, leftIndent is written as given, even when negative.
std::wstring CSectionWriter::writeLineShift(float leftIndent, float lineHeight) {
    std::wstring r = L"\n\t<w:p>";
    r += L"\n\t\t<w:pPr>";
    r += L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" + T(lineHeight) + L"\" w:lineRule=\"exact\"/>";
    r += L"\n\t\t\t<w:ind w:left=\"" + T(leftIndent) + L"\" w:right=\"0\"/>";
    r += L"\n\t\t</w:pPr>";
    r += L"\n\t\t<w:r>";
    r += L"\n\t\t\t<w:br w:type=\"column\" /> ";
    r += L"\n\t\t</w:r>";
    r += L"\n\t</w:p>";
    return r;
}

}  // namespace nsDocxWriterOld
