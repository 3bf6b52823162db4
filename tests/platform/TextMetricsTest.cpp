/*
 * Tests text width, line height and font coverage through the callbacks GetWidthOfString and
 * GetFontCanTakeString and through the PDFCreator singleton. Most tests go through Measure and
 * compare its result with a reference: fontTools reading the resolved font file, fixed numbers, or
 * a second measurement. The expected file names and widths depend on the fonts installed on the
 * machine. Heights also depend on the global g_bConvertPpt, which one test switches on and must
 * switch off again.
 */
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "platform/FontAlias.h"
#include "support/TestSupport.h"

namespace {

// The callbacks must stay assignable to the page model's callback types.
[[maybe_unused]] const GetStringWidthFunc kWidthCallback = &GetWidthOfString;
[[maybe_unused]] const GetFontCanTakeStringFunc kCoverageCallback = &GetFontCanTakeString;

// Keeps the return value beside both outputs, so a test can check that a refused request returns
// false and also clears its sizes.
struct CMeasure {
    bool ok;
    float width;
    float height;
};

CMeasure Measure(const std::wstring& text, const std::wstring& font, float size, bool bold = false,
                 bool italic = false) {
    CMeasure m{false, -7.0f, -7.0f};  // garbage that a failure must overwrite with 0
    m.ok = GetWidthOfString(text, font, size, bold, italic, m.width, m.height);
    return m;
}

// Takes each wchar_t as a whole code point, so characters above U+FFFF need a 32-bit wchar_t. It
// does not check for surrogates or values past 0x10FFFF; pass it well-formed text.
std::string Utf8(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) {
        char32_t u = static_cast<char32_t>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            // U+00E9 becomes C3 A9: the upper bits 0x03 go into the lead byte, the lower six,
            // 0x29, into the second.
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            // U+4E2D becomes E4 B8 AD: 0x4, 0x38 and 0x2D, each joined to its marker bits.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // U+20BB7 becomes F0 A0 AE B7; the lead byte carries no set bits here because the
            // value is below 0x40000.
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}


// Advance sum and hhea line height of text in a font file, as fontTools
// reads them, in points at `size`.
bool FontToolsMeasure(const std::string& file, int index, const std::wstring& text, double size, double& width,
                      double& height) {
    std::ostringstream hex;
    // The text travels as hex code points, "abc" as "61 62 63", so neither shell quoting nor the
    // locale's encoding can alter it.
    for (wchar_t c : text) hex << std::hex << static_cast<unsigned long>(c) << ' ';
    // A character missing from the cmap takes the advance of the first glyph in the font. Font
    // units are scaled by size / unitsPerEm: 455 units of 2048 at 12 pt give about 2.67 pt. The
    // hhea descent is normally negative, so subtracting it adds to the height.
    std::string script =
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))\n"
        "cmap = f.getBestCmap(); hmtx = f['hmtx']; order = f.getGlyphOrder()\n"
        "upem = f['head'].unitsPerEm; size = float(sys.argv[3])\n"
        "w = 0\n"
        "for h in sys.argv[4].split():\n"
        "    name = cmap.get(int(h, 16), order[0])\n"
        "    w += hmtx[name][0]\n"
        "hh = f['hhea']\n"
        "print(repr(w * size / upem), repr((hh.ascent - hh.descent + hh.lineGap) * size / upem))\n";
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "m.py", script);
    std::ostringstream cmd;
    cmd << "/usr/bin/python3 " << (dir / "m.py").string() << " '" << file << "' " << index << ' ' << size << " '"
        << hex.str() << "'";
    std::string out;
    if (dvtest::RunCommand(cmd.str(), &out) != 0) return false;
    std::istringstream in(out);
    // Python's repr writes a full stop as the decimal sign, so parsing must not follow a global
    // locale that expects a comma.
    in.imbue(std::locale::classic());
    return static_cast<bool>(in >> width >> height);
}

// bold and italic are the flags of the request, not the style of the result: "Helvetica-Bold" is
// asked for with both false and must still reach the bold file.
struct CFileCase {
    const wchar_t* font;
    bool bold;
    bool italic;
    const wchar_t* text;
    float size;
    const char* expectedFile;  // base name of the installed file it must resolve to
};

TEST(TextMetrics, WidthIsTheAdvanceSumOfTheResolvedFont) {
    ASSERT_TRUE(dvtest::PythonModule("fontTools"));
    // A style may come from the flags, from the name or from both: "Liberation Serif Bold" with
    // only italic set must end at LiberationSerif-BoldItalic.ttf.
    const CFileCase cases[] = {
        {L"Liberation Sans", false, false, L"abc", 12.0f, "LiberationSans-Regular.ttf"},
        {L"LiberationSans", false, false, L"Hello, world!", 9.5f, "LiberationSans-Regular.ttf"},
        {L"Arial", false, true, L"Quick fox", 11.0f, "LiberationSans-Italic.ttf"},
        {L"Times New Roman", true, false, L"Hello world", 10.5f, "LiberationSerif-Bold.ttf"},
        {L"TimesNewRomanPSMT", false, false, L"x", 72.0f, "LiberationSerif-Regular.ttf"},
        {L"Courier New", true, true, L"mono  spaced", 8.0f, "LiberationMono-BoldItalic.ttf"},
        {L"Helvetica-Bold", false, false, L"Heading", 14.0f, "LiberationSans-Bold.ttf"},
        {L"Verdana", false, false, L"wide", 12.0f, "DejaVuSans.ttf"},
        {L"DejaVu Sans Condensed", true, false, L"narrow", 12.0f, "DejaVuSansCondensed-Bold.ttf"},
        {L"Liberation Serif Bold", false, true, L"both", 12.0f, "LiberationSerif-BoldItalic.ttf"},
    };
    for (const CFileCase& c : cases) {
        SCOPED_TRACE(Utf8(c.font));
        std::string file;
        int index = -1;
        // The reference is then read from the same file and face index the creator resolved. A
        // wrong substitution therefore shows in the file name check, while a width difference
        // points to the measuring itself.
        ASSERT_TRUE(PDFCreator::getInstance()->resolvedFontFile(Utf8(c.font), c.bold, c.italic, file, index));
        EXPECT_EQ(std::filesystem::path(file).filename().string(), c.expectedFile);
        double refWidth = 0, refHeight = 0;
        ASSERT_TRUE(FontToolsMeasure(file, index, c.text, c.size, refWidth, refHeight));
        CMeasure m = Measure(c.text, c.font, c.size, c.bold, c.italic);
        ASSERT_TRUE(m.ok);
        EXPECT_NEAR(m.width, refWidth, 0.01);
        EXPECT_NEAR(m.height, refHeight, 0.01);
    }
}

// A narrow face is measured with narrow widths: the page's letter spacing is
// fitted to these numbers, and a wider stand-in makes every run of an Arial
// Narrow table squeezed until its characters collide in the reader.
TEST(TextMetrics, ArialNarrowIsMeasuredWithItsOwnWidths) {
    // Arial Narrow's advances per em: digits 0.456, the full stop 0.228, in
    // every face (Arial's are 0.556 and 0.278).
    constexpr double kDigit = 0.456, kStop = 0.228;
    struct {
        const wchar_t* font;
        bool bold;
        bool italic;
        const wchar_t* text;
        double ems;
    } cases[] = {
        {L"Arial Narrow", false, false, L"25.4", 3 * kDigit + kStop},
        {L"ArialNarrow", true, false, L"126762", 6 * kDigit},
        {L"Arial Narrow", false, true, L"7.8", 2 * kDigit + kStop},
        {L"Arial Narrow", true, true, L"2.2", 2 * kDigit + kStop},
    };
    constexpr float kSize = 10.0f;
    // Its lines are as far apart as Arial's (hhea 1854 + 434 + 67 of 2048).
    constexpr double kLineHeight = 2355.0 / 2048.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.font) + " " + Utf8(c.text));
        CMeasure m = Measure(c.text, c.font, kSize, c.bold, c.italic);
        ASSERT_TRUE(m.ok);
        // "25.4" must give (3 * 0.456 + 0.228) * 10 = 15.96 pt; Arial's own advances would give
        // 19.46 pt, far outside the tolerance.
        EXPECT_NEAR(m.width, c.ems * kSize, 0.01);
        EXPECT_NEAR(m.height, kLineHeight * kSize, 0.01);
    }
}

TEST(TextMetrics, CjkFallbackNamesResolveThroughTheAliasTable) {
    ASSERT_TRUE(dvtest::PythonModule("fontTools"));
    struct {
        const wchar_t* font;
        const char* expectedFile;
    } cases[] = {
        {L"STSong", "NotoSerifCJK-Regular.ttc"},
        {L"Heiti TC Medium", "NotoSansCJK-Regular.ttc"},
        {L"Hiragino Maru Gothic ProN W4", "NotoSansCJK-Regular.ttc"},
        {L"Apple SD Gothic Neo", "NotoSansCJK-Regular.ttc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.font));
        std::string file;
        int index = -1;
        ASSERT_TRUE(PDFCreator::getInstance()->resolvedFontFile(Utf8(c.font), false, false, file, index));
        EXPECT_EQ(std::filesystem::path(file).filename().string(), c.expectedFile);
        double refWidth = 0, refHeight = 0;
        // The expected files are .ttc collections holding several faces, so the index matters here
        // as much as the file name.
        ASSERT_TRUE(FontToolsMeasure(file, index, L"\u4E2D\u6587", 12.0f, refWidth, refHeight));
        CMeasure m = Measure(L"\u4E2D\u6587", c.font, 12.0f);
        ASSERT_TRUE(m.ok);
        // The height is left out: for these names it follows the fixed factors tested in
        // FixedHeightRulesForTheFallbackFonts, not the hhea table that refHeight comes from.
        EXPECT_NEAR(m.width, refWidth, 0.01);
    }
}

TEST(TextMetrics, FixedHeightRulesForTheFallbackFonts) {
    struct {
        const wchar_t* font;
        float size;
        float height;
    } cases[] = {
        {L"STSong", 10.0f, 1.3f * 10.0f},
        {L"Heiti TC Medium", 10.0f, 1.3f * 10.0f},
        {L"Hiragino Maru Gothic ProN W4", 7.5f, 1.3f * 7.5f},
        {L"Apple SD Gothic Neo", 10.0f, 1.56f * 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.font));
        CMeasure m = Measure(L"\u4E2D\u6587", c.font, c.size, true, true);
        ASSERT_TRUE(m.ok);
        EXPECT_FLOAT_EQ(m.height, c.height);
        // Bold and italic are dropped: the same width as the plain request.
        CMeasure plain = Measure(L"\u4E2D\u6587", c.font, c.size);
        EXPECT_FLOAT_EQ(m.width, plain.width);
    }
    // States the rule again in plain numbers, so that a wrong factor in both the code and the
    // table above would still be noticed.
    EXPECT_FLOAT_EQ(Measure(L"\u4E2D", L"STSong", 10.0f).height, 13.0f);
    EXPECT_NEAR(Measure(L"\u4E2D", L"Apple SD Gothic Neo", 10.0f).height, 15.6f, 1e-5);
}

TEST(TextMetrics, ArialUnicodeMsIsMeasuredInItsRegularFace) {
    CMeasure styled = Measure(L"Bold words \u4E2D", L"Arial Unicode MS", 12.0f, true, true);
    CMeasure plain = Measure(L"Bold words \u4E2D", L"Arial Unicode MS", 12.0f);
    ASSERT_TRUE(styled.ok);
    EXPECT_FLOAT_EQ(styled.width, plain.width);
    EXPECT_FLOAT_EQ(styled.height, plain.height);
    // Latin text takes Arial's metrics, the CJK character a CJK font's.
    CMeasure latin = Measure(L"Bold words ", L"Arial", 12.0f);
    CMeasure cjk = Measure(L"\u4E2D", L"STSong", 12.0f);
    // The widths can be added because a measurement is a sum of advances. The trailing space in
    // "Bold words " counts too, so it has to stay in the Latin part.
    EXPECT_NEAR(plain.width, latin.width + cjk.width, 0.01);
    // The same request under another name keeps its bold face.
    CMeasure arialBold = Measure(L"Bold words ", L"Arial", 12.0f, true);
    ASSERT_TRUE(arialBold.ok);
    // Without this, the equal widths above could also come from bold being ignored for all fonts.
    EXPECT_GT(arialBold.width, latin.width);
}

TEST(TextMetrics, PowerPointJobsReportOnePointTwoTimesTheSize) {
    // The flag is global. All three measurements are taken and the flag is cleared before the
    // first check, so a failing check cannot leave it set for later tests.
    g_bConvertPpt = true;
    CMeasure arial = Measure(L"abc", L"Arial", 10.0f);
    CMeasure song = Measure(L"\u4E2D", L"STSong", 10.0f);
    CMeasure missing = Measure(L"abc", L"No Such Font", 10.0f);
    g_bConvertPpt = false;
    EXPECT_TRUE(arial.ok);
    EXPECT_FLOAT_EQ(arial.height, 1.2f * 10.0f);
    EXPECT_TRUE(song.ok);
    EXPECT_FLOAT_EQ(song.height, 1.2f * 10.0f);
    EXPECT_FALSE(missing.ok);
    // A failed request stays at 0 and does not get the 1.2 * 10 = 12 pt that the flag gives to
    // fonts that can be made.
    EXPECT_EQ(missing.height, 0.0f);
    // With the flag off, the 2355/2048 em line height given above for Arial comes to about 11.5
    // pt, so 12 would mean the flag still has an effect.
    EXPECT_NE(Measure(L"abc", L"Arial", 10.0f).height, 12.0f);
}

TEST(TextMetrics, FontsThatCannotBeMadeGiveFalseAndZero) {
    // The rows form three groups: names that match no font exactly, styles the family lacks, and
    // texts or sizes that give no usable width. A missing style is a failure here, with no
    // fallback to the regular face. The why text is printed with a failing row.
    struct {
        const wchar_t* text;
        const wchar_t* font;
        float size;
        bool bold;
        bool italic;
        const char* why;
    } cases[] = {
        {L"abc", L"No Such Font", 12.0f, false, false, "unknown name; fontconfig would substitute"},
        {L"abc", L"arial", 12.0f, false, false, "names are compared case-sensitively"},
        {L"abc", L"Liberation", 12.0f, false, false, "a prefix of an installed family"},
        {L"abc", L"Arial ", 12.0f, false, false, "a trailing space is another name"},
        {L"abc", L"", 12.0f, false, false, "empty name"},
        {L"abc", L"Arial Black", 12.0f, true, false, "the family has no bold face"},
        {L"abc", L"Avenir Book", 12.0f, true, false, "Avenir Book has only an oblique face"},
        {L"abc", L"Avenir Book", 12.0f, true, true, "and no bold oblique"},
        {L"abc", L"Avenir Next", 12.0f, false, true, "Avenir Next has no italic"},
        {L"abc", L"Noto Sans CJK SC", 12.0f, false, true, "installed, but without an italic face"},
        {L"", L"Arial", 12.0f, false, false, "an empty text measures 0"},
        {L"abc", L"Arial", 0.01f, false, false, "width below 0.1"},
        {L"abc", L"Arial", -12.0f, false, false, "negative size"},
        {L"abc", L"Arial", std::nanf(""), false, false, "NaN size"},
        {L"abc", L"Arial", INFINITY, false, false, "infinite size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CMeasure m = Measure(c.text, c.font, c.size, c.bold, c.italic);
        EXPECT_FALSE(m.ok);
        EXPECT_EQ(m.width, 0.0f);
        EXPECT_EQ(m.height, 0.0f);
    }
    // The styles the family does have still work.
    EXPECT_TRUE(Measure(L"abc", L"Avenir Book", 12.0f, false, true).ok);
    EXPECT_TRUE(Measure(L"abc", L"Avenir Next", 12.0f, true, true).ok);
}

TEST(TextMetrics, WidthJustAboveAndBelowTheThreshold) {
    // "i" in Liberation Sans advances 455/2048 em.
    const float atOne = Measure(L"i", L"Liberation Sans", 1.0f).width;
    // Also protects the divisions below: a failed measurement would return 0.
    ASSERT_GT(atOne, 0.2f);
    // Width grows in proportion to size, so dividing the wanted width by the width at 1 pt gives
    // the size to ask for. With 455/2048 = 0.222, a width of 0.05 pt needs a size of about 0.225,
    // and 0.11 pt about 0.495.
    EXPECT_FALSE(Measure(L"i", L"Liberation Sans", 0.05f / atOne).ok);  // 0.05 pt
    EXPECT_TRUE(Measure(L"i", L"Liberation Sans", 0.11f / atOne).ok);
}

TEST(TextMetrics, CoverageCountsUtf16Units) {
    // expected counts UTF-16 units, not characters, so one covered character above U+FFFF counts
    // as 2. Uncovered characters add nothing: "ab" plus a Chinese character gives 2 in Times New
    // Roman, as no other font is asked to help. Arial Unicode MS differs, since it also covers the
    // Hangul that STSong lacks.
    struct {
        const wchar_t* text;
        const wchar_t* font;
        int expected;
    } cases[] = {
        {L"abc", L"Liberation Sans", 3},
        {L"abc", L"Arial", 3},
        {L"\u4E2D\u6587\u5B57", L"Arial", 0},
        {L"\u4E2D\u6587", L"STSong", 2},
        {L"ab\u4E2D", L"Times New Roman", 2},
        {L"\U00020BB7", L"Hiragino Maru Gothic ProN W4", 2},   // a covered character above U+FFFF
        {L"\U00020BB7x", L"Liberation Sans", 1},
        {L"\uD55C\uAD6D", L"Apple SD Gothic Neo", 2},           // Hangul
        {L"\uD55C\uAD6D", L"STSong", 0},                        // the Chinese fonts have none
        {L"\uD55C\uAD6D\u4E2D", L"Heiti TC Medium", 1},
        {L"\uD55C\uAD6D", L"Arial Unicode MS", 2},
        {L"abc", L"No Such Font", 0},
        {L"", L"Arial", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.font) + " / " + Utf8(c.text));
        EXPECT_EQ(GetFontCanTakeString(c.text, c.font), c.expected);
    }
}

TEST(TextMetrics, ValuesThatAreNotCharactersAreMeasuredAsReplacementCharacters) {
    std::wstring bad = L"a";
    bad += static_cast<wchar_t>(0xD800);
    bad += static_cast<wchar_t>(0x110000);
    CMeasure m = Measure(bad, L"Arial", 12.0f);
    CMeasure ref = Measure(L"a\uFFFD\uFFFD", L"Arial", 12.0f);
    ASSERT_TRUE(m.ok);
    EXPECT_FLOAT_EQ(m.width, ref.width);
    std::wstring badName = L"Arial";
    // A bad value in a font name is not dropped to make a match; "Arial" with something after it
    // is another name and fails.
    badName += static_cast<wchar_t>(0xDFFF);
    EXPECT_FALSE(Measure(L"a", badName, 12.0f).ok);
}

TEST(TextMetrics, DirectInterfaceTakesUtf8) {
    PDFCreator* creator = PDFCreator::getInstance();
    EXPECT_EQ(creator, PDFCreator::getInstance());
    PDFCreator::CTextSize s = creator->getTextSize("Arial", 12.0, false, false, "abc");
    CMeasure m = Measure(L"abc", L"Arial", 12.0f);
    // getTextSize works in double while the callback hands back float, so the two agree only
    // within rounding.
    EXPECT_NEAR(s.width, m.width, 1e-4);
    EXPECT_NEAR(s.height, m.height, 1e-4);
    // These bytes are U+4E2D and U+6587 in UTF-8, the same text as the STSong row of the coverage
    // test, with the same result of 2.
    EXPECT_EQ(creator->GetFontTakeString("STSong", "\xE4\xB8\xAD\xE6\x96\x87"), 2);
    EXPECT_EQ(creator->GetFontTakeString("Arial", "a\xFF" "b"), 2);  // a broken byte is one uncovered character
    // getTextSize returns no success flag; a size of 0 by 0 is how a caller sees that the font
    // could not be made.
    PDFCreator::CTextSize none = creator->getTextSize("No Such Font", 12.0, false, false, "abc");
    EXPECT_EQ(none.width, 0.0);
    EXPECT_EQ(none.height, 0.0);
    EXPECT_TRUE(creator->canMakeFont("Times New Roman", true, true));
    EXPECT_FALSE(creator->canMakeFont("Arial Black", true, false));
}

// The reference results are taken on one thread before the others start. The list includes a font
// that does not exist, so the failure path runs concurrently as well.
TEST(TextMetrics, ConcurrentCallersGetTheSameResults) {
    const std::vector<std::wstring> fonts = {L"Arial", L"STSong", L"Times New Roman", L"Courier New",
                                             L"Arial Unicode MS", L"No Such Font", L"Verdana"};
    const std::wstring text = L"Mixed \u4E2D\u6587 text";
    std::vector<CMeasure> expected;
    std::vector<int> expectedCoverage;
    for (const auto& f : fonts) {
        expected.push_back(Measure(text, f, 11.0f, true, false));
        expectedCoverage.push_back(GetFontCanTakeString(text, f));
    }
    // One counter per thread: a thread writes only to its own element, so no lock is needed, and
    // the main thread reads them after the joins.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; the
        // rest is shared by reference and only read, apart from the counters.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                // The start is shifted by the thread number, so threads work on different fonts at
                // the same moment: at i = 0 thread 0 takes Arial and thread 1 STSong. Thread 7
                // wraps round to Arial again.
                size_t k = static_cast<size_t>(i + t) % fonts.size();
                CMeasure m = Measure(text, fonts[k], 11.0f, true, false);
                // Compared exactly, without a tolerance: the same request must give the same float
                // whichever thread asks.
                if (m.ok != expected[k].ok || m.width != expected[k].width || m.height != expected[k].height)
                    ++mismatches[t];
                if (GetFontCanTakeString(text, fonts[k]) != expectedCoverage[k]) ++mismatches[t];
            }
        });
    }
    // The threads refer to locals of this test, so all must have ended before the counters are
    // read or the function returns.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(FontAlias, EveryAliasResolvesToAnInstalledFont) {
    int count = 0;
    const nsPlatform::CFontAlias* all = nsPlatform::AllFontAliases(count);
    // Stops a table that came back empty or cut short from passing simply because the loop had
    // little to check.
    ASSERT_GT(count, 100);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(all[i].name);
        // Looks the entry up again by its own name, so an entry that is in the table but cannot be
        // reached by the search is caught.
        EXPECT_EQ(nsPlatform::FindFontAlias(all[i].name) != nullptr, true);
        EXPECT_TRUE(PDFCreator::getInstance()->canMakeFont(all[i].name));
    }
    // The lookup needs the whole name; a shortened form of "Arial Unicode MS" gives null.
    EXPECT_EQ(nsPlatform::FindFontAlias("Arial Unicode"), nullptr);
}

}  // namespace
