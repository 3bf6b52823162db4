/*
 * Turns page-layout values and run attributes into RTF control words. Most of the functions build
 * one string from their arguments alone; the state lies in CreateTextStr, which compares each run
 * with the one kept before it and leaves groups open across runs through RunGroups. A line's runs
 * must therefore come in order and with the same wordCount, and RealseStructTextAttri must be
 * called before the next line starts. Text and link targets are inserted as they come, so they
 * must be escaped beforehand.
 */
#include "RtfLib/RTFCreate.h"

#include <algorithm>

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
    // Zero values can be left out because \pard has just reset the paragraph to its defaults.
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
    // A negative \sl makes the reader keep exactly this line height, where a positive one may grow
    // with the text. The sign is put in as text, so lineSpace itself must be positive.
    default: out += L"\\sl-" + TwipsOf(format.lineSpace) + GetLineModeNameStr(format.lineMode); break;
    }
    out += CreateTabStopsStr(format.tabStops);
    return out;
}

std::wstring RTFCreate::CreateEmptyLineStr(const ParagraphFormat& format) const {
    return CreateParagraphInfoStrWithoutEndParFlag(format) + L"\\par";
}

std::wstring RTFCreate::CreateSectStr(int pageIndex, float width, float height) {
    // Width and height are ignored here: the first page takes its size from the document's own
    // paper settings.
    if (pageIndex <= kFirstPage) return L"\\sectd\\sbknone";
    return L"\\sect\\sectd\\sbkpage\\paperw" + TwipsOf(width) + L"\\paperh" + TwipsOf(height);
}

std::wstring RTFCreate::CreateColumnsStr(int column, float width, std::optional<float> gapBefore) {
    std::wstring out;
    // Written ahead of this column's \colno, so the gap still belongs to the column named before
    // it; column 1 has none before it.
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
        // The negated test also catches NaN, whose conversion to long would be undefined.
        if (!(component > 0)) return 0;
        // The fraction is cut off, not rounded: 127.5 becomes 127.
        return static_cast<long>(component > kMaxComponent ? kMaxComponent : component);
    };
    return L"\\red" + Num(component(red)) + L"\\green" + Num(component(green)) + L"\\blue" + Num(component(blue)) +
           L";";
}

std::wstring RTFCreate::CreatePaperInfoStr(float width, float height) {
    return L"\\margl0\\margr0\\margt0\\margb0\\paperw" + TwipsOf(width) + L"\\paperh" + TwipsOf(height);
}

// The closing blank ends the last control word and is swallowed by the reader, so text can follow
// directly. A spacing of 0.7 gives \expnd2 (1.4 cut to 1, then doubled), while \expndtw carries
// the finer value.
std::wstring RTFCreate::CreateWordCompressAndTigtenStr(float spacing, int scale) {
    return L"\\charscalex" + Num(scale) + L"\\expnd" + Num(QuarterPoints(spacing)) + L"\\expndtw" + TwipsOf(spacing) +
           L" ";
}

std::wstring RTFCreate::CreateWordTabStr() { return L"\\tab"; }

std::wstring RTFCreate::CreateTabStopsStr(std::vector<float> positions) {
    std::vector<int> twips;
    for (float position : positions) twips.push_back(POUNDS_TO_T(position));
    // Duplicates are dropped after the conversion, so positions that differ only below one twip
    // share a stop. Sorting comes first because unique removes only neighbours.
    std::sort(twips.begin(), twips.end());
    twips.erase(std::unique(twips.begin(), twips.end()), twips.end());
    std::wstring out;
    for (int stop : twips) out += L"\\tx" + Num(stop);
    return out;
}

// Leaves two groups open, the field and its result, which Closer ends with two braces.
std::wstring RTFCreate::CreateHyperLinkStr(const std::wstring& target, int linkType) {
    // Quoted, so that the reader takes the whole target as the field's
    // argument; the encoding leaves no quote inside it.
    return std::wstring(L"{\\field {\\fldinst { HYPERLINK \"") + (linkType == kMailLink ? L"mailto:" : L"") + target +
           L"\" }}{\\fldrslt ";
}

// The order here is the nesting order for groups opened together. Colour and target count in the
// comparison of groups, so a new underline colour or link target ends the old group.
std::vector<RunGroups::Group> RunGroups::Carried(const TextAttri& run) {
    std::vector<Group> out;
    if (run.m_bLink) out.push_back(Group{Kind::link, run.m_iLinkType, 0, run.m_strLinkTarget});
    if (run.m_bUnderline && UnderlineKindKnown(run.m_iUnderlineType))
        out.push_back(Group{Kind::underline, run.m_iUnderlineType, run.m_iUnderlineColor, {}});
    if (run.m_bStrike && StrikeKindKnown(run.m_iStrikeType))
        out.push_back(Group{Kind::strike, run.m_iStrikeType, 0, {}});
    if (run.m_bHighlight) out.push_back(Group{Kind::highlight, 0, run.m_iHighlightColor, {}});
    return out;
}

std::wstring RunGroups::Opener(const Group& group) {
    switch (group.kind) {
    case Kind::link: return RTFCreate::CreateHyperLinkStr(group.target, group.type);
    // No blank is needed after the number: the next thing written is a brace or a backslash.
    case Kind::underline: return UnderlineOpener(group.type) + Num(group.color);
    case Kind::strike: return group.type == 1 ? L"{\\strike " : L"{\\striked1 ";
    case Kind::highlight: return L"{\\highlight" + Num(group.color);
    }
    return {};
}

// A link is two groups, the field and its result.
std::wstring RunGroups::Closer(const Group& group) { return group.kind == Kind::link ? L"}}" : L"}"; }

std::wstring RunGroups::CloseEnded(const TextAttri& next) {
    const std::vector<Group> carried = Carried(next);
    // Counts the outermost groups that can stay. With link and underline open and a next run that
    // is only underlined, the link ends at position 0, so both close and OpenMissing opens the
    // underline again.
    size_t kept = 0;
    while (kept < m_open.size() && std::find(carried.begin(), carried.end(), m_open[kept]) != carried.end()) ++kept;
    std::wstring out;
    while (m_open.size() > kept) {
        out += Closer(m_open.back());
        m_open.pop_back();
    }
    return out;
}

std::wstring RunGroups::OpenMissing(const TextAttri& run) {
    std::wstring out;
    for (const Group& group : Carried(run)) {
        // Searched by value, not position: an underline that starts inside an open highlight
        // stands after it in m_open, against the order of Carried.
        if (std::find(m_open.begin(), m_open.end(), group) != m_open.end()) continue;
        out += Opener(group);
        m_open.push_back(group);
    }
    return out;
}

std::wstring RunGroups::CloseAll() {
    std::wstring out;
    for (auto group = m_open.rbegin(); group != m_open.rend(); ++group) out += Closer(*group);
    m_open.clear();
    return out;
}

// count must not be negative, as the cast would turn it into a huge length; CreateTextStr calls
// this only from 1 up.
std::wstring RTFCreate::CreateWordSpaceStr(int count, float spacing, int scale) {
    return CreateWordCompressAndTigtenStr(spacing, scale) + std::wstring(static_cast<size_t>(count), L' ');
}

void RTFCreate::RealseStructTextAttri() {
    m_prev.reset();
    // Forgets the open groups without writing closers, so the line's last run must have closed
    // them already.
    m_groups.Clear();
    m_iWordIndex = 1;
}

std::wstring RTFCreate::CreateTextStr(const std::wstring& text, const TextAttri& cur, const RunSpacing& sp) {
    const bool first = !m_prev;
    // The first run is compared with itself, so restate alone decides that its attributes are
    // written.
    const TextAttri& before = first ? cur : *m_prev;

    const std::wstring closers = first ? std::wstring() : m_groups.CloseEnded(cur);
    // A closed group takes the formatting stated inside it along: the reader
    // falls back to what stood outside, so everything is stated again.
    const bool restate = first || !closers.empty();

    std::wstring out = closers;
    if (restate || cur.m_iFontIndex != before.m_iFontIndex) out += L"\\f" + Num(cur.m_iFontIndex);
    // \fs counts half points: 10.5 becomes 21, and 10.3 is cut to 20.
    if (restate || cur.m_fFontSize != before.m_fFontSize) out += L"\\fs" + Num(static_cast<long>(cur.m_fFontSize * 2));
    // The colour table opens with an empty entry as number 0, so list position 0 is colour 1.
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
    out += m_groups.OpenMissing(cur);

    // Stated for every run, because the blanks after the previous run may have left another scale
    // and spacing in force.
    out += CreateWordCompressAndTigtenStr(sp.charSpacing, sp.charScale);
    out += text;
    // tabPos serves only as a switch here; the position itself must be among the paragraph's tab
    // stops.
    if (sp.tabPos > 0) out += CreateWordTabStr();
    if (sp.spaceCount >= 1) out += CreateWordSpaceStr(sp.spaceCount, sp.spaceSpacing, sp.spaceScale);

    // Runs count from 1, so with wordCount 3 the third run closes the groups, after its own tab
    // and blanks. The test is for equality: a wordCount that differs from the number of runs
    // passed would leave the braces unbalanced.
    if (m_iWordIndex == sp.wordCount) out += m_groups.CloseAll();
    m_prev = cur;
    ++m_iWordIndex;
    return out;
}

}  // namespace nsRtf
