#pragma once
// The strings of the OCR-page writer: section heads, column definitions,
// line heads, empty lines of exact height, the gaps between words and the
// runs, with the state they depend on (the previous run of the line, the
// right end of the previous word, and a vertical remainder under 4 pt that
// waits to be written as space before the next line).
#include <optional>
#include <string>
#include <vector>

#include "RtfLib/RTFCreate.h"

namespace nsRtfOld {

using nsRtf::TextAttri;

// Where a word stands on its line, for the gap written before it.
struct WordPlacement {
    float wordX = 0.0f;       // the word box's left edge
    float boxWidth = 0.0f;    // the word box's width
    float blankWidth = 0.0f;  // one blank in the previous word's font; 0 when unmeasured
    float referenceX = 0.0f;  // the line's reference x (column or cell left edge)
};

// What a line head states besides the spacing value.
struct LineHeadFormat {
    bool multiple = false;  // proportional spacing (twelfths of a line) instead of exact
    int scale = 100;        // character scale of the whole paragraph, percent
    float lineX = 0.0f;     // the line's left edge
    float referenceX = 0.0f;
    bool inTable = false;
};

class RTFCreateOld {
public:
    // Points to twips as this generation writes them: times 20, truncated.
    static int Twips(float points);
    static std::wstring TwipsText(float points);
    // The part of `points` below whole twips, in points.
    static float GetErrorValue(int twips, float points);
    // The part of to - from below whole twips, in points.
    static float GetErrorValue(float from, float to);

    static std::wstring CreateSectStr(int pageIndex, float width, float height);
    static std::wstring CreatePaperInfoStr(float width, float height);
    static std::wstring CreateColumnsStr(int column, float width);

    // The head of a line paragraph; it states the stops of the tabs the
    // line's runs wrote since the last head.
    std::wstring CreateCurrentLineInfo(float spacing, const LineHeadFormat& format);
    // Distance form: from fromY down to targetY, the waiting remainder first.
    std::wstring CreateEmptyLinesStr(float targetY, float fromY, float errorValue, bool inTable);
    // Gap form, below columns: the remainder is written at once if it has a twip.
    std::wstring CreateGapEmptyLinesStr(float gap, float errorValue, bool inTable);
    std::wstring CreateSurPlusEmptyLineStr(float lineY, float pitch, float spacing, float errorValue, bool inTable);
    std::wstring CreateBeforeTblSurplusLines();

    std::wstring CreateWordSpaceStr(float wordX, float width, float blankWidth, float& gap);
    // One word as one run; `gap` gets the horizontal gap written before it.
    std::wstring CreateTextStr(const std::wstring& escapedText, const TextAttri& cur, const WordPlacement& place,
                               int wordCount, float& gap);
    void RealseStructTextAttri();

    bool hasSurplus() const { return m_bHasSurplus; }
    float surplus() const { return m_fSurplus; }

private:
    void clearSurplus() {
        m_bHasSurplus = false;
        m_fSurplus = 0.0f;
    }

    std::optional<TextAttri> m_prev;
    nsRtf::RunGroups m_groups;
    int m_iWordIndex = 1;
    bool m_bLineStart = true;
    float m_fPrevWordEnd = -1.0f;
    // Stops of the tabs the line's runs wrote, for its head (which is made
    // after the runs, once the line is measured).
    std::vector<float> m_lineTabStops;
    bool m_bHasSurplus = false;
    float m_fSurplus = 0.0f;
};

}  // namespace nsRtfOld
