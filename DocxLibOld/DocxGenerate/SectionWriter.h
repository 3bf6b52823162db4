#pragma once
// Sections, paragraphs and line measurements of the second-generation Word
// writer. Its blocks hold plain lines that no paragraph analysis has grouped
// or fitted, so every line is measured here while it is written.
#include <string>

#include "Common/BaseData/PDFData.h"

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
};

}  // namespace nsDocxWriterOld
