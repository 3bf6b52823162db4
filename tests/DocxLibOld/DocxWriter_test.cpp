// Packages of the second-generation writer, checked by real readers:
// xmllint, python-docx and LibreOffice (each skipped when absent).
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>

#include "Common/StringHelper.h"
#include "DocxLibOld/DocxGenerate/DocxWriterOld.h"
#include "OldWriterTestUtil.h"
#include "DocxLib/PackageFailureCases.h"
#include "support/TestSupport.h"

using namespace nsPDFData;
using nsDocxWriterOld::CDocxWriter;
using nsDocxWriterOld::RelationshipList;
using namespace oldtest;
namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return FromUtf8(p.string()); }

// A non-empty DOCUVANE_RESOURCES overrides the location; an empty value counts as unset. Otherwise
// the folder is found relative to the fixtures, and lexically_normal folds the ".." steps without
// touching the disk.
std::wstring Resources() {
    const char* env = std::getenv("DOCUVANE_RESOURCES");
    if (env && *env) return FromUtf8(env);
    return FromUtf8((dvtest::FixturesDir() / "../../resources").lexically_normal().string());
}

// The iterator starts on "Visit", so the first ++ skips it and that word stays without a link.
// Kind 1 marks web targets and kind 2 a mail address. The targets are chosen for their edge cases:
// the first has no scheme and must gain one, the second holds an ampersand that must be escaped in
// the relationships part.
CTextLine* LinkedLine(float y) {
    CTextLine* line = Line({L"Visit", L"www.example.com", L"secure", L"mail"}, 72, y);
    auto it = line->m_lstTextWords.begin();
    auto* web = static_cast<CTextWord*>(*++it);
    web->m_link.m_iLinkType = 1;
    web->m_link.m_strLinkTarget = L"www.example.com";
    auto* secure = static_cast<CTextWord*>(*++it);
    secure->m_link.m_iLinkType = 1;
    secure->m_link.m_strLinkTarget = L"https://secure.example.org/a?b=1&c=2";
    auto* mail = static_cast<CTextWord*>(*++it);
    mail->m_link.m_iLinkType = 2;
    mail->m_link.m_strLinkTarget = L"someone@example.com";
    return line;
}

// Nests the lines as flow, block, line. The top of both containers comes from the first entry, so
// the list must not be empty. The size is fixed at 468 by 100 points whatever the lines cover.
CTextLine* FlowOf(std::initializer_list<CTextBase*> lines) {
    auto* flow = Container(CTextBase::emFlow, 72, (*lines.begin())->m_layout.pos.y, 468, 100);
    auto* block = Container(CTextBase::emBlock, 72, flow->m_layout.pos.y, 468, 100);
    for (CTextBase* l : lines) block->m_lstTextLines.push_back(l);
    flow->m_lstTextLines.push_back(block);
    return flow;
}

// Builds a ruled 2 by 2 table whose rows and columns count from 1. Start and end name the same
// unit cell, so no cell is merged. Each text sits 4 points inside its cell's corner: for row 2,
// column 2 that is x = 72 + 100 + 4 = 176 and y + 24. The cells are added row by row, the order
// the readers are later expected to return.
CLogicTable* Table(float y) {
    auto* table = new CLogicTable();
    table->m_layout = CLayout(72, y, 200, 40);
    table->m_vecColPos = {72, 172, 272};
    table->m_vecRowPos = {y, y + 20, y + 40};
    const wchar_t* texts[2][2] = {{L"north", L"east"}, {L"south", L"west"}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) {
            auto* cell = new CLogicUnitCell();
            cell->m_startUnitCell = cell->m_endUnitCell = CBaseUnitCellNum(r, c);
            cell->m_attributes.m_leftColor = cell->m_attributes.m_topColor = CColor(0, 0, 0, 1);
            cell->m_attributes.m_fLeftWidth = cell->m_attributes.m_fTopWidth = 0.5f;
            auto* content = Container(CTextBase::emBlock, 72 + 100 * (c - 1) + 4, y + 20 * (r - 1) + 4, 50, 12);
            content->m_lstTextLines.push_back(Line({texts[r - 1][c - 1]}, 72 + 100 * (c - 1) + 4, y + 20 * (r - 1) + 4));
            cell->m_pText = content;
            table->m_vecLogicCells.push_back(cell);
        }
    return table;
}

// A portrait page with one of each kind of content: two text lines, the second with links, a
// 40-point picture and a text box. The path is only recorded as the page's raster, so a caller can
// name a file that does not exist. The picture gets its own heap copy of the JPEG bytes, since the
// local string ends with this function.
std::unique_ptr<CTextPage> FirstPage(const fs::path& imagePath) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, 612, 792);
    page->m_strImagePath = W(imagePath);
    page->m_lstTextFlows.push_back(FlowOf({Line({L"Hello", L"world"}, 72, 72), LinkedLine(90)}));
    auto* img = new CImage();
    img->m_layout = CLayout(300, 400, 40, 40);
    const std::string jpeg = TinyJpeg();
    img->m_nDataLen = static_cast<long>(jpeg.size());
    img->m_pData = new unsigned char[jpeg.size()];
    std::copy(jpeg.begin(), jpeg.end(), img->m_pData);
    page->m_lstImages.push_back(img);
    auto* box = new CTextBox();
    box->m_layout = CLayout(100, 600, 60, 20);
    box->m_pText = Line({L"boxed"}, 100, 600);
    page->m_vecTextBoxes.push_back(box);
    return page;
}

// The table goes into the same block as the text line, which works because FlowOf takes base
// pointers. It starts at y = 100, below the 12-point line at 72, so reading order and position
// agree.
std::unique_ptr<CTextPage> SecondPage() {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, 792, 612);  // landscape
    page->m_lstTextFlows.push_back(FlowOf({Line({L"Second", L"page"}, 72, 72), Table(100)}));
    return page;
}

// Reads one part through Python's zipfile, so the package is opened by code independent of the
// writer. The bytes go to sys.stdout.buffer, which does no text conversion; the comparison of the
// stored JPEG depends on that. The exit code is not looked at, so a part that cannot be read shows
// up in the caller's comparisons.
std::string Unzip(const fs::path& zip, const std::string& part) {
    std::string out;
    dvtest::RunCommand("/usr/bin/python3 -c \"import sys,zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1])"
                       ".read(sys.argv[2]))\" '" + zip.string() + "' '" + part + "'",
                       &out);
    return out;
}

// The user profile is placed inside the work folder, so the conversion neither uses nor changes
// the profile of the person running the tests. LibreOffice names its result after the input's
// stem, here ocr.txt for ocr.docx. A failed conversion gives an empty string, which then fails the
// caller's searches.
std::string LibreOfficeText(const fs::path& docx, const fs::path& work) {
    const std::string cmd = "cd '" + work.string() + "' && soffice -env:UserInstallation=file://" + work.string() +
                            "/lo --headless --convert-to txt:Text --outdir '" + work.string() + "' '" +
                            docx.string() + "' >/dev/null 2>&1";
    if (dvtest::RunCommand(cmd) != 0) return std::string();
    return dvtest::ReadFile(work / (docx.stem().string() + ".txt"));
}

}  // namespace

TEST(SecondGenPackage, WordDocumentOpensInReaders) {
    MetricsScope scope(true);
    dvtest::ScratchDir dir;
    const fs::path out = dir / "ocr.docx";
    CDocxWriter writer;
    writer.initConvert(2, emDocx, emFlowLayout, W(out), Resources(), W(dir.path()), false, FakeWidth);
    CDocxWriter::setUseLessWhitespace(true);
    const fs::path package = fs::path(ToUtf8(writer.packageDir()));
    EXPECT_EQ(package, dir / "QuibrixPDFTempDir");
    ASSERT_TRUE(fs::exists(package / "word/styles.xml"));
    // Taken before any page is written, as the baseline for the thumbnail comparison below.
    const std::string templateThumb = dvtest::ReadFile(package / "docProps/thumbnail.jpeg");

    // Page 1 names a raster that is not a JPEG: the template's thumbnail stays.
    dvtest::WriteFile(dir / "raster.tiff", std::string("II*\0\x08\0\0\0", 8));
    auto p1 = FirstPage(dir / "raster.tiff");
    auto p2 = SecondPage();
    writer.writePage(*p1, 1);
    writer.writePage(*p2, 2);
    EXPECT_EQ(dvtest::ReadFile(package / "docProps/thumbnail.jpeg"), templateThumb);
    // The result lands at the path given to initConvert, not at the name passed here. Success also
    // removes the package folder, so whatever is checked in that folder has to be read before this
    // call.
    ASSERT_EQ(writer.writeDocxFile(L"ignored"), 1);
    EXPECT_FALSE(fs::exists(package));
    ASSERT_TRUE(fs::exists(out));

    // Ids for the document's own targets start at 7: the picture takes rId7 and the three links of
    // page 1 follow, up to rId10.
    const std::string rels = Unzip(out, "word/_rels/document.xml.rels");
    EXPECT_NE(rels.find("Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                        "Target=\"media/image/7.jpeg\""),
              std::string::npos);
    EXPECT_NE(rels.find("Id=\"rId8\""), std::string::npos);
    EXPECT_NE(rels.find("Target=\"http://www.example.com\" TargetMode=\"External\""), std::string::npos);
    EXPECT_NE(rels.find("Target=\"https://secure.example.org/a?b=1&amp;c=2\""), std::string::npos);
    EXPECT_NE(rels.find("Id=\"rId10\""), std::string::npos);
    EXPECT_NE(rels.find("Target=\"mailto:someone@example.com\""), std::string::npos);
    // The picture must be stored byte for byte, not encoded again.
    EXPECT_EQ(Unzip(out, "word/media/image/7.jpeg"), TinyJpeg());
    const std::string doc = Unzip(out, "word/document.xml");
    // rfind with position 0 can match only at the very start, so this is a prefix test. The 24 in
    // the next check is the length of the closing text: two line feeds, 9 characters for the body
    // tag and 13 for the document tag.
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document", 0), 0u);
    EXPECT_EQ(doc.substr(doc.size() - 24), "\n</w:body>\n</w:document>");
    // Page sizes are in twentieths of a point: 792 * 20 = 15840 and 612 * 20 = 12240, the
    // landscape size of page 2.
    EXPECT_NE(doc.find("<w:pgSz w:w=\"15840\" w:h=\"12240\"/>"), std::string::npos);

    ASSERT_TRUE(dvtest::Installed("xmllint"));
    // Each part is extracted over the same scratch file and parsed by xmllint, whose exit code is
    // 0 only for well-formed XML.
    for (const char* part : {"word/document.xml", "word/_rels/document.xml.rels", "[Content_Types].xml"}) {
        dvtest::WriteFile(dir / "part.xml", Unzip(out, part));
        EXPECT_EQ(dvtest::RunCommand("xmllint --noout '" + (dir / "part.xml").string() + "' 2>&1"), 0) << part;
    }
    ASSERT_TRUE(dvtest::PythonModule("docx"));
    {
        std::string text;
        // The script prints two lines: the non-empty body paragraphs joined by bars, then the
        // number of tables with the cells of the first one. Document.paragraphs leaves out text
        // inside tables, so "Second page" followed by the line end shows it is the last body
        // paragraph with text.
        const int rc = dvtest::RunCommand(
            "/usr/bin/python3 -c \"import docx,sys; d=docx.Document(sys.argv[1]); "
            "print('|'.join(p.text for p in d.paragraphs if p.text)); "
            "print(len(d.tables), '|'.join(c.text for r in d.tables[0].rows for c in r.cells))\" '" +
                out.string() + "'",
            &text);
        EXPECT_EQ(rc, 0);
        // One paragraph per line (python-docx leaves the text of links out).
        EXPECT_NE(text.find("Hello world|Visit "), std::string::npos) << text;
        EXPECT_NE(text.find("|Second page\n"), std::string::npos) << text;
        EXPECT_NE(text.find("1 north|east|south|west"), std::string::npos) << text;
    }
    ASSERT_TRUE(dvtest::Installed("soffice"));
    const std::string text = LibreOfficeText(out, dir.path());
    EXPECT_NE(text.find("Hello world"), std::string::npos) << text;
    EXPECT_NE(text.find("Second page"), std::string::npos) << text;
    EXPECT_NE(text.find("north"), std::string::npos) << text;
}

// As in the first generation: a failed final write tells whether it failed
// in the package folder (the temporary folder) or at the output.
TEST(SecondGenPackage, AFailedWriteSaysWhetherTheTemporaryFolderFailed) {
    MetricsScope scope(true);
    for (const auto& c : docxtest::kPackageFailureCases) {
        SCOPED_TRACE(c.name);
        dvtest::ScratchDir dir;
        // With a missing parent folder the package can still be built, and the failure comes only
        // at the output.
        const fs::path out = c.outputMissing ? dir / "missing/ocr.docx" : dir / "ocr.docx";
        CDocxWriter writer;
        ASSERT_TRUE(writer.initConvert(1, emDocx, emFlowLayout, W(out), Resources(), W(dir.path()), false, FakeWidth));
        auto page = SecondPage();
        ASSERT_TRUE(writer.writePage(*page, 1));
        // A directory that already has the part's name makes it impossible to write the file
        // there, which forces a failure inside the package folder. It is created after writePage,
        // so only the final write meets it.
        if (c.documentBlocked) fs::create_directories(fs::path(ToUtf8(writer.packageDir())) / "word/document.xml");
        EXPECT_EQ(writer.writeDocxFile(L""), c.result);
        EXPECT_EQ(writer.failedInTempFolder(), c.inTemp);
    }
}

// The counterpart to the TIFF raster above: a page raster that really holds JPEG data replaces the
// template's thumbnail. The temporary path ends in a slash here, unlike in the other tests.
TEST(SecondGenPackage, CoverPictureOnlyWhenItIsAJpeg) {
    MetricsScope scope;
    dvtest::ScratchDir dir;
    CDocxWriter writer;
    writer.initConvert(1, emDocx, emFlowLayout, W(dir / "a.docx"), Resources(), W(dir.path()) + L"/", false,
                       FakeWidth);
    const fs::path package = fs::path(ToUtf8(writer.packageDir()));
    EXPECT_EQ(package, dir / "QuibrixPDFTempDir");  // no doubled separator
    dvtest::WriteFile(dir / "cover.jpeg", TinyJpeg());
    auto page = FirstPage(dir / "cover.jpeg");
    writer.writePage(*page, 1);
    // Read without a final write, because a successful one would remove the folder.
    EXPECT_EQ(dvtest::ReadFile(package / "docProps/thumbnail.jpeg"),
              TinyJpeg());
}

// No MetricsScope is needed here: the width callback is handed to initConvert directly. The two
// pages are passed in swapped order and carry the numbers 7 and 3, so a banner built from the
// page's own number would show at once.
TEST(SecondGenPackage, PlainTextWithBanners) {
    dvtest::ScratchDir dir;
    const fs::path out = dir / "out.txt";
    CDocxWriter writer;
    writer.initConvert(2, emTxt, emFlowLayout, W(out), Resources(), W(dir.path()), true, FakeWidth);
    // The banners count the converted pages, whatever the PDF page numbers.
    auto a = SecondPage();
    auto b = FirstPage(dir / "none.jpeg");
    a->m_iPageNum = 7;
    b->m_iPageNum = 3;
    writer.writePage(*a, 1);
    writer.writePage(*b, 2);
    ASSERT_TRUE(writer.writeTxtFile(L"ignored"));
    const std::string bytes = dvtest::ReadFile(out);
    // The file starts with the UTF-8 byte order mark. The two lines of the portrait page run
    // together into one paragraph, joined by a blank, while the Word output keeps a paragraph per
    // line. The text box follows on its own line and the picture adds nothing.
    const std::string expected =
        "\xEF\xBB\xBF**************************** Page 1****************************\r\n"
        "Second page \r\n\r\n"  // the table adds only its separating blank
        "**************************** Page 2****************************\r\n"
        "Hello world Visit www.example.com secure mail\r\n\r\n"
        "boxed\r\n";
    EXPECT_EQ(bytes, expected);
    // Checked apart from the comparison above so that a bare line feed is reported with its byte
    // offset. The i > 0 test keeps the look back inside the string.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << i;
        }
    // The package folder of a text job is inert; writeDocxFile only tidies up.
    EXPECT_EQ(writer.writeDocxFile(L""), 1);
    EXPECT_FALSE(fs::exists(dir / "QuibrixPDFTempDir"));

    // No text: no file and false.
    writer.initConvert(1, emTxt, emFlowLayout, W(dir / "empty.txt"), Resources(), W(dir.path()), false, FakeWidth);
    // The writer has been initialised a second time, so the false below also shows that the text
    // collected for the first job is gone.
    CTextPage blank;
    writer.writePage(blank, 1);
    EXPECT_FALSE(writer.writeTxtFile(L""));
    EXPECT_FALSE(fs::exists(dir / "empty.txt"));
}

// For image output the writer collects nothing and writes no file, yet writeDocxFile still returns
// 1. Unlike a text job, it leaves the unpacked template in place, so cleaning up that folder is
// left to the caller.
TEST(SecondGenPackage, ImageOutputLeavesThePackageFolder) {
    dvtest::ScratchDir dir;
    CDocxWriter writer;
    writer.initConvert(1, emImage, emFlowLayout, W(dir / "images"), Resources(), W(dir.path()), false, FakeWidth);
    auto page = SecondPage();
    writer.writePage(*page, 1);
    EXPECT_TRUE(writer.collected().empty());
    EXPECT_EQ(writer.writeDocxFile(L""), 1);
    EXPECT_TRUE(fs::exists(dir / "QuibrixPDFTempDir/word/styles.xml"));
    EXPECT_FALSE(fs::exists(dir / "images"));
}

// A scheme is recognised whatever its case, but a colon alone is not enough: "a.org:8080/x" is a
// host with a port. "http:/" lacks the second slash and does not count either.
TEST(SecondGenPackage, WebLinkSchemes) {
    const struct { const wchar_t* target; bool scheme; } cases[] = {
        {L"http://a.org", true},   {L"https://a.org", true},     {L"ftp://a.org/x", true},
        {L"mailto:x@y.z", true},   {L"MAILTO:x@y.z", true},      {L"www.a.org", false},
        {L"a.org:8080/x", false},  {L"", false},                 {L"http:/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CDocxWriter::hasScheme(c.target), c.scheme) << ToUtf8(c.target);
    // Ids follow the position in the list, starting at 7, so the four entries stand for rId7 to
    // rId10. The last has the unknown kind 7, which is why rId10 must be absent.
    const RelationshipList rels = {{1, L"www.a.org"}, {1, L"http://b.org"}, {2, L"mailto:"}, {7, L"odd"}};
    const std::wstring xml = CDocxWriter::getRelationshipsXml(rels);
    EXPECT_NE(xml.find(L"Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                       L"hyperlink\" Target=\"http://www.a.org\""),
              std::wstring::npos);
    EXPECT_NE(xml.find(L"Target=\"http://b.org\""), std::wstring::npos);
    EXPECT_NE(xml.find(L"Target=\"mailto:mailto:\""), std::wstring::npos);  // too short to count as one
    EXPECT_EQ(Count(xml, L"rId10"), 0);                                    // unknown kinds get no entry
}

// Under a German locale the usual number formatting writes 600,000 for 600.000, which is not a
// valid length in the markup. The writer has to print a point whatever the global locale is.
TEST(SecondGenPackage, NumbersIgnoreACommaDecimalLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because the pointer from setlocale refers to storage that a later setlocale call may
    // overwrite.
    const std::string saved = old ? old : "C";
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    std::locale::global(std::locale("de_DE.UTF-8"));
    {
        // The checks in this block are all EXPECT: an ASSERT would return from the test and leave
        // the German locale set for the tests that follow.
        MetricsScope scope;
        dvtest::ScratchDir dir;
        const fs::path out = dir / "de.docx";
        CDocxWriter writer;
        writer.initConvert(1, emDocx, emFlowLayout, W(out), Resources(), W(dir.path()), false, FakeWidth);
        auto page = FirstPage(dir / "none");
        writer.writePage(*page, 1);
        EXPECT_EQ(writer.writeDocxFile(L""), 1);
        const std::string doc = Unzip(out, "word/document.xml");
        // The 20-point box around a 12-point line shrinks to 13 points.
        EXPECT_NE(doc.find("margin-left:98.000pt;margin-top:608.000pt;width:30.000pt;height:14.300pt"),
                  std::string::npos);
        EXPECT_NE(doc.find("margin-left:300.000pt"), std::string::npos);
        EXPECT_EQ(doc.find("pt;margin-top:600,000"), std::string::npos);
        // The left margin of 72 points in twentieths: 72 * 20 = 1440.
        EXPECT_NE(doc.find("<w:ind w:left=\"1440\" w:right=\"0\"/>"), std::string::npos);
    }
    // The order matters: setting the classic C++ locale also sets the C locale to "C", so the
    // saved C locale has to be restored last.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
}
