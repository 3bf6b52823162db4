#include "RtfLib/RTFCreate.h"

#include "Common/StringHelper.h"
#include "Common/BaseData/PDFData.h"
#include "RtfLib/RTFTextHelper.h"

namespace nsRtf {

namespace {

std::wstring Num(long value) { return ConvertIntToWstring(value, 10); }
std::wstring T(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }

// Quarter points of "\expnd": twice the spacing, truncated, then doubled.
long QuarterPoints(float spacing) { return static_cast<long>(2.0f * spacing) * 2; }

bool UnderlineKindKnown(int kind) { return kind >= 1 && kind <= 3; }
bool StrikeKindKnown(int kind) { return kind >= 1 && kind <= 2; }

const wchar_t* UnderlineOpener(int kind) {
    switch (kind) {
    case 1: return L"{\\ul\\ulc";
    case 2: return L"{\\uldb\\ulc";
    default: return L"{\\uld\\ulc";
    }
}

}  // namespace

std::wstring RTFCreate::GetLineModeNameStr(int lineMode) {
    return lineMode == nsPDFData::emLineMultiple ? L"\\slmult1" : lineMode == nsPDFData::emLineExact ? L"\\slmult0"
                                                                                                      : L"\\slmult1";
}

std::wstring RTFCreate::CreateParagraphInfoStrWithoutEndParFlag(const ParagraphFormat& f) const {
    std::wstring v = L"\\pard";
    if (f.inTable) v += L"\\intbl";
    if (f.leftIndent != 0) v += L"\\li" + T(f.leftIndent);
    if (f.rightIndent != 0) v += L"\\ri" + T(f.rightIndent);
    if (f.spaceAfter != 0) v += L"\\sa" + T(f.spaceAfter);
    if (f.spaceBefore != 0) v += L"\\sb" + T(f.spaceBefore);
    if (f.firstIndent != 0) v += L"\\fi" + T(f.firstIndent);
    switch (f.lineMode) {
    case nsPDFData::emLineDefault: break;
    case nsPDFData::emLineMultiple: v += L"\\sl" + T(f.lineSpace) + GetLineModeNameStr(f.lineMode); break;
    default: v += L"\\sl-" + T(f.lineSpace) + GetLineModeNameStr(f.lineMode); break;
    }
    return v;
}

std::wstring RTFCreate::CreateEmptyLineStr(const ParagraphFormat& format) const {
    return CreateParagraphInfoStrWithoutEndParFlag(format) + L"\\par";
}

std::wstring RTFCreate::CreateSectStr(int pageIndex, float width, float height) {
    if (pageIndex < 2) return L"\\sectd\\sbknone";
    return L"\\sect\\sectd\\sbkpage\\paperw" + T(width) + L"\\paperh" + T(height);
}

std::wstring RTFCreate::CreateColumnsStr(int column, float width, std::optional<float> gapBefore) {
    std::wstring v;
    if (column != 1 && gapBefore) v += L"\\colsr" + T(*gapBefore);
    v += L"\\colno" + Num(column) + L"\\colw" + T(width);
    return v;
}

std::wstring RTFCreate::CreateFontTableStr(int number, const std::wstring& name) {
    return L"{\\f" + Num(number) + L"\\fnil\\fcharset0 " + RTFTextHelper::TranslateFontName(name) + L";}";
}

std::wstring RTFCreate::CreateColorTableStr(double red, double green, double blue) {
    auto component = [](double c) -> long {
        // Components come on 0..255; anything else is held to that range
        // rather than converted out of range.
        constexpr double kMaxComponent = 255.0;
        if (!(c > 0)) return 0;
        return static_cast<long>(c > kMaxComponent ? kMaxComponent : c);
    };
    return L"\\red" + Num(component(red)) + L"\\green" + Num(component(green)) + L"\\blue" + Num(component(blue)) +
           L";";
}

std::wstring RTFCreate::CreatePaperInfoStr(float width, float height) {
    return L"\\margl0\\margr0\\margt0\\margb0\\paperw" + T(width) + L"\\paperh" + T(height);
}

std::wstring RTFCreate::CreateWordCompressAndTigtenStr(float spacing, int scale) {
    return L"\\charscalex" + Num(scale) + L"\\expnd" + Num(QuarterPoints(spacing)) + L"\\expndtw" + T(spacing) + L" ";
}

std::wstring RTFCreate::CreateWordTabStr(float position) { return L"\\tx" + T(position) + L"\\tab"; }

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
    const TextAttri& p = prev.attri;
    const int r = m_iWordIndex;

    // Closers of the groups the previous run left open.
    std::wstring closers;
    const int openGroups = (prev.underlineOpen ? 1 : 0) + (prev.strikeOpen ? 1 : 0) + (prev.highlightOpen ? 1 : 0);
    if (p.m_bLink && (!cur.m_bLink || cur.m_strLinkTarget != p.m_strLinkTarget)) {
        closers = L"}}" + std::wstring(static_cast<size_t>(openGroups), L'}');
    } else {
        const bool underlineEnds =
            prev.underlineOpen && (!cur.m_bUnderline || cur.m_iUnderlineType != p.m_iUnderlineType ||
                                   cur.m_iUnderlineColor != p.m_iUnderlineColor);
        const bool strikeEnds = prev.strikeOpen && (!cur.m_bStrike || cur.m_iStrikeType != p.m_iStrikeType);
        const bool highlightEnds =
            prev.highlightOpen && (!cur.m_bHighlight || cur.m_iHighlightColor != p.m_iHighlightColor);
        if (underlineEnds || strikeEnds || highlightEnds) closers = std::wstring(static_cast<size_t>(openGroups), L'}');
    }
    const bool restate = first || !closers.empty();

    std::wstring v = closers;
    if (restate || cur.m_iFontIndex != p.m_iFontIndex) v += L"\\f" + Num(cur.m_iFontIndex);
    if (restate || cur.m_fFontSize != p.m_fFontSize) v += L"\\fs" + Num(static_cast<long>(cur.m_fFontSize * 2));
    if (restate || cur.m_iColorIndex != p.m_iColorIndex) v += L"\\cf" + Num(cur.m_iColorIndex + 1);
    if (cur.m_bBold) {
        if (restate || !p.m_bBold) v += L"\\b1";
    } else {
        v += L"\\b0";
    }
    if (cur.m_bItalic) {
        if (restate || !p.m_bItalic) v += L"\\i1";
    } else {
        v += L"\\i0";
    }

    OpenRun now{cur, false, false, false};
    if (cur.m_bLink && (r == 1 || !p.m_bLink || cur.m_strLinkTarget != p.m_strLinkTarget)) {
        v += cur.m_iLinkType == 2 ? L"{\\field {\\fldinst { HYPERLINK mailto:" : L"{\\field {\\fldinst { HYPERLINK ";
        v += cur.m_strLinkTarget;
        v += L" }}{\\fldrslt ";
    }
    if (cur.m_bUnderline && UnderlineKindKnown(cur.m_iUnderlineType)) {
        now.underlineOpen = true;
        if (r == 1 || !prev.underlineOpen || !closers.empty() || cur.m_iUnderlineType != p.m_iUnderlineType ||
            cur.m_iUnderlineColor != p.m_iUnderlineColor)
            v += UnderlineOpener(cur.m_iUnderlineType) + Num(cur.m_iUnderlineColor);
    }
    if (cur.m_bStrike && StrikeKindKnown(cur.m_iStrikeType)) {
        now.strikeOpen = true;
        if (r == 1 || !prev.strikeOpen || !closers.empty() || cur.m_iStrikeType != p.m_iStrikeType)
            v += cur.m_iStrikeType == 1 ? L"{\\strike " : L"{\\striked1 ";
    }
    if (cur.m_bHighlight) {
        now.highlightOpen = true;
        if (r == 1 || !prev.highlightOpen || !closers.empty() || cur.m_iHighlightColor != p.m_iHighlightColor)
            v += L"{\\highlight" + Num(cur.m_iHighlightColor);
    }

    v += CreateWordCompressAndTigtenStr(sp.charSpacing, sp.charScale);
    v += text;
    if (sp.tabPos > 0) v += CreateWordTabStr(sp.tabPos);
    if (sp.spaceCount >= 1) v += CreateWordSpaceStr(sp.spaceCount, sp.spaceSpacing, sp.spaceScale);

    if (r == sp.wordCount) {
        if (cur.m_bLink) v += L"}}";
        if (now.underlineOpen) v += L"}";
        if (now.strikeOpen) v += L"}";
        if (now.highlightOpen) v += L"}";
    }
    m_prev = now;
    ++m_iWordIndex;
    return v;
}

}  // namespace nsRtf
