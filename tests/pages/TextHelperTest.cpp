/*
 * Compares what the markup builders return with literal XML, so a change of element order,
 * attribute or escaping shows up at once. The tests call a fresh CPaegsTextHelper, which needs no
 * writer, package or page; the last one also runs the table and character-style builders over the
 * same sizes. Some tests alter one word or box between calls, so an expectation depends on the
 * fields that earlier steps left set.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "PagesTestPages.h"
#include "pages/DrawableHelpers.h"
#include "pages/StyleSheetHelper.h"
#include "pages/TextHelper.h"

using namespace nsPagesWriter;
using namespace pagestest;

TEST(PagesTextHelper, WordRunsKeepTheirBlanksAndGiveTheTabItsOwnStyle) {
    CPaegsTextHelper text;
    std::unique_ptr<CTextWord> word(Word(L"R&D", 0, 0, 10, 12));
    word->m_iSpaceCount = 1;
    // The counted blanks go inside the word's own span, behind the escaped text, so they take the
    // word's style.
    EXPECT_EQ(text.GetTextWordsStr(*word, L"c", L"s"), L"<sf:span sf:style=\"c\">R&amp;D </sf:span>");
    word->m_iSpaceCount = 0;
    EXPECT_EQ(text.GetTextWordsStr(*word, L"c", L"s"), L"<sf:span sf:style=\"c\">R&amp;D</sf:span>");
    word->m_fTabPos = 36;
    EXPECT_EQ(text.GetTextWordsStr(*word, L"c", L"s"),
              L"<sf:span sf:style=\"c\">R&amp;D</sf:span><sf:span sf:style=\"s\"><sf:tab /></sf:span>");
    word->m_iSpaceCount = 2;
    // With an empty tab style the tab has no span of its own and joins the word's span, behind its
    // two blanks.
    EXPECT_EQ(text.GetTextWordsStr(*word, L"c", L""), L"<sf:span sf:style=\"c\">R&amp;D  <sf:tab /></sf:span>");
    // The control character 0x1F is dropped and the bullet U+2022 comes out as character reference
    // 183. The tab and blanks set above are cleared as well, or they would follow the text.
    word->m_strText = std::wstring(L"a") + wchar_t(0x1F) + L"\u2022";
    word->m_fTabPos = 0;
    word->m_iSpaceCount = 0;
    EXPECT_EQ(text.GetTextWordsStr(*word, L"c", L"s"), L"<sf:span sf:style=\"c\">a&#183;</sf:span>");
}

TEST(PagesTextHelper, LinksAreEscapedAndMailGetsItsSubject) {
    CPaegsTextHelper text;
    // Link type 2 is mail and gets the mailto prefix and a subject. Type 1, further down, is
    // written without additions, only escaped.
    EXPECT_EQ(text.GetHyperLineElements(2, L"help@example.org", L"x"),
              L"<sf:link href=\"mailto:help@example.org?subject=email%20subject\">x</sf:link>");
    // An address with a query of its own takes the subject as one more field.
    EXPECT_EQ(text.GetHyperLineElements(2, L"a@b.c?subject=x", L"x"),
              L"<sf:link href=\"mailto:a@b.c?subject=x&amp;subject=email%20subject\">x</sf:link>");
    EXPECT_EQ(text.GetHyperLineElements(1, L"http://a.b/?q=1&r=\"2\"", L"x"),
              L"<sf:link href=\"http://a.b/?q=1&amp;r=&quot;2&quot;\">x</sf:link>");
}

TEST(PagesTextHelper, StoragesAndPageGroups) {
    CPaegsTextHelper text;
    EXPECT_EQ(text.GetTextStorageElement(L"P", StorageKind::Body),
              L"<sf:text-storage sf:kind=\"body\"><sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-2\"/><sf:text-body>P"
              L"</sf:text-body></sf:text-storage>");
    // An empty text still yields a complete storage with an empty body.
    EXPECT_EQ(text.GetTextStorageElement(L"", StorageKind::TextBox),
              L"<sf:text-storage sf:kind=\"textbox\"><sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-2\"/><sf:text-body>"
              L"</sf:text-body></sf:text-storage>");
    EXPECT_EQ(text.GetTextStoragePageStartElements(L"P", 0),
              L"<sf:page-start sf:page-index=\"0\"/><sf:section sf:name=\"Blank\" sf:style=\"section-style-0\">"
              L"<sf:layout sf:style=\"layout-style-20\">P</sf:layout></sf:section>");
    EXPECT_EQ(text.GetPageGroupElements(1, L"D"), L"<sl:page-group sl:page=\"1\">D</sl:page-group>");
    EXPECT_EQ(text.GetTextBoxLayoutElements(L"T", L"L"), L"<sf:text sf:layoutstyle=\"L\">T</sf:text>");
    EXPECT_EQ(text.GetParagraphElement(L"p", text.GetBrElements()), L"<sf:p sf:style=\"p\"><sf:br/></sf:p>");
}

TEST(PagesTextHelper, TextBoxGeometryAndOutline) {
    CPaegsTextHelper text;
    ShapeElement box;
    box.x = 10;
    box.y = 20;
    // 200.5 and 30.75 are exact in binary, so they print without stray digits. The natural size
    // cuts them to 200 and 30, while size and path keep the fraction.
    box.width = box.pathWidth = 200.5f;
    box.height = box.pathHeight = 30.75f;
    box.content = L"<sf:text/>";
    box.order = 7;
    // A text box has no natural height: the readers grow it to its text
    // (sf:size keeps its height), where a fixed frame would hide the lines
    // their fonts push past it.
    EXPECT_EQ(text.GetTextBoxElements(box),
              L"<sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"7\"><sf:geometry><sf:naturalSize sfa:w=\"200\" "
              L"sfa:h=\"0\"/><sf:size sfa:w=\"200.5\" sfa:h=\"30.75\"/><sf:position sfa:x=\"10\" sfa:y=\"20\"/>"
              L"</sf:geometry><sf:style><sf:graphic-style-ref sfa:IDREF=\"textbox-style-1\"/></sf:style><sf:path>"
              L"<sf:bezier-path><sf:bezier sfa:path=\"M 0 30.75 L 200.5 30.75 L 200.5 0 L 0 0 Z M 0 30.75\"/>"
              L"</sf:bezier-path></sf:path><sf:text/></sf:drawable-shape>");
    // A turned box keeps its natural height: it turns about its centre.
    box.angle = 90;
    EXPECT_NE(text.GetTextBoxElements(box).find(L"<sf:geometry sf:angle=\"90\"><sf:naturalSize sfa:w=\"200\" sfa:h=\"30\"/>"),
              std::wstring::npos);
    // The box still holds its angle of 90 and its content, but a shape writes neither; the given
    // path and style name replace the rectangle and the text-box style.
    box.kind = ShapeKind::Shape;
    box.path = L"M 0 0 L 1 1";
    box.styleName = L"shape-style-1";
    const std::wstring shape = text.GetTextBoxElements(box);
    EXPECT_EQ(shape.find(L"sf:angle"), std::wstring::npos);
    EXPECT_NE(shape.find(L"<sf:graphic-style-ref sfa:IDREF=\"shape-style-1\"/>"), std::wstring::npos);
    EXPECT_NE(shape.find(L"sfa:path=\"M 0 0 L 1 1\"/></sf:bezier-path></sf:path></sf:drawable-shape>"), std::wstring::npos);
}

// A size the page model should never hold (not a number, or beyond the int
// range) still gives a whole number in every integer field: a cast would
// write whatever the processor makes of it, such as -9223372036854775808.
TEST(PagesTextHelper, SizesBeyondTheIntRangeBecomeBoundedWholeNumbers) {
    struct Case {
        float size;
        const wchar_t* written;
    };
    // Not a number gives 0, a value outside the range stops at its nearer end, and a fraction is
    // cut off, so 12.9 gives 12 and not 13.
    const Case cases[] = {{std::nanf(""), L"0"}, {1e12f, L"2147483647"}, {-1e12f, L"-2147483648"}, {12.9f, L"12"}};
    CPaegsTextHelper text;
    CPageStyleSheetHelepr styles;
    for (const Case& item : cases) {
        // The quotes are part of the searched text, so 12 cannot match the start of 12.9 or 120.
        const std::wstring number = std::wstring(L"\"") + item.written + L"\"";
        ShapeElement box;
        box.kind = ShapeKind::Shape;
        box.width = box.height = item.size;
        const std::wstring shape = text.GetTextBoxElements(box);
        EXPECT_NE(shape.find(L"<sf:naturalSize sfa:w=" + number + L" sfa:h=" + number + L"/>"), std::wstring::npos)
            << shape;

        std::unique_ptr<CLogicTable> table(Table({0, 20}, {0, 50}));
        // Only the layout size is out of range; the grid lines still describe one ordinary cell,
        // 20 high and 50 wide.
        table->m_layout.siz = CSize(item.size, item.size);
        CPagesTableHelper helper(1, 1);
        const std::wstring grid = helper.GetTableFlagStr(*table, 0, 65535);
        EXPECT_NE(grid.find(L"<sf:naturalSize sfa:w=" + number + L" sfa:h=" + number + L"/>"), std::wstring::npos)
            << grid.substr(0, 300);

        std::unique_ptr<CTextWord> word(Word(L"w", 0, 0, 10, 12, item.size));
        const std::wstring style = styles.GetCharacterStyleStr(*word, L"id", CharacterStyleOptions{});
        EXPECT_NE(style.find(L"<sf:fontSize><sf:number sfa:number=" + number + L" sfa:type=\"f\"/>"), std::wstring::npos)
            << style;
    }
}
