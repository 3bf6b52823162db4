// The package writer: parts, relationships, spill files, and real readers
// (unzip, xmllint, python-docx, LibreOffice) opening what it writes.
#include <gtest/gtest.h>

#include "platform/PageImage.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <locale>
#include <memory>
#include <regex>

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxTestPages.h"
#include "DocxLib/PackageFailureCases.h"
#include "RedJpeg.h"
#include "platform/Resources.h"
#include "support/TestSupport.h"

using namespace docxtest;
using nsDocxWriter::CDocxWriter;
using nsDocxWriter::RelationshipList;
namespace fs = std::filesystem;

namespace {

// Quotes a path for the shell, so that spaces do not split it; the path itself must hold no single
// quote.
std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

// Gives the bytes of one part as unzip prints them. The exit status is not looked at, so a part
// that cannot be read comes back as an empty string or whatever was printed before the failure.
std::string Unzip(const fs::path& zip, const std::string& part) {
    std::string out;
    dvtest::RunCommand("unzip -p " + Q(zip) + " '" + part + "' 2>/dev/null", &out);
    return out;
}

// The kind decides how the target is read: 1 is a web address, 2 a mail address with or without
// "mailto:", and 3 the number of a converted page.
CTextWord* Linked(const std::wstring& text, int kind, const std::wstring& target) {
    CTextWord* w = Word(text);
    w->m_link.m_iLinkType = kind;
    w->m_link.m_strLinkTarget = target;
    return w;
}

// The thumbnail in the resources serves as ready picture bytes, and as the picture that a page's
// own thumbnail has to differ from.
std::string TemplateJpeg() { return dvtest::ReadFile(fs::path(dv::ResourcePath("DocxRes")) / "docProps/thumbnail.jpeg"); }

// One page with what the writer can put on a page: styled runs, a web and
// a mail link, a picture, a line and a rectangle, a two-column flow, a
// ruled 3 x 4 table with a merged cell, and a text box.
std::unique_ptr<CTextPage> RichPage() {
    auto page = Page();
    CTextWord* hello = Word(L"Hello", 14, L"Times New Roman");
    hello->m_font.m_bBold = true;
    CTextWord* world = Word(L"world & \"friends\"", 14, L"Times New Roman");
    world->m_font.m_bItalic = true;
    world->m_color = CColor(0, 0, 1);
    world->m_iSpaceCount = 0;
    // The ampersand has to be escaped in the relationships part, and the reader check expects it
    // back as a plain one.
    CTextWord* site = Linked(L"site", 1, L"http://example.org/a?b=1&c=2");
    CTextWord* mail = Linked(L"mail", 2, L"info@example.org");
    mail->m_font.m_bUnderline = true;
    mail->m_font.m_iUnderlineType = 1;
    mail->m_iSpaceCount = 0;
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({hello, world}, CLayout(72, 72, 300, 16))}),
                                                Section({Line({site, mail}, CLayout(72, 100, 300, 16))}, emLineExact,
                                                        16, 6)},
                                               CLayout(72, 72, 300, 44))},
                                        CLayout(72, 72, 300, 44)));
    // Two columns.
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({Word(L"Left")})})}, CLayout(72, 150, 200, 20)),
                                         Block({Section({Line({Word(L"Right")})})}, CLayout(320, 150, 200, 20))},
                                        CLayout(72, 150, 448, 20)));
    // A ruled 3 x 4 table; the first row's last two cells are merged.
    std::vector<CLogicUnitCell*> cells;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c) {
            // Column 4 of row 1 gets no cell of its own, because the cell before it reaches over
            // it. That leaves 11 cells for the 12 places of the grid.
            if (r == 1 && c == 4) continue;
            const int last = (r == 1 && c == 3) ? 4 : c;
            CLogicUnitCell* cell =
                Cell(r, c, r, last, CellText(L"R" + std::to_wstring(r) + L"C" + std::to_wstring(c)));
            AllBorders(cell, 1.0f);
            cells.push_back(cell);
        }
    cells.front()->m_attributes.m_fillColor = CColor(255, 255, 0, 255);
    // Edges 20 apart make three rows and edges 100 apart four columns, so the table's box is (72,
    // 200, 400, 60). The flow and block below take that same box.
    CLogicTable* table = Table({200, 220, 240, 260}, {72, 172, 272, 372, 472}, cells);
    page->m_lstTextFlows.push_back(Flow({Block({Section({table})}, table->m_layout)}, table->m_layout));
    CTextWord* after = Word(L"After");
    after->m_link.m_iLinkType = 3;  // to the second converted page
    after->m_link.m_strLinkTarget = L"2";
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({after})})}, CLayout(72, 300, 200, 20))},
                                        CLayout(72, 300, 200, 20)));
    // Graphics and a picture.
    page->m_vecGraphicsLines.push_back(Graphic({Straight(72, 400, 300, 400)}, CLayout(72, 399.5f, 228, 1), 1));
    // Four strokes, each starting where the last one ended, close the rectangle. Graphic clears
    // the fill flag, so the fill has to be set after the call.
    CGraphicsLine* rect = Graphic({Straight(320, 400, 400, 400), Straight(400, 400, 400, 450), Straight(400, 450, 320, 450),
                                   Straight(320, 450, 320, 400)},
                                  CLayout(320, 400, 80, 50), 2);
    rect->m_bFill = true;
    rect->m_fillColor = CColor(200, 220, 255, 255);
    page->m_vecGraphicsLines.push_back(rect);
    // The box is 64 x 48 points while the JPEG has 16 x 12 pixels; the picture listing at the end
    // of the reader test counts the pixels.
    page->m_lstImages.push_back(Picture(CLayout(72, 500, 64, 48), RedJpeg(), 3));
    // A text box.
    CTextBox* box = new CTextBox();
    box->m_layout = CLayout(420, 500, 100, 20);
    box->m_pText = Block({Section({Line({Word(L"Boxed")})})}, CLayout(420, 500, 100, 20));
    page->m_vecTextBoxes.push_back(box);
    // Vertical text, and a table set apart from the flow.
    CTextBox* vertical = new CTextBox();
    vertical->m_layout = CLayout(560, 300, 16, 120);
    // The text is turned by a quarter, so the box is tall and narrow: 16 wide and 120 high.
    vertical->m_iAngle = 90;
    vertical->m_pText = Block({Section({Line({Word(L"Upward")})})}, vertical->m_layout);
    page->m_vecTextBoxes.push_back(vertical);
    // One row with two columns. It goes into a text box and not into a flow, so the reader check
    // still counts a single table in the body.
    CLogicTable* apart = Table({600, 620}, {300, 400, 500},
                               {Cell(1, 1, 1, 1, CellText(L"BoxCellA")), Cell(1, 2, 1, 2, CellText(L"BoxCellB"))});
    CTextBox* tableBox = new CTextBox();
    tableBox->m_layout = apart->m_layout;
    tableBox->m_pText = Block({Section({apart})}, apart->m_layout);
    page->m_vecTextBoxes.push_back(tableBox);
    return page;
}

// Gives each test its own scratch folder with an output path and a temporary folder that exists
// before a writer starts. googletest makes a new fixture for each test, but the rounds of a loop
// inside one test share the folders, so such loops remove the output between rounds.
class Package : public ::testing::Test {
protected:
    void SetUp() override {
        out = dir.path() / "out.docx";
        temp = dir.path() / "tmp";
        fs::create_directories(temp);
    }
    // pages is the number of pages announced, not a limit checked here. The result of initConvert
    // is dropped, so a failed start shows only in the later checks of a test.
    void Init(CDocxWriter& w, int pages) {
        w.initConvert(pages, emDocx, emFlowLayout, out.wstring(), dv::ResourcesDirW(), temp.wstring() + L"/", false,
                      nullptr);
    }
    dvtest::ScratchDir dir;
    fs::path out, temp;
};

}  // namespace

// An entry's id is 7 plus its index in the list, after the fixed ids 1, 2, 3 and 6: the picture at
// index 0 becomes rId7 and media/image/7.jpeg, the link at index 1 becomes rId8. A mail target
// gets "mailto:" in front unless it already has that and an address behind it, so the bare
// "mailto:" comes out doubled. The unknown kind 9 writes no line.
TEST(Relationships, PartBytesAndLinkRules) {
    RelationshipList rels{{0, L"image"},
                          {1, L"http://a.example/?x=1&y=\"2\""},
                          {2, L"bob@example.org"},
                          {2, L"mailto:ann@example.org"},
                          {2, L"mailto:"},
                          {9, L"ignored"}};
    const std::wstring xml = CDocxWriter::getRelationshipsXml(rels);
    const std::wstring base = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The whole string is compared, so the blanks after some elements and the order of the
    // attributes count too.
    EXPECT_EQ(xml,
              L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> \n<Relationships "
              L"xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              L"\n\t<Relationship Id=\"rId1\" Type=\"" + base + L"styles\" Target=\"styles.xml\"/> "
              L"\n\t<Relationship Id=\"rId2\" Type=\"" + base + L"settings\" Target=\"settings.xml\"/>"
              L"\n\t<Relationship Id=\"rId3\" Type=\"" + base + L"webSettings\" Target=\"webSettings.xml\"/>"
              L"\n\t<Relationship Id=\"rId6\" Type=\"" + base + L"theme\" Target=\"theme/theme1.xml\"/> "
              L"\n\t<Relationship Id=\"rId7\" Type=\"" + base + L"image\" Target=\"media/image/7.jpeg\" />"
              L"\n\t<Relationship Id=\"rId8\" Type=\"" + base +
              L"hyperlink\" Target=\"http://a.example/?x=1&amp;y=&quot;2&quot;\" TargetMode=\"External\" />"
              L"\n\t<Relationship Id=\"rId9\" Type=\"" + base +
              L"hyperlink\" Target=\"mailto:bob@example.org\" TargetMode=\"External\" />"
              L"\n\t<Relationship Id=\"rId10\" Type=\"" + base +
              L"hyperlink\" Target=\"mailto:ann@example.org\" TargetMode=\"External\" />"
              L"\n\t<Relationship Id=\"rId11\" Type=\"" + base +
              L"hyperlink\" Target=\"mailto:mailto:\" TargetMode=\"External\" />"
              L"\n</Relationships>");
}

// Follows one page from the package folder into the zip. The picture takes rId7 and the two links
// rId8 and rId9, although the picture lies lower on the page, at 400 against 72.
TEST_F(Package, PartsAndRelationshipsInDocumentOrder) {
    CDocxWriter w;
    Init(w, 1);
    auto page = Page();
    page->m_lstImages.push_back(Picture(CLayout(72, 400, 64, 83), TemplateJpeg(), 1));
    page->m_lstTextFlows.push_back(
        Flow({Block({Section({Line({Linked(L"web", 1, L"http://x.example/?a&b"), Linked(L"mail", 2, L"a@b.example")})})},
                    CLayout(72, 72, 200, 14))}));
    w.writePage(*page, 1);
    const fs::path pkg = fs::path(w.packageDir());
    EXPECT_EQ(pkg, temp / "QuibrixPDFTempDir");
    // The picture is already on disk after writePage. This has to be looked at before
    // writeDocxFile, which removes the package folder once the zip is made.
    EXPECT_TRUE(fs::exists(pkg / "word/media/image/7.jpeg"));
    EXPECT_EQ(w.writeDocxFile(L"ignored"), 1);
    EXPECT_FALSE(fs::exists(pkg));
    ASSERT_TRUE(fs::exists(out));

    std::string listing;
    // -Z1 prints just the names, one to a line, so a part can be looked up as plain text.
    ASSERT_EQ(dvtest::RunCommand("unzip -Z1 " + Q(out), &listing), 0);
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                             "docProps/thumbnail.jpeg", "word/document.xml", "word/_rels/document.xml.rels",
                             "word/styles.xml", "word/settings.xml", "word/webSettings.xml", "word/fontTable.xml",
                             "word/theme/theme1.xml", "word/media/image/7.jpeg"})
        EXPECT_NE(listing.find(part), std::string::npos) << part;
    // The working files of the writer, the relationships draft and the spill folder, must not be
    // packed.
    EXPECT_EQ(listing.find("temp.rels"), std::string::npos);
    EXPECT_EQ(listing.find("PagesFile"), std::string::npos);
    const std::string rels = Unzip(out, "word/_rels/document.xml.rels");
    const size_t img = rels.find("Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/image/7.jpeg\"");
    const size_t web = rels.find("Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"http://x.example/?a&amp;b\"");
    const size_t mail = rels.find("Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"mailto:a@b.example\"");
    EXPECT_NE(img, std::string::npos);
    EXPECT_NE(web, std::string::npos);
    EXPECT_NE(mail, std::string::npos);
    EXPECT_EQ(rels.find("footnotes"), std::string::npos);
    EXPECT_EQ(rels.find("endnotes"), std::string::npos);
    // The JPEG has to come through byte for byte, not encoded again.
    EXPECT_EQ(Unzip(out, "word/media/image/7.jpeg"), TemplateJpeg());
    const std::string doc = Unzip(out, "word/document.xml");
    // The declaration has 55 characters, and the line break makes 56.
    EXPECT_EQ(doc.substr(0, 56), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    EXPECT_TRUE(doc.find("<w:body>") < doc.find("r:id=\"rId7\""));
    EXPECT_TRUE(EndsWith(FromUtf8(doc), L"\n\t\t\t</w:sectPr>\n</w:body>\n</w:document>"));
}

// Runs two rounds with the same cover, set first on page 1 and then on page 2. Only the first
// round may put it into the package; in the second the thumbnail must be something else.
TEST_F(Package, ThumbnailFromTheFirstPageOnly) {
    const fs::path cover = dir.path() / "cover.jpg";
    // A JPEG of its own, so that it cannot be mistaken for the template's.
    std::vector<unsigned char> px(8 * 6 * 3, 90);
    nsPlatform::CRasterView r;
    r.width = 8;
    r.height = 6;
    // Three bytes a pixel without padding: 8 pixels make 24 bytes a row, and six rows fill the 144
    // bytes of px. The view only points into px, which must live until the image is written.
    r.stride = 8 * 3;
    r.pixels = px.data();
    ASSERT_TRUE(nsPlatform::WritePageImage(cover.string(), r, 2, 90));
    const std::string coverBytes = dvtest::ReadFile(cover);
    // Without this difference the comparison below could not tell the cover from the template's
    // thumbnail.
    ASSERT_NE(coverBytes, TemplateJpeg());
    for (bool fromPageOne : {true, false}) {
        CDocxWriter w;
        Init(w, 2);
        auto p1 = Page(), p2 = Page();
        (fromPageOne ? p1 : p2)->m_strImagePath = cover.wstring();
        w.writePage(*p1, 1);
        w.writePage(*p2, 2);
        ASSERT_EQ(w.writeDocxFile(L""), 1);
        // Compares the outcome with the round's flag, so a match is demanded for page 1 and
        // forbidden for page 2.
        EXPECT_EQ(Unzip(out, "docProps/thumbnail.jpeg") == coverBytes, fromPageOne);
        // Removed so that the next round cannot read this round's document.
        fs::remove(out);
    }
}

// With 120 pages two spill files fill up and 20 pages are left for the final write; with 100 the
// last page fills the second file and nothing is left over. Both must give one document with each
// page once in the chain, in order.
TEST_F(Package, SpillFilesEveryFiftyPagesAndStreamedJoin) {
    for (int total : {120, 100}) {
        CDocxWriter w;
        Init(w, total);
        const fs::path spill = fs::path(w.packageDir()) / "PagesFile";
        for (int k = 1; k <= total; ++k) {
            auto page = Page();
            // The closing X keeps the labels apart: "P1X" does not occur in "P10X" or "P100X",
            // where a bare "P1" would.
            page->m_lstTextFlows.push_back(Flow({Block({Section({Line({Word(L"P" + std::to_wstring(k) + L"X")})})},
                                                       CLayout(72, 72, 100, 14))}));
            w.writePage(*page, k);
            // Looked at while the writer is still running, since the folder with the spill files
            // is gone after the final write.
            if (k == 50) {
                const std::string s1 = dvtest::ReadFile(spill / "1.tmp");
                EXPECT_NE(s1.find("P1X"), std::string::npos);
                EXPECT_NE(s1.find("P50X"), std::string::npos);
                // A spill file holds only body text; the head and the tail of the document are
                // added once, when the files are joined.
                EXPECT_EQ(s1.find("<w:document"), std::string::npos);
            }
            if (k == 100) {
                // The second file starts afresh with page 51 and does not repeat what the first
                // one holds.
                const std::string s2 = dvtest::ReadFile(spill / "2.tmp");
                EXPECT_EQ(s2.find("P50X"), std::string::npos);
                EXPECT_NE(s2.find("P51X"), std::string::npos);
                EXPECT_NE(s2.find("P100X"), std::string::npos);
            }
        }
        // A third file would need 50 more pages, so the last 20 of 120 are not spilled by the page
        // count.
        EXPECT_FALSE(fs::exists(spill / "3.tmp"));
        ASSERT_EQ(w.writeDocxFile(L""), 1);
        const std::wstring doc = FromUtf8(Unzip(out, "word/document.xml"));
        EXPECT_EQ(doc.substr(0, CDocxWriter::getDocumentHead().size()), CDocxWriter::getDocumentHead());
        EXPECT_TRUE(EndsWith(doc, L"\n\t\t\t</w:sectPr>" + CDocxWriter::getDocumentTail()));
        size_t pos = 0;
        for (int k = 1; k <= total; ++k) {
            const size_t at = doc.find(L"<w:t>P" + std::to_wstring(k) + L"X</w:t>");
            ASSERT_NE(at, std::wstring::npos) << k;
            // Each label must stand behind the one before it, so joining the spill files in the
            // wrong order fails here.
            EXPECT_GT(at, pos);
            pos = at;
        }
        std::string listing;
        dvtest::RunCommand("unzip -Z1 " + Q(out), &listing);
        EXPECT_EQ(listing.find("PagesFile"), std::string::npos);
        EXPECT_EQ(listing.find(".tmp"), std::string::npos);
        if (total == 120) {
            ASSERT_TRUE(dvtest::Installed("soffice"));
            // A reader finds every page's text, in order.
            const fs::path lo = dir.path() / "lo";
            // HOME points into the scratch folder, so LibreOffice keeps its profile there and does
            // not touch the user's own.
            dvtest::RunCommand("HOME=" + Q(dir.path() / "home") + " soffice --headless --convert-to txt:Text --outdir " +
                               Q(lo) + " " + Q(out) + " >/dev/null 2>&1");
            const std::string text = dvtest::ReadFile(lo / "out.txt");
            size_t at = 0;
            for (int k = 1; k <= total; ++k) {
                // The search starts at the last hit, so finding the label at all also shows that
                // it comes in order.
                const size_t next = text.find("P" + std::to_string(k) + "X", at);
                ASSERT_NE(next, std::string::npos) << k;
                at = next;
            }
        }
        fs::remove(out);
    }
}

// Page 50 is the one that would fill the first spill file, so leaving it out shows that spilling
// does not hang on that very page being written.
TEST_F(Package, SkippedPagesLoseNothing) {
    // Pages 50 and 77 could not be read: every page that was written still
    // reaches the document.
    CDocxWriter w;
    // 130 pages are announced but only 128 are written.
    Init(w, 130);
    for (int k = 1; k <= 130; ++k) {
        if (k == 50 || k == 77) continue;
        auto page = Page();
        page->m_lstTextFlows.push_back(
            Flow({Block({Section({Line({Word(L"Q" + std::to_wstring(k) + L"X")})})}, CLayout(72, 72, 100, 14))}));
        w.writePage(*page, k);
    }
    ASSERT_EQ(w.writeDocxFile(L""), 1);
    const std::string doc = Unzip(out, "word/document.xml");
    // Each written page must be found and the two skipped ones must not, so both sides are
    // compared as truth values.
    for (int k = 1; k <= 130; ++k)
        EXPECT_EQ(doc.find("<w:t>Q" + std::to_string(k) + "X</w:t>") != std::string::npos, k != 50 && k != 77) << k;
}

// The same writer is started a second time without finishing the first document. The second run
// gets an output folder that does not exist, and its temporary path has no closing slash.
TEST_F(Package, FailuresAreReported) {
    CDocxWriter w;
    Init(w, 1);
    auto page = Page();
    w.writePage(*page, 1);
    // The destination folder does not exist: the zip cannot be written.
    w.initConvert(1, emDocx, emFlowLayout, (dir.path() / "missing/out.docx").wstring(), dv::ResourcesDirW(),
                  temp.wstring(), false, nullptr);
    w.writePage(*page, 1);
    // A failed write gives 0, must not create the missing folder, and still has to clear the
    // package folder away.
    EXPECT_EQ(w.writeDocxFile(L""), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    EXPECT_FALSE(fs::exists(temp / "QuibrixPDFTempDir"));
}

// A failed final write tells where it failed: in the package folder (the
// temporary folder, which the runner then names) or at the output.
TEST_F(Package, AFailedWriteSaysWhetherTheTemporaryFolderFailed) {
    // Each case gets a new writer. "document" must give 0 with the temporary folder named as the
    // place, "output" 0 without it, and "whole" 1.
    for (const auto& c : docxtest::kPackageFailureCases) {
        SCOPED_TRACE(c.name);
        CDocxWriter w;
        const fs::path target = c.outputMissing ? dir.path() / "missing/out.docx" : out;
        w.initConvert(1, emDocx, emFlowLayout, target.wstring(), dv::ResourcesDirW(), temp.wstring() + L"/", false,
                      nullptr);
        auto page = Page();
        ASSERT_TRUE(w.writePage(*page, 1));
        // A folder in the place of document.xml keeps a file of that name from being made. It has
        // to be put there after initConvert has set up the package folder and before the final
        // write.
        if (c.documentBlocked) fs::create_directories(fs::path(ToUtf8(w.packageDir())) / "word/document.xml");
        EXPECT_EQ(w.writeDocxFile(L""), c.result);
        EXPECT_EQ(w.failedInTempFolder(), c.inTemp);
        // Only one case leaves a file here; remove just gives false when there is none.
        fs::remove(out);
    }
}

// Sends one rich page and one landscape page through several programs in turn. Plain XML checks
// come first, then python-docx for the structure, and LibreOffice last for the text order and the
// rendered pages.
TEST_F(Package, ReadersOpenTheDocument) {
    CDocxWriter w;
    Init(w, 2);
    auto page = RichPage();
    w.writePage(*page, 1);
    auto second = Page(792, 612);  // a landscape page without text
    second->m_lstImages.push_back(Picture(CLayout(100, 100, 64, 83), TemplateJpeg(), 1));
    w.writePage(*second, 2);
    ASSERT_EQ(w.writeDocxFile(L""), 1);
    // DV_KEEP_DOCX=<path> keeps a copy for looking at by hand.
    if (const char* keep = std::getenv("DV_KEEP_DOCX"); keep && *keep)
        fs::copy_file(out, keep, fs::copy_options::overwrite_existing);

    ASSERT_TRUE(dvtest::Installed("unzip"));
    EXPECT_EQ(dvtest::RunCommand("unzip -tq " + Q(out) + " >/dev/null"), 0);
    ASSERT_TRUE(dvtest::Installed("xmllint"));
    const fs::path unpacked = dir.path() / "unpacked";
    ASSERT_EQ(dvtest::RunCommand("unzip -qo " + Q(out) + " -d " + Q(unpacked)), 0);
    int parts = 0;
    for (const auto& e : fs::recursive_directory_iterator(unpacked)) {
        const std::string name = e.path().filename().string();
        // The package's root relationships file is called just ".rels". Its path extension would
        // be empty, so the end of the name is tested instead.
        if (!EndsWith(FromUtf8(name), L".xml") && !EndsWith(FromUtf8(name), L".rels")) continue;
        ++parts;
        EXPECT_EQ(dvtest::RunCommand("xmllint --noout " + Q(e.path()) + " 2>&1"), 0) << e.path();
    }
    // The count shows that the loop really saw the parts: the 13 that the relationships test
    // lists, less the thumbnail and the picture, neither of which is XML.
    EXPECT_EQ(parts, 11);

    ASSERT_TRUE(dvtest::PythonModule("docx"));
    {
        const fs::path script = dir.path() / "check.py";
        // A failed assert ends the script with an error status, which the test sees. The merged
        // cell is read at both of its places, so R1C3 comes twice. The text of the boxes is left
        // out of the paragraphs, because only runs directly in a paragraph or in its hyperlink are
        // taken. The link from "After" to page 2 has to come out as the anchor PageMark2.
        dvtest::WriteFile(script, R"PY(
import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
def text(p):  # runs, also inside hyperlinks, but not inside text boxes
    return ''.join(t.text or '' for t in p._p.xpath('./w:r/w:t | ./w:hyperlink/w:r/w:t')).strip()
texts = [text(p) for p in d.paragraphs if text(p)]
print("PARAS", texts)
assert texts[0] == 'Hello world & "friends"', texts
assert texts[1] == 'site mail', texts
assert texts[2:] == ['Left', 'Right', 'After'], texts
first = [p for p in d.paragraphs if text(p)][0]
runs = [r for r in first.runs if r.text.strip()]
assert runs[0].bold and runs[0].text == 'Hello'
assert runs[-1].italic and runs[-1].font.color.rgb == docx.shared.RGBColor(0, 0, 255)
assert runs[0].font.name == 'Times New Roman' and runs[0].font.size.pt == 14
assert len(d.tables) == 1, len(d.tables)
t = d.tables[0]
assert len(t.rows) == 3 and len(t.columns) == 4, (len(t.rows), len(t.columns))
cell = lambda r, c: t.cell(r, c).text.strip()
assert [cell(r, c) for r in range(3) for c in range(4)] == [
    'R1C1', 'R1C2', 'R1C3', 'R1C3',   # the last two cells of row 1 are merged
    'R2C1', 'R2C2', 'R2C3', 'R2C4', 'R3C1', 'R3C2', 'R3C3', 'R3C4'], [cell(r, c) for r in range(3) for c in range(4)]
rels = {r.rId: r for r in d.part.rels.values()}
assert rels['rId8'].target_ref == 'http://example.org/a?b=1&c=2', rels['rId8'].target_ref
assert rels['rId9'].target_ref == 'mailto:info@example.org'
assert rels['rId7'].target_ref == 'media/image/7.jpeg'
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
marks = {b.get(W + 'name') for b in d.element.body.iter(W + 'bookmarkStart')}
anchors = [h.get(W + 'anchor') for h in d.element.body.iter(W + 'hyperlink') if h.get(W + 'anchor')]
assert marks == {'PageMark1', 'PageMark2'} and anchors == ['PageMark2'], (marks, anchors)
s = d.sections
assert abs(s[0].page_width.pt - 612) < 1 and abs(s[-1].page_width.pt - 792) < 1
print("OK")
)PY");
        std::string output;
        EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 " + Q(script) + " " + Q(out) + " 2>&1", &output), 0) << output;
    }

    ASSERT_TRUE(dvtest::Installed("soffice"));
    const fs::path lo = dir.path() / "lo";
    const std::string env = "HOME=" + (dir.path() / "home").string() + " ";
    std::string log;
    dvtest::RunCommand(env + "soffice --headless --convert-to txt:Text --outdir " + Q(lo) + " " + Q(out) + " 2>&1", &log);
    const std::string text = dvtest::ReadFile(lo / "out.txt");
    // npos is the largest value there is, so the rising chain below together with a found "After"
    // proves that all four were found, in this order.
    const size_t a = text.find("Hello"), b = text.find("site mail"), c = text.find("R2C3"), d = text.find("After");
    EXPECT_NE(a, std::string::npos) << log;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
    EXPECT_NE(d, std::string::npos);
    dvtest::RunCommand(env + "soffice --headless --convert-to pdf --outdir " + Q(lo) + " " + Q(out) + " 2>&1", &log);
    ASSERT_TRUE(fs::exists(lo / "out.pdf")) << log;
    ASSERT_TRUE(dvtest::Installed("pdfinfo"));
    std::string info;
    dvtest::RunCommand("pdfinfo -f 1 -l 2 " + Q(lo / "out.pdf"), &info);
    // Exactly two pages, so the content of neither page may run over onto a third.
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+2\\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page\\s+1 size:\\s+612 x 792 "))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page\\s+2 size:\\s+792 x 612 "))) << info;
    ASSERT_TRUE(dvtest::Installed("pdftotext"));
    // The text box is positioned on the page, so it shows in the PDF.
    std::string pdfText;
    dvtest::RunCommand("pdftotext " + Q(lo / "out.pdf") + " -", &pdfText);
    for (const char* boxed : {"Boxed", "Upward", "BoxCellA", "BoxCellB"})
        EXPECT_NE(pdfText.find(boxed), std::string::npos) << boxed << "\n" << pdfText;
    ASSERT_TRUE(dvtest::Installed("pdfimages"));
    // Both pictures reach the rendered pages.
    std::string images;
    dvtest::RunCommand("pdfimages -list " + Q(lo / "out.pdf"), &images);
    // The columns are page, number, type, width and height in pixels. Number 0 on page 1 and
    // number 1 on page 2 also mean that no other picture comes before them.
    EXPECT_NE(images.find("\n   1     0 image      16    12  rgb"), std::string::npos) << images;
    EXPECT_NE(images.find("\n   2     1 image      64    83  "), std::string::npos) << images;
}

// In the German locale a float prints as "420,25", which would break the measures in the document.
// The writer has to use a point whatever the locale of the process is.
TEST_F(Package, NumbersIgnoreACommaDecimalLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the string setlocale returns may be overwritten by a later call.
    const std::string saved = old ? old : "C";
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    // Sets the C++ global locale as well, which new streams take over.
    std::locale::global(std::locale("de_DE.UTF-8"));
    CDocxWriter w;
    Init(w, 1);
    auto page = RichPage();
    // The first text box is "Boxed". The box and its text move together, to values a float holds
    // exactly, so three decimals give 420.250 and 500.500.
    page->m_vecTextBoxes.front()->m_layout = CLayout(420.25f, 500.5f, 100, 20);
    page->m_vecTextBoxes.front()->m_pText->m_layout = CLayout(420.25f, 500.5f, 100, 20);
    w.writePage(*page, 1);
    // The result is kept and checked only after the locale is set back: a failing ASSERT leaves
    // the test at once, and the later tests would then run with the German locale.
    const int result = w.writeDocxFile(L"");
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(result, 1);
    const std::string doc = Unzip(out, "word/document.xml");
    // The shape is written 10 points wider than the box's 100.
    EXPECT_NE(doc.find("margin-left:420.250pt;margin-top:500.500pt;width:110.000pt"), std::string::npos);
    EXPECT_NE(doc.find("strokeweight=\"1.000pt\""), std::string::npos);
    EXPECT_EQ(doc.find("420,250"), std::string::npos);
    // Column widths are in twentieths of a point: 100 points make 2000.
    EXPECT_NE(doc.find("<w:gridCol w:w=\"2000\"/>"), std::string::npos);
    ASSERT_TRUE(dvtest::Installed("xmllint"));
    EXPECT_EQ(dvtest::RunCommand("unzip -p " + Q(out) + " word/document.xml | xmllint --noout - 2>&1"), 0);
}

// Puts NaN, huge and negative numbers, characters XML forbids, and null entries on one page. The
// values written are not checked, only that the final write succeeds and both parts parse.
TEST_F(Package, HostileValuesStillMakeAWellFormedPackage) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 1e30f;
    CDocxWriter w;
    Init(w, 1);
    auto page = Page(huge, nan);
    // XML 1.0 has no place for U+0001, U+FFFE or a lone surrogate, even escaped, while the quotes,
    // the ampersand and the angle brackets need escaping. The font name brings the same signs.
    CTextWord* word = Word(std::wstring(L"bad\x01\xFFFE text \"<&>\"") + wchar_t(0xD800), huge, L"Font\"<&");
    word->m_color = CColor(nan, -5, 1e12);
    word->m_fCharSpacing = nan;
    word->m_iSpaceCount = -1;
    word->m_fTabPos = -huge;
    word->m_link.m_iLinkType = 1;
    // Written as it stands, this target would end its attribute and open a tag in the
    // relationships part.
    word->m_link.m_strLinkTarget = L"http://x/\"><b>";
    word->m_bHighlight = true;
    word->m_highlightColor = CColor(nan, huge, -huge);
    // The first block has a box without usable numbers. The second holds a table with a NaN column
    // edge, a huge row edge and a cell whose text is null.
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({word})}, emLineExact, huge, nan)}, CLayout(nan, huge, -huge, 0)),
                                         Block({Section({Table({0, huge}, {nan, 1}, {Cell(1, 1, 1, 1)})})}, CLayout())}));
    page->m_vecGraphicsLines.push_back(Graphic({Straight(nan, huge, -huge, 0)}, CLayout(nan, nan, huge, huge)));
    // A picture without data: its length is 0, but its pointer is not null.
    page->m_lstImages.push_back(Picture(CLayout(huge, -huge, nan, 1), ""));
    // The lists of pictures, graphics and text boxes each get a null entry, which the writer has
    // to get past.
    page->m_lstImages.push_back(nullptr);
    page->m_vecGraphicsLines.push_back(nullptr);
    page->m_vecTextBoxes.push_back(nullptr);
    w.writePage(*page, 1);
    ASSERT_EQ(w.writeDocxFile(L""), 1);
    ASSERT_TRUE(dvtest::Installed("xmllint"));
    // The link's target goes into the relationships and the text into the document, so both parts
    // have to parse.
    for (const char* part : {"word/document.xml", "word/_rels/document.xml.rels"}) {
        EXPECT_EQ(dvtest::RunCommand("unzip -p " + Q(out) + " " + part + " | xmllint --noout - 2>&1"), 0) << part;
    }
}
