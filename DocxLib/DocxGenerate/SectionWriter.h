#pragma once
// Sections and paragraphs of the current Word writer.
//
// Section half: every flow of a page becomes one Word section (its blocks
// are the section's columns); a page without text still gets a section and
// a bookmark; blank flows and blank sections become empty paragraphs of
// exact height; the left page margin of the page is kept for table indents.
//
// Paragraph half: one section of the paragraph formatter becomes one
// paragraph (or one table when its only child is a table).
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/BodyOut.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

class CSectionWriter {
public:
    // Left page margin of the page being written (x, points); read by the
    // table builder. Written by setPageTextMargin once per page.
    static nsPDFData::CPoint m_pageMarginStart;

    // --- sections ---------------------------------------------------------
    static std::wstring writeSection(nsPDFData::CSize pageSize, const nsPDFData::CTextLine& flow, bool continuous,
                                     bool wrap);
    static std::wstring writeGraphSect(nsPDFData::CSize pageSize, bool wrap, int pageNumber);
    static std::wstring writeWhiteParagraph(float lineHeight, float leftMargin, bool continuous, bool bookmark,
                                            nsPDFData::CSize pageSize, int pageNumber);
    static std::wstring writeBlackSection(float lineHeight, float leftIndent, bool columnBreak, bool bookmark,
                                          int pageNumber);
    static void setPageTextMargin(float left, float top, float right, float bottom);

    // The page bookmark "PageMark<n>" (id n - 1) that page links point to.
    static std::wstring getPageBookmark(int pageNumber);

    // --- paragraphs -------------------------------------------------------
    static std::wstring writeParagraphLines(const nsPDFData::CTextLine* section, bool columnBreakCandidate,
                                            bool firstBlock, bool bookmark, int pageNumber, bool inTextBox,
                                            RelationshipList& rels);
    // The same handed to `out` (a table row by row); false when `out` could
    // not keep a piece or the job was cancelled.
    static bool writeParagraphLinesTo(const nsPDFData::CTextLine* section, bool columnBreakCandidate,
                                      bool firstBlock, bool bookmark, int pageNumber, bool inTextBox,
                                      RelationshipList& rels, IBodyOut& out);
    static std::wstring writeRotatedParagraphLines(const nsPDFData::CTextLine* section, bool columnBreakCandidate,
                                                   bool firstBlock, bool bookmark, int pageNumber, bool inTextBox,
                                                   RelationshipList& rels);
    static std::wstring writeLineWords(const nsPDFData::CTextLine* line, std::vector<long long>& tabs, bool& cjk,
                                       RelationshipList& rels);
    static std::wstring writeLogicUnitCell(const nsPDFData::CLogicUnitCell* cell, int pageNumber,
                                           RelationshipList& rels);

private:
    static std::wstring sectionProperties(nsPDFData::CSize pageSize, bool continuous, float left,
                                          const std::wstring& columns);
    static std::wstring ownParagraph(const std::wstring& fragment);
    static std::wstring textParagraph(const nsPDFData::CTextLine* section, bool columnBreakCandidate,
                                      bool firstBlock, bool bookmark, int pageNumber, RelationshipList& rels);
};

}  // namespace nsDocxWriter
