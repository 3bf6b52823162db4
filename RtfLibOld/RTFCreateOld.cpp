#include "RtfLibOld/RTFCreateOld.h"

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

std::wstring EmptyLine(bool inTable, const std::wstring& height) {
    return std::wstring(inTable ? L"\\pard\\intbl" : L"\\pard") + L"\\sl-" + height + L"\\slmult0\\par";
}

bool UnderlineKindKnown(int kind) { return kind >= 1 && kind <= 3; }
bool StrikeKindKnown(int kind) { return kind >= 1 && kind <= 2; }

}  // namespace

int RTFCreateOld::Twips(float points) { return nsRtf::RtfFlavor::second().twips(points); }
std::wstring RTFCreateOld::TwipsText(float points) { return Num(Twips(points)); }

float RTFCreateOld::GetErrorValue(int twips, float points) {
    return (points * 20.0f - static_cast<float>(twips)) / 20.0f;
}

float RTFCreateOld::GetErrorValue(float from, float to) {
    const float d = to - from;
    return GetErrorValue(Twips(d), d);
}

std::wstring RTFCreateOld::CreateSectStr(int pageIndex, float width, float height) {
    if (pageIndex < 2) return L"\\sectd\\sbknone";
    return L"\\sect\\sectd\\sbkpage\\paperw" + TwipsText(width) + L"\\paperh" + TwipsText(height);
}

std::wstring RTFCreateOld::CreatePaperInfoStr(float width, float height) {
    return L"\\margl0\\margr0\\margt0\\margb0\\paperw" + TwipsText(width) + L"\\paperh" + TwipsText(height);
}

std::wstring RTFCreateOld::CreateColumnsStr(int column, float width) {
    return L"\\colno" + Num(column) + L"\\colw" + TwipsText(width);
}

std::wstring RTFCreateOld::CreateCurrentLineInfo(float spacing, const LineHeadFormat& f) {
    std::wstring v = f.inTable ? L"\\pard\\intbl" : L"\\pard";
    v += L"\\charscalex" + Num(f.scale);
    v += f.multiple ? L"\\sl" + TwipsText(spacing) + L"\\slmult1" : L"\\sl-" + TwipsText(spacing) + L"\\slmult0";
    if (m_bHasSurplus) {
        v += L"\\sb" + TwipsText(m_fSurplus);
        clearSurplus();
    }
    const float indent = f.x - f.referenceX;
    if (static_cast<int>(indent) > 0) v += L"\\tx" + TwipsText(indent) + L" \\tab";
    return v;
}

std::wstring RTFCreateOld::CreateEmptyLinesStr(float targetY, float fromY, float errorValue, bool inTable) {
    std::wstring v;
    if (m_bHasSurplus && Twips(m_fSurplus) > 0) {
        v += EmptyLine(inTable, TwipsText(m_fSurplus));
        clearSurplus();
    }
    const float g = targetY - fromY + errorValue;
    const int whole = static_cast<int>(g);
    const int full = whole / kFullEmptyLine;
    if (whole >= kFullEmptyLine)
        for (int i = 0; i < full; ++i) v += EmptyLine(inTable, L"200");
    if (g > 0) {
        const float rest = g - static_cast<float>(kFullEmptyLine * full);
        if (rest >= kShortestEmptyLine) {
            v += EmptyLine(inTable, TwipsText(rest));
            clearSurplus();
        } else {
            m_bHasSurplus = true;
            m_fSurplus = rest;
        }
    } else {
        clearSurplus();
    }
    return v;
}

std::wstring RTFCreateOld::CreateGapEmptyLinesStr(float gap, float errorValue, bool inTable) {
    std::wstring v;
    if (gap > 0) {
        const float g = gap + errorValue;
        const int whole = static_cast<int>(g);
        const int full = whole / kFullEmptyLine;
        if (whole >= kFullEmptyLine)
            for (int i = 0; i < full; ++i) v += EmptyLine(inTable, L"200");
        const float rest = g - static_cast<float>(kFullEmptyLine * full);
        if (Twips(rest) > 0) v += EmptyLine(inTable, TwipsText(rest));
    } else {
        clearSurplus();
    }
    return v;
}

std::wstring RTFCreateOld::CreateSurPlusEmptyLineStr(float y, float pitch, float spacing, float errorValue,
                                                     bool inTable) {
    return CreateEmptyLinesStr(pitch + y, spacing + y, errorValue, inTable);
}

std::wstring RTFCreateOld::CreateBeforeTblSurplusLines() {
    std::wstring v;
    if (!m_bHasSurplus) return v;
    if (Twips(m_fSurplus) > 0) v = EmptyLine(false, TwipsText(m_fSurplus));
    clearSurplus();
    return v;
}

std::wstring RTFCreateOld::CreateWordSpaceStr(float u, float width, float b, float& gap) {
    std::wstring v;
    if (m_bLineStart) {
        gap = 0.0f;
        m_bLineStart = false;
    } else {
        const float d = u - m_fPrevWordEnd;
        if (d <= 0) {
        } else if (d < b) {
            v = L" ";
            gap = b;
        } else if (d < kTwoBlanks * b) {
            v = L" ";
            gap = d;
        } else if (d < kTabFromBlanks * b) {
            v = L"  ";
            gap = d;
        } else {
            v = L"\\tx" + TwipsText(u) + L"\\tab ";
            gap = d;
        }
    }
    m_fPrevWordEnd = u + width;
    return v;
}

void RTFCreateOld::RealseStructTextAttri() {
    if (!m_prev) return;
    m_prev.reset();
    m_iWordIndex = 1;
    m_bLineStart = true;
}

std::wstring RTFCreateOld::CreateTextStr(const std::wstring& text, const TextAttri& cur, const WordPlacement& place,
                                         int wordCount, float& gap) {
    const bool first = !m_prev;
    const OpenRun prev = first ? OpenRun{cur, false, false, false} : *m_prev;
    const TextAttri& p = prev.attri;
    const int r = m_iWordIndex;

    // Closers count the groups the previous run really opened.
    std::wstring closers;
    if (r > 1) {
        const int open = (prev.underlineOpen ? 1 : 0) + (prev.strikeOpen ? 1 : 0) + (prev.highlightOpen ? 1 : 0);
        if (p.m_bLink && (!cur.m_bLink || cur.m_strLinkTarget != p.m_strLinkTarget)) {
            closers = L"}}" + std::wstring(static_cast<size_t>(open), L'}');
        } else {
            const bool ends =
                (prev.underlineOpen && (!cur.m_bUnderline || cur.m_iUnderlineType != p.m_iUnderlineType ||
                                        cur.m_iUnderlineColor != p.m_iUnderlineColor)) ||
                (prev.strikeOpen && (!cur.m_bStrike || cur.m_iStrikeType != p.m_iStrikeType)) ||
                (prev.highlightOpen && (!cur.m_bHighlight || cur.m_iHighlightColor != p.m_iHighlightColor));
            if (ends) closers = std::wstring(static_cast<size_t>(open), L'}');
        }
    }
    std::wstring v = closers;
    v += CreateWordSpaceStr(place.x - place.referenceX, place.boxWidth, place.blankWidth, gap);

    // A closed group takes its formatting with it: the reader falls back to
    // what stood outside it, so everything is stated again.
    const bool restate = first || !closers.empty();
    std::wstring words;
    if (restate || cur.m_iFontIndex != p.m_iFontIndex) words += L"\\f" + Num(cur.m_iFontIndex);
    if (restate || cur.m_fFontSize != p.m_fFontSize) words += L"\\fs" + Num(static_cast<long>(2.0f * cur.m_fFontSize));
    if (restate || cur.m_iColorIndex != p.m_iColorIndex) words += L"\\cf" + Num(cur.m_iColorIndex + 1);
    if (cur.m_bBold) {
        if (restate || !p.m_bBold) words += L"\\b1";
    } else {
        words += L"\\b0";
    }
    if (cur.m_bItalic) {
        if (restate || !p.m_bItalic) words += L"\\i1";
    } else {
        words += L"\\i0";
    }

    OpenRun now{cur, false, false, false};
    if (cur.m_bLink && (r == 1 || !p.m_bLink || cur.m_strLinkTarget != p.m_strLinkTarget))
        words += (cur.m_iLinkType == 2 ? L"{\\field {\\fldinst { HYPERLINK mailto:" : L"{\\field {\\fldinst { HYPERLINK ") +
                 cur.m_strLinkTarget + L" }}{\\fldrslt ";
    if (cur.m_bUnderline && UnderlineKindKnown(cur.m_iUnderlineType)) {
        now.underlineOpen = true;
        if (r == 1 || !prev.underlineOpen || !closers.empty() || cur.m_iUnderlineType != p.m_iUnderlineType ||
            cur.m_iUnderlineColor != p.m_iUnderlineColor) {
            const wchar_t* opener = cur.m_iUnderlineType == 1   ? L"{\\ul\\ulc"
                                    : cur.m_iUnderlineType == 2 ? L"{\\uldb\\ulc"
                                                                : L"{\\uld\\ulc";
            words += opener + Num(cur.m_iUnderlineColor);
        }
    }
    if (cur.m_bStrike && StrikeKindKnown(cur.m_iStrikeType)) {
        now.strikeOpen = true;
        if (r == 1 || !prev.strikeOpen || !closers.empty() || cur.m_iStrikeType != p.m_iStrikeType)
            words += cur.m_iStrikeType == 1 ? L"{\\strike " : L"{\\striked1 ";
    }
    if (cur.m_bHighlight) {
        now.highlightOpen = true;
        if (r == 1 || !prev.highlightOpen || !closers.empty() || cur.m_iHighlightColor != p.m_iHighlightColor)
            words += L"{\\highlight" + Num(cur.m_iHighlightColor);
    }
    v += words;
    if (!words.empty()) v += L" ";
    v += text;
    if (wordCount == 1 || r == wordCount) {
        if (cur.m_bLink) v += L"}}";
        if (now.underlineOpen) v += L"}";
        if (now.strikeOpen) v += L"}";
        if (now.highlightOpen) v += L"}";
    }
    m_prev = now;
    ++m_iWordIndex;
    return v;
}

}  // namespace nsRtfOld
