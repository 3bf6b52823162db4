/*
 * Checks the folder that a workbook is assembled in before it is zipped: how it is filled from the
 * templates, where the templates are looked for, and what happens when they are missing. The tests
 * work in scratch folders and compare the complete tree with kPackage, so a leftover or extra
 * entry fails as surely as a missing one. The last test checks the templates themselves.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "platform/Resources.h"
#include "spreadsheet/XlsxHelper.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return FromUtf8(p.string()); }

// Folders get a trailing slash, so empty ones such as xl/worksheets/ are compared too.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    return names;
}

// The template _rels/temp.rels arrives here as _rels/.rels. The workbook and docProps/app.xml,
// which it points to, are not among the prepared files.
const std::set<std::string> kPackage = {
    "_rels/", "_rels/.rels", "docProps/", "docProps/core.xml", "xl/", "xl/_rels/", "xl/theme/",
    "xl/theme/theme1.xml", "xl/printerSettings/", "xl/printerSettings/printerSettings1.bin",
    "xl/printerSettings/printerSettings2.bin", "xl/printerSettings/printerSettings3.bin", "xl/worksheets/",
    "xl/worksheets/_rels/",
};

TEST(PackageFolder, PreparedFreshFromTheTemplates) {
    dvtest::ScratchDir temp;
    // What a cancelled job left behind.
    fs::create_directories(temp / "TempCreateDir" / "xl" / "worksheets");
    dvtest::WriteFile(temp / "TempCreateDir" / "xl" / "worksheets" / "sheet7.xml", "<old/>");
    dvtest::WriteFile(temp / "TempCreateDir" / "stale.txt", "x");
    CXlsxHelper helper;
    ASSERT_TRUE(helper.InitialXlsxDir(W(temp.path()), dv::ResourcesDirW()));
    EXPECT_EQ(helper.m_strPackageDir, W(temp.path()) + L"/TempCreateDir");
    EXPECT_EQ(Tree(temp / "TempCreateDir"), kPackage);

    // The free functions do the same.
    fs::path pkg = temp / "free";
    ASSERT_TRUE(InitialXlsxResW(XlsxTemplateFolder(dv::ResourcesDirW()), W(pkg)));
    EXPECT_EQ(Tree(pkg), kPackage);

    fs::path out = temp / "x.zip";
    // A successful call also removes the package folder, as the last check shows.
    EXPECT_TRUE(helper.CreateXlsxFile(helper.m_strPackageDir, W(out), W(out)));
    EXPECT_TRUE(fs::exists(out));
    EXPECT_FALSE(fs::exists(temp / "TempCreateDir"));
}

TEST(PackageFolder, BundleLayoutIsAcceptedToo) {
    dvtest::ScratchDir res;
    fs::create_directories(res / "Resource");
    fs::create_directory_symlink(fs::path(dv::ResourcePath("XlsxRes")), res / "Resource" / "XlsxRes");
    // The Resource subfolder is used when it holds the templates. Otherwise the plain path is
    // returned without a check that it exists, so the failure surfaces later, when copying.
    EXPECT_EQ(XlsxTemplateFolder(W(res.path())), W(res.path()) + L"/Resource/XlsxRes");
    EXPECT_EQ(XlsxTemplateFolder(L"/nowhere"), L"/nowhere/XlsxRes");
}

TEST(PackageFolder, MissingTemplatesAreReported) {
    dvtest::ScratchDir temp;
    CXlsxHelper helper;
    EXPECT_FALSE(helper.InitialXlsxDir(W(temp.path()), W(temp / "none")));
    EXPECT_FALSE(copyXlsxFiles(W(temp / "none"), W(temp / "TempCreateDir")));
    // Neither no nor parent exists; the call fails and does not create the missing ancestor.
    EXPECT_FALSE(createSubDirs(W(temp / "no" / "parent")));
}

TEST(Templates, WellFormedAndWhatThePackageNeeds) {
    fs::path res = dv::ResourcePath("XlsxRes");
    EXPECT_EQ(fs::file_size(res / "xl" / "printerSettings" / "printerSettings1.bin"), 220u);
    std::string rels = dvtest::ReadFile(res / "_rels" / "temp.rels");
    EXPECT_NE(rels.find("relationships/officeDocument\" Target=\"xl/workbook.xml\""), std::string::npos);
    EXPECT_NE(rels.find("Target=\"docProps/core.xml\""), std::string::npos);
    EXPECT_NE(rels.find("Target=\"docProps/app.xml\""), std::string::npos);
    ASSERT_TRUE(dvtest::Installed("xmllint"));
    // xmllint with --noout only parses, so this proves well-formed XML and not a valid workbook.
    for (const char* part : {"_rels/temp.rels", "docProps/core.xml", "xl/theme/theme1.xml"})
        EXPECT_EQ(dvtest::RunCommand("xmllint --noout '" + (res / part).string() + "' 2>/dev/null"), 0) << part;
}

}  // namespace
