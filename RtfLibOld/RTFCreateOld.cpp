/*
 * Builds the RTF strings of an OCR page and keeps what one string has to pass on to a later one.
 * The runs of a line are made before its head: CreateTextStr notes a stop for each tab it writes,
 * and CreateCurrentLineInfo then states those stops and clears them. A vertical rest below 4 pt is
 * kept back in a similar way until a line head, an empty line or a table takes it up.
 * RealseStructTextAttri ends a line and must come before the next line's first run.
 */
#include "RtfLibOld/RTFCreateOld.h"

#include <algorithm>

#include "Common/StringHelper.h"
#include "RtfLib/RtfUnits.h"

namespace nsRtfOld {

namespace {

// Gaps are filled with empty paragraphs of exactly this height...
constexpr int kFullEmptyLine = 10;
// ...and a rest below this height waits to become the next line's space before.
constexpr float kShortestEmptyLine = 4.0f;
// Gaps between words, in blanks of the previous word's font: below 2 one
// blank, below 4 two blanks, from 4 a tab stop at the word's own position.
constexpr float kTwoBlanks = 2.0f;
constexpr float kTabFromBlanks = 4.0f;

std::wstring Num(long value) { return ConvertIntToWstring(value, 10); }

// The height is in twips, and the minus sign makes it exact, whatever the font: "200" is a line of
// 10 pt.
std::wstring EmptyLine(bool inTable, const std::wstring& height) {
    return std::wstring(inTable ? L"\\pard\\intbl" : L"\\pard") + L"\\sl-" + height + L"\\slmult0\\par";
}

}  // namespace

int RTFCreateOld::Twips(float points) { return nsRtf::RtfFlavor::second().twips(points); }
std::wstring RTFCreateOld::TwipsText(float points) { return Num(Twips(points)); }

// Example: 10.07 pt are 201.4 twips, written as 201. The 0.4 twip left over comes back as 0.02 pt,
// for the caller to add to its next length.
float RTFCreateOld::GetErrorValue(int twips, float points) {
    return (points * 20.0f - static_cast<float>(twips)) / 20.0f;
}

float RTFCreateOld::GetErrorValue(float from, float to) {
    const float offset = to - from;
    return GetErrorValue(Twips(offset), offset);
}

std::wstring RTFCreateOld::CreateSectStr(int pageIndex, float width, float height) {
    if (pageIndex <= nsRtf::kFirstPage) return L"\\sectd\\sbknone";
    return L"\\sect\\sectd\\sbkpage\\paperw" + TwipsText(width) + L"\\paperh" + TwipsText(height);
}

std::wstring RTFCreateOld::CreatePaperInfoStr(float width, float height) {
    return L"\\margl0\\margr0\\margt0\\margb0\\paperw" + TwipsText(width) + L"\\paperh" + TwipsText(height);
}

std::wstring RTFCreateOld::CreateColumnsStr(int column, float width) {
    return L"\\colno" + Num(column) + L"\\colw" + TwipsText(width);
}

std::wstring RTFCreateOld::CreateCurrentLineInfo(float spacing, const LineHeadFormat& format) {
    std::wstring out = format.inTable ? L"\\pard\\intbl" : L"\\pard";
    out += L"\\charscalex" + Num(format.scale);
    // Both kinds go through the same factor of 20: an exact 12 pt gives \sl-240, and 12 twelfths
    // give \sl240, which with \slmult1 is one single line.
    out += format.multiple ? L"\\sl" + TwipsText(spacing) + L"\\slmult1" : L"\\sl-" + TwipsText(spacing) + L"\\slmult0";
    if (m_bHasSurplus) {
        out += L"\\sb" + TwipsText(m_fSurplus);
        clearSurplus();
    }
    // The stops, the line's own indent among them, all before the first
    // character: readers take a paragraph's stops only from its head.
    const float indent = format.lineX - format.referenceX;
    // An indent below 1 pt is dropped. A larger one needs both its stop and the \tab that closes
    // the head and moves the first word there.
    const bool indented = static_cast<int>(indent) > 0;
    if (indented) m_lineTabStops.push_back(indent);
    std::vector<int> stops;
    for (float stop : m_lineTabStops) stops.push_back(Twips(stop));
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (int stop : stops) out += L"\\tx" + Num(stop);
    m_lineTabStops.clear();
    if (indented) out += L" \\tab";
    return out;
}

std::wstring RTFCreateOld::CreateEmptyLinesStr(float targetY, float fromY, float errorValue, bool inTable) {
    std::wstring out;
    if (m_bHasSurplus && Twips(m_fSurplus) > 0) {
        out += EmptyLine(inTable, TwipsText(m_fSurplus));
        clearSurplus();
    }
    // Example: a spread of 35 pt gives three lines of 200 twips and one of 100. A spread of 33 pt
    // gives the three lines and keeps 3 pt for the next line's \sb.
    const float spread = targetY - fromY + errorValue;
    const int whole = static_cast<int>(spread);
    const int full = whole / kFullEmptyLine;
    if (whole >= kFullEmptyLine)
        for (int index = 0; index < full; ++index) out += EmptyLine(inTable, L"200");
    if (spread > 0) {
        const float rest = spread - static_cast<float>(kFullEmptyLine * full);
        if (rest >= kShortestEmptyLine) {
            out += EmptyLine(inTable, TwipsText(rest));
            clearSurplus();
        } else {
            m_bHasSurplus = true;
            m_fSurplus = rest;
        }
    } else {
        clearSurplus();
    }
    return out;
}

std::wstring RTFCreateOld::CreateGapEmptyLinesStr(float gap, float errorValue, bool inTable) {
    std::wstring out;
    if (gap > 0) {
        const float spread = gap + errorValue;
        const int whole = static_cast<int>(spread);
        const int full = whole / kFullEmptyLine;
        if (whole >= kFullEmptyLine)
            for (int index = 0; index < full; ++index) out += EmptyLine(inTable, L"200");
        const float rest = spread - static_cast<float>(kFullEmptyLine * full);
        // The 4 pt limit does not apply here: 23.5 pt give two lines of 200 twips and one of 70.
        if (Twips(rest) > 0) out += EmptyLine(inTable, TwipsText(rest));
    } else {
        clearSurplus();
    }
    return out;
}

std::wstring RTFCreateOld::CreateSurPlusEmptyLineStr(float lineY, float pitch, float spacing, float errorValue,
                                                     bool inTable) {
    // lineY cancels out: the height to fill is pitch minus spacing, plus the carried error.
    return CreateEmptyLinesStr(pitch + lineY, spacing + lineY, errorValue, inTable);
}

// A table has no line head that could state the rest as \sb, so it becomes a paragraph of its own;
// below one twip it is dropped.
std::wstring RTFCreateOld::CreateBeforeTblSurplusLines() {
    std::wstring out;
    if (!m_bHasSurplus) return out;
    if (Twips(m_fSurplus) > 0) out = EmptyLine(false, TwipsText(m_fSurplus));
    clearSurplus();
    return out;
}

// With a blank of 3 pt, an offset of 2 gives one blank counted as 3 pt, 5 gives one blank, 8 gives
// two and 12 a tab. A blank of 0 turns any positive offset into a tab. When words touch or
// overlap, gap keeps the value the caller gave it.
std::wstring RTFCreateOld::CreateWordSpaceStr(float wordX, float width, float blank, float& gap) {
    std::wstring out;
    if (m_bLineStart) {
        gap = 0.0f;
        m_bLineStart = false;
    } else {
        const float offset = wordX - m_fPrevWordEnd;
        if (offset <= 0) {
        } else if (offset < blank) {
            out = L" ";
            gap = blank;
        } else if (offset < kTwoBlanks * blank) {
            out = L" ";
            gap = offset;
        } else if (offset < kTabFromBlanks * blank) {
            out = L"  ";
            gap = offset;
        } else {
            out = L"\\tab ";
            m_lineTabStops.push_back(wordX);
            gap = offset;
        }
    }
    m_fPrevWordEnd = wordX + width;
    return out;
}

void RTFCreateOld::RealseStructTextAttri() {
    if (!m_prev) return;
    m_prev.reset();
    m_groups.Clear();
    m_iWordIndex = 1;
    m_bLineStart = true;
    m_lineTabStops.clear();
}

std::wstring RTFCreateOld::CreateTextStr(const std::wstring& text, const TextAttri& cur, const WordPlacement& place,
                                         int wordCount, float& gap) {
    const bool first = !m_prev;
    const TextAttri& before = first ? cur : *m_prev;
    const int run = m_iWordIndex;

    const std::wstring closers = run > 1 ? m_groups.CloseEnded(cur) : std::wstring();
    std::wstring out = closers;
    out += CreateWordSpaceStr(place.wordX - place.referenceX, place.boxWidth, place.blankWidth, gap);

    // A closed group takes its formatting with it: the reader falls back to
    // what stood outside it, so everything is stated again.
    const bool restate = first || !closers.empty();
    std::wstring words;
    if (restate || cur.m_iFontIndex != before.m_iFontIndex) words += L"\\f" + Num(cur.m_iFontIndex);
    if (restate || cur.m_fFontSize != before.m_fFontSize)
        words += L"\\fs" + Num(static_cast<long>(2.0f * cur.m_fFontSize));
    // The 1 is added here for the text colour; the writer passes highlight and underline colours
    // with it already added.
    if (restate || cur.m_iColorIndex != before.m_iColorIndex) words += L"\\cf" + Num(cur.m_iColorIndex + 1);
    if (cur.m_bBold) {
        if (restate || !before.m_bBold) words += L"\\b1";
    } else {
        words += L"\\b0";
    }
    if (cur.m_bItalic) {
        if (restate || !before.m_bItalic) words += L"\\i1";
    } else {
        words += L"\\i0";
    }
    words += m_groups.OpenMissing(cur);
    out += words;
    // The blank ends the last control word, which would otherwise run into the text. With no
    // control word before it, it would show up as a real blank.
    if (!words.empty()) out += L" ";
    out += text;
    // This relies on one call per word and on wordCount being the line's true count; otherwise
    // open groups would reach past the line.
    if (wordCount == 1 || run == wordCount) out += m_groups.CloseAll();
    m_prev = cur;
    ++m_iWordIndex;
    return out;
}

}  // namespace nsRtfOld
