// The document frame, the font, colour and paper tables, and the one write
// of the finished file.
#include <array>
#include <clocale>
#include <cmath>
#include <random>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RtfLib/RTFTextHelper.h"
#include "RtfLib/RTFWriter.h"
#include "RtfTestPages.h"
#include "support/TestSupport.h"

using namespace rtftest;
using nsRtf::CRTFWriter;

namespace {

// Compared character for character in the empty job, so a change to the writer's style sheet has
// to be repeated here.
const std::wstring kStyleSheet =
    L"{\\stylesheet{\\sqformat\\spriority1 Normal}{\\s1\\sbasedon0\\sqformat\\spriority1 Body Text}"
    L"{\\s2\\sbasedon0\\sqformat\\spriority1 List Paragraph}{\\s3\\sbasedon0\\sqformat\\spriority1 Table Paragraph}}";

// Builds the full nesting that the writer walks: flow, block, section, line and one 12-point word.
// Tests add further flows to the returned page.
std::unique_ptr<CTextPage> OneWordPage(float width, float height, const std::wstring& font = L"Arial") {
    auto page = Page(width, height);
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({Word(L"ab", 12, font)})})})}));
    return page;
}

std::string Slurp(const std::filesystem::path& p) { return dvtest::ReadFile(p); }

}  // namespace

// The font and colour tables answer as a scan of their entries would: the
// first equal entry, 0 and -0 alike, a component that is not a number
// equal to nothing (so always a new entry), scaled colours compared scaled.
TEST(RtfDocument, TableEntriesAreFoundAsByAScan) {
    // The plain vectors act as the model: each step asks the scan first, then the real tables, and
    // both must agree on the index and on whether the entry existed.
    nsRtf::RTFConvert tables;
    std::vector<std::wstring> fonts;
    std::vector<std::array<double, 3>> colours;
    auto scan = [](const auto& entries, const auto& value, bool& found) {
        // The first match wins. Without one, the result is the current size, which is the index
        // the new entry is about to get.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == value) return found = true, static_cast<int>(i);
        return found = false, static_cast<int>(entries.size());
    };
    const double nan = std::nan("");
    // 0.0 and -0.0 differ in their bits but compare equal, and 1e-300 is tiny yet not equal to
    // zero. A lookup by bits or by rounded text would give other answers than the scan.
    const double values[] = {0.0, -0.0, 1.0, 0.5, 255.0, nan, 1e-300};
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced from
    // the step number it prints.
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; ++i) {
        const std::wstring font = L"Font" + std::to_wstring(rng() % 200);
        // found starts as true so that a new font shows whether the call really clears it.
        bool expected = false, found = true;
        const int index = scan(fonts, font, expected);
        if (!expected) fonts.push_back(font);
        EXPECT_EQ(tables.GetFontNamesIndex(font, found), index);
        EXPECT_EQ(found, expected);

        const bool scale = rng() % 2 == 0;
        // The third component is drawn from the first three values only, which keeps the number of
        // combinations small enough for colours to repeat.
        std::array<double, 3> c{values[rng() % 7], values[rng() % 7], values[rng() % 3]};
        const int got = tables.GetColorInTblIndex(c[0], c[1], c[2], found, scale);
        // The table is given the unscaled colour, and the model is scaled only after that call. A
        // scaled 1.0 thus meets a plain 255 in one entry.
        if (scale)
            for (double& v : c) v *= nsRtf::kColorScale;
        const int want = scan(colours, c, expected);  // NaN != NaN: never found
        if (!expected) colours.push_back(c);
        EXPECT_EQ(got, want) << i;
        EXPECT_EQ(found, expected) << i;
    }
    // Guards the test itself: with only a few colours stored, the lookups would hardly be
    // exercised.
    EXPECT_GT(colours.size(), 100u);
}

TEST(RtfDocument, EmptyJobWritesTheBareFrame) {
    CRTFWriter w;
    // The folder need not exist, because documentText builds the text without writing the file.
    w.initConvert(0, emFlowLayout, L"/nonexistent/x.rtf", L"", L"", nullptr);
    // Without pages the font table is empty but present, while the colour table is left out
    // altogether.
    EXPECT_EQ(w.documentText(),
              L"{\\rtf1\\ansi\\ansicpg936 {\\fonttbl }" + kStyleSheet + L"\\jexpand\\dntblnsbdb\\viewkind1 }");
}

TEST(RtfDocument, OneFontBlackJobUsesFontZeroAndColourOne) {
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    auto page = OneWordPage(612, 792);
    // Same font and colour in another size: sizes are written with the text in half points, 12 as
    // 24 and 14 as 28, and add no font entry.
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({Word(L"cd", 14)})})})}));
    w.writePage(*page, 1);
    const std::wstring doc = w.documentText();
    EXPECT_NE(doc.find(L"{\\fonttbl {\\f0\\fnil\\fcharset0 Arial;}}"), std::wstring::npos)
        << std::string(doc.begin(), doc.end());
    // The automatic entry, then black (shared by text, highlight and underline colours).
    EXPECT_NE(doc.find(L"{\\colortbl ;\\red0\\green0\\blue0;}"), std::wstring::npos);
    EXPECT_EQ(Count(doc, L"\\f0\\fs24\\cf1"), 1u);
    EXPECT_EQ(Count(doc, L"\\f0\\fs28\\cf1"), 1u);
    EXPECT_EQ(Count(doc, L"\\f1"), 0u);
}

TEST(RtfDocument, TextColourAndCellColourShareOneEntry) {
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    // Text colours run from 0 to 1 and cell colours from 0 to 255. Scaled, 0.2 becomes 51, the
    // same value as the cell's, so both get one index.
    const int text = w.GetColorTblIndex(0.2, 0.2, 0.2, true);
    const int cell = w.GetColorTblIndex(51, 51, 51, false);
    EXPECT_EQ(text, cell);
    // Indexes count from 0, so the second colour gets 1. In the document the automatic entry comes
    // first, which is why the first colour is used there as cf1.
    EXPECT_EQ(w.GetColorTblIndex(0.5, 0, 0, true), 1);
    EXPECT_EQ(w.GetColorTblIndex(127, 0, 0, false), 2);  // 127.5 is not 127, though both print as 127
    const std::wstring doc = w.documentText();
    EXPECT_NE(doc.find(L"{\\colortbl ;\\red51\\green51\\blue51;\\red127\\green0\\blue0;\\red127\\green0\\blue0;}"),
              std::wstring::npos);
}

TEST(RtfDocument, PaperStringIsTheFirstPagesAndLaterPagesCarryTheirOwn) {
    CRTFWriter w;
    w.initConvert(3, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    auto a = OneWordPage(612, 792), b = OneWordPage(842, 595), a2 = OneWordPage(612, 792);
    // The call remembers the sizes it has seen: the first page has nothing to match, the second
    // differs, and the third matches the first although another size came between.
    EXPECT_FALSE(w.HasSamePageInfo(*a, 1));
    EXPECT_FALSE(w.HasSamePageInfo(*b, 2));
    EXPECT_TRUE(w.HasSamePageInfo(*a2, 3));
    // A second writer produces the document, so that the sizes remembered by the calls above
    // cannot affect it.
    CRTFWriter doc;
    doc.initConvert(3, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    doc.writePage(*a, 1);
    doc.writePage(*b, 2);
    doc.writePage(*a2, 3);
    const std::wstring text = doc.documentText();
    // Sizes are twentieths of a point: 612 x 20 = 12240 and 792 x 20 = 15840. The margins belong
    // to this opening alone and are not repeated for later pages.
    EXPECT_EQ(Count(text, L"\\margl0\\margr0\\margt0\\margb0\\paperw12240\\paperh15840 \\sectd\\sbknone"), 1u);
    EXPECT_EQ(Count(text, L"\\sect\\sectd\\sbkpage\\paperw16840\\paperh11900"), 1u);
    // The third page states its size although it equals the first page's, because the second
    // page's section has changed the paper in between.
    EXPECT_EQ(Count(text, L"\\sect\\sectd\\sbkpage\\paperw12240\\paperh15840"), 1u);
    EXPECT_EQ(Count(text, L"\\margl0"), 1u);
}

TEST(RtfDocument, FontNamesCannotEndTheirEntryOrTheTable) {
    struct Case {
        std::wstring name;
        std::wstring entry;
    } cases[] = {
        {L"A{b}\\c;d", L"{\\f0\\fnil\\fcharset0 A\\{b\\}\\\\cd;}"},
        {L"Caf\u00e9", L"{\\f0\\fnil\\fcharset0 Caf\\u233\\?;}"},
        {L"Tab\tBell\a", L"{\\f0\\fnil\\fcharset0 TabBell;}"},
        {L"X\U0001F600", L"{\\f0\\fnil\\fcharset0 X\\u55357\\?\\u56832\\?;}"},
    };
    // Braces and backslashes are escaped, while a semicolon, which would end the entry, is dropped
    // along with control characters. Characters beyond ASCII become numbers: U+00E9 is 233, and
    // U+1F600 is split into the surrogates 55357 and 56832.
    for (const Case& c : cases) {
        CRTFWriter w;
        w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
        w.writePage(*OneWordPage(612, 792, c.name), 1);
        const std::wstring doc = w.documentText();
        EXPECT_NE(doc.find(L"{\\fonttbl " + c.entry + L"}"), std::wstring::npos)
            << std::string(c.entry.begin(), c.entry.end());
        EXPECT_TRUE(nsRtf::RTFTextHelper::BracesBalance(doc));
        // The whole document must be ASCII, not just the font entry, since any wider character
        // would not survive as a single byte in the file.
        EXPECT_TRUE(nsRtf::RTFTextHelper::IsAscii(doc));
    }
}

TEST(RtfDocument, SameFontNameInOtherSizesSharesOneEntry) {
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    auto page = OneWordPage(612, 792);
    // The bold 20-point word uses the helper's default font, so only Times adds an entry. Indexes
    // follow the order of first use.
    CTextWord* bold = Word(L"b", 20);
    bold->m_font.m_bBold = true;
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({bold, Word(L"c", 9, L"Times")})})})}));
    w.writePage(*page, 1);
    const std::wstring doc = w.documentText();
    EXPECT_NE(doc.find(L"{\\fonttbl {\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Times;}}"),
              std::wstring::npos);
}

TEST(RtfDocument, WritesTheWholeDocumentAndReplacesAnOldFile) {
    dvtest::ScratchDir dir;
    const auto out = dir / "out.rtf";
    // Existing content must be replaced and not appended to; the byte comparison below would show
    // any of it left over.
    dvtest::WriteFile(out, "old content that is longer than nothing");
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, out.wstring(), L"", L"", nullptr);
    auto page = OneWordPage(612, 792);
    // A NUL inside a word ends that word's text, never the document.
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({Word(std::wstring(L"x\0y", 3))})})})}));
    w.writePage(*page, 1);
    const std::wstring expected = w.documentText();
    ASSERT_TRUE(w.writeRTFFile(dir.path().wstring()));
    // Copying character by character into a narrow string loses nothing here, because the document
    // is ASCII.
    EXPECT_EQ(Slurp(out), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(Slurp(out).back(), '}');
    // The output file must be the only entry in the folder once the write has finished.
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary file was left beside the document";
}

TEST(RtfDocument, AFolderThatCannotBeWrittenFailsWithAReason) {
    dvtest::ScratchDir dir;
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir / "missing" / "x.rtf", "cannot create"},
        {dir / "ro" / "x.rtf", "cannot create"},
    };
    // Mode 0500 lets the owner list and enter the folder but not create files in it. The mode is
    // restored at the end of the test so that the folder can be changed again.
    std::filesystem::create_directory(dir / "ro");
    ::chmod((dir / "ro").c_str(), 0500);
    for (const auto& [path, reason] : cases) {
        if (::geteuid() == 0 && path.parent_path() == dir / "ro") continue;  // root writes anywhere
        CRTFWriter w;
        w.initConvert(1, emFlowLayout, path.wstring(), L"", L"", nullptr);
        w.writePage(*OneWordPage(612, 792), 1);
        // A failed write is reported by the return value, with the reason kept in error(), and
        // leaves no file at the target path.
        EXPECT_FALSE(w.writeRTFFile(L""));
        EXPECT_NE(w.error().find(reason), std::string::npos) << w.error();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    ::chmod((dir / "ro").c_str(), 0700);
}

TEST(RtfDocument, SameBytesUnderACommaDecimalLocale) {
    auto build = [] {
        CRTFWriter w;
        // Each build gets a new counter, so shape numbers start from the same point and cannot
        // make the two texts differ.
        w.setShapeNumbers(Counting());
        w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
        // Page size, font size, spacing and line ends all have fractions, so a number formatted by
        // the locale would show a comma in the second build.
        auto page = OneWordPage(612.5f, 792.25f);
        CTextWord* spaced = Word(L"w", 10.5f);
        spaced->m_fCharSpacing = 0.6f;
        page->m_lstTextFlows.push_back(Flow({Block({Section({Line({spaced})})})}));
        page->m_vecGraphicsLines.push_back(
            Graphic({Straight({10.5f, 10.25f}, {100.75f, 10.25f})}, CLayout(10.5f, 10.25f, 90.25f, 0.5f), false));
        w.writePage(*page, 1);
        return w.documentText();
    };
    const std::wstring plain = build();
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The string returned by setlocale may be overwritten by the next call, so the name is copied
    // before the locale is switched.
    const std::string saved = old ? old : "C";
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    const std::wstring german = build();
    // The locale belongs to the whole process, so it is put back before the comparison and before
    // other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(plain, german);
}

TEST(RtfDocument, ACancelledJobLeavesNothingForTheNext) {
    // The reference text: the same two pages from a writer that has had no earlier job.
    auto fresh = [] {
        CRTFWriter w;
        w.setShapeNumbers(Counting());
        w.initConvert(2, emFlowLayout, L"x.rtf", L"", L"", nullptr);
        w.writePage(*Page(), 1);
        w.writePage(*OneWordPage(612, 792, L"Second"), 2);
        return w.documentText();
    };
    // The runner may or may not tell the writer that the job was dropped;
    // the next job starts clean either way.
    for (bool told : {true, false}) {
        CRTFWriter w;
        w.setShapeNumbers(Counting());
        w.initConvert(2, emFlowLayout, L"x.rtf", L"", L"", nullptr);
        // Two blocks side by side, a font of its own and a drawn line give the dropped job
        // columns, a font entry and a shape that could leak into the next one.
        auto columns = Page();
        columns->m_lstTextFlows.push_back(
            Flow({Block({Section({Line({Word(L"l", 12, L"First")})})}, CLayout(20, 0, 40, 10)),
                  Block({Section({Line({Word(L"r", 12, L"First")})})}, CLayout(80, 0, 40, 10))}));
        columns->m_vecGraphicsLines.push_back(Graphic({Straight({0, 0}, {10, 0})}, CLayout(0, 0, 10, 0), false));
        // Only the first of two announced pages is written, so the job is left unfinished.
        w.writePage(*columns, 1);
        if (told) w.abandon();
        // The counter starts again as it does in the reference; otherwise the shape numbers used
        // by the dropped job would make the texts differ.
        w.setShapeNumbers(Counting());
        w.initConvert(2, emFlowLayout, L"x.rtf", L"", L"", nullptr);
        w.writePage(*Page(), 1);
        w.writePage(*OneWordPage(612, 792, L"Second"), 2);
        // A return to one column would mean that the dropped job's two columns were still
        // remembered.
        EXPECT_EQ(Count(w.documentText(), L"\\cols1"), 0u);
        EXPECT_EQ(w.documentText(), fresh()) << told;
    }
}
