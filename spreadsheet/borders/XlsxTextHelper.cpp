/*
 * Turns positioned words into the XML runs of one shared string and tells whether a text may be
 * stored as a number. For each word the path is: measure a space in the preceding word's font,
 * turn the distance on the page into spaces, escape the text, then wrap it with its font
 * properties. Measuring goes through the width callback given at construction; a missing or
 * failing callback yields zero sizes, and the spacing code treats those as a case of its own. The
 * helper keeps no state between words, so the caller carries the reference position along.
 */
#include "spreadsheet/borders/XlsxTextHelper.h"

#include <cmath>

#include "Common/StringHelper.h"
#include "spreadsheet/borders/XmlHelper.h"

namespace nsXlsxBorders {

// The range is tested before the cast because casting an out-of-range double to int is undefined.
// NaN gives 0, 3e9 gives 2147483647 and -2.9 gives -2.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

CXlsxTextHelper::CXlsxTextHelper(GetStringWidthFunc widthFunc, bool breakCellLines, bool keepIndent)
    : m_pXmlHelper(new CXmlHelper), m_pfnGetWidth(widthFunc), m_bBreakCellLines(breakCellLines),
      m_bKeepIndent(keepIndent) {}

CXlsxTextHelper::~CXlsxTextHelper() { delete m_pXmlHelper; }

// Both outputs are zeroed on failure, even if the callback had already written to them, so callers
// may ignore the result and still work with defined sizes.
bool CXlsxTextHelper::GetFontWidthFunc(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                                       bool italic, float& width, float& height) const {
    width = 0;
    height = 0;
    if (!m_pfnGetWidth) return false;
    if (!m_pfnGetWidth(text, fontName, size, bold, italic, width, height)) {
        width = 0;
        height = 0;
        return false;
    }
    return true;
}

bool CXlsxTextHelper::GetWordWidAndHei(const nsPDFData::CTextWord* word, float& width, float& height,
                                       bool spaceOnly) const {
    width = 0;
    height = 0;
    if (!word) return false;
    return GetFontWidthFunc(spaceOnly ? std::wstring(L" ") : word->m_strText, word->m_font.m_strName,
                            word->m_font.m_fSize, word->m_font.m_bBold, word->m_font.m_bItalic, width, height);
}

// With a space 3 wide, a word at 110 after a reference of 100 has a gap of 10 and gets 3 spaces;
// at 102 it gets one. A negative gap, where words overlap, also gives one space, whether or not
// the measure worked.
std::wstring CXlsxTextHelper::GetSpaceStr(float left, float reference, float spaceWidth, float& gap) const {
    gap = left - reference;
    if (spaceWidth > 0 && gap >= spaceWidth) {
        int count = TruncToInt(gap / spaceWidth);
        if (count > kMaxGapSpaces) count = kMaxGapSpaces;
        return std::wstring(static_cast<size_t>(count), L' ');
    }
    if (spaceWidth <= 0 && gap >= 0) return L"";
    return L" ";
}

// A null word gives no run and leaves gap untouched. The gap is also left as the caller set it for
// a first word without indent keeping, so the caller must initialise it.
std::wstring CXlsxTextHelper::GetTextWordsStr(const nsPDFData::CTextWord* word,
                                              const nsPDFData::CTextWord* predecessor, float reference,
                                              bool spaceBefore, float& gap, bool retainAttr, bool first,
                                              bool breakAfterLine, bool last) const {
    if (!word) return L"";
    // The first word has no predecessor, so its own font supplies the width of a space.
    if (!predecessor) predecessor = word;
    float spaceWidth = 0, spaceHeight = 0;
    GetWordWidAndHei(predecessor, spaceWidth, spaceHeight, true);
    std::wstring spaces;
    if (!first || m_bKeepIndent) spaces = GetSpaceStr(word->m_layout.pos.x, reference, spaceWidth, gap);
    std::wstring text = spaces + EscapeXml(word->m_strText);
    // The requested separator is added just when the gap produced no spaces, so the two never add
    // up to a double space.
    if (spaceBefore && spaces.empty()) text = L" " + text;
    const nsPDFData::CFont& f = word->m_font;
    return CreateSharedStringElementWStr(f.m_strName, f.m_fSize, f.m_bBold, f.m_bItalic, f.m_bUnderline,
                                         f.m_iUnderlineType, f.m_bStrike, text, static_cast<float>(word->m_color.r),
                                         static_cast<float>(word->m_color.g), static_cast<float>(word->m_color.b),
                                         retainAttr, breakAfterLine, last);
}

// The text must arrive already escaped, since it goes into the run as it is, while the font name
// is escaped here. Without retainAttr the run keeps its font name but becomes black, size 10 and
// undecorated.
std::wstring CXlsxTextHelper::CreateSharedStringElementWStr(const std::wstring& fontName, float size, bool bold,
                                                            bool italic, bool underline, int underlineType,
                                                            bool strike, const std::wstring& text, float red,
                                                            float green, float blue, bool retainAttr,
                                                            bool breakAfterLine, bool last) const {
    std::wstring color = L"000000";
    // Colour components are scaled by 255, so they are expected as fractions: 0.2 becomes 51.
    if (retainAttr) color = m_pXmlHelper->ConvertRGBColorToWstring(red * 255.0f, green * 255.0f, blue * 255.0f);

    std::wstring props;
    if (bold && retainAttr) props += m_pXmlHelper->CreateSubNodeWStr(L"b");
    if (italic && retainAttr) props += m_pXmlHelper->CreateSubNodeWStr(L"i");
    if (underline && retainAttr)
        props += underlineType == 2 ? m_pXmlHelper->GetNodeWithAttriWStr(true, L"u", L"val", L"double")
                                    : m_pXmlHelper->CreateSubNodeWStr(L"u");
    if (strike && retainAttr) props += m_pXmlHelper->CreateSubNodeWStr(L"strike");
    // The size loses its fraction: 11.7 is written as 11.
    props += m_pXmlHelper->GetNodeWithAttriWStr(true, L"sz", L"val",
                                                retainAttr ? ConvertIntToWstring(TruncToInt(size), 10) : L"10");
    props += m_pXmlHelper->GetNodeWithAttriWStr(true, L"color", L"rgb", L"FF" + color);
    props += m_pXmlHelper->GetNodeWithAttriWStr(true, L"rFont", L"val", EscapeXml(fontName));

    std::wstring body = text;
    // The break goes into the run of the line's last word, so a line of several runs gets one
    // break at its end.
    if (breakAfterLine && m_bBreakCellLines && last) body += L"\r\n";
    // Without this attribute a reader may drop the leading spaces that stand for the gap before
    // the word.
    std::wstring t = m_pXmlHelper->GetNodeWithAttriWStr(false, L"t", L"xml:space", L"preserve");
    m_pXmlHelper->CombineWStr(t, body, L"</");

    return m_pXmlHelper->GetNodeWithContentWStr(L"r", m_pXmlHelper->GetNodeWithContentWStr(L"rPr", props) + t);
}

bool CXlsxTextHelper::IsAddPar(bool inCell, const nsPDFData::CTextLine* container, const nsPDFData::CTextLine*,
                               int linePosition) const {
    return inCell && container && container->m_lstTextLines.size() > 1 && linePosition > 0;
}

// Inside a cell the first word of the first line alone qualifies, so one font stands for the whole
// cell; outside a cell each line has its own first word.
bool CXlsxTextHelper::IsFirstWord(bool inCell, const nsPDFData::CTextLine*, const nsPDFData::CTextLine*,
                                  int linePosition, int wordPosition) const {
    if (inCell && linePosition > 0) return false;
    return wordPosition == 0;
}

bool CXlsxTextHelper::IsExistHyperLinkEle(const std::wstring& reference,
                                          const std::vector<std::pair<std::wstring, std::wstring>>& links) {
    for (const auto& link : links)
        if (link.first == reference) return true;
    return false;
}

bool CXlsxTextHelper::isNumberString(const std::wstring& text) {
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

namespace {

// Significant digits of a number written as integer digits and fraction digits.
size_t SignificantDigits(const std::wstring& integer, const std::wstring& fraction) {
    // Leading zeros do not count: "0012" with fraction "50" has 2 + 2 = 4 digits.
    size_t i = integer.find_first_not_of(L'0');
    if (i != std::wstring::npos) return integer.size() - i + fraction.size();
    // With a zero integer part, the zeros after the point are skipped too: "0" and "0050" give 2.
    // A value of nothing but zeros counts as one digit.
    size_t f = fraction.find_first_not_of(L'0');
    return f == std::wstring::npos ? 1 : fraction.size() - f;
}

// A spreadsheet keeps 15 significant digits; a longer digit string (an
// account or article number) would come back altered, so it stays text.
constexpr size_t kMaxSignificantDigits = 15;

}  // namespace

// The output is written on success alone. "+.5" loses its sign, gets a zero in front and comes out
// as "0.5"; "-12.30" stays as it is.
bool CXlsxTextHelper::isFloathString(const std::wstring& text, std::wstring& number) {
    std::wstring t = text;
    bool negative = false;
    if (!t.empty() && (t[0] == L'-' || t[0] == L'+')) {
        negative = t[0] == L'-';
        t.erase(0, 1);
    }
    size_t p = t.find(L'.');
    bool ok = false;
    if (p != std::wstring::npos) {
        std::wstring integer = p == 0 ? std::wstring(L"0") : t.substr(0, p);
        // A second point stays in the fraction and fails the digit test, so "1.2.3" is text; "5."
        // fails as well because its fraction is empty.
        std::wstring fraction = t.substr(p + 1);
        ok = isNumberString(integer) && isNumberString(fraction) &&
             SignificantDigits(integer, fraction) <= kMaxSignificantDigits;
        if (p == 0) t = L"0" + t;
    } else {
        ok = isNumberString(t) && SignificantDigits(t, L"") <= kMaxSignificantDigits;
    }
    if (!ok) return false;
    number = negative ? L"-" + t : t;
    return true;
}

}  // namespace nsXlsxBorders
