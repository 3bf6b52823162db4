// Cell text of the data-based writer: shared-string items of rich-text runs
// for ".xlsx", plain quoted text for CSV.
#include "Common/StringHelper.h"
#include "spreadsheet/XlsxGenerator.h"
#include "spreadsheet/XlsxUtil.h"

using namespace nsPDFData;

namespace XlsxGenerator {

namespace {

// Keeps only the entries AsWord accepts, in line order. The pointers are borrowed from the line,
// so the vector must not outlive it.
std::vector<const CTextWord*> WordsOf(const CTextLine& line) {
    std::vector<const CTextWord*> words;
    for (const CTextBase* w : line.m_lstTextWords)
        if (const CTextWord* word = AsWord(w)) words.push_back(word);
    return words;
}

// Characters from here on (CJK and beyond) run on without blanks.
constexpr wchar_t kLastBlankSeparatedChar = 0x2E7F;
// Where CJK text meets other text, the page's boxes leave less room for the
// blank between them than a whole space, the CJK side's glyphs being boxed
// wider than they advance: there half a space is one.
constexpr float kScriptChangeSpaceShare = 0.5f;

bool RunsWithoutBlanks(wchar_t c) { return c > kLastBlankSeparatedChar; }

// Compares the last character of the previous word with the first of this one: "A" followed by
// U+4E2D is a change, two Latin words are not. The first word of a line and empty texts never
// count as one, which also keeps back() and front() off empty strings.
bool ScriptChanges(const CTextWord* previous, const CTextWord& word) {
    return previous && !previous->m_strText.empty() && !word.m_strText.empty() &&
           RunsWithoutBlanks(previous->m_strText.back()) != RunsWithoutBlanks(word.m_strText.front());
}

// How many whole spaces the gap from `reference` to the word's left edge
// holds; `previous` is the word before on the line, if any.
int SpaceCount(const CTextWord& word, float reference, const CTextWord* previous) {
    float sw = SharedTextGenerator::SpaceWidth(word);
    float gap = word.m_layout.pos.x - reference;
    // Written as a negated test so that a NaN gap ends up as 0 too, like words that touch or
    // overlap.
    if (!(gap > 0)) gap = 0;
    // A word of font size 0 can yield a zero width; leaving here avoids dividing by it.
    if (!(sw > 0)) return 0;
    // Only whole spaces count: with a width of 3, a gap of 7 gives 2 and a gap of 2 gives 0.
    int n = TruncToInt(gap / sw);
    if (n < 0) return 0;
    // With a width of 3, a gap of 1.6 truncates to 0 but exceeds 1.5, so it still becomes one
    // blank between CJK and Latin text.
    if (n == 0 && ScriptChanges(previous, word) && gap >= kScriptChangeSpaceShare * sw) return 1;
    return n > kMaxFillerRun ? kMaxFillerRun : n;
}

// The text up to its first NUL.
std::wstring UpToNul(const std::wstring& s) {
    size_t nul = s.find(L'\0');
    return nul == std::wstring::npos ? s : s.substr(0, nul);
}

}  // namespace

// Returns less than the font's real blank, so that a gap slightly narrower than a full space still
// counts as one. A measured width of 3 gives 2.4.
float SharedTextGenerator::SpaceWidth(const CTextWord& word) {
    float size = word.m_font.m_fSize;
    GetStringWidthFunc measure = ConvertData::GetInstance()->m_pfnGetStringWidth;
    float w = 0.0f, h = 0.0f;
    bool ok = measure && measure(L" ", word.m_font.m_strName, size, word.m_font.m_bBold, word.m_font.m_bItalic, w, h);
    // Without a measuring callback, or when it fails or reports zero, the width is estimated from
    // the font size: 2.4 for size 12.
    if (!ok || IsFloatEqual(w, 0.0f)) return 0.2f * size;
    return 0.8f * w;
}

// ------------------------------------------------------------ shared strings

std::wstring SharedTextGenerator::letsGetSiString(int64_t& count, float x, float y, const CTextLine& node,
                                                  LinkList& externalLinks, LinkList& sheetLinks, const CCellNum& cell,
                                                  const std::wstring* singleWordText) {
    // A node with child lines is written as a block, and singleWordText is dropped there: it can
    // only stand for the text of a single line.
    if (!node.m_lstTextLines.empty())
        return letsGetBlockSiString(count, x, y, node, externalLinks, sheetLinks, cell);
    return letsGetTextLineSiString(count, x, y, node, externalLinks, sheetLinks, cell, singleWordText);
}

std::wstring SharedTextGenerator::letsGetTextLineSiString(int64_t& count, float /*x*/, float /*y*/,
                                                          const CTextLine& node, LinkList& externalLinks,
                                                          LinkList& sheetLinks, const CCellNum& cell,
                                                          const std::wstring* singleWordText) {
    // Must rise exactly once per item: letsGetCellText takes count - 1 as the cell's shared-string
    // index, so a missed or double step would shift the cells that follow.
    ++count;
    int linkSlot = 0;
    // Gaps are measured from the line's own left edge, not the cell's, so a word standing at that
    // edge gets no leading blanks.
    std::wstring runs = letsGetNormalPaString(node.m_layout.pos.x, node, linkSlot, externalLinks, sheetLinks, cell,
                                              singleWordText);
    return L"\n\t<si>" + runs + L"\n\t</si>";
}

std::wstring SharedTextGenerator::letsGetBlockSiString(int64_t& count, float x, float y, const CTextLine& node,
                                                       LinkList& externalLinks, LinkList& sheetLinks,
                                                       const CCellNum& cell) {
    ++count;
    std::vector<const CTextLine*> lines;
    CollectLeafLines(node, lines);
    std::wstring runs;
    // The first gap runs from the cell's top, the later ones from the bottom of the line before.
    float reference = y;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CTextLine& child = *lines[i];
        float gap = child.m_layout.pos.y - reference;
        if (gap >= 0) {
            int n = TruncToInt(gap / 10.0f);
            if (n > 0) {
                // Between two lines one extra break is needed to end the upper one. A gap of 25
                // gives n = 2, hence 2 breaks before the first line but 3 between lines.
                int breaks = i == 0 ? n : n + 1;
                if (breaks > kMaxFillerRun) breaks = kMaxFillerRun;
                runs += letsGetNullPaString(10.0f, breaks, child);
            }
        }
        int linkSlot = 0;
        // Each line is measured from the same x, so its indentation within the cell turns into
        // leading blanks.
        runs += letsGetNormalPaString(x, child, linkSlot, externalLinks, sheetLinks, cell);
        reference = child.m_layout.pos.y + child.m_layout.siz.sy;
    }
    return L"\n\t<si>" + runs + L"\n\t</si>";
}

std::wstring SharedTextGenerator::letsGetNormalPaString(float startX, const CTextLine& line, int& linkSlot,
                                                        LinkList& externalLinks, LinkList& sheetLinks,
                                                        const CCellNum& cell, const std::wstring* singleWordText) {
    std::vector<const CTextWord*> words = WordsOf(line);
    std::wstring runs;
    float reference = startX;
    for (size_t i = 0; i < words.size(); ++i) {
        const CTextWord& word = *words[i];
        int spaces = SpaceCount(word, reference, i > 0 ? words[i - 1] : nullptr);
        // The override replaces a whole word's text, so it applies only when the line has exactly
        // one word; otherwise it would be repeated for each of them.
        const std::wstring* text = (words.size() == 1) ? singleWordText : nullptr;
        runs += letsGetWordString(word, spaces, linkSlot, externalLinks, sheetLinks, cell, text);
        reference = word.m_layout.pos.x + word.m_layout.siz.sx;
    }
    return runs;
}

std::wstring SharedTextGenerator::letsGetWordString(const CTextWord& word, int spaceCount, int& linkSlot,
                                                    LinkList& externalLinks, LinkList& /*sheetLinks*/,
                                                    const CCellNum& cell, const std::wstring* textOverride) {
    // Cells carry no links: the item builders begin every cell with its
    // link slot closed, so linkSlot, the link lists and the cell stay unused.
    (void)linkSlot;
    (void)externalLinks;
    (void)cell;
    std::wstring font, text;
    ConvertSpecialChar(word.m_font.m_strName, font);
    ConvertSpecialChar(textOverride ? *textOverride : word.m_strText, text);
    // The blanks go in front of the word inside its own run and so take on its font and size.
    if (spaceCount > 0) text.insert(0, static_cast<size_t>(spaceCount), L' ');

    std::wstring run = L"\n\t\t<r>\n\t\t\t<rPr>";
    // With the setting off, the run keeps only its typeface, which is written below in either
    // case.
    if (XlsxSetting::GetInstance()->m_bRetainAttr == 1) {
        if (word.m_font.m_bBold) run += L"\n\t\t\t\t<b/>";
        if (word.m_font.m_bItalic) run += L"\n\t\t\t\t<i/>";
        if (word.m_font.m_bUnderline) run += L"\n\t\t\t\t<outline/>";
        run += L"\n\t\t\t\t<sz val=\"" + ConvertIntToWstring(TruncToInt(word.m_font.m_fSize), 10) + L"\"/>";
        // The leading FF is the alpha byte. Channels are scaled from 0..1 to 0..255 and truncated,
        // so 0.5 becomes 127.
        run += L"\n\t\t\t\t<color rgb=\"FF" +
               ConvertColorToWstring(TruncToInt(word.m_color.r * 255.0), TruncToInt(word.m_color.g * 255.0),
                                     TruncToInt(word.m_color.b * 255.0)) +
               L"\"/>";
    }
    run += L"<rFont val=\"" + font + L"\"/>";
    // Without xml:space="preserve" a reader may drop the leading blanks that stand for the gap.
    run += L"\n\t\t\t</rPr>\n\t\t\t<t xml:space=\"preserve\">" + text + L"</t>\n\t\t</r>";
    return run;
}

// Builds a run holding nothing but line breaks, always black and in the given size, which together
// with the font sets how tall the empty lines are.
std::wstring SharedTextGenerator::letsGetNullPaString(float size, int lineBreaks, const CTextLine& line) {
    std::wstring font = L"Verdana";  // a line without words lends no font
    std::vector<const CTextWord*> words = WordsOf(line);
    if (!words.empty()) ConvertSpecialChar(words.front()->m_font.m_strName, font);
    std::wstring run = L"\n\t\t<r>\n\t\t\t<rPr>\n\t\t\t\t<sz val=\"" + ConvertIntToWstring(TruncToInt(size), 10) +
                       L"\"/>\n\t\t\t\t<color rgb=\"FF000000\"/><rFont val=\"" + font +
                       L"\"/>\n\t\t\t</rPr>\n\t\t\t<t xml:space=\"preserve\">";
    if (lineBreaks > 0) run.append(static_cast<size_t>(lineBreaks), L'\n');
    run += L"</t>\n\t\t</r>";
    return run;
}

// ------------------------------------------------------------ CSV

std::wstring SharedTextGenerator::letsGetCellLineCsvText(float x, float /*y*/, const CShowCell& cell) {
    if (!cell.m_pText) return std::wstring();
    return letsGetCsvNormalPaString(x, *cell.m_pText);
}

// Returns the text without its enclosing quotes, which letsGetCellCsvText adds; they keep the line
// breaks inside one field.
std::wstring SharedTextGenerator::letsGetCellBlockCsvText(float x, float y, const CShowCell& cell) {
    if (!cell.m_pText) return std::wstring();
    std::vector<const CTextLine*> lines;
    CollectLeafLines(*cell.m_pText, lines);
    std::wstring text;
    float reference = y;
    for (const CTextLine* child : lines) {
        float gap = child->m_layout.pos.y - reference;
        // However tall the gap, it adds a single break: 25 gives one here, where the shared-string
        // block writes three between lines.
        if (gap >= 0 && TruncToInt(gap / 10.0f) > 0) text += letsGetChangeLineCsvText();
        text += letsGetCsvNormalPaString(x, *child);
        reference = child->m_layout.pos.y + child->m_layout.siz.sy;
    }
    return text;
}

std::wstring SharedTextGenerator::letsGetCsvNormalPaString(float startX, const CTextLine& line) {
    std::wstring text;
    float reference = startX;
    const CTextWord* previous = nullptr;
    for (const CTextWord* word : WordsOf(line)) {
        // One space however wide the gap, when it holds at least one whole space.
        if (SpaceCount(*word, reference, previous) > 0) text += L' ';
        text += letsGetCsvWordString(*word);
        // Moves on to the word's right edge, so the next gap is the blank room between the two
        // boxes.
        reference = word->m_layout.pos.x + word->m_layout.siz.sx;
        previous = word;
    }
    return text;
}

std::wstring SharedTextGenerator::letsGetCsvWordString(const CTextWord& word) {
    std::wstring text;
    for (wchar_t c : UpToNul(word.m_strText)) {
        text.push_back(c);
        // A quote inside a quoted CSV field is written twice, so 5" becomes 5"" and does not end
        // the field.
        if (c == L'"') text.push_back(L'"');
    }
    return text;
}

// Serves both as the break inside a block's field and as the row end in letsGetTableCsvText;
// changing it alters both.
std::wstring SharedTextGenerator::letsGetChangeLineCsvText() { return L"\n"; }

}  // namespace XlsxGenerator
