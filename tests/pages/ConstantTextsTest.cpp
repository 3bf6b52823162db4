/*
 * Compares the constant texts of a Pages document with what the style helper hands out and checks
 * their opening tags. A second test writes the three texts to a scratch folder as UTF-8 and leaves
 * the check of their content to a Python script.
 */
#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "pages/PagesConstantTexts.h"
#include "pages/StyleSheetHelper.h"
#include "support/TestSupport.h"

using namespace nsPagesWriter;

TEST(PagesConstantTexts, OneCopyHandedOutByTheStyleHelper) {
    CPageStyleSheetHelepr styles;
    EXPECT_EQ(styles.GetDefaultStyleStr(), DefaultStylesText());
    EXPECT_EQ(styles.GetXmlDefaultSheetStyleDefaultStyleStr(), DefaultStylesText());
    EXPECT_EQ(styles.GetXmlDefaultSectionPrototypesStr(), SectionPrototypesText());
    EXPECT_EQ(styles.GetXmlTableStyleStr(), TableStyleText());
    // Comparing addresses shows that two calls refer to one object; equal contents would also pass
    // with a copy per call.
    EXPECT_EQ(&DefaultStylesText(), &DefaultStylesText());
    EXPECT_EQ(DefaultStylesText().rfind(L"<sf:styles>", 0), 0u);
    EXPECT_EQ(SectionPrototypesText().rfind(L"<sl:section-prototypes>", 0), 0u);
    EXPECT_EQ(TableStyleText().rfind(L"<sf:tabular-style sf:parent-ident=\"tabular-default-style-id\" "
                                     L"sfa:ID=\"SFTTableStyle-1\">",
                                     0),
              0u);
}

TEST(PagesConstantTexts, StructureIdsAndReferences) {
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "styles.xml", ToUtf8(DefaultStylesText()));
    dvtest::WriteFile(dir / "prototypes.xml", ToUtf8(SectionPrototypesText()));
    dvtest::WriteFile(dir / "table.xml", ToUtf8(TableStyleText()));
    std::string report;
    // The script is named without a folder, so the test has to run in the directory that holds it.
    const int status = dvtest::RunCommand("/usr/bin/python3 check_constant_texts.py '" + (dir / "styles.xml").string() +
                                              "' '" + (dir / "prototypes.xml").string() + "' '" +
                                              (dir / "table.xml").string() + "'",
                                          &report);
    EXPECT_EQ(status, 0) << report;
}
