// The presentation package: template copy, slides, package-level parts,
// the zip, job after job, and the adapter the job runner drives.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <locale>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "Common/FileHelper.h"
#include "DocxLib/RedJpeg.h"
#include "PptxTestPages.h"
#include "platform/Resources.h"
#include "platform/TextMetrics.h"
#include "pptx/PptxJobWriter.h"
#include "pptx/PptxWriter.h"
#include "pptx/SlideWriter.h"
#include "support/TestSupport.h"

using namespace pptxtest;
using namespace PptxWriter;
namespace fs = std::filesystem;

namespace {

// Checks the writer at three levels: static functions that return XML text,
// CSlideWriter::getPageString writing one slide into a folder, and whole jobs whose zip is
// unpacked and read part by part. A job runs initConvert, then writePage with page numbers from 1,
// then createPptxFile, or abandon to give up; the package folder lasts from the first call to the
// final one. The image count runs on from slide to slide within a job and must start again with
// the next job. Files go to scratch folders, and several tests need outside commands such as
// unzip, xmllint and python3.
std::wstring Resources() { return FromUtf8(dv::ResourcesDir()); }

// Maps each file's path inside the archive to its bytes, so two packages can be compared with ==.
// The folder is read back after unzipping, which means files already lying in it would count as
// parts; give each archive a folder of its own.
std::map<std::string, std::string> Unzipped(const fs::path& zip, const fs::path& into) {
    std::map<std::string, std::string> parts;
    fs::create_directories(into);
    // -o overwrites without asking, since a prompt would hang the test. The quotes let the paths
    // hold blanks.
    EXPECT_EQ(dvtest::RunCommand("unzip -q -o '" + zip.string() + "' -d '" + into.string() + "'"), 0);
    for (const auto& e : fs::recursive_directory_iterator(into))
        if (e.is_regular_file()) parts[fs::relative(e.path(), into).string()] = dvtest::ReadFile(e.path());
    return parts;
}

// A page with a picture, a graphic, a block with a linked word and a table.
std::unique_ptr<CTextPage> RichPage(float w = 612, float h = 792) {
    auto page = Page(w, h);
    // The last argument is the place in the drawing order: the rule is drawn first (1), the
    // picture over it (2).
    page->m_vecGraphicsLines.push_back(Graphic({Straight(72, 700, 300, 700)}, CLayout(72, 700, 228, 1), 1));
    page->m_lstImages.push_back(Picture(CLayout(72, 72, 100, 50), RedJpeg(), 2));
    // Link kind 1 is a web address. The second word has no link, so the slide gets one hyperlink
    // relationship from this line.
    CTextLine* block = Block({Section({Line({Linked(Word(L"link"), 1, L"https://a.b/c"), Word(L"text")},
                                            CLayout(72, 200, 100, 14))},
                                      emLineDefault)},
                             CLayout(72, 200, 200, 14));
    block->m_paraLayout = block->m_layout;
    page->m_lstTextFlows.push_back(Flow({block}));
    auto* box = new nsPDFData::CTextBox();
    // Row edges 300, 320, 340 and column edges 72, 172 make two rows of 20 points and one column
    // of 100, which is the 100 x 40 layout given to the block.
    box->m_pText = Block({Section({Table({300, 320, 340}, {72, 172}, {Cell(1, 1, 1, 1, CellText(L"a")), Cell(2, 1, 2, 1)})})},
                         CLayout(72, 300, 100, 40));
    page->m_vecTextBoxes.push_back(box);
    return page;
}

TEST(PptxPackage, LengthsInEnglishMetricUnits) {
    struct Case {
        float points;
        const wchar_t* emu;
    };
    for (const Case& c : {Case{0.5f, L"6350"}, Case{-1.25f, L"-15875"}, Case{612.7f, L"7781290"}, Case{0.75f, L"9525"},
                          Case{1584.0f, L"20116800"}, Case{842.0f, L"10693400"}, Case{0.0f, L"0"}})
        EXPECT_EQ(POUNDS_TO_UNIT(c.points), c.emu) << c.points;
}

TEST(PptxPackage, PackagePartsOfOneSlide) {
    const std::wstring types = CPptxWriter::ContentTypesXml(1);
    EXPECT_PRED2(StartsWith, types,
              L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
              L"xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n\t<Override Part");
    // Group 3 is the part name of an Override or the extension of a Default, so both kinds of
    // entry land in one list in document order.
    std::wregex entry(L"<(Override|Default) (PartName|Extension)=\"([^\"]+)\"");
    std::vector<std::wstring> order;
    for (std::wsregex_iterator it(types.begin(), types.end(), entry), end; it != end; ++it) order.push_back((*it)[3]);
    // The entries without a leading slash are the Default extensions. Comparing vectors checks
    // order and repeats as well as presence; the slide's own entry comes last, after the fixed
    // ones.
    const std::vector<std::wstring> expected = {
        L"/docProps/core.xml", L"rels", L"/ppt/slideLayouts/slideLayout6.xml", L"/ppt/slideLayouts/slideLayout8.xml",
        L"/ppt/slideLayouts/slideLayout1.xml", L"/ppt/slideLayouts/slideLayout11.xml",
        L"/ppt/slideLayouts/slideLayout3.xml", L"xml", L"/docProps/app.xml", L"/ppt/slideMasters/slideMaster1.xml",
        L"/ppt/slideLayouts/slideLayout5.xml", L"/ppt/viewProps.xml", L"/ppt/slideLayouts/slideLayout7.xml",
        L"/ppt/slideLayouts/slideLayout9.xml", L"/ppt/slideLayouts/slideLayout10.xml", L"/ppt/presProps.xml",
        L"/ppt/presentation.xml", L"/ppt/slideLayouts/slideLayout2.xml", L"bin", L"jpeg",
        L"/ppt/slideLayouts/slideLayout4.xml", L"/ppt/tableStyles.xml", L"/ppt/theme/theme1.xml",
        L"/ppt/slides/slide1.xml"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(EndsWith(types, L"\n</Types>"));

    // Slide k gets the id rId(7 + k), so the first slide is rId8. PresentationXml must use the
    // same number in its slide list, or the slide would not be found.
    const std::wstring rels = CPptxWriter::PresentationRelsXml(1);
    EXPECT_NE(rels.find(L"<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        L"relationships/slide\" Target=\"slides/slide1.xml\"/>\n</Relationships>"),
              std::wstring::npos);
    // The fixed relationships leave rId2 unused; the ids are not a gapless run.
    EXPECT_EQ(rels.find(L"rId2"), std::wstring::npos);
    const std::wstring pres = CPptxWriter::PresentationXml(1, 612, 792);
    // 612 x 792 points times 12700 gives 7772400 x 10058400. Slide ids start at 256, the lowest
    // value the format allows, and the notes size is fixed whatever the page size.
    EXPECT_NE(pres.find(L"<p:sldIdLst>\n\t\t<p:sldId id=\"256\" r:id=\"rId8\"/>\n\t</p:sldIdLst>\n\t<p:sldSz "
                        L"cx=\"7772400\" cy=\"10058400\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>"),
              std::wstring::npos);
    // The ninth level is indented eight steps of 457200 EMU, half an inch each, which makes
    // 3657600. Matching through the closing tags also shows that the default text style is the
    // last element.
    EXPECT_NE(pres.find(L"<a:lvl9pPr marL=\"3657600\" algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" "
                        L"latinLnBrk=\"0\" hangingPunct=\"1\"><a:defRPr sz=\"1800\" kern=\"1200\"><a:solidFill><a:schemeClr "
                        L"val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/><a:ea typeface=\"+mn-ea\"/><a:cs "
                        L"typeface=\"+mn-cs\"/></a:defRPr></a:lvl9pPr></p:defaultTextStyle></p:presentation>"),
              std::wstring::npos);
}

// In the template the root relationships are stored as temp.rels and become .rels in the copy, at
// whatever depth they lie. Clearing .DS_Store files is a separate call, made on the copy.
TEST(PptxPackage, TemplateCopyRenamesRootRelationshipsAndDropsFinderFiles) {
    dvtest::ScratchDir dir;
    fs::create_directories(dir / "src/_rels");
    fs::create_directories(dir / "src/deep/er/_rels");
    dvtest::WriteFile(dir / "src/_rels/temp.rels", "root");
    dvtest::WriteFile(dir / "src/deep/er/_rels/temp.rels", "deep");
    dvtest::WriteFile(dir / "src/deep/.DS_Store", "x");
    fs::create_directories(dir / "dst");
    ASSERT_TRUE(InitialPptxRes((dir / "src").c_str(), (dir / "dst").c_str()));
    EXPECT_EQ(dvtest::ReadFile(dir / "dst/_rels/.rels"), "root");
    EXPECT_EQ(dvtest::ReadFile(dir / "dst/deep/er/_rels/.rels"), "deep");
    EXPECT_FALSE(fs::exists(dir / "dst/_rels/temp.rels"));
    deletePptDS_StoreFiles((dir / "dst").c_str());
    EXPECT_FALSE(fs::exists(dir / "dst/deep/.DS_Store"));
    // A missing source folder must be reported as false even though the target folder exists.
    EXPECT_FALSE(InitialPptxRes((dir / "none").c_str(), (dir / "dst").c_str()));
}

// Looks at the package between initConvert and the first page, when it holds just what the
// template brought. The list is checked both ways: each listed part must exist, and each file
// found must be listed, so a part added to the template has to be added here too.
TEST(PptxPackage, TheCopiedTemplateHoldsEveryPartTheGeneratedPartsName) {
    dvtest::ScratchDir dir;
    CPptxWriter writer;
    ASSERT_TRUE(writer.initConvert(1, FromUtf8((dir / "out.pptx").string()), Resources(), FromUtf8(dir.path().string()),
                                   &FakeWidth))
        << writer.error();
    const fs::path package = ToUtf8(writer.packageDir());
    for (const char* folder : {"_rels", "docProps", "ppt", "ppt/_rels", "ppt/slides", "ppt/slides/_rels", "ppt/media",
                               "ppt/slideMasters/_rels", "ppt/slideLayouts/_rels", "ppt/theme", "ppt/printerSettings"})
        EXPECT_TRUE(fs::is_directory(package / folder)) << folder;
    std::vector<std::string> parts = {"_rels/.rels", "docProps/core.xml", "docProps/app.xml", "docProps/thumbnail.jpeg",
                                      "ppt/slideMasters/slideMaster1.xml", "ppt/slideMasters/_rels/slideMaster1.xml.rels",
                                      "ppt/theme/theme1.xml", "ppt/presProps.xml", "ppt/viewProps.xml",
                                      "ppt/tableStyles.xml", "ppt/printerSettings/printerSettings1.bin"};
    // A layout needs its own relationship part beside it, so the eleven layouts add 22 names to
    // the list.
    for (int k = 1; k <= 11; ++k) {
        parts.push_back("ppt/slideLayouts/slideLayout" + std::to_string(k) + ".xml");
        parts.push_back("ppt/slideLayouts/_rels/slideLayout" + std::to_string(k) + ".xml.rels");
    }
    for (const std::string& part : parts) EXPECT_TRUE(fs::is_regular_file(package / part)) << part;

    // Nothing else, and every internal relationship of the template resolves.
    std::set<std::string> declared(parts.begin(), parts.end());
    std::regex target("Target=\"([^\"]+)\"");
    for (const auto& e : fs::recursive_directory_iterator(package)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), package);
        EXPECT_TRUE(declared.count(rel.string())) << "template-only part " << rel;
        if (rel.extension() != ".rels") continue;
        const std::string text = dvtest::ReadFile(e.path());
        // Targets are relative to the folder of the part that owns the relationships, one level
        // above _rels. For ppt/slideLayouts/_rels/slideLayout1.xml.rels the base is
        // ppt/slideLayouts, so ../slideMasters/slideMaster1.xml would resolve to
        // ppt/slideMasters/slideMaster1.xml.
        const fs::path base = rel.parent_path().parent_path();
        for (std::sregex_iterator it(text.begin(), text.end(), target), end; it != end; ++it) {
            const fs::path resolved = (base / (*it)[1].str()).lexically_normal();
            if (resolved == "ppt/presentation.xml") continue;  // written by the final call
            EXPECT_TRUE(fs::is_regular_file(package / resolved)) << rel << " -> " << resolved;
        }
    }
    // abandon must remove the package folder even when no page was written.
    writer.abandon();
    EXPECT_FALSE(fs::exists(package));
}

// Runs the generator into an empty scratch folder and compares the result with the template in the
// resources. A change made by hand to the template alone fails here; it has to go through the
// generator script.
TEST(PptxPackage, TheCommittedTemplateIsWhatItsGeneratorMakes) {
    const fs::path source = fs::path(dv::ResourcesDir()).parent_path();
    const fs::path generator = source / "tools/gen/make_pptx_resources.py";
    // The script is looked for next to the resources folder, so this test needs the source tree
    // and not just a copy of the resources.
    ASSERT_TRUE(fs::exists(generator)) << "no generator beside " << dv::ResourcesDir();
    dvtest::ScratchDir dir;
    ASSERT_EQ(dvtest::RunCommand("/usr/bin/python3 '" + generator.string() + "' '" + (dir / "PptxRes").string() + "'"), 0);
    // Relative path to bytes, for regular files; an empty folder leaves no trace in the
    // comparison.
    auto tree = [](const fs::path& root) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = dvtest::ReadFile(e.path());
        return files;
    };
    EXPECT_EQ(tree(dir / "PptxRes"), tree(fs::path(dv::ResourcesDir()) / "PptxRes"));
}

// The start must return false and leave a message that mentions the template, so the caller learns
// which input was absent.
TEST(PptxPackage, MissingTemplateFailsTheStart) {
    dvtest::ScratchDir dir;
    CPptxWriter writer;
    EXPECT_FALSE(writer.initConvert(1, FromUtf8((dir / "out.pptx").string()), FromUtf8((dir / "nothing").string()),
                                    FromUtf8(dir.path().string()), &FakeWidth));
    EXPECT_NE(writer.error().find("template"), std::string::npos);
}

// Runs one whole job and returns its unpacked parts. The archive is name.pptx and the unpack
// folder is name, so each call in one scratch folder needs a different name. The pages stay with
// the caller, which lets a test convert the same ones twice. The checks are EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::map<std::string, std::string> Convert(const dvtest::ScratchDir& dir, const std::string& name,
                                           std::vector<std::unique_ptr<CTextPage>>& pages) {
    CPptxWriter writer;
    const fs::path out = dir / (name + ".pptx");
    EXPECT_TRUE(writer.initConvert(int(pages.size()), FromUtf8(out.string()), Resources(), FromUtf8(dir.path().string()),
                                   &FakeWidth));
    // Page numbers count from 1, the vector from 0.
    for (size_t k = 0; k < pages.size(); ++k) EXPECT_TRUE(writer.writePage(*pages[k], int(k) + 1));
    EXPECT_TRUE(writer.createPptxFile(L"")) << writer.error();
    // The working folder must be gone as soon as the zip is made.
    EXPECT_FALSE(fs::exists(ToUtf8(writer.packageDir())));
    return Unzipped(out, dir / name);
}

TEST(PptxPackage, ThreePagesGiveThreeSlidesOfTheLargestSize) {
    dvtest::ScratchDir dir;
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(RichPage(612, 792));
    pages.push_back(Page(842, 595));
    pages.push_back(RichPage(500, 500));
    auto parts = Convert(dir, "three", pages);
    const std::string pres = parts["ppt/presentation.xml"];
    // Width and height are maximised separately: 842 comes from the second page and 792 from the
    // first, giving a slide size that no single page has.
    EXPECT_NE(pres.find("<p:sldSz cx=\"10693400\" cy=\"10058400\"/>"), std::string::npos);
    for (int k = 1; k <= 3; ++k) {
        // Slide 1 is id 256 with rId8, slide 3 is id 258 with rId10.
        EXPECT_NE(pres.find("<p:sldId id=\"" + std::to_string(255 + k) + "\" r:id=\"rId" + std::to_string(7 + k) + "\"/>"),
                  std::string::npos);
        EXPECT_TRUE(parts.count("ppt/slides/slide" + std::to_string(k) + ".xml"));
    }
    EXPECT_EQ(parts.count("ppt/slides/slide4.xml"), 0u);
    // Picture numbers count pictures, not slides. The second page has none, so the third page's
    // picture is 2image and slide 3 must point at that name. An absent part would read as an empty
    // string here and fail the comparison.
    EXPECT_EQ(parts["ppt/media/1image.jpeg"], RedJpeg());
    EXPECT_EQ(parts["ppt/media/2image.jpeg"], RedJpeg());
    EXPECT_TRUE(parts.count("_rels/.rels"));
    EXPECT_EQ(parts.count("_rels/temp.rels"), 0u);
    const std::string rels3 = parts["ppt/slides/_rels/slide3.xml.rels"];
    EXPECT_NE(rels3.find("Target=\"../media/2image.jpeg\""), std::string::npos);
    // Ids within a slide: rId1 is the layout, rId2 the picture, rId3 the link. External mode keeps
    // the address from being taken for a part of the package.
    EXPECT_NE(rels3.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                         "hyperlink\" Target=\"https://a.b/c\" TargetMode=\"External\""),
              std::string::npos);
    for (const auto& [name, bytes] : parts) {
        if (name.ends_with(".xml") || name.ends_with(".rels")) {
            // xmllint shows that the part is well-formed XML; it does not check it against a
            // schema.
            EXPECT_EQ(dvtest::RunCommand("xmllint --noout '" + (dir / "three" / name).string() + "'"), 0) << name;
        }
    }
}

// Sides are clamped one by one before they are turned into EMU: 10 points would be 127000 and is
// raised to 914400, while 4032 points is exactly the upper limit. A side that is not a number
// falls to the minimum.
TEST(PptxPackage, SlideSidesStayWithinWhatAPresentationMayDeclare) {
    // 1 to 56 inches: 914400 to 51206400 EMU.
    struct Case {
        float width, height;
        const char* size;
    } cases[] = {{1e9f, 1e9f, "cx=\"51206400\" cy=\"51206400\""},
                 {10, 792, "cx=\"914400\" cy=\"10058400\""},
                 {std::nanf(""), 4032, "cx=\"914400\" cy=\"51206400\""}};
    for (const Case& c : cases)
        EXPECT_NE(ToUtf8(CPptxWriter::PresentationXml(1, c.width, c.height)).find(std::string("<p:sldSz ") + c.size + "/>"),
                  std::string::npos)
            << c.width << " x " << c.height;

    // A page twice the largest slide's side is written on that slide, its
    // content at half its place and size.
    dvtest::ScratchDir dir;
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(RichPage(8064, 4032));
    auto parts = Convert(dir, "huge", pages);
    // Both sides are halved although the height of 4032 would fit by itself, so the page keeps its
    // 2:1 shape: 4032 x 2016 points.
    EXPECT_NE(parts["ppt/presentation.xml"].find("<p:sldSz cx=\"51206400\" cy=\"25603200\"/>"), std::string::npos);
    // The picture at (72, 72), 100 x 50 points.
    EXPECT_NE(parts["ppt/slides/slide1.xml"].find("<a:off x=\"457200\" y=\"457200\" />"), std::string::npos);
    // 100 x 50 points at half size is 50 x 25, or 635000 x 317500 EMU; the offset of 72 becomes 36
    // points, or 457200.
    EXPECT_NE(parts["ppt/slides/slide1.xml"].find("<a:ext cx=\"635000\" cy=\"317500\" />"), std::string::npos);
}

// A decimal comma in any number would spoil the XML, so the parts must not depend on the process
// locale. The page size has fractions to give the number formatting something to get wrong. The
// machine must have de_DE.UTF-8 installed, or building the locale throws.
TEST(PptxPackage, SameBytesUnderACommaDecimalLocale) {
    dvtest::ScratchDir dir;
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(RichPage(612.7f, 792.25f));
    auto plain = Convert(dir, "c", pages);
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    // C++ streams take the global std::locale, C formatting functions the setlocale one; both are
    // set to German, so either way of writing a number is covered.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    auto german = Convert(dir, "de", pages);
    // Both are put back before the comparison so that later tests in this process do not run in
    // German.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(plain, german);
    EXPECT_NE(plain["ppt/presentation.xml"].find("cx=\"7781290\""), std::string::npos);
}

// One writer object is cancelled and then used again, and the result must equal that of a fresh
// writer, file by file.
TEST(PptxPackage, AJobAfterACancelledOneStartsAfresh) {
    dvtest::ScratchDir dir;
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(RichPage());
    pages.push_back(RichPage());
    auto fresh = Convert(dir, "fresh", pages);

    CPptxWriter writer;
    ASSERT_TRUE(writer.initConvert(2, FromUtf8((dir / "cancelled.pptx").string()), Resources(),
                                   FromUtf8(dir.path().string()), &FakeWidth));
    ASSERT_TRUE(writer.writePage(*pages[0], 1));
    writer.abandon();
    // Nothing appears at the output path before createPptxFile, so a cancelled job has no
    // half-made file to clear away.
    EXPECT_FALSE(fs::exists(dir / "cancelled.pptx"));
    ASSERT_TRUE(writer.initConvert(2, FromUtf8((dir / "again.pptx").string()), Resources(),
                                   FromUtf8(dir.path().string()), &FakeWidth));
    for (int k = 1; k <= 2; ++k) ASSERT_TRUE(writer.writePage(*pages[size_t(k - 1)], k));
    ASSERT_TRUE(writer.createPptxFile(L""));
    auto again = Unzipped(dir / "again.pptx", dir / "again");
    EXPECT_EQ(fresh, again);
    EXPECT_TRUE(again.count("ppt/media/1image.jpeg"));
    // The cancelled job had used 1image. With a count carried over, the two pictures of the second
    // job would be 2image and 3image.
    EXPECT_EQ(again.count("ppt/media/3image.jpeg"), 0u);
}

// The start and the page succeed because they work in the temporary folder; the output path first
// matters when the zip is written. That failure must still remove the package folder.
TEST(PptxPackage, AnOutputThatCannotBeWrittenFailsAndLeavesNothing) {
    dvtest::ScratchDir dir;
    CPptxWriter writer;
    const fs::path out = dir / "no-such-folder" / "out.pptx";
    ASSERT_TRUE(writer.initConvert(1, FromUtf8(out.string()), Resources(), FromUtf8(dir.path().string()), &FakeWidth));
    // The temporary page lives until the end of this statement, long enough for the call.
    ASSERT_TRUE(writer.writePage(*RichPage(), 1));
    EXPECT_FALSE(writer.createPptxFile(L""));
    EXPECT_NE(writer.error().find("cannot write"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(ToUtf8(writer.packageDir())));
}

// The first page's m_strImagePath names a TIFF, which must be converted and not copied as it is,
// because the part has the extension jpeg.
TEST(PptxPackage, FirstPageThumbnailIsStoredAsJpeg) {
    dvtest::ScratchDir dir;
    // A TIFF as the extractor leaves it for page 1.
    const fs::path tiff = dir / "thumb.tiff";
    // Needs the Pillow module in the system Python.
    ASSERT_EQ(dvtest::RunCommand("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGB',(8,6),(0,128,255))"
                                 ".save('" + tiff.string() + "')\""),
              0);
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(Page());
    pages[0]->m_strImagePath = FromUtf8(tiff.string());
    auto parts = Convert(dir, "thumb", pages);
    ASSERT_TRUE(parts.count("docProps/thumbnail.jpeg"));
    // FF D8 FF opens a JPEG, while a TIFF starts with II or MM.
    EXPECT_EQ(parts["docProps/thumbnail.jpeg"].substr(0, 3), "\xFF\xD8\xFF");
}

// Graphics and pictures are merged by their order value, with the graphic first on a tie, and text
// follows them. The orders 9 and 5 for graphics and 7 and 9 for pictures become graphic 5, picture
// 7, graphic 9, picture 9, text.
TEST(PptxSlides, DrawingOrderIdsAndRelationships) {
    dvtest::ScratchDir dir;
    // getPageString is called without initConvert, so the folders that the template copy would
    // bring are made here.
    fs::create_directories(dir / "ppt/slides/_rels");
    fs::create_directories(dir / "ppt/media");
    auto page = Page();
    page->m_vecGraphicsLines.push_back(Graphic({Straight(0, 0, 10, 0)}, CLayout(0, 0, 10, 1), 9));
    page->m_vecGraphicsLines.push_back(Graphic({Straight(0, 0, 10, 0)}, CLayout(0, 0, 10, 1), 5));
    page->m_lstImages.push_back(Picture(CLayout(0, 0, 5, 5), RedJpeg(), 7));
    page->m_lstImages.push_back(Picture(CLayout(0, 0, 5, 5), RedJpeg(), 9));  // ties with a graphic
    CTextLine* block = Block({Section({Line({Word(L"w")}, CLayout(0, 0, 5, 5))}, emLineDefault)}, CLayout(0, 0, 5, 5));
    page->m_lstTextFlows.push_back(Flow({block}));
    SlideJob job;
    job.packageDir = FromUtf8(dir.path().string());
    job.widthFunc = &FakeWidth;
    job.slideCount = 1;
    // Running counters that the call reads and advances; over a job the same two are handed from
    // slide to slide.
    long images = 0, shapes = 0;
    ASSERT_TRUE(CSlideWriter::getPageString(*page, job, images, shapes, 1));
    const std::string slide = dvtest::ReadFile(dir / "ppt/slides/slide1.xml");
    std::regex named("name=\"(Freeform|Picture|TextBox) (\\d+)\"");
    std::vector<std::string> got;
    for (std::sregex_iterator it(slide.begin(), slide.end(), named), end; it != end; ++it)
        got.push_back((*it)[1].str() + " " + (*it)[2].str());
    // A freeform or text box is named by the shape count before it is added, a picture by the
    // count after: 0, then 1 + 1 = 2, then 2, then 3 + 1 = 4, then 4. The final count is 5.
    EXPECT_EQ(got, (std::vector<std::string>{"Freeform 0", "Picture 2", "Freeform 2", "Picture 4", "TextBox 4"}));
    EXPECT_EQ(shapes, 5);
    EXPECT_EQ(images, 2);
    const std::string rels = dvtest::ReadFile(dir / "ppt/slides/_rels/slide1.xml.rels");
    // Image relationships follow the layout's rId1 in the order the pictures were drawn.
    EXPECT_NE(rels.find("<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/image\" Target=\"../media/1image.jpeg\"/>\n\t<Relationship Id=\"rId3\""),
              std::string::npos);
    EXPECT_NE(rels.find("Target=\"../media/2image.jpeg\"/>\n</Relationships>"), std::string::npos);
    EXPECT_EQ(slide.substr(0, 8), "<p:sld x");
}

// The same numbering on the smallest mixed page: the freeform takes 0, the picture 1 + 1 = 2, the
// text box 2, and the count ends at 3.
TEST(PptxSlides, FirstSlideIdsOfAFreeformAPictureAndABlock) {
    dvtest::ScratchDir dir;
    fs::create_directories(dir / "ppt/slides/_rels");
    fs::create_directories(dir / "ppt/media");
    auto page = Page();
    page->m_vecGraphicsLines.push_back(Graphic({Straight(0, 0, 10, 0)}, CLayout(0, 0, 10, 1), 1));
    page->m_lstImages.push_back(Picture(CLayout(0, 0, 5, 5), RedJpeg(), 2));
    page->m_lstTextFlows.push_back(
        Flow({Block({Section({Line({Word(L"w")}, CLayout(0, 0, 5, 5))}, emLineDefault)}, CLayout(0, 0, 5, 5))}));
    SlideJob job;
    job.packageDir = FromUtf8(dir.path().string());
    job.slideCount = 1;
    long images = 0, shapes = 0;
    ASSERT_TRUE(CSlideWriter::getPageString(*page, job, images, shapes, 1));
    const std::string slide = dvtest::ReadFile(dir / "ppt/slides/slide1.xml");
    for (const char* id : {"id=\"0\" name=\"Freeform 0\"", "id=\"2\" name=\"Picture 2\"", "id=\"2\" name=\"TextBox 2\""})
        EXPECT_NE(slide.find(id), std::string::npos) << id;
    EXPECT_EQ(shapes, 3);
    EXPECT_EQ(images, 1);
    EXPECT_TRUE(fs::exists(dir / "ppt/media/1image.jpeg"));
}

TEST(PptxSlides, LinkTargets) {
    struct Case {
        unsigned long kind;
        const wchar_t* target;
        const wchar_t* written;
    };
    for (const Case& c : {Case{1, L"abc/d", L"http://abc/d"}, Case{1, L"http://x.y/z", L"http://x.y/z"},
                          Case{1, L"https://a.b/c", L"https://a.b/c"}, Case{1, L"a&b", L"http://a&amp;b"},
                          Case{1, L"http://a\"b", L"http://a&quot;b"}, Case{2, L"someone", L"mailto:someone"},
                          Case{2, L"mailto:x@y.z", L"mailto:x@y.z"}})
        EXPECT_EQ(CSlideWriter::LinkTarget(c.kind, c.target), c.written) << c.target;
    // Kind 3 is a link to a page, written as that slide's part name. The first list entry becomes
    // rId2 because rId1 belongs to the layout.
    const std::wstring rels = CSlideWriter::RelationshipsXml({{3, L"4"}});
    EXPECT_NE(rels.find(L"Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
                        L"Target=\"slide4.xml\"/>"),
              std::wstring::npos);
    // With an empty list the layout relationship still has to be there.
    EXPECT_EQ(CSlideWriter::RelationshipsXml({}),
              L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
              L"xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n\t<Relationship Id=\"rId1\" "
              L"Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
              L"Target=\"../slideLayouts/slideLayout1.xml\"/>\n</Relationships>");
}

// Table names start again at object 2 on each slide, while the shape count runs on: two slides
// with two tables each leave it at 4.
TEST(PptxSlides, TablesAreNumberedPerSlide) {
    dvtest::ScratchDir dir;
    fs::create_directories(dir / "ppt/slides/_rels");
    SlideJob job;
    job.packageDir = FromUtf8(dir.path().string());
    job.slideCount = 2;
    long images = 0, shapes = 0;
    for (int k = 1; k <= 2; ++k) {
        auto page = Page();
        for (int t = 0; t < 2; ++t) {
            auto* box = new nsPDFData::CTextBox();
            box->m_pText = Block({Section({Table({0, 10}, {0, 10}, {Cell(1, 1, 1, 1)})})}, CLayout(0, 0, 10, 10));
            page->m_vecTextBoxes.push_back(box);
        }
        ASSERT_TRUE(CSlideWriter::getPageString(*page, job, images, shapes, k));
        const std::string slide = dvtest::ReadFile(dir / ("ppt/slides/slide" + std::to_string(k) + ".xml"));
        EXPECT_NE(slide.find("name=\"object 2\""), std::string::npos);
        EXPECT_NE(slide.find("name=\"object 3\""), std::string::npos);
    }
    EXPECT_EQ(shapes, 4);
}

// While a job runs, GetWidthOfString reports a taller line. The change is process-wide, so init
// must switch it on and both ways out, abandon and finish, must switch it off, or later measuring
// elsewhere would get the wrong height.
TEST(PptxJobAdapter, TheTallLineMeasureLastsOnlyWhileAJobRuns) {
    dvtest::ScratchDir dir;
    ConvertTargetObj job;
    job.m_destFile = FromUtf8((dir / "job.pptx").string());
    job.m_destType = nsPDFData::emPptx;
    dvjobs::WriterSetup setup;
    setup.pageCount = 2;
    // The adapter is given its folders with a trailing slash, unlike the direct initConvert calls
    // above.
    setup.resourcePath = Resources() + L"/";
    setup.tempPath = FromUtf8(dir.path().string()) + L"/";
    setup.widthFunc = &GetWidthOfString;
    auto writer = nsPptx::MakePptxJobWriter();
    float width = 0, height = 0;
    ASSERT_TRUE(GetWidthOfString(L"Hello", L"Arial", 10.0f, false, false, width, height));
    const float plainHeight = height;
    // Makes the later checks mean something: if the plain height were already 12, a switch that
    // did nothing would pass.
    EXPECT_NE(plainHeight, 12.0f);

    ASSERT_TRUE(writer->init(job, setup)) << writer->error();
    ASSERT_TRUE(GetWidthOfString(L"Hello", L"Arial", 10.0f, false, false, width, height));
    // At 10 points the height during a job is 12; after the job it must be back at the value
    // measured before.
    EXPECT_FLOAT_EQ(height, 12.0f);
    ASSERT_TRUE(writer->writePage(*RichPage(), 1));
    writer->abandon();  // cancelled after one page
    ASSERT_TRUE(GetWidthOfString(L"Hello", L"Arial", 10.0f, false, false, width, height));
    EXPECT_FLOAT_EQ(height, plainHeight);
    EXPECT_FALSE(fs::exists(dir / "job.pptx"));

    // The same adapter must take a new job after a cancelled one.
    ASSERT_TRUE(writer->init(job, setup));
    ASSERT_TRUE(writer->writePage(*RichPage(), 1));
    ASSERT_TRUE(writer->writePage(*RichPage(), 2));
    ASSERT_TRUE(writer->finish(job)) << writer->error();
    EXPECT_TRUE(fs::is_regular_file(dir / "job.pptx"));
    ASSERT_TRUE(GetWidthOfString(L"Hello", L"Arial", 10.0f, false, false, width, height));
    EXPECT_FLOAT_EQ(height, plainHeight);
}

}  // namespace
