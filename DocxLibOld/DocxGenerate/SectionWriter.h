#pragma once
// Sections, paragraphs and line measurements of the second-generation Word
// writer. Its blocks hold plain lines that no paragraph analysis has grouped
// or fitted, so every line is measured here while it is written, and every
// line becomes one paragraph.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "DocxLibOld/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

class CSectionWriter {
public:
    // ---- line metrics ------------------------------------------------------
    // The tallest measured word (a table line: its own height); -1 without words.
    static float getLineHeight(const nsPDFData::CTextLine& line);
    // The largest font size of the line's words; -1 without words.
    static float getLineMaxFontSize(const nsPDFData::CTextLine& line);
    // The spacing rule and value that reproduce the pitch to the next line;
    // returns the y where the line ends.
    static float getLineEndPosWithModeValue(const nsPDFData::CTextLine* line, float nextTop, float lineHeight,
                                            nsPDFData::ELineMode& rule, float& value, bool noParagraphAfterTable);
    // One character scale (percent, at most 100) that fits the line's text
    // into its width plus 80 % of the room to the right edge.
    static bool calcLineCompress(float rightEdge, const nsPDFData::CTextLine& line, int& scale);

    // ---- shared measuring rules ----------------------------------------------
    // Blanks standing for a gap of `ratio` blank widths.
    static int gapSpaceCount(float ratio);
    // Measures text in the word's font, falling back to "Times New Roman" and
    // then "Arial Unicode MS"; the font that measured stays in the word.
    static bool measureWithFallback(const std::wstring& text, nsPDFData::CTextWord& word, float& width,
                                    float& height);
    // Values rounded up to the next 1/20 point (an exact multiple too).
    static float roundUpTwentieth(double value);

    // ---- sections ------------------------------------------------------------
    // Section properties of a flow; its blocks become columns that tile the
    // page width. wrap puts them into a paragraph of their own.
    static std::wstring writeSection(nsPDFData::CSize pageSize, const nsPDFData::CTextLine& flow, bool continuous,
                                     bool wrap);
    // Bookmark paragraph and section of a page without text flows.
    static std::wstring writeGraphSect(nsPDFData::CSize pageSize, bool wrap, int pageNumber);
    // The vertical gap above a flow of several blocks as one blank paragraph
    // and a section of its own. wrote tells whether anything was written;
    // rest is what the flow's top is still off by.
    static std::wstring writeWhiteParagraph(float previousBottom, const nsPDFData::CTextLine& flow, bool continuous,
                                            bool bookmark, nsPDFData::CSize pageSize, int pageNumber, bool& wrote,
                                            float& rest);
    // count empty paragraphs of exact height (nothing for count <= 0).
    static std::wstring writeBlackSection(float lineHeight, int count, float leftIndent, bool bookmark,
                                          int pageNumber);
    // A paragraph of exact height holding a column break: moves to the next column.
    static std::wstring writeLineShift(float leftIndent, float lineHeight);
    // The page bookmark "PageMark<n>" (id n - 1) of this generation.
    static std::wstring getPageBookmark(int pageNumber);
    // Section properties with zero margins, optionally with a columns piece.
    static std::wstring sectionProperties(nsPDFData::CSize pageSize, bool continuous, const std::wstring& columns);

    // ---- paragraphs ------------------------------------------------------------
    // One line as one paragraph (a table line: the table and, unless
    // noParagraphAfterTable, a small paragraph after it). spaceBefore < 0: none.
    static std::wstring writeParagraph(float leftOrigin, float rightEdge, const nsPDFData::CTextLine& line,
                                       RelationshipList& rels, bool bookmark, int pageNumber, nsPDFData::ELineMode rule,
                                       float lineValue, float spaceBefore, bool inTextBox, bool noParagraphAfterTable);
    // The runs of one line; wide gaps become tabs whose stops (twips from the
    // left origin) are appended to tabs.
    static std::wstring writeWords(float leftOrigin, float rightEdge, bool bookmark, int pageNumber,
                                   const nsPDFData::CTextLine& line, std::vector<long long>& tabs,
                                   RelationshipList& rels);
    // The content of one table cell whose box is (left, top, right, bottom).
    static std::wstring writeLogicUnitCell(const nsPDFData::CLogicUnitCell* cell, float left, float top, float right,
                                           float bottom, int pageNumber, RelationshipList& rels);
    // One paragraph of a text box rotated by 90 or 270 degrees.
    static std::wstring writeTextboxPara(const nsPDFData::CTextLine& line, float boxTop, RelationshipList& rels,
                                         int angle);
};

}  // namespace nsDocxWriterOld
