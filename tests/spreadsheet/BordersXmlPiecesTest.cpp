// The XML pieces of the border-based spreadsheet writer, byte for byte:
// node helper, worksheet pieces, rich-text runs and the number test, style
// registry and package parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BordersTestPages.h"
#include "Common/StringHelper.h"
#include "spreadsheet/borders/XlsxFileCreater.h"
#include "spreadsheet/borders/XlsxSheetCreate.h"
#include "spreadsheet/borders/XlsxStyleFileHelper.h"
#include "spreadsheet/borders/XlsxTextHelper.h"
#include "spreadsheet/borders/XmlHelper.h"

using namespace nsXlsxBorders;
using nsPDFData::CColor;

namespace {

// Builds the expected XML of one visible border side: thin and opaque black. The side name goes
// into both the opening and the closing tag.
const std::wstring kThinSide(const std::wstring& side) {
    return L"<" + side + L" style=\"thin\"><color rgb=\"FF000000\"/></" + side + L">";
}
// The sides come in the order left, right, top, bottom, and the byte-for-byte comparisons depend
// on it. A fresh style registry holds this border at index 1.
const std::wstring kThinBorder =
    L"<border>" + kThinSide(L"left") + kThinSide(L"right") + kThinSide(L"top") + kThinSide(L"bottom") + L"</border>";
// Index 0 of a fresh registry, and the entry that a border with four fully transparent sides
// resolves to.
const std::wstring kEmptyBorder = L"<border><left/><right/><top/><bottom/></border>";
// Fixed text: it comes out the same from a fresh registry and from one that has had fonts, fills
// and borders added.
const std::wstring kCellStyleXfs =
    L"<cellStyleXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment "
    L"vertical=\"center\"/></xf><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"0\" "
    L"applyFill=\"0\" applyBorder=\"0\" applyAlignment=\"0\" applyProtection=\"0\"><alignment vertical=\"top\"/>"
    L"<protection locked=\"0\"/></xf></cellStyleXfs>";
// Cell format 0 exists before any call, so the first format a test registers gets index 1.
const std::wstring kFirstXf =
    L"<xf fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\"><alignment horizontal=\"left\" "
    L"vertical=\"center\"/></xf>";
const std::wstring kMain = L"http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Gives the four sides the same colour, style and width. A test that needs one side to differ
// changes that field afterwards, as BorderStyleWords does with the top colour.
nsPDFData::CUnitCellBorderAttributes Sides(CColor color, int style, float width) {
    nsPDFData::CUnitCellBorderAttributes b;
    b.m_leftColor = b.m_rightColor = b.m_topColor = b.m_bottomColor = color;
    b.m_iLeftStyle = b.m_iRightStyle = b.m_iTopStyle = b.m_iBottomStyle = style;
    b.m_fLeftWidth = b.m_fRightWidth = b.m_fTopWidth = b.m_fBottomWidth = width;
    return b;
}

// Channels run from 0 to 255 and the fill is opaque unless an alpha is passed. Alpha 0 makes the
// registry answer with fill 0.
nsPDFData::CUnitCellFillAttributes Fill(double r, double g, double b, double a = 255) {
    nsPDFData::CUnitCellFillAttributes f;
    f.m_fillColor = CColor(r, g, b, a);
    return f;
}

}  // namespace

// ---------------------------------------------------------------- node helper

TEST(BordersXmlHelper, ElementsAndInsertion) {
    CXmlHelper x;
    // The leading flag picks the form of the element: true closes it in place, false writes an
    // opening and a closing tag even though nothing stands between them.
    EXPECT_EQ(x.GetNodeWithAttriWStr(true, L"sz", L"val", L"10"), L"<sz val=\"10\"/>");
    EXPECT_EQ(x.GetNodeWithAttriWStr(false, L"sz", L"val", L"10"), L"<sz val=\"10\"></sz>");
    EXPECT_EQ(x.GetNodeWithContentWStr(L"si", L""), L"<si></si>");
    EXPECT_EQ(x.GetNodeWithContentWStr(L"a", L"<b>x</b>"), L"<a><b>x</b></a>");
    // The overload with an attribute count takes null names and values when the count is 0, and
    // then writes a bare element.
    EXPECT_EQ(x.GetNodeWithAttriWStr(false, 0, L"c", nullptr, nullptr), L"<c></c>");
    EXPECT_EQ(x.GetXmlHeadInfoWStr(), L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");

    std::wstring t = L"<a></a>";
    // CombineWStr inserts the text in front of the marker. A marker that does not occur leaves the
    // target as it was, while an empty marker matches at position 0 and so puts the text at the
    // very start.
    x.CombineWStr(t, L"X", L"@@");
    EXPECT_EQ(t, L"<a></a>");
    x.CombineWStr(t, L"X", L"");
    EXPECT_EQ(t, L"X<a></a>");
    // Starts at 0 so that the check below proves a failed search overwrites the position with
    // npos.
    size_t pos = 0;
    EXPECT_FALSE(x.CanCombineWStr(L"abc", L"z", pos));
    EXPECT_EQ(pos, std::wstring::npos);
}

TEST(BordersXmlHelper, ColourDigits) {
    CXmlHelper x;
    // Each channel is cut to a whole number and written as at least two uppercase hex digits: 0.6
    // gives 00, 15.9 gives 0F and 10 gives 0A. Two digits is a minimum width, so 256 gives 100 and
    // the whole string grows to seven digits.
    struct Case { float r, g, b; const wchar_t* want; } cases[] = {
        {255, 128, 0, L"FF8000"}, {0, 0, 0, L"000000"}, {10, 0.6f, 15.9f, L"0A000F"}, {256, 0, 0, L"1000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(x.ConvertRGBColorToWstring(c.r, c.g, c.b), c.want);
    std::wstring hex;
    // A negative value is written as its 32-bit two's complement pattern, hence eight digits.
    x.GetHexadecimal(-1, hex);
    EXPECT_EQ(hex, L"FFFFFFFF");
}

// ---------------------------------------------------------------- worksheet pieces

TEST(BordersSheetPieces, WorkedExamples) {
    CXlsxSheetCreate s;
    // The links are numbered from rId1 in list order, once in the worksheet and again in its
    // relationships part, so both calls must get the same list. The ampersand in the first address
    // must come out as &amp; in the relationship target.
    HyperLinkList two = {{L"A1", L"http://a.example/?x=1&y=2"}, {L"B5", L"mailto:b@example.org"}};
    // In the CreateColInfoWStr rows the arguments start with row, column counted from 1, style and
    // shared string index. Index -1 writes a cell without a value, and index 7 writes a shared
    // string reference with t="s". With the number flag set, the text 0.5 becomes the value and
    // index 7 is ignored. Empty column and link lists give an empty string rather than an empty
    // container element.
    struct Case { std::wstring got, want; } cases[] = {
        {s.GetDimensionInfoWStr(L""), L"<dimension ref=\"A1\"/>"},
        {s.GetDimensionInfoWStr(L"C10"), L"<dimension ref=\"A1:C10\"/>"},
        {s.CreateRowInfoWStr(8, 1, 13), L"<row r=\"8\" spans=\"1:1\" ht=\"13.000\" customHeight=\"1\"></row>"},
        {s.CreateColInfoWStr(5, 2, 3, -1, false, L""), L"<c r=\"B5\" s=\"3\"/>"},
        {s.CreateColInfoWStr(5, 2, 3, 7, false, L""), L"<c r=\"B5\" s=\"3\" t=\"s\"><v>7</v></c>"},
        {s.CreateColInfoWStr(5, 2, 3, 7, true, L"0.5"), L"<c r=\"B5\" s=\"3\"><v>0.5</v></c>"},
        {s.GetColumnsTitleNodesWStr({55}), L"<cols><col min=\"1\" max=\"1\" width=\"10.000\" customWidth=\"1\"/></cols>"},
        {s.GetColumnsTitleNodesWStr({}), L""},
        {s.GetDefaultSheetsViewWStr(true),
         L"<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><selection activeCell=\"A1\" "
         L"sqref=\"A1\"/></sheetView></sheetViews>"},
        {s.GetDefaultSheetsViewWStr(false), L"<sheetViews><sheetView workbookViewId=\"0\"></sheetView></sheetViews>"},
        {s.GetDefaultSheetFormatPr(), L"<sheetFormatPr defaultRowHeight=\"13.5\"/>"},
        {s.CreateMergeInfoWStr(L"B5", L"C5"), L"<mergeCell ref=\"B5:C5\"/>"},
        {s.GetMergeNodesWStr(1, L"<mergeCell ref=\"B5:C5\"/>"),
         L"<mergeCells count=\"1\"><mergeCell ref=\"B5:C5\"/></mergeCells>"},
        {s.GetDefaultPhoneticPrWStr(), L"<phoneticPr fontId=\"1\" type=\"noConversion\"/>"},
        {s.GetHyperLinksInfoWStr(two),
         L"<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\"/><hyperlink ref=\"B5\" r:id=\"rId2\"/></hyperlinks>"},
        {s.GetHyperLinksInfoWStr({}), L""},
        {s.GetDefaultPageInfoWStr(2),
         L"<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
         L"<pageSetup paperSize=\"9\" orientation=\"portrait\" horizontalDpi=\"200\" verticalDpi=\"200\" "
         L"r:id=\"rId3\"/>"},
        {s.GetSheetXmlRelWStr(two),
         L"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         L"<Relationship Target=\"http://a.example/?x=1&amp;y=2\" "
         L"Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Id=\"rId1\" "
         L"TargetMode=\"External\"/>"
         L"<Relationship Target=\"mailto:b@example.org\" "
         L"Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Id=\"rId2\" "
         L"TargetMode=\"External\"/>"
         L"<Relationship Target=\"../printerSettings/printerSettings1.bin\" "
         L"Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings\" "
         L"Id=\"rId3\"/></Relationships>"},
        {s.GetRowAndColInfoWStr(L"<row r=\"1\"></row>", L"<c r=\"A1\" s=\"0\"/>"),
         L"<row r=\"1\"><c r=\"A1\" s=\"0\"/></row>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // The printer settings relationship takes the id after the last link: two links give rId3 in
    // the table above, and no links give rId1. The page setup and the relationships part must
    // agree on it.
    EXPECT_NE(s.GetDefaultPageInfoWStr(0).find(L"r:id=\"rId1\""), std::wstring::npos);
}

TEST(BordersSheetPieces, ColumnLettersAndCellNames) {
    CXlsxSheetCreate s;
    // The index counts from 0 and there is no zero letter, so the sequence moves from Z to AA and
    // from ZZ to AAA. The 26 one-letter and 676 two-letter names fill 0 to 701, which makes 702
    // the first with three letters. 16383 is the last column of an xlsx sheet.
    struct Case { int index; const wchar_t* letters; } cases[] = {
        {0, L"A"}, {25, L"Z"}, {26, L"AA"}, {51, L"AZ"}, {52, L"BA"}, {675, L"YZ"}, {676, L"ZA"}, {701, L"ZZ"},
        {702, L"AAA"}, {16383, L"XFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.ConvertColumnNameToExcel(c.index), c.letters) << c.index;
    // GetCellName counts columns from 1, unlike ConvertColumnNameToExcel: column 28 is index 27,
    // which is AB.
    EXPECT_EQ(s.GetCellName(1, 7), L"A7");
    EXPECT_EQ(s.GetCellName(28, 3), L"AB3");
}

// ---------------------------------------------------------------- rich text

TEST(BordersRichText, SpacesForGaps) {
    CXlsxTextHelper t(bordertest::Width, true, false);
    // The count is the gap divided by the width of a space, so 30 over 3 gives 10 and 31 still
    // gives 10. A gap smaller than one space, or a negative one, gives a single space. With a
    // space width of 0 nothing is divided: a positive or zero gap gives no spaces and a negative
    // one gives one. The huge gap must stop at kMaxGapSpaces.
    struct Case { float left, ref, space; size_t count; } cases[] = {
        {30, 0, 3, 10}, {31, 0, 3, 10}, {2, 0, 3, 1}, {-1, 0, 3, 1}, {5, 0, 0, 0}, {0, 0, 0, 0}, {-2, 0, 0, 1},
        {1e30f, 0, 3, size_t(kMaxGapSpaces)},
    };
    for (const Case& c : cases) {
        float gap = 0;
        std::wstring s = t.GetSpaceStr(c.left, c.ref, c.space, gap);
        EXPECT_EQ(s, std::wstring(c.count, L' ')) << c.left << " " << c.space;
        // The gap is handed back as the plain difference, negative values included, whatever
        // number of spaces was written.
        EXPECT_FLOAT_EQ(gap, c.left - c.ref);
    }
}

TEST(BordersRichText, RunsWithAndWithoutFormat) {
    CXlsxTextHelper t(bordertest::Width, true, false);
    // The word is 13.7 points, and is made bold and red below, so that the expected run can show
    // what is dropped: it has size 10, black and no bold, and keeps just the font name.
    auto* w = bordertest::Word(L"Total", 40, 0, 0, 13.7f, L"Arial");
    w->m_font.m_bBold = true;
    w->m_color = CColor(1, 0, 0, 1);
    float gap = 0;
    // The first word of a line gets no indentation spaces without keepIndent.
    EXPECT_EQ(t.GetTextWordsStr(w, w, 0, false, gap, false, true, false, true),
              L"<r><rPr><sz val=\"10\"/><color rgb=\"FF000000\"/><rFont val=\"Arial\"/></rPr><t "
              L"xml:space=\"preserve\">Total</t></r>");

    // The size is cut to a whole number, 11.5 to 11, and underline style 2 becomes "double".
    // Colour channels run from 0 to 1 here, so a red of 1 is written as FF, whereas the style
    // registry tests pass 255 for the same colour.
    EXPECT_EQ(t.CreateSharedStringElementWStr(L"Arial", 11.5f, true, true, true, 2, false, L"x", 1, 0, 0, true, false,
                                              true),
              L"<r><rPr><b/><i/><u val=\"double\"/><sz val=\"11\"/><color rgb=\"FFFF0000\"/><rFont val=\"Arial\"/>"
              L"</rPr><t xml:space=\"preserve\">x</t></r>");
    // Underline style 1 is written as a bare u element. The quote in the font name has to be
    // escaped because it lands inside an attribute. The line break goes inside the text element
    // and needs both the last-word flag and the flag after it; the call above sets just the first
    // of them and gets none.
    EXPECT_EQ(t.CreateSharedStringElementWStr(L"A\"B", 9, false, false, true, 1, true, L"y", 0, 0, 0, true, true,
                                              true),
              L"<r><rPr><u/><strike/><sz val=\"9\"/><color rgb=\"FF000000\"/><rFont val=\"A&quot;B\"/></rPr>"
              L"<t xml:space=\"preserve\">y\r\n</t></r>");
    // Not the last word of the line: no line break.
    EXPECT_EQ(t.CreateSharedStringElementWStr(L"F", 9, false, false, false, 0, false, L"y", 0, 0, 0, false, true,
                                              false)
                  .find(L"\r\n"),
              std::wstring::npos);

    // Word text is escaped on its way into the run, and the bullet U+2022 is replaced by the
    // character reference for the middle dot, 183.
    auto* amp = bordertest::Word(std::wstring(L"A & B \x2022"), 0);
    EXPECT_NE(t.GetTextWordsStr(amp, amp, 0, false, gap, false, true, false, true).find(L">A &amp; B &#183;</t>"),
              std::wstring::npos);
    // Second word 9 points after the first ended, space 3 points wide: 3 spaces.
    auto* second = bordertest::Word(L"kg", 59);
    // The third argument is where the previous word ended. The gap is 59 - 50 = 9, and at 3 points
    // a space that makes three spaces before the text.
    EXPECT_NE(t.GetTextWordsStr(second, w, 50, false, gap, false, false, false, true).find(L">   kg</t>"),
              std::wstring::npos);
    EXPECT_FLOAT_EQ(gap, 9);
    // spaceBefore puts one space in front of a line's first word when no spaces were written.
    EXPECT_NE(t.GetTextWordsStr(second, second, 0, true, gap, false, true, false, true).find(L"> kg</t>"),
              std::wstring::npos);
    // The helper does not take ownership of the words, so the test deletes them. EXPECT checks do
    // not leave the function when they fail, so these lines are still reached; an ASSERT placed
    // above would skip them.
    delete w;
    delete amp;
    delete second;
}

TEST(BordersRichText, NumberTest) {
    // An accepted text comes back normalised: a plus sign is dropped and a bare leading point gets
    // a 0 in front, but trailing zeros stay, as in 12.50. The limit is 15 significant digits,
    // counted across the point, so 1234567890.123456 with its 16 fails. Leading zeros do not
    // count, so 0.0000000000000001 has one digit and passes.
    struct Case { const wchar_t* text; bool ok; const wchar_t* number; } cases[] = {
        {L"12", true, L"12"},       {L"-12", true, L"-12"},   {L"+12", true, L"12"},
        {L"12.50", true, L"12.50"}, {L".5", true, L"0.5"},    {L"-.5", true, L"-0.5"},
        {L"12.5", true, L"12.5"},   {L"12.", false, L""},     {L"1.2.3", false, L""},
        {L"1,000", false, L""},     {L"1e5", false, L""},     {L"", false, L""},
        {L"-", false, L""},         {L"\xFF11\xFF12", false, L""}, {L".5a", false, L""},
        {L"123456789012345", true, L"123456789012345"},
        // More digits than a spreadsheet keeps would come back altered: text.
        {L"1234567890123456", false, L""}, {L"0.0000000000000001", true, L"0.0000000000000001"},
        {L"1234567890.123456", false, L""},
    };
    for (const Case& c : cases) {
        std::wstring number;
        EXPECT_EQ(CXlsxTextHelper::isFloathString(c.text, number), c.ok) << ToUtf8(c.text);
        // The number is compared for accepted texts alone; the empty strings in the rejected rows
        // are fillers, and nothing is required of the output after a rejection.
        if (c.ok) {
            EXPECT_EQ(number, c.number);
        }
    }
}

// ---------------------------------------------------------------- styles

TEST(BordersStyles, InitialRegistry) {
    CXlsxStyleFileHelper s;
    // These built-in entries fix where new ones start: font 1, fill 2, border 2 and cell format 1.
    // The first two fills, none and gray125, are reserved by the file format, so a real colour
    // must not take index 0 or 1.
    EXPECT_EQ(s.GetStyleFillDataWStr(),
              L"<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Verdana\"/></font></fonts>"
              L"<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
              L"patternType=\"gray125\"/></fill></fills>"
              L"<borders count=\"2\">" +
                  kEmptyBorder + kThinBorder + L"</borders>" + kCellStyleXfs + L"<cellXfs count=\"1\">" + kFirstXf +
                  L"</cellXfs>");
}

TEST(BordersStyles, WorkedExample) {
    CXlsxStyleFileHelper s;
    // The -1 start values make a setter that fails to store its index show up in the checks.
    int font = -1, border = -1, fill = -1, xf1 = -1, xf2 = -1;
    s.SetFontNodeInfoWStr(L"Arial", 11, font);
    s.SetBorderInfoWStr(Sides(CColor(0, 0, 0, 255), 0, 0.5f), border);
    s.SetFillElementsWStr(Fill(255, 255, 0), fill);
    // After the output index come border, fill, vertical alignment, horizontal alignment, wrap and
    // font. The literals 2, 2 and 1 are the indices the three calls above return, as checked
    // below, so those calls have to come first.
    s.SetCellXfsNodeInfoWStr(xf1, 2, 2, L"center", L"center", false, 1);
    s.SetCellXfsNodeInfoWStr(xf2, 0, 0, L"center", L"left", false, 1);
    EXPECT_EQ(font, 1);
    EXPECT_EQ(border, 2);
    EXPECT_EQ(fill, 2);
    EXPECT_EQ(xf1, 1);
    EXPECT_EQ(xf2, 2);
    // The registry writes its lists in the order the styles schema asks for: fonts, fills,
    // borders, cell style formats, cell formats. Border 2 has the same XML as built-in border 1
    // but is an entry of its own, because its width of 0.5 differs. The last format uses border 0
    // and fill 0 and therefore has no applyBorder or applyFill.
    const std::wstring body =
        L"<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Verdana\"/></font><font><sz val=\"11\"/><name "
        L"val=\"Arial\"/></font></fonts>"
        L"<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        L"patternType=\"gray125\"/></fill><fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/><bgColor "
        L"indexed=\"64\"/></patternFill></fill></fills>"
        L"<borders count=\"3\">" +
        kEmptyBorder + kThinBorder + kThinBorder + L"</borders>" + kCellStyleXfs + L"<cellXfs count=\"3\">" + kFirstXf +
        L"<xf fontId=\"1\" fillId=\"2\" borderId=\"2\" xfId=\"0\" applyBorder=\"1\" applyFill=\"1\" "
        L"applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\"/></xf>"
        L"<xf fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\"><alignment horizontal=\"left\" "
        L"vertical=\"center\"/></xf></cellXfs>";
    EXPECT_EQ(s.GetStyleFillDataWStr(), body);

    // The same body wrapped as the styles part.
    CXlsxFileCreater files(L"/nonexistent", 1, true, false);
    // StylesXml passes the registry's text through unchanged and adds the declaration, the root
    // element with its namespace, and the closing dxfs and tableStyles elements.
    EXPECT_EQ(files.StylesXml(body),
              L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><styleSheet xmlns=\"" + kMain + L"\">" +
                  body +
                  L"<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
                  L"defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>");
}

TEST(BordersStyles, FontsFillsAndBordersAreShared) {
    CXlsxStyleFileHelper s;
    int a = -1, b = -1, c = -1, d = -1;
    s.SetFontNodeInfoWStr(L"Arial", 11, a);
    s.SetFontNodeInfoWStr(L"Arial", 11, b);
    // Font names are compared with case, so this is a new entry. Together with the built-in font
    // and the two sizes of Arial it makes four.
    s.SetFontNodeInfoWStr(L"arial", 11, c);
    s.SetFontNodeInfoWStr(L"Arial", 12, d);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_EQ(s.FontCount(), 4u);

    int f0 = -1, f1 = -1, f2 = -1;
    // Alpha 0 means no fill: the colour is ignored, index 0 comes back and the list does not grow.
    s.SetFillElementsWStr(Fill(200, 10, 10, 0), f0);
    s.SetFillElementsWStr(Fill(255, 255, 0), f1);
    // Channels are cut to whole numbers before they are compared: 255.7, 255.2 and 0.4 become 255,
    // 255 and 0, the same yellow as the fill before.
    s.SetFillElementsWStr(Fill(255.7, 255.2, 0.4), f2);
    EXPECT_EQ(f0, 0);
    EXPECT_EQ(f1, 2);
    EXPECT_EQ(f2, 2);
    EXPECT_EQ(s.FillCount(), 3u);

    int b0 = -1, b1 = -1, w3 = -1, w4 = -1, again = -1;
    // With four transparent sides, neither the dotted style nor the width of 3 matters, and the
    // empty border 0 is returned.
    s.SetBorderInfoWStr(Sides(CColor(0, 0, 0, 0), 2, 3.0f), b0);
    // Opaque black in style 0 with width 0 equals the built-in thin border, so index 1 is reused.
    s.SetBorderInfoWStr(Sides(CColor(0, 0, 0, 255), 0, 0.0f), b1);
    s.SetBorderInfoWStr(Sides(CColor(0, 0, 0, 255), 0, 0.3f), w3);
    s.SetBorderInfoWStr(Sides(CColor(0, 0, 0, 255), 0, 0.4f), w4);
    // A red channel of 1e-12 must not count as a different colour, or rounding noise would add a
    // new border entry. The call finds the 0.4 entry again.
    s.SetBorderInfoWStr(Sides(CColor(1e-12, 0, 0, 255), 0, 0.4f), again);
    EXPECT_EQ(b0, 0);
    EXPECT_EQ(b1, 1);
    EXPECT_EQ(w3, 2);
    EXPECT_EQ(w4, 3);
    EXPECT_EQ(again, 3);
    // Two built-in borders plus one each for the widths 0.3 and 0.4.
    EXPECT_EQ(s.BorderCount(), 4u);
    // Two width-different entries write the same thin black XML.
    const std::wstring body = s.GetStyleFillDataWStr();
    EXPECT_NE(body.find(L"<borders count=\"4\">" + kEmptyBorder + kThinBorder + kThinBorder + kThinBorder),
              std::wstring::npos);
}

TEST(BordersStyles, BorderStyleWords) {
    // Width matters for some styles only. Style 0 is thin at 0.5 and thick from 1.0 on, and styles
    // 3 and 4 move to their medium forms, here at 1.5 and 1.0. Style 1 is dashed at 0.5 and at 3.0
    // alike. A number outside the known styles, such as 7 or -1, falls back to thin even at width
    // 5.
    struct Case { int style; float width; const wchar_t* word; } cases[] = {
        {0, 0.5f, L"thin"},     {0, 1.0f, L"thick"},        {0, 2.7f, L"thick"},     {1, 0.5f, L"dashed"},
        {1, 3.0f, L"dashed"},   {2, 0.5f, L"dotted"},       {3, 0.5f, L"dashDot"},   {3, 1.5f, L"mediumDashDot"},
        {4, 0.2f, L"dashDotDot"}, {4, 1.0f, L"mediumDashDotDot"}, {7, 5.0f, L"thin"}, {-1, 5.0f, L"thin"},
    };
    for (const Case& c : cases) EXPECT_EQ(CXlsxStyleFileHelper::GetBorderStyleName(c.style, c.width), c.word);

    // A side whose colour has alpha 0 is written empty whatever its style.
    CXlsxStyleFileHelper s;
    auto b = Sides(CColor(255, 0, 0, 255), 3, 1.5f);
    // Clears the top side alone. Its empty element must still stand between right and bottom, and
    // the other three sides keep their style.
    b.m_topColor = CColor(0, 0, 0, 0);
    int index = -1;
    s.SetBorderInfoWStr(b, index);
    EXPECT_NE(s.GetStyleFillDataWStr().find(
                  L"<border><left style=\"mediumDashDot\"><color rgb=\"FFFF0000\"/></left><right "
                  L"style=\"mediumDashDot\"><color rgb=\"FFFF0000\"/></right><top/><bottom style=\"mediumDashDot\">"),
              std::wstring::npos);
}

TEST(BordersStyles, CellFormatAttributes) {
    CXlsxStyleFileHelper s;
    int a = -1, b = -1, c = -1, same = -1;
    // Fill 1 is the built-in gray125 pattern, so the format names it without applyFill; that
    // attribute appears from fill 2 on. For borders, applyBorder already appears at index 1.
    s.SetCellXfsNodeInfoWStr(a, 0, 1, L"center", L"left", false, 0);
    s.SetCellXfsNodeInfoWStr(b, 1, 2, L"center", L"right", true, 0);
    // An empty horizontal alignment leaves the attribute out instead of writing an empty value.
    s.SetCellXfsNodeInfoWStr(c, 1, 0, L"center", L"", false, 0);
    // The same values as the second call, so its index is returned and the list stays at four: the
    // built-in format and three new ones.
    s.SetCellXfsNodeInfoWStr(same, 1, 2, L"center", L"right", true, 0);
    EXPECT_EQ(same, b);
    const std::wstring body = s.GetStyleFillDataWStr();
    EXPECT_NE(body.find(L"<xf fontId=\"0\" fillId=\"1\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\"><alignment "
                        L"horizontal=\"left\" vertical=\"center\"/></xf>"),
              std::wstring::npos);
    EXPECT_NE(body.find(L"<xf fontId=\"0\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" applyFill=\"1\" "
                        L"applyAlignment=\"1\"><alignment wrapText=\"1\" horizontal=\"right\" vertical=\"center\"/>"
                        L"</xf>"),
              std::wstring::npos);
    EXPECT_NE(body.find(L"<xf fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
                        L"applyAlignment=\"1\"><alignment vertical=\"center\"/></xf>"),
              std::wstring::npos);
    EXPECT_NE(body.find(L"<cellXfs count=\"4\">"), std::wstring::npos);
}

TEST(BordersStyles, FontNamesAreEscaped) {
    CXlsxStyleFileHelper s;
    int i = -1, j = -1;
    s.SetFontNodeInfoWStr(L"A&B \"C\" <D>", 9, i);
    // Registering the same raw name again must find the first entry, which requires the lookup to
    // compare names in the same form, escaped or not, as they are stored.
    s.SetFontNodeInfoWStr(L"A&B \"C\" <D>", 9, j);
    EXPECT_EQ(i, j);
    EXPECT_NE(s.GetStyleFillDataWStr().find(L"<name val=\"A&amp;B &quot;C&quot; &lt;D&gt;\"/>"), std::wstring::npos);
}

// ---------------------------------------------------------------- package parts

TEST(BordersPackageParts, OneSheetAndThreeSheets) {
    const std::wstring rel = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // With the third constructor argument true, everything goes on one sheet and the page count
    // has no effect, so 1 and 3 pages must give the same parts.
    for (int pages : {1, 3}) {
        CXlsxFileCreater one(L"/nonexistent", pages, true, false);
        const std::wstring ct = one.ContentTypesXml();
        EXPECT_NE(ct.find(L"<Override PartName=\"/xl/worksheets/sheet1.xml\""), std::wstring::npos);
        EXPECT_EQ(ct.find(L"sheet2.xml"), std::wstring::npos);
        EXPECT_NE(one.AppXml().find(L"<vt:i4>1</vt:i4>"), std::wstring::npos);
        EXPECT_NE(one.AppXml().find(L"<vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr>"),
                  std::wstring::npos);
        EXPECT_NE(one.WorkbookXml().find(L"<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"),
                  std::wstring::npos);
        // Ids follow from the sheet count n: the worksheets take 1 to n, the theme n+1, the styles
        // n+2 and the shared strings n+3. One sheet gives 2, 3 and 4; three sheets give 4, 5 and 6
        // below.
        EXPECT_NE(one.WorkbookRelsXml().find(
                      L"<Relationship Id=\"rId1\" Type=\"" + rel + L"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                      L"<Relationship Id=\"rId4\" Type=\"" + rel + L"sharedStrings\" Target=\"sharedStrings.xml\"/>"
                      L"<Relationship Id=\"rId3\" Type=\"" + rel + L"styles\" Target=\"styles.xml\"/>"
                      L"<Relationship Id=\"rId2\" Type=\"" + rel + L"theme\" Target=\"theme/theme1.xml\"/>"),
                  std::wstring::npos);
    }
    CXlsxFileCreater three(L"/nonexistent", 3, false, true);
    // Worksheet relationships are written from the last sheet to the first. The ids still match
    // the sheet numbers, and it is through the ids that the workbook finds its sheets.
    EXPECT_NE(three.WorkbookRelsXml().find(
                  L"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  L"<Relationship Id=\"rId3\" Type=\"" + rel + L"worksheet\" Target=\"worksheets/sheet3.xml\"/>"
                  L"<Relationship Id=\"rId2\" Type=\"" + rel + L"worksheet\" Target=\"worksheets/sheet2.xml\"/>"
                  L"<Relationship Id=\"rId1\" Type=\"" + rel + L"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                  L"<Relationship Id=\"rId6\" Type=\"" + rel + L"sharedStrings\" Target=\"sharedStrings.xml\"/>"
                  L"<Relationship Id=\"rId5\" Type=\"" + rel + L"styles\" Target=\"styles.xml\"/>"
                  L"<Relationship Id=\"rId4\" Type=\"" + rel + L"theme\" Target=\"theme/theme1.xml\"/>"
                  L"</Relationships>"),
              std::wstring::npos);
    // With one sheet per page the names are Page1 to Page3 instead of Sheet1, and they run upwards
    // here and in the application properties.
    EXPECT_NE(three.WorkbookXml().find(L"<sheets><sheet name=\"Page1\" sheetId=\"1\" r:id=\"rId1\"/><sheet "
                                       L"name=\"Page2\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"Page3\" "
                                       L"sheetId=\"3\" r:id=\"rId3\"/></sheets>"),
              std::wstring::npos);
    const std::wstring app = three.AppXml();
    EXPECT_NE(app.find(L"<vt:i4>3</vt:i4>"), std::wstring::npos);
    EXPECT_NE(app.find(L"<vt:vector size=\"3\" baseType=\"lpstr\"><vt:lpstr>Page1</vt:lpstr><vt:lpstr>Page2"
                       L"</vt:lpstr><vt:lpstr>Page3</vt:lpstr></vt:vector>"),
              std::wstring::npos);
    const std::wstring ct = three.ContentTypesXml();
    const size_t s1 = ct.find(L"sheet1.xml"), s2 = ct.find(L"sheet2.xml"), s3 = ct.find(L"sheet3.xml");
    EXPECT_LT(s1, s2);
    EXPECT_LT(s2, s3);
    // Comparing the position with 0 pins the start of the part: nothing may come before the XML
    // declaration.
    EXPECT_EQ(ct.find(L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
                      L"xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
                      L"Extension=\"bin\" "
                      L"ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings\"/>"),
              0u);
}

TEST(BordersPackageParts, SharedStrings) {
    CXlsxFileCreater f(L"/nonexistent", 1, true, false);
    // The argument becomes the count attribute, and with no strings added the sst element is
    // written as an empty pair of tags.
    EXPECT_EQ(f.SharedStringsXml(0), L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><sst xmlns=\"" +
                                         kMain + L"\" count=\"0\" uniqueCount=\"0\"></sst>");
    // Equal strings are not merged: five identical runs stay five entries, so a cell can refer to
    // a string by the order in which it was added.
    for (int i = 0; i < 5; ++i) f.CreateSharedStringSiWStr(L"<r><t>x</t></r>");
    const std::wstring sst = f.SharedStringsXml(5);
    EXPECT_NE(sst.find(L"count=\"5\" uniqueCount=\"5\"><si><r><t>x</t></r></si>"), std::wstring::npos);
}
