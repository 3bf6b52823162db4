/*
 * Runs the text and unit helpers of Common/StringHelper.h against fixed tables: points to twips,
 * numbers, colours and floats to text, XML escaping, percent-encoding, font style names and UTF-8
 * conversion. Where several functions do the same conversion, one table drives them together, so a
 * change to one that is not made in the others fails here. Output strings are often preset to
 * "stale" to show that a call replaces the old text. The locale test changes process-wide state
 * and must put it back.
 */
#include "Common/StringHelper.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include <string>
#include <vector>

namespace {

// One point is 20 twips. 0.35f is stored slightly below 0.35, so its exact product with 20 is
// about 6.9999999: cutting that off would give 6, while the table wants 7. 0.95f is the same trap
// (19, not 18), and negative values mirror the positive ones.
TEST(PoundsToTwips, Table) {
    struct Case { float in; int out; } cases[] = {
        {0.0f, 0}, {0.35f, 7}, {-0.35f, -7}, {72.0f, 1440}, {0.05f, 1},
        {12.0f, 240}, {0.95f, 19}, {20.5f, 410}, {-1.0f, -20}, {10.0f, 200}, {0.3f, 6}, {-0.6f, -12},
    };
    for (const auto& c : cases) EXPECT_EQ(POUNDS_TO_T(c.in), c.out) << c.in;
}

TEST(PoundsToTwips, OutOfRangeIsClampedNotUndefined) {
    EXPECT_EQ(POUNDS_TO_T(1e30f), 2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so the
    // plain negated literal would have a wider type.
    EXPECT_EQ(POUNDS_TO_T(-1e30f), -2147483647 - 1);
    EXPECT_EQ(POUNDS_TO_T(std::nanf("")), 0);
}

// Negative numbers in base 16 are a sign and a magnitude (-255 is "-ff"), not two's complement.
// LONG_MIN is the edge case, since its magnitude does not fit a long and negating it would
// overflow. The expected texts need a 64-bit long.
TEST(IntegerText, Table) {
    struct Case { long v; unsigned short base; const wchar_t* out; } cases[] = {
        {-42, 10, L"-42"}, {255, 16, L"ff"}, {0, 10, L"0"}, {0, 16, L"0"}, {-255, 16, L"-ff"},
        {1234567890L, 10, L"1234567890"}, {LONG_MIN, 10, L"-9223372036854775808"},
        {LONG_MAX, 16, L"7fffffffffffffff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertLongToWstring(c.v, c.base), c.out);
        // The value is passed as a long here too, so narrowing it to int would fail the LONG_MIN
        // and LONG_MAX rows.
        EXPECT_EQ(ConvertIntToWstring(c.v, c.base), c.out);
    }
}

// The digits after the third are cut off, not rounded, and they are those of the stored float:
// 1.05f is really about 1.04999995, so its text is "1.049", while 72.05f lies just above 72.05 and
// gives "72.050".
struct FloatCase { float in; const wchar_t* out; };
const FloatCase kFloatCases[] = {
    {1.5f, L"1.500"}, {2.0f, L"2.000"}, {0.0625f, L"0.062"}, {1.05f, L"1.049"}, {12.7f, L"12.699"},
    {-0.5f, L"-0.500"}, {-12.25f, L"-12.250"}, {-0.25f, L"-0.250"}, {0.0f, L"0.000"},
    {13.0f, L"13.000"}, {72.05f, L"72.050"}, {10.056f, L"10.055"} /* 10.05599976f: truncated */, {612.0f, L"612.000"},
    {595.276f, L"595.276"}, {792.5f, L"792.500"}, {-1.5f, L"-1.500"},
};

TEST(FloatText, ThreeTruncatedDigits) {
    for (const auto& c : kFloatCases) EXPECT_EQ(ConvertFloatToWstring(c.in), c.out) << c.in;
}

TEST(FloatText, NaNAndHugeStillReadAsOneNumber) {
    EXPECT_EQ(ConvertFloatToWstring(std::nanf("")), L"0.000");
    std::wstring big = ConvertFloatToWstring(1e20f);
    // The point must be fourth from the end, which leaves exactly three decimals. 1e20 is beyond
    // even a 64-bit integer, so the whole part cannot be taken through one.
    EXPECT_EQ(big.find(L'.'), big.size() - 4);
    EXPECT_EQ(big.find(L'-'), std::wstring::npos);
    // Just past the int range on either side: no overflow (the sanitizer
    // build stops on one), one number with three decimals.
    for (float v : {-3e9f, 3e9f, -1e20f}) {
        std::wstring t = ConvertFloatToWstring(v);
        EXPECT_EQ(t.find(L'.'), t.size() - 4) << v;
        EXPECT_EQ(t[0] == L'-', v < 0) << v;
    }
}

// Number text must not follow the process locale: the GUI sets the user's.
TEST(FloatText, SameUnderCommaDecimalLocale) {
    // The name is copied into a string because the storage setlocale points to may be overwritten
    // by the next call.
    std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    for (const auto& c : kFloatCases) EXPECT_EQ(ConvertFloatToWstring(c.in), c.out) << c.in;
    // German number format also groups thousands, so locale-aware formatting could put separators
    // into this number.
    EXPECT_EQ(ConvertIntToWstring(1234567, 10), L"1234567");
    EXPECT_EQ(ConvertTipToWstring(12.5f), L"12");
    EXPECT_EQ(POUNDS_TO_T(0.35f), 7);
    // The locale belongs to the whole process, and later tests would inherit it. The checks above
    // are EXPECTs, which do not return early, so this line is reached even when one fails.
    std::setlocale(LC_ALL, old.c_str());
}

// The fraction is dropped toward zero (-3.7 gives -3), but a value just under the next integer
// goes up to it: 12.99995 gives 13. Neither plain truncation nor rounding to nearest satisfies
// both rows.
TEST(TipText, Table) {
    EXPECT_EQ(ConvertTipToWstring(12.99995f), L"13");
    EXPECT_EQ(ConvertTipToWstring(-3.7f), L"-3");
    EXPECT_EQ(ConvertTipToWstring(0.0f), L"0");
}

// Each channel takes at least two hex digits. A negative one counts as 0, but one above 255 is not
// cut: -5, 10, 300 give "00", "0a" and "12c", hence seven digits.
TEST(ColorText, Table) {
    struct Case { int r, g, b; const wchar_t* out; } cases[] = {
        {255, 0, 128, L"ff0080"}, {-5, 10, 300, L"000a12c"}, {0, 0, 0, L"000000"}, {15, 16, 1, L"0f1001"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertColorToWstring(c.r, c.g, c.b), c.out);
}

TEST(FloatEqual, ExactInEffect) {
    EXPECT_TRUE(IsFloatEqual(1.5f, 1.5f));
    // The next float after 1.0f is only about 1.2e-7 away, so any tolerance of that size or more
    // fails here.
    EXPECT_FALSE(IsFloatEqual(1.0f, std::nextafter(1.0f, 2.0f)));
    EXPECT_TRUE(IsFloatEqual(0.0f, -0.0f));
}

// The general and Word forms differ only in the bullet, which becomes &#183; in one and stays
// itself in the other. Apostrophes, tabs and line ends pass unchanged.
TEST(Escaping, Table) {
    struct Case { std::wstring in; std::wstring general; std::wstring word; } cases[] = {
        {L"a<b & c>d \u2022", L"a&lt;b &amp; c&gt;d &#183;", L"a&lt;b &amp; c&gt;d \u2022"},
        {L"", L"", L""},
        {L"say \"hi\" it's", L"say &quot;hi&quot; it's", L"say &quot;hi&quot; it's"},
        {std::wstring(L"ab\0cd", 5), L"ab", L"ab"},  // the text ends at its first NUL
        {L"tab\tlf\ncr\r", L"tab\tlf\ncr\r", L"tab\tlf\ncr\r"},
        {L"\u00e9\u4e2d\U0001F600", L"\u00e9\u4e2d\U0001F600", L"\u00e9\u4e2d\U0001F600"},
    };
    for (const auto& c : cases) {
        std::wstring out = L"stale";
        ConvertSpecialChar(c.in, out);
        EXPECT_EQ(out, c.general);
        EXPECT_EQ(EscapeXml(c.in), c.general);
        out = L"stale";
        ConvertSpecialCharForWord(c.in, out);
        EXPECT_EQ(out, c.word);
        EXPECT_EQ(EscapeXmlForWord(c.in), c.word);
    }
}

// A percent sign is kept only before two hex digits, so "%25" stays while "50%/" and "%zz" get
// "%25". The first # starts the fragment and later ones are encoded; square brackets survive in
// the host but not in the path. Other characters outside ASCII are encoded byte by byte from their
// UTF-8 form.
TEST(PercentEncoding, Table) {
    struct Case {
        std::wstring in, out;
    } cases[] = {
        {L"http://example.org/a?x=1&y=2#top", L"http://example.org/a?x=1&y=2#top"},
        {L"http://x.org/say \"hi\" <b>", L"http://x.org/say%20%22hi%22%20%3Cb%3E"},
        {L"http://x.org/it's(1)*+,;=!$@:~_.-", L"http://x.org/it's(1)*+,;=!$@:~_.-"},
        {L"http://x.org/a\\b{c}|d^e`f", L"http://x.org/a%5Cb%7Bc%7D%7Cd%5Ee%60f"},
        {L"http://x.org/caf\u00e9/\u4e2d", L"http://x.org/caf%C3%A9/%E4%B8%AD"},
        {L"http://x.org/100%25/50%/%zz", L"http://x.org/100%25/50%25/%25zz"},
        {L"http://x.org/#a#b", L"http://x.org/#a%23b"},
        {L"http://[::1]:8080/[x]", L"http://[::1]:8080/%5Bx%5D"},
        {L"a@b.org?subject=x y", L"a@b.org?subject=x%20y"},
        {L"tab\there\n", L"tab%09here%0A"},
        {std::wstring(L"http://a/\0b", 11), L"http://a/"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentEncodeUri(c.in), c.out) << ToUtf8(c.in);
}

TEST(Escaping, DropsEveryCharacterXmlForbids) {
    std::wstring in;
    // Starts at 1 because a NUL would end the text. Of these control characters only tab, line
    // feed and carriage return come through, in that order.
    for (wchar_t c = 1; c < 0x20; ++c) in.push_back(c);
    in += L"x";
    in.push_back(static_cast<wchar_t>(0xFFFE));
    in.push_back(static_cast<wchar_t>(0xFFFF));
    in += L"y";
    std::wstring out;
    ConvertSpecialChar(in, out);
    EXPECT_EQ(out, L"\t\n\rxy");
    ConvertSpecialCharForWord(in, out);
    EXPECT_EQ(out, L"\t\n\rxy");
}

TEST(Escaping, NonScalarValuesBecomeReplacementCharacter) {
    std::wstring in = L"a";
    in.push_back(static_cast<wchar_t>(0xD800));
    in.push_back(static_cast<wchar_t>(0xDFFF));
    in.push_back(static_cast<wchar_t>(0x110000));
    in.push_back(static_cast<wchar_t>(-1));
    in += L"b";
    EXPECT_EQ(EscapeXml(in), L"a\uFFFD\uFFFD\uFFFD\uFFFDb");
}

TEST(Escaping, InPlaceCallIsSafe) {
    std::wstring s = L"<&>";
    // Input and output are one string, and "<" grows to four characters, so writing straight into
    // the output would overwrite input not yet read.
    ConvertSpecialChar(s, s);
    EXPECT_EQ(s, L"&lt;&amp;&gt;");
}

// A "BD" inside the subset tag before the plus sign does not make a font bold, as "ABCDBD+Arial"
// shows; one at the end of the name does. Case is ignored, and "Oblique" counts as italic.
TEST(FontNames, BoldAndItalic) {
    struct Case { const char* name; bool bold; bool italic; } cases[] = {
        {"ABCDEF+Arial-BoldMT", true, false}, {"Helvetica-Bold", true, false},
        {"ABCDEF+HelveticaBD", true, false}, {"TimesBD", true, false}, {"ABCDBD+Arial", false, false},
        {"ABCDEF+Verdana", false, false}, {"Arial,Bold", true, false}, {"Courier-Oblique", false, true},
        {"ABCDEF+Georgia-Italic", false, true}, {"arial-bolditalic", true, true}, {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindBoldString(c.name), c.bold) << c.name;
        EXPECT_EQ(FindItalicString(c.name), c.italic) << c.name;
    }
    EXPECT_FALSE(FindBoldString(nullptr));
    EXPECT_FALSE(FindItalicString(nullptr));
    // A writable array, as the call changes it in place. Only ASCII letters are raised; the two
    // bytes of the accented letter must stay as they are.
    char buf[] = "abc-\xc3\xa9Z";
    EXPECT_FALSE(_strupr(buf));
    EXPECT_STREQ(buf, "ABC-\xc3\xa9Z");
}

// Bad input still yields text: the flag turns false and U+FFFD marks the damage. A cut-off but so
// far correct sequence gives one mark (E2 82), while bytes that can never start or continue one
// give a mark each (C0 AF gives two). A NUL is kept here, unlike in the escaping functions.
TEST(Utf8, DecodeTable) {
    struct Case { std::string in; std::wstring out; bool valid; } cases[] = {
        {"\xC3\xA9\xE2\x82\xAC", L"\u00e9\u20ac", true},
        {"", L"", true},
        {"\xF0\x9F\x98\x80", L"\U0001F600", true},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3), true},
        {"\xC3\xA9\xE2\x82", L"\u00e9\uFFFD", false},          // cut inside a sequence
        {"a\x80z", L"a\uFFFDz", false},                          // stray continuation byte
        {"\xC0\xAF", L"\uFFFD\uFFFD", false},                    // overlong
        {"\xED\xA0\x80x", L"\uFFFD\uFFFD\uFFFDx", false},        // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", false}, // above U+10FFFF
        {"\xE2\x82x", L"\uFFFDx", false},                        // maximal subpart is one U+FFFD
        {"\xFF", L"\uFFFD", false},
    };
    for (const auto& c : cases) {
        std::wstring out = L"stale";
        EXPECT_EQ(utf8string_to_wstring(c.in, out), c.valid);
        EXPECT_EQ(out, c.out);
        out = L"stale";
        MultiBytesStringToWideString(c.in, out);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(FromUtf8(c.in), c.out);
    }
}

TEST(Utf8, EncodeTable) {
    // Builds strings from numbers, since literals cannot hold surrogates or values past U+10FFFF.
    auto w = [](std::initializer_list<long> cps) {
        std::wstring s;
        for (long c : cps) s.push_back(static_cast<wchar_t>(c));
        return s;
    };
    // The long row walks the edges of each encoded length: 7F takes one byte, 80 and 7FF two, 800
    // and FFFF three, 10000 and 10FFFF four. The literal before "b" is split because a hex escape
    // would swallow that letter as another digit.
    struct Case { std::wstring in; std::string out; bool valid; } cases[] = {
        {L"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC", true},
        {L"", "", true},
        {w({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}),
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
        {w({'a', 0xD800, 'b'}), "a\xEF\xBF\xBD" "b", false},
        {w({'a', 0xDFFF}), "a\xEF\xBF\xBD", false},
        {w({0x110000, 'z'}), "\xEF\xBF\xBDz", false},
        {w({-5}), "\xEF\xBF\xBD", false},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3), true},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(wstring_to_utf8string(c.in, out), c.valid);
        EXPECT_EQ(out, c.out);
        out = "stale";
        WCStrToCharStr(c.in, out);
        EXPECT_EQ(out, c.out);
        out = "stale";
        WideStringToMultiBytesString(c.in, out);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(ToUtf8(c.in), c.out);
    }
}

TEST(Utf8, MultiBytesToWideChar) {
    std::wstring out = L"stale";
    MultiBytesToWideChar(nullptr, out, 10);
    EXPECT_EQ(out, L"");
    out = L"stale";
    MultiBytesToWideChar("", out, 10);
    EXPECT_EQ(out, L"");
    MultiBytesToWideChar("\xC3\xA9t\xC3\xA9", out, 1);  // the bound limits nothing
    EXPECT_EQ(out, L"\u00e9t\u00e9");
    MultiBytesToWideChar("a\xFF" "b", out, 0);
    EXPECT_EQ(out, L"a\uFFFDb");
}

// Returns 0 on success, -1 for null text, and otherwise the size needed, counted with a
// terminator. The two counts differ: five bytes of text are reported as 6, yet a size of 5 is
// enough to succeed.
TEST(Utf8, WideCharToMultiBytes) {
    EXPECT_EQ(WideCharToMultiBytes(nullptr, nullptr, 0), -1);
    EXPECT_EQ(WideCharToMultiBytes(L"", nullptr, 0), 1);
    EXPECT_EQ(WideCharToMultiBytes(L"\u00e9\u20ac", nullptr, 0), 6);  // 5 bytes + 1
    char buf[8] = {};
    EXPECT_EQ(WideCharToMultiBytes(L"\u00e9\u20ac", buf, 4), 6);       // one byte too small
    // A buffer that is too small is left untouched, with no partial text in it.
    EXPECT_EQ(std::string(buf), "");
    EXPECT_EQ(WideCharToMultiBytes(L"\u00e9\u20ac", buf, 5), 0);
    EXPECT_EQ(std::string(buf), "\xC3\xA9\xE2\x82\xAC");
    wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), 0};
    char buf2[8] = {};
    EXPECT_EQ(WideCharToMultiBytes(bad, buf2, 3), 5);  // U+FFFD takes three bytes
    EXPECT_EQ(WideCharToMultiBytes(bad, buf2, 4), 0);
    EXPECT_EQ(std::string(buf2), "a\xEF\xBF\xBD");
}

}  // namespace
