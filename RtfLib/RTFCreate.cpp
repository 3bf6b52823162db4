#include "RtfLib/RTFCreate.h"

#include "Common/StringHelper.h"
#include "Common/BaseData/PDFData.h"
#include "RtfLib/RTFTextHelper.h"

namespace nsRtf {

namespace {

std::wstring Num(long value) { return ConvertIntToWstring(value, 10); }
std::wstring TwipsOf(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }

// Quarter points of "\expnd": twice the spacing, truncated, then doubled.
long QuarterPoints(float spacing) { return static_cast<long>(2.0f * spacing) * 2; }

const wchar_t* UnderlineOpener(int kind) {
    switch (kind) {
    case 1: return L"{\\ul\\ulc";
    case 2: return L"{\\uldb\\ulc";
    default: return L"{\\uld\\ulc";
    }
}

}  // namespace

std::wstring RTFCreate::GetLineModeNameStr(int lineMode) {
    return lineMode == nsPDFData::emLineMultiple ? L"\\slmult1"
           : lineMode == nsPDFData::emLineExact  ? L"\\slmult0"
                                                 : L"\\slmult1";
}

std::wstring RTFCreate::CreateParagraphInfoStrWithoutEndParFlag(const ParagraphFormat& format) const {
    std::wstring out = L"\\pard";
    if (format.inTable) out += L"\\intbl";
    if (format.leftIndent != 0) out += L"\\li" + TwipsOf(format.leftIndent);
    if (format.rightIndent != 0) out += L"\\ri" + TwipsOf(format.rightIndent);
    if (format.spaceAfter != 0) out += L"\\sa" + TwipsOf(format.spaceAfter);
    if (format.spaceBefore != 0) out += L"\\sb" + TwipsOf(format.spaceBefore);
    if (format.firstIndent != 0) out += L"\\fi" + TwipsOf(format.firstIndent);
    switch (format.lineMode) {
    case nsPDFData::emLineDefault: break;
    case nsPDFData::emLineMultiple:
        out += L"\\sl" + TwipsOf(format.lineSpace) + GetLineModeNameStr(format.lineMode);
        break;
    default: out += L"\\sl-" + TwipsOf(format.lineSpace) + GetLineModeNameStr(format.lineMode); break;
    }
    return out;
}

std::wstring RTFCreate::CreateEmptyLineStr(const ParagraphFormat& format) const {
    return CreateParagraphInfoStrWithoutEndParFlag(format) + L"\\par";
}

std::wstring RTFCreate::CreateSectStr(int pageIndex, float width, float height) {
    if (pageIndex <= kFirstPage) return L"\\sectd\\sbknone";
    return L"\\sect\\sectd\\sbkpage\\paperw" + TwipsOf(width) + L"\\paperh" + TwipsOf(height);
}

std::wstring RTFCreate::CreateColumnsStr(int column, float width, std::optional<float> gapBefore) {
    std::wstring out;
    if (column != 1 && gapBefore) out += L"\\colsr" + TwipsOf(*gapBefore);
    out += L"\\colno" + Num(column) + L"\\colw" + TwipsOf(width);
    return out;
}

std::wstring RTFCreate::CreateFontTableStr(int number, const std::wstring& name) {
    return L"{\\f" + Num(number) + L"\\fnil\\fcharset0 " + RTFTextHelper::TranslateFontName(name) + L";}";
}

std::wstring RTFCreate::CreateColorTableStr(double red, double green, double blue) {
    auto component = [](double component) -> long {
        // Components come on 0..255; anything else is held to that range
        // rather than converted out of range.
        constexpr double kMaxComponent = 255.0;
        if (!(component > 0)) return 0;
        return static_cast<long>(component > kMaxComponent ? kMaxComponent : component);
    };
    return L"\\red" + Num(component(red)) + L"\\green" + Num(component(green)) + L"\\blue" + Num(component(blue)) +
           L";";
}

std::wstring RTFCreate::CreatePaperInfoStr(float width, float height) {
    return L"\\margl0\\margr0\\margt0\\margb0\\paperw" + TwipsOf(width) + L"\\paperh" + TwipsOf(height);
}

std::wstring RTFCreate::CreateWordCompressAndTigtenStr(float spacing, int scale) {
    return L"\\charscalex" + Num(scale) + L"\\expnd" + Num(QuarterPoints(spacing)) + L"\\expndtw" + TwipsOf(spacing) +
           L" ";
}

std::wstring RTFCreate::CreateWordTabStr(float position) { return L"\\tx" + TwipsOf(position) + L"\\tab"; }

std::wstring RTFCreate::CreateWordSpaceStr(int count, float spacing, int scale) {
    return CreateWordCompressAndTigtenStr(spacing, scale) + std::wstring(static_cast<size_t>(count), L' ');
}

void RTFCreate::RealseStructTextAttri() {
    m_prev.reset();
    m_iWordIndex = 1;
}

std::wstring RTFCreate::CreateTextStr(const std::wstring& text, const TextAttri& cur, const RunSpacing& sp) {
    const bool first = !m_prev;
    const OpenRun prev = first ? OpenRun{cur, false, false, false} : *m_prev;
    const TextAttri& before = prev.attri;
    const int run = m_iWordIndex;

    // Closers of the groups the previous run left open.
    std::wstring closers;
    const int openGroups = (prev.underlineOpen ? 1 : 0) + (prev.strikeOpen ? 1 : 0) + (prev.highlightOpen ? 1 : 0);
    if (before.m_bLink && (!cur.m_bLink || cur.m_strLinkTarget != before.m_strLinkTarget)) {
        closers = L"}}" + std::wstring(static_cast<size_t>(openGroups), L'}');
    } else {
        const bool underlineEnds =
            prev.underlineOpen && (!cur.m_bUnderline || cur.m_iUnderlineType != before.m_iUnderlineType ||
                                   cur.m_iUnderlineColor != before.m_iUnderlineColor);
        const bool strikeEnds = prev.strikeOpen && (!cur.m_bStrike || cur.m_iStrikeType != before.m_iStrikeType);
        const bool highlightEnds =
            prev.highlightOpen && (!cur.m_bHighlight || cur.m_iHighlightColor != before.m_iHighlightColor);
        if (underlineEnds || strikeEnds || highlightEnds) closers = std::wstring(static_cast<size_t>(openGroups), L'}');
    }
    const bool restate = first || !closers.empty();

    std::wstring out = closers;
    if (restate || cur.m_iFontIndex != before.m_iFontIndex) out += L"\\f" + Num(cur.m_iFontIndex);
    if (restate || cur.m_fFontSize != before.m_fFontSize) out += L"\\fs" + Num(static_cast<long>(cur.m_fFontSize * 2));
    if (restate || cur.m_iColorIndex != before.m_iColorIndex) out += L"\\cf" + Num(cur.m_iColorIndex + 1);
    if (cur.m_bBold) {
        if (restate || !before.m_bBold) out += L"\\b1";
    } else {
        out += L"\\b0";
    }
    if (cur.m_bItalic) {
        if (restate || !before.m_bItalic) out += L"\\i1";
    } else {
        out += L"\\i0";
    }

    OpenRun now{cur, false, false, false};
    if (cur.m_bLink && (run == 1 || !before.m_bLink || cur.m_strLinkTarget != before.m_strLinkTarget)) {
        out += cur.m_iLinkType == kMailLink ? L"{\\field {\\fldinst { HYPERLINK mailto:"
                                            : L"{\\field {\\fldinst { HYPERLINK ";
        out += cur.m_strLinkTarget;
        out += L" }}{\\fldrslt ";
    }
    if (cur.m_bUnderline && UnderlineKindKnown(cur.m_iUnderlineType)) {
        now.underlineOpen = true;
        if (run == 1 || !prev.underlineOpen || !closers.empty() || cur.m_iUnderlineType != before.m_iUnderlineType ||
            cur.m_iUnderlineColor != before.m_iUnderlineColor)
            out += UnderlineOpener(cur.m_iUnderlineType) + Num(cur.m_iUnderlineColor);
    }
    if (cur.m_bStrike && StrikeKindKnown(cur.m_iStrikeType)) {
        now.strikeOpen = true;
        if (run == 1 || !prev.strikeOpen || !closers.empty() || cur.m_iStrikeType != before.m_iStrikeType)
            out += cur.m_iStrikeType == 1 ? L"{\\strike " : L"{\\striked1 ";
    }
    if (cur.m_bHighlight) {
        now.highlightOpen = true;
        if (run == 1 || !prev.highlightOpen || !closers.empty() || cur.m_iHighlightColor != before.m_iHighlightColor)
            out += L"{\\highlight" + Num(cur.m_iHighlightColor);
    }

    out += CreateWordCompressAndTigtenStr(sp.charSpacing, sp.charScale);
    out += text;
    if (sp.tabPos > 0) out += CreateWordTabStr(sp.tabPos);
    if (sp.spaceCount >= 1) out += CreateWordSpaceStr(sp.spaceCount, sp.spaceSpacing, sp.spaceScale);

    if (run == sp.wordCount) {
        if (cur.m_bLink) out += L"}}";
        if (now.underlineOpen) out += L"}";
        if (now.strikeOpen) out += L"}";
        if (now.highlightOpen) out += L"}";
    }
    m_prev = now;
    ++m_iWordIndex;
    return out;
}

}  // namespace nsRtf
