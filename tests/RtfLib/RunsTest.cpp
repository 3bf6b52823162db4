// Paragraph heads, runs, groups and text escaping.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>

#include "RtfLib/RTFTextHelper.h"
#include "RtfLib/RTFWriter.h"
#include "RtfReading.h"
#include "RtfTestPages.h"

using namespace rtftest;
using nsRtf::CRTFWriter;
using nsRtf::RTFTextHelper;

namespace {

// The runs of one line, with a fresh document so that font 0 and colour
// position 0 are those of the first word.
std::wstring Runs(std::vector<CTextWord*> words) {
    // The writer is asked for one line only, so the result has neither a "\pard" head nor a
    // closing "\par" and can be compared as a whole.
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    std::unique_ptr<CTextLine> line(Line(std::move(words)));
    return w.GetPdfCurrentLineStr(*line);
}

// Meant for failure messages only: each wide character is cut to a char, so text beyond ASCII does
// not survive.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

}  // namespace

// The first word states its full format, with the size in half points: 12 * 2 = 24. The blank
// after the word is a run of its own with its own scale and spacing; of the two spaces at the end,
// the first only ends "\expndtw0" and the second is the text.
TEST(RtfRuns, OnePlainWord) {
    EXPECT_EQ(Runs({Word(L"ab")}),
              L"\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 ab\\charscalex100\\expnd0\\expndtw0  ");
}

// Font, size and colour are stated once and then left out. Bold is left out only when it stays on:
// "b" repeats "\b0" although "a" had it too, while "d" after the bold "c" has no "\b1". Scale and
// spacing are stated for each of the four words.
TEST(RtfRuns, SecondWordRestatesOnlyWhatChanged) {
    CTextWord* bold = Word(L"c");
    bold->m_font.m_bBold = true;
    CTextWord* bold2 = Word(L"d");
    bold2->m_font.m_bBold = true;
    const std::wstring v = Runs({Word(L"a"), Word(L"b"), bold, bold2});
    EXPECT_EQ(v,
              L"\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 a\\charscalex100\\expnd0\\expndtw0  "
              L"\\b0\\i0\\charscalex100\\expnd0\\expndtw0 b\\charscalex100\\expnd0\\expndtw0  "
              L"\\b1\\i0\\charscalex100\\expnd0\\expndtw0 c\\charscalex100\\expnd0\\expndtw0  "
              L"\\i0\\charscalex100\\expnd0\\expndtw0 d\\charscalex100\\expnd0\\expndtw0  ");
}

// The size is cut to whole half points: 10.25 * 2 = 20.5 gives 20, and 10.5 * 2 = 21 stays.
// "\expndtw" is the spacing times 20, so 0.3 gives 6 and 0.6 gives 12. "\expnd" is coarser, 0 for
// 0.3 and 2 for 0.6, and negative spacing mirrors positive since the cut goes towards zero.
TEST(RtfRuns, SizesAndSpacingsTruncate) {
    struct Case {
        float size, spacing;
        const wchar_t* expected;
    } cases[] = {
        {10.25f, 0.0f, L"\\fs20\\cf1"},
        {10.5f, 0.0f, L"\\fs21\\cf1"},
        {12, 0.3f, L"\\charscalex100\\expnd0\\expndtw6 x"},
        {12, 0.6f, L"\\charscalex100\\expnd2\\expndtw12 x"},
        {12, -0.6f, L"\\charscalex100\\expnd-2\\expndtw-12 x"},
    };
    for (const Case& c : cases) {
        CTextWord* w = Word(L"x", c.size);
        w->m_fCharSpacing = c.spacing;
        EXPECT_NE(Runs({w}).find(c.expected), std::wstring::npos) << Narrow(c.expected);
    }
}

// The tab comes right after the word and before its blanks. Four spaces stand at the end for a
// count of 3, because the first one ends "\expndtw10". Word and blanks keep separate scales, 90
// and 80, and a count of 0 leaves out the whole blank run.
TEST(RtfRuns, TabsScalesAndBlanks) {
    CTextWord* w = Word(L"x");
    w->m_fTabPos = 72;
    w->m_iSpaceCount = 3;
    w->m_iCharScale = 90;
    w->m_iSpaceScale = 80;
    w->m_fSpaceSpacing = 0.5f;
    // The stop stands in the paragraph head (see TabStopsStandInTheParagraphHead).
    EXPECT_EQ(Runs({w}),
              L"\\f0\\fs24\\cf1\\b0\\i0\\charscalex90\\expnd0\\expndtw0 x\\tab"
              L"\\charscalex80\\expnd2\\expndtw10    ");
    CTextWord* none = Word(L"y");
    none->m_iSpaceCount = 0;
    EXPECT_EQ(Runs({none}), L"\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 y");
}

// Link type 2 puts "mailto:" before the target. The field opens after the font, size, colour, bold
// and italic words, and its two closing braces come after the blank, which therefore belongs to
// the link.
TEST(RtfRuns, MailLinkIsAField) {
    CTextWord* w = Word(L"me");
    w->m_link.m_iLinkType = 2;
    w->m_link.m_strLinkTarget = L"a@b.org";
    EXPECT_EQ(Runs({w}),
              L"\\f0\\fs24\\cf1\\b0\\i0{\\field {\\fldinst { HYPERLINK \"mailto:a@b.org\" }}{\\fldrslt "
              L"\\charscalex100\\expnd0\\expndtw0 me\\charscalex100\\expnd0\\expndtw0  }}");
}

// When the target changes, both groups of the first field close before the second field opens.
// Closing a group takes back what was stated inside it, so the run states font, size, colour, bold
// and italic again.
TEST(RtfRuns, LinksWithOtherTargetsCloseBeforeTheNextOpens) {
    CTextWord* a = Word(L"a");
    a->m_link.m_iLinkType = 1;
    a->m_link.m_strLinkTarget = L"http://a/";
    CTextWord* b = Word(L"b");
    b->m_link.m_iLinkType = 1;
    b->m_link.m_strLinkTarget = L"http://b/";
    CTextWord* page = Word(L"p");
    page->m_link.m_iLinkType = 3;
    page->m_link.m_strLinkTarget = L"2";
    const std::wstring v = Runs({a, b, page});
    EXPECT_NE(v.find(L"  }}\\f0\\fs24\\cf1\\b0\\i0{\\field {\\fldinst { HYPERLINK \"http://b/\" }}"),
              std::wstring::npos)
        << Narrow(v);
    EXPECT_EQ(Count(v, L"HYPERLINK"), 2u);  // a page link is plain text
    EXPECT_TRUE(RTFTextHelper::BracesBalance(v));
}

// A raw brace would end the group, a quote the target and a backslash would start a control word,
// so they are percent-encoded: "}" is %7D, "{" is %7B, "\" is %5C and the quote is %22. The
// accented letter becomes its two UTF-8 bytes, %C3%A9.
TEST(RtfRuns, LinkTargetsCannotCloseTheField) {
    CTextWord* w = Word(L"x");
    w->m_link.m_iLinkType = 1;
    w->m_link.m_strLinkTarget = L"http://x/}{\\field\u00e9\" \\\\x";
    const std::wstring v = Runs({w});
    EXPECT_NE(v.find(L"{ HYPERLINK \"http://x/%7D%7B%5Cfield%C3%A9%22%20%5C%5Cx\" }}"), std::wstring::npos)
        << Narrow(v);
    EXPECT_TRUE(RTFTextHelper::BracesBalance(v));
}

// The strike group is opened inside the underline group. When "b" drops only the strike, a single
// brace closes the inner group and the underline goes on until the end of the line, where the last
// brace closes it.
TEST(RtfRuns, AnEndedGroupClosesAloneAndTheRunStatesAllWords) {
    CTextWord* both = Word(L"a");
    both->m_font.m_bUnderline = true;
    both->m_font.m_iUnderlineType = 1;
    both->m_font.m_bStrike = true;
    both->m_font.m_iStrikeType = 1;
    CTextWord* under = Word(L"b");
    under->m_font.m_bUnderline = true;
    under->m_font.m_iUnderlineType = 1;
    const std::wstring v = Runs({both, under});
    EXPECT_EQ(v,
              L"\\f0\\fs24\\cf1\\b0\\i0{\\ul\\ulc1{\\strike \\charscalex100\\expnd0\\expndtw0 a"
              L"\\charscalex100\\expnd0\\expndtw0  "
              L"}\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 b"
              L"\\charscalex100\\expnd0\\expndtw0  }");
}

// Here the underline group lies inside the field, so it can close with one brace. The single
// HYPERLINK shows that the field was not closed and opened again for "b".
TEST(RtfRuns, AnUnderlineEndingInsideALinkKeepsTheLinkOpen) {
    CTextWord* a = Word(L"a");
    a->m_link.m_iLinkType = 1;
    a->m_link.m_strLinkTarget = L"http://a/";
    a->m_font.m_bUnderline = true;
    a->m_font.m_iUnderlineType = 2;
    CTextWord* b = Word(L"b");
    b->m_link = a->m_link;
    const std::wstring v = Runs({a, b});
    EXPECT_EQ(Count(v, L"HYPERLINK"), 1u);
    EXPECT_NE(v.find(L"{\\uldb\\ulc1"), std::wstring::npos);
    EXPECT_NE(v.find(L"  }\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 b"), std::wstring::npos)
        << Narrow(v);
    EXPECT_TRUE(RTFTextHelper::BracesBalance(v));
}

// An underline that starts before a link and ends inside it: the groups
// must close in the reverse order of their opening, so that the words after
// the underline keep the link, their font and their size.
TEST(RtfRuns, AnUnderlineStartedBeforeALinkEndsWithoutTakingTheLink) {
    // The underline opens at "a" and the link at "b", so the link group lies inside the underline
    // group. Ending the underline at "c" means the link has to close first and be opened again,
    // otherwise "c" and "d" would lose it.
    auto word = [](const wchar_t* text, bool underline, bool link, float size, const wchar_t* font) {
        CTextWord* w = Word(text, size, font);
        w->m_font.m_bUnderline = underline;
        w->m_font.m_iUnderlineType = 1;
        if (link) {
            w->m_link.m_iLinkType = 1;
            w->m_link.m_strLinkTarget = L"http://a.org/x y";
        }
        return w;
    };
    const std::wstring v = Runs({word(L"a", true, false, 12, L"Arial"), word(L"b", true, true, 12, L"Arial"),
                                 word(L"c", false, true, 14, L"Times"), word(L"d", false, true, 14, L"Times"),
                                 word(L"e", false, false, 14, L"Times")});
    const RtfReading read = ReadRtf(v);
    EXPECT_TRUE(read.wellFormed) << Narrow(v);
    const std::wstring target = L"http://a.org/x%20y";
    // The values are text, font number, half points, underline, link and mixed. Arial is used
    // first and gets 0, Times gets 1, and size 14 reads back as 28 half points. The blank in the
    // target returns as %20.
    const std::vector<ReadWord> want = {
        {L"a", 0, 24, true, L"", false},     {L"b", 0, 24, true, target, false},
        {L"c", 1, 28, false, target, false}, {L"d", 1, 28, false, target, false},
        {L"e", 1, 28, false, L"", false},
    };
    EXPECT_EQ(read.words, want) << Narrow(v);
}

// Underline type 5 and strike type 7 have no control word. If opening and closing judged such a
// type differently, a brace would be left over, so the test asks for no braces at all.
TEST(RtfRuns, KindsWithoutAWordOpenAndCloseNothing) {
    CTextWord* odd = Word(L"a");
    odd->m_font.m_bUnderline = true;
    odd->m_font.m_iUnderlineType = 5;
    odd->m_font.m_bStrike = true;
    odd->m_font.m_iStrikeType = 7;
    CTextWord* plain = Word(L"b");
    const std::wstring v = Runs({odd, plain});
    EXPECT_TRUE(RTFTextHelper::BracesBalance(v)) << Narrow(v);
    EXPECT_EQ(Count(v, L"{"), 0u);
    EXPECT_EQ(Count(v, L"}"), 0u);
}

// The bullet is written as character 183 and the no-break space as a plain blank. A character
// beyond 16 bits becomes its surrogate pair, U+1F600 giving 55357 and 56832, while a lone
// surrogate becomes U+FFFD, 65533. A null character ends the text, so "b" is dropped; the explicit
// length 3 is what gets it into the string.
TEST(RtfRuns, TextEscaping) {
    struct Case {
        std::wstring in, out;
    } cases[] = {
        {L"a\\b{c}", L"a\\\\b\\{c\\}"},
        {L"\u00e9", L"\\u233?"},
        {L"\u2022", L"\\u183?"},
        {L"\u00a0", L" "},
        {L"\uff08\uff09", L"\\uc1\\u65288?\\uc1\\u65289?"},
        {L"\U0001F600", L"\\u55357?\\u56832?"},
        {std::wstring(L"a\0b", 3), L"a"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), L"\\u65533?"},
    };
    for (const Case& c : cases) EXPECT_EQ(RTFTextHelper::TranslateRtfText(c.in), c.out) << Narrow(c.out);
}

// Lengths are multiplied by 20 and zero ones are left out, so 6, 3, 36, 18 and -18 give "\sb120",
// "\sa60", "\li720", "\ri360" and "\fi-360". The line mode picks the sign and "\slmult": exact is
// negative with 0, multiple is positive with 1, and default writes no "\sl". Tab stops are
// compared after conversion: 36.01 * 20 = 720.2 is cut to 720 and merges with 36.
TEST(RtfRuns, ParagraphHeads) {
    nsRtf::RTFCreate create;
    struct Case {
        nsRtf::ParagraphFormat format;
        const wchar_t* head;
    } cases[] = {
        {{0, 0, 0, 0, 0, 10, emLineExact, false, {}}, L"\\pard\\sl-200\\slmult0"},
        {{0, 0, 0, 0, 0, 14, emLineMultiple, false, {}}, L"\\pard\\sl280\\slmult1"},
        {{0, 0, 0, 0, 0, 14, emLineDefault, true, {}}, L"\\pard\\intbl"},
        {{0, 0, 0, 0, 0, 14, 0, false, {}}, L"\\pard\\sl-280\\slmult1"},
        {{6, 3, 36, 18, -18, 12, emLineDefault, false, {}}, L"\\pard\\li720\\ri360\\sa60\\sb120\\fi-360"},
        // Tab stops ascending, each once, after everything else of the head.
        {{0, 0, 0, 0, 0, 10, emLineExact, false, {100, 36, 100, 36.01f}},
         L"\\pard\\sl-200\\slmult0\\tx720\\tx2000"},
    };
    for (const Case& c : cases) EXPECT_EQ(create.CreateParagraphInfoStrWithoutEndParFlag(c.format), c.head);
}

TEST(RtfRuns, SectionLinesFormOneParagraphAndCellLinesEndInPar) {
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    std::unique_ptr<CTextLine> three(Section({Line({Word(L"a")}), Line({Word(L"b")}), Line({Word(L"c")})}));
    const std::wstring para = w.GetPdfTextLinesStr(*three, nsRtf::TextPlace{}, true);
    EXPECT_EQ(Count(para, L"\\pard"), 1u);
    EXPECT_EQ(Count(para, L"\\par"), 2u);  // "\pard" and the one closing "\par"
    EXPECT_EQ(para.substr(para.size() - 4), L"\\par");

    // The place with true as its first value puts "\intbl" into both heads. Only the lines of the
    // first section end in "\par"; one at the very end would add an empty paragraph to the cell.
    std::unique_ptr<CTextLine> cell(
        Block({Section({Line({Word(L"a")}), Line({Word(L"b")})}), Section({Line({Word(L"c")}), Line({Word(L"d")})})}));
    const std::wstring inCell = w.GetPdfTextSectionsStr(*cell, nsRtf::TextPlace{true, false});
    EXPECT_EQ(Count(inCell, L"\\pard\\intbl"), 2u);
    EXPECT_EQ(Count(inCell, L"  \\par"), 2u);  // the second section's lines end the cell without one
    EXPECT_NE(inCell.substr(inCell.size() - 4), L"\\par");
}

// Readers take a paragraph's tab stops only from its head: the stops of
// every tab the section's lines write stand there, before the first text,
// and the runs hold the tab characters alone.
TEST(RtfRuns, TabStopsStandInTheParagraphHead) {
    auto tabbed = [](const wchar_t* text, float stop) {
        CTextWord* w = Word(text);
        w->m_fTabPos = stop;
        w->m_iSpaceCount = -1;
        return w;
    };
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    // The stops are given out of order and over two lines, 200 and 100, then 150. The one head of
    // the section must collect them sorted: 100 * 20 = 2000, 3000 and 4000. "c" and "e" have no
    // tab, which leaves three "\tab" words.
    std::unique_ptr<CTextLine> section(Section({Line({tabbed(L"a", 200), tabbed(L"b", 100), Word(L"c")}),
                                                Line({tabbed(L"d", 150), Word(L"e")})}));
    const std::wstring para = w.GetPdfTextLinesStr(*section, nsRtf::TextPlace{}, true);
    EXPECT_EQ(para.rfind(L"\\pard\\tx2000\\tx3000\\tx4000\\f0", 0), 0u) << Narrow(para);
    EXPECT_EQ(Count(para, L"\\tx"), 3u) << Narrow(para);
    EXPECT_EQ(Count(para, L"\\tab"), 3u) << Narrow(para);
}

// Random decorations over distinct words: whatever opens and closes where,
// a reader sees every word with its own link, underline, font and size.
TEST(RtfRuns, RandomDecorationsReadBackWordByWord) {
    std::mt19937 rng(4242);
    // The fixed seed and the plain remainder repeat the same words in each run; the standard
    // library's distributions may differ between implementations.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::wstring targets[] = {L"http://a.org/", L"http://b.org/", L"c@d.org"};
    const std::wstring fonts[] = {L"Arial", L"Times"};
    for (int round = 0; round < 300; ++round) {
        std::vector<CTextWord*> words;
        std::vector<ReadWord> want;
        for (int k = 0, m = 1 + pick(8); k < m; ++k) {
            const int font = pick(2);
            // Sizes are drawn as 16, 18 or 20 half points, so halving them gives whole sizes and
            // the value read back is exact.
            const int halfPoints = 16 + 2 * pick(3);
            const float size = static_cast<float>(halfPoints) / 2;
            CTextWord* w = Word(L"w" + std::to_wstring(k), size, fonts[font]);
            w->m_font.m_bUnderline = pick(2);
            w->m_font.m_iUnderlineType = 1 + pick(3);
            // The reader does not report strike or highlight. They are mixed in because they add
            // groups that open and close between those of the underline and the link.
            w->m_font.m_bStrike = pick(2);
            w->m_font.m_iStrikeType = 1 + pick(2);
            w->m_bHighlight = pick(3) == 0;
            // 0 and 1 are web links, 2 is a mail link and 3 leaves the word without one.
            const int link = pick(4);
            std::wstring target;
            if (link < 3) {
                w->m_link.m_iLinkType = link == 2 ? 2 : 1;
                w->m_link.m_strLinkTarget = targets[link];
                target = (link == 2 ? L"mailto:" : L"") + targets[link];
            }
            // Fonts are numbered in order of first use.
            words.push_back(w);
            // The font number stays -1 until the loop below fills it in. The last value requires
            // that no word changes its format halfway.
            want.push_back(ReadWord{w->m_strText, -1, halfPoints, w->m_font.m_bUnderline, target, false});
        }
        // Repeats the writer's numbering: the position of a font name in the list of names seen so
        // far is its number. For Times, Arial, Times the words expect 0, 1, 0.
        std::vector<std::wstring> seen;
        for (size_t k = 0; k < words.size(); ++k) {
            const std::wstring& name = words[k]->m_font.m_strName;
            auto at = std::find(seen.begin(), seen.end(), name);
            if (at == seen.end()) at = seen.insert(seen.end(), name);
            want[k].font = static_cast<int>(at - seen.begin());
        }
        // What is expected has to be taken from the words before this call, because Runs hands
        // them to a line that it destroys on return.
        const std::wstring v = Runs(words);
        const RtfReading read = ReadRtf(v);
        ASSERT_TRUE(read.wellFormed) << "round " << round << ": " << Narrow(v);
        ASSERT_EQ(read.words, want) << "round " << round << ": " << Narrow(v);
    }
}

// Random lines of every attribute the runs know, valid and invalid kinds
// among them: the document is always ASCII with balanced groups.
TEST(RtfRuns, RandomLinesAlwaysBalanceAndStayAscii) {
    // Unlike the test before, this one sends whole pages through writePage, so the head of the
    // document with its font names is checked as well.
    std::mt19937 rng(20261226);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Braces, backslashes, text beyond ASCII and an empty word are put where they could break a
    // group or leave a raw character in the output. The targets and font names below do the same
    // for fields and the font table.
    const std::wstring texts[] = {L"a", L"{", L"}", L"\\", L"\u00e9", L"\U0001F600", L"\u2022", L"x y", L"\uff08", L""};
    const std::wstring targets[] = {L"http://a/", L"http://b/}{", L"me@x.org", L"http://\u00fc/"};
    const std::wstring fonts[] = {L"Arial", L"Times;{", L"\u5b8b\u4f53", L"F\\x"};
    for (int round = 0; round < 300; ++round) {
        CRTFWriter w;
        w.setShapeNumbers(Counting());
        w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
        auto page = Page();
        std::vector<CTextBase*> lines;
        for (int l = 0, n = 1 + pick(4); l < n; ++l) {
            std::vector<CTextWord*> words;
            for (int k = 0, m = 1 + pick(6); k < m; ++k) {
                CTextWord* wd = Word(texts[pick(10)], 6.0f + static_cast<float>(pick(30)) / 2, fonts[pick(4)]);
                wd->m_color = CColor(pick(3) / 2.0, pick(2), 0, 1);
                wd->m_font.m_bBold = pick(2);
                wd->m_font.m_bItalic = pick(2);
                wd->m_font.m_bUnderline = pick(2);
                // Gives 0 to 5, and the strike type below 0 to 3, so types without a control word
                // occur next to the known ones. The switches are drawn separately, so a type may
                // also be set while its decoration is off.
                wd->m_font.m_iUnderlineType = pick(6);
                wd->m_font.m_underlineColor = CColor(pick(2) * 255, 0, 0, 255);
                wd->m_font.m_bStrike = pick(2);
                wd->m_font.m_iStrikeType = pick(4);
                wd->m_bHighlight = pick(2);
                wd->m_highlightColor = CColor(255, pick(2) * 255, 0, 255);
                // Gives -1 to 3, which covers web links, mail links, page links and values that
                // stand for no link at all.
                wd->m_link.m_iLinkType = pick(5) - 1;
                wd->m_link.m_strLinkTarget = targets[pick(4)];
                wd->m_fTabPos = pick(3) == 0 ? 36.0f : 0.0f;
                wd->m_iSpaceCount = pick(3);
                // The spacing runs from -0.6 to 0.6 in steps of 0.3, so negative numbers are
                // written too.
                wd->m_fCharSpacing = (pick(5) - 2) * 0.3f;
                words.push_back(wd);
            }
            lines.push_back(Line(words));
        }
        page->m_lstTextFlows.push_back(Flow({Block({Container(CTextBase::emSection, lines)})}));
        w.writePage(*page, 1);
        const std::wstring doc = w.documentText();
        // ASSERT ends the test at the first bad round, and the message prints that round's
        // document.
        ASSERT_TRUE(RTFTextHelper::BracesBalance(doc)) << "round " << round << ": " << Narrow(doc);
        ASSERT_TRUE(RTFTextHelper::IsAscii(doc)) << "round " << round;
    }
}
