/*
 * Writes whole books into scratch folders and compares the archive entries with expected text.
 * Init makes the work folder and returns its picture folder, WritePage takes the pages in order
 * from 1, and WriteHtmlFile packs the archive, or Abandon drops the work. Book bundles a writer
 * with its folders, while Ncx and Opf build the documents that depend on the book's identifier and
 * title. The package document is compared as a whole, so a change in its wording, order or spacing
 * fails the tests.
 */
#include "epub/HtmlWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "Common/StringHelper.h"
#include "epub/EpubJobWriter.h"
#include "support/TestSupport.h"
#include "tests/epub/EpubTestPages.h"

using namespace epubtest;
using nsEPubWriter::CHtmlWriter;
using nsEPubWriter::SHtmlFile;

namespace {

const std::string kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "\t<rootfiles>\n"
    "\t\t<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "\t</rootfiles>\n"
    "</container>";

std::string Ncx(const std::string& id, const std::string& title) {
    // Title and identifier go in as given, so the caller passes an escaped title. There is one
    // navigation point, to the first file, however many files the book has.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\"\n"
           "\t\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
           "\t<head>\n"
           "\t\t<meta name=\"dtb:uid\" content=\"urn:uuid:" + id + "\" />\n"
           "\t\t<meta name=\"dtb:depth\" content=\"0\" />\n"
           "\t\t<meta name=\"dtb:totalPageCount\" content=\"0\" />\n"
           "\t\t<meta name=\"dtb:maxPageNumber\" content=\"0\" />\n"
           "\t</head>\n"
           "<docTitle>\n"
           "\t<text>" + title + "</text>\n"
           "</docTitle>\n"
           "<navMap>\n"
           "<navPoint id=\"navPoint-1\" playOrder=\"1\">\n"
           "\t<navLabel>\n"
           "\t\t<text>begin</text>\n"
           "\t</navLabel>\n"
           "\t<content src=\"Text/1.html\" />\n"
           "</navPoint>\n"
           "</navMap>\n"
           "</ncx>";
}

// The package document for that many files, pictures and a cover or none.
std::string Opf(const std::string& id, const std::string& title, int files, const std::vector<int>& pictures,
                bool cover) {
    // Pictures must be given in the order the manifest holds them, and the title already escaped.
    const std::string opf = "http://www.idpf.org/2007/opf";
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<package version=\"2.0\" unique-identifier=\"BookId\" xmlns=\"" + opf + "\">\n"
                    "\t<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"" + opf + "\">\n"
                    "\t\t<dc:identifier opf:scheme=\"UUID\" id=\"BookId\">urn:uuid:" + id + "</dc:identifier>\n"
                    "\t\t<dc:language>en</dc:language>\n"
                    "\t\t<dc:title>" + title + "</dc:title>\n";
    // No line break follows this tag or the cover's manifest item below, so each shares its line
    // with what comes next.
    if (cover) s += "\t\t<meta name=\"cover\" content=\"cover.jpg\" />";
    s += "\t\t<meta name=\"Quibrix Docuvane version\" content=\"1.1.0\" />\n"
         "\t\t<dc:date opf:event=\"modification\" xmlns:opf=\"" + opf + "\">2016-12-09</dc:date>\n"
         "\t</metadata>\n"
         "\t<manifest>\n"
         "\t\t<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
    for (int k = 1; k <= files; ++k)
        s += "\t\t<item id=\"x" + std::to_string(k) + ".html\" href=\"Text/" + std::to_string(k) +
             ".html\" media-type=\"application/xhtml+xml\"/>\n";
    for (int p : pictures)
        s += "\t\t<item id=\"x" + std::to_string(p) + ".jpg\" href=\"Images/" + std::to_string(p) +
             ".jpg\" media-type=\"image/jpeg\"/>\n";
    if (cover) s += "\t\t<item id=\"cover.jpg\" href=\"Images/cover.jpg\" media-type=\"image/jpeg\"/>";
    s += "\t</manifest>\n\t<spine toc=\"ncx\">\n";
    for (int k = 1; k <= files; ++k) s += "\t\t<itemref idref=\"x" + std::to_string(k) + ".html\"/>\n";
    s += "\t</spine>\n</package>";
    return s;
}

// A page holding one section with the word "p<k>".
std::unique_ptr<CTextPage> NumberedPage(int k) {
    auto page = MakePage();
    AddBlock(*page, {MakeSection({{{L"p" + std::to_wstring(k), 72, 72, 30, 12}}})});
    return page;
}

struct Book {
    // Declared before the writer and so destroyed after it, because the writer's work folder lies
    // inside.
    dvtest::ScratchDir dir;
    CHtmlWriter writer;
    std::wstring imageFolder;
    std::string out() const { return (dir / "out" / "book.epub").string(); }

    explicit Book(int pages, const std::wstring& title = L"book") {
        // Init fails without the temporary folder, and packing the archive fails without the
        // output folder, so both are made first.
        std::filesystem::create_directories(dir / "tmp");
        std::filesystem::create_directories(dir / "out");
        imageFolder = writer.Init(pages, FromUtf8(out()), FromUtf8((dir / "tmp").string()) + L"/", title);
    }
    std::string id() const { return ToUtf8(writer.bookIdentifier()); }
    void picture(const std::string& name) {
        // The file goes straight into the folder Init returned, without a picture on any page
        // model.
        dvtest::WriteFile(std::filesystem::path(ToUtf8(imageFolder)) / name, "\xFF\xD8\xFF\xD9");
    }
};

// The page numbers "p<k>" in the order a file holds them.
std::vector<int> PagesIn(const std::string& xhtml) {
    std::vector<int> pages;
    // The tabs and the break are part of the pattern, so a word with an anchor or link tag before
    // it is not counted.
    static const std::regex word("\t\tp([0-9]+)<br/>");
    for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), word); it != std::sregex_iterator(); ++it)
        pages.push_back(std::stoi((*it)[1]));
    return pages;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> r;
    for (int p = first; p <= last; ++p) r.push_back(p);
    return r;
}

}  // namespace

struct GroupingCase {
    int pages;
    std::vector<std::pair<int, int>> files;  // page range per file, k = 1, 2, ...
};

// GoogleTest finds this by argument type and prints the page count for a failed case instead of
// raw bytes.
void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.pages << " pages"; }

class Grouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(Grouping, FilesPageRangesAndSpine) {
    const GroupingCase& c = GetParam();
    // Pages go into files of 50, and a remainder of up to 20 stays with the last file instead of
    // getting its own. 70 pages give one file, 71 give 1-50 and 51-71, 120 give 1-50 and 51-120,
    // and 121 give three files, the last with 21 pages.
    std::vector<SHtmlFile> got = CHtmlWriter::GroupPages(c.pages);
    ASSERT_EQ(got.size(), c.files.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].number, int(i) + 1);
        EXPECT_EQ(got[i].firstPage, c.files[i].first);
        EXPECT_EQ(got[i].lastPage, c.files[i].second);
    }

    // The same case then goes through a real book, so the archive is held against the table as
    // well as the computed ranges.
    Book book(c.pages);
    for (int k = 1; k <= c.pages; ++k) ASSERT_TRUE(book.writer.WritePage(NumberedPage(k).get(), k));
    ASSERT_TRUE(book.writer.WriteHtmlFile(L"")) << book.writer.error();
    ZipEntries zip = ReadZip(book.out());
    for (size_t i = 0; i < c.files.size(); ++i) {
        const std::string name = "OEBPS/Text/" + std::to_string(i + 1) + ".html";
        ASSERT_TRUE(zip.content.count(name)) << name;
        const std::string& text = zip.content[name];
        EXPECT_EQ(text.rfind(nsEPubWriter::CHtmlPageWriter::writeHead() + "\t<body>\n", 0), 0u) << name;
        const std::string end = "\t</div>\n\t</body>\n</html>";
        // min keeps the start position from wrapping below zero when the text is shorter than the
        // expected end.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), end.size())), end) << name;
        EXPECT_EQ(PagesIn(text), Range(c.files[i].first, c.files[i].second)) << name;
    }
    EXPECT_FALSE(zip.content.count("OEBPS/Text/" + std::to_string(c.files.size() + 1) + ".html"));
    EXPECT_EQ(zip.content["OEBPS/content.opf"], Opf(book.id(), "book", int(c.files.size()), {}, false));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Grouping,
    ::testing::Values(GroupingCase{1, {{1, 1}}}, GroupingCase{20, {{1, 20}}}, GroupingCase{49, {{1, 49}}},
                      GroupingCase{50, {{1, 50}}}, GroupingCase{60, {{1, 60}}}, GroupingCase{70, {{1, 70}}},
                      GroupingCase{71, {{1, 50}, {51, 71}}}, GroupingCase{100, {{1, 50}, {51, 100}}},
                      GroupingCase{120, {{1, 50}, {51, 120}}},
                      GroupingCase{121, {{1, 50}, {51, 100}, {101, 121}}},
                      GroupingCase{170, {{1, 50}, {51, 100}, {101, 170}}},
                      GroupingCase{171, {{1, 50}, {51, 100}, {101, 150}, {151, 171}}}),
    [](const ::testing::TestParamInfo<GroupingCase>& info) { return std::to_string(info.param.pages) + "pages"; });

TEST(HtmlWriter, FixedPartsAndArchiveLayout) {
    // The title holds the four characters that need escaping, and both toc.ncx and content.opf
    // must carry the escaped form.
    Book book(1, L"R&D <\"x\">");
    book.picture("1.jpg");
    book.picture("2.jpg");
    // The cover lies in the same folder as the numbered pictures but gets its own metadata and
    // manifest entries, so Opf is asked for 1 and 2 plus a cover.
    book.picture("cover.jpg");
    ASSERT_TRUE(book.writer.WritePage(NumberedPage(1).get(), 1));
    ASSERT_TRUE(book.writer.WriteHtmlFile(L""));
    ZipEntries zip = ReadZip(book.out());
    ASSERT_FALSE(zip.order.empty());
    EXPECT_EQ(zip.order.front(), "mimetype");
    EXPECT_EQ(zip.content["mimetype"], "application/epub+zip");
    EXPECT_EQ(zip.content["META-INF/container.xml"], kContainer);
    const std::string title = "R&amp;D &lt;&quot;x&quot;&gt;";
    EXPECT_EQ(zip.content["OEBPS/toc.ncx"], Ncx(book.id(), title));
    EXPECT_EQ(zip.content["OEBPS/content.opf"], Opf(book.id(), title, 1, {1, 2}, true));

    // The container format's rule: "mimetype" first, stored, no extra field,
    // so its content stands right after the first local header.
    const std::string bytes = dvtest::ReadFile(book.out());
    // The 30-byte local header, 8 bytes of name and 20 bytes of content make 58, so the reads
    // below stay inside the text.
    ASSERT_GT(bytes.size(), 58u);
    // Zip headers store numbers low byte first; the casts keep bytes above 127 from turning
    // negative.
    auto u16 = [&](size_t at) { return unsigned((unsigned char)bytes[at]) | unsigned((unsigned char)bytes[at + 1]) << 8; };
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(u16(8), 0u) << "compression method";
    EXPECT_EQ(u16(26), 8u) << "name length";
    EXPECT_EQ(u16(28), 0u) << "extra field length";
    EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
    // The work folder is gone.
    EXPECT_FALSE(std::filesystem::exists(book.dir / "tmp" / "EPubDir"));
}

TEST(HtmlWriter, IdentifierIsANewVersion4UuidPerBook) {
    // The third group begins with 4 for the version, the fourth with 8, 9, a or b for the variant.
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    Book a(1), b(1);
    EXPECT_TRUE(std::regex_match(a.id(), uuid)) << a.id();
    EXPECT_TRUE(std::regex_match(b.id(), uuid)) << b.id();
    EXPECT_NE(a.id(), b.id());
}

TEST(HtmlWriter, PageLinksNameTheFileOfTheirAnchor) {
    // 71 pages: page 1 links to a destination on page 60, which lies in
    // 2.html; a second link points at a page the job never converts.
    Book book(71);
    nsPDFData::CycleLink toSixty;
    toSixty.m_nMarkNum = 1;
    toSixty.m_nLinkPage = 60;
    // The word on page 60 ends at 84, so a destination at 10 is placed before it. The other one,
    // at 700, lies below the word on page 70 and moves on to page 71. Both pages lie in the second
    // file, which starts at page 51.
    toSixty.m_fDestTop = 10;
    nsPDFData::CycleLink belowLast;  // destination below the last section of page 70: anchor on page 71
    belowLast.m_nMarkNum = 2;
    belowLast.m_nLinkPage = 70;
    belowLast.m_fDestTop = 700;
    for (int k = 1; k <= 71; ++k) {
        auto page = NumberedPage(k);
        if (k == 1) {
            WordAt a{L"sixty", 72, 200, 40, 12};
            a.linkType = 3;
            a.linkNum = 1;
            WordAt b{L"seventy", 72, 220, 40, 12};
            b.linkType = 3;
            b.linkNum = 2;
            WordAt c{L"nowhere", 72, 240, 40, 12};
            c.linkType = 3;
            // No record with mark number 3 is given to the writer, so this word has to end up as
            // plain text.
            c.linkNum = 3;
            AddBlock(*page, {MakeSection({{a}}), MakeSection({{b}}), MakeSection({{c}})});
        }
        if (k == 60) page->m_lstLinks.push_back(&toSixty);
        if (k == 70) page->m_lstLinks.push_back(&belowLast);
        ASSERT_TRUE(book.writer.WritePage(page.get(), k));
        // The records live in this function and the page's list holds pointers to them, so it is
        // emptied before the page is destroyed.
        page->m_lstLinks.clear();
    }
    ASSERT_TRUE(book.writer.WriteHtmlFile(L""));
    ZipEntries zip = ReadZip(book.out());
    const std::string& one = zip.content["OEBPS/Text/1.html"];
    const std::string& two = zip.content["OEBPS/Text/2.html"];
    // Page 1 is written long before the anchor on page 60 exists, so the file number in this
    // reference has to be filled in later.
    EXPECT_NE(one.find("\t\t<a href=\"2.html#C1\">sixty</a><br/>"), std::string::npos);
    EXPECT_NE(one.find("\t\t<a href=\"2.html#C2\">seventy</a><br/>"), std::string::npos);
    EXPECT_NE(one.find("\t\tnowhere<br/>"), std::string::npos);
    EXPECT_NE(two.find("\t\t<a id=\"C1\"></a>p60<br/>"), std::string::npos);
    EXPECT_NE(two.find("\t\t<a id=\"C2\"></a>p71<br/>"), std::string::npos);
    // XML 1.0 forbids this control character, so none may remain in the finished text.
    EXPECT_EQ(one.find('\x01'), std::string::npos);
    // The writer moves its own copies on; the extractor's records stay as they were.
    EXPECT_EQ(belowLast.m_nLinkPage, 70);
    EXPECT_EQ(belowLast.m_fDestTop, 700.0f);
}

TEST(HtmlWriter, FewerPagesThanAnnouncedStillCloseTheLastFile) {
    Book book(71);
    // The announced 71 pages would split after 50. With 55 written the remainder is 5, within the
    // 20 that stay with the file before, so the split must follow the pages that arrived.
    for (int k = 1; k <= 55; ++k) ASSERT_TRUE(book.writer.WritePage(NumberedPage(k).get(), k));
    ASSERT_TRUE(book.writer.WriteHtmlFile(L""));
    ZipEntries zip = ReadZip(book.out());
    EXPECT_EQ(PagesIn(zip.content["OEBPS/Text/1.html"]), Range(1, 55));
    EXPECT_FALSE(zip.content.count("OEBPS/Text/2.html"));
    EXPECT_EQ(zip.content["OEBPS/content.opf"], Opf(book.id(), "book", 1, {}, false));
}

TEST(HtmlWriter, BookWithoutPagesHasOneEmptyPageFile) {
    Book book(0);
    ASSERT_TRUE(book.writer.WriteHtmlFile(L""));
    ZipEntries zip = ReadZip(book.out());
    // Even without pages the file exists, because the spine and the navigation point both refer to
    // it.
    EXPECT_EQ(zip.content["OEBPS/Text/1.html"],
              nsEPubWriter::CHtmlPageWriter::writeHead() + "\t<body>\n\t<div>\n\t</div>\n\t</body>\n</html>");
    EXPECT_EQ(zip.content["OEBPS/content.opf"], Opf(book.id(), "book", 1, {}, false));
}

TEST(HtmlWriter, AbandonedBookLeavesNothingForTheNext) {
    dvtest::ScratchDir dir;
    std::filesystem::create_directories(dir / "tmp");
    const std::wstring temp = FromUtf8((dir / "tmp").string()) + L"/";
    const std::wstring out = FromUtf8((dir / "second.epub").string());
    CHtmlWriter writer;
    // One writer makes both books in the same temporary folder, so pages and pictures of the first
    // could reach the second.
    std::wstring images = writer.Init(3, FromUtf8((dir / "first.epub").string()), temp, L"first");
    dvtest::WriteFile(std::filesystem::path(ToUtf8(images)) / "1.jpg", "x");
    dvtest::WriteFile(std::filesystem::path(ToUtf8(images)) / "2.jpg", "x");
    ASSERT_TRUE(writer.WritePage(NumberedPage(1).get(), 1));
    writer.Abandon();
    EXPECT_FALSE(std::filesystem::exists(dir / "tmp" / "EPubDir"));

    images = writer.Init(1, out, temp, L"second");
    dvtest::WriteFile(std::filesystem::path(ToUtf8(images)) / "1.jpg", "x");
    // The word says 7 but the page number is 1, since numbering starts again with the new book.
    ASSERT_TRUE(writer.WritePage(NumberedPage(7).get(), 1));
    ASSERT_TRUE(writer.WriteHtmlFile(L""));
    ZipEntries zip = ReadZip(ToUtf8(out));
    EXPECT_EQ(PagesIn(zip.content["OEBPS/Text/1.html"]), std::vector<int>{7});
    // Picture 2 was put in the first book's folder; finding it here would mean it outlived
    // Abandon.
    EXPECT_FALSE(zip.content.count("OEBPS/Images/2.jpg"));
    EXPECT_EQ(zip.content["OEBPS/content.opf"], Opf(ToUtf8(writer.bookIdentifier()), "second", 1, {1}, false));
    EXPECT_FALSE(std::filesystem::exists(dir / "first.epub"));
}

TEST(HtmlWriter, PictureWithoutItsFileIsLeftOut) {
    Book book(1);
    book.picture("1.jpg");
    auto page = MakePage();
    page->m_lstImages.push_back(MakePicture(1, 72, 72, 10, 10));
    // The page refers to picture 2, but no file was written for it, so neither the text nor the
    // manifest may name it.
    page->m_lstImages.push_back(MakePicture(2, 72, 100, 10, 10));
    ASSERT_TRUE(book.writer.WritePage(page.get(), 1));
    ASSERT_TRUE(book.writer.WriteHtmlFile(L""));
    ZipEntries zip = ReadZip(book.out());
    const std::string& text = zip.content["OEBPS/Text/1.html"];
    EXPECT_NE(text.find("../Images/1.jpg"), std::string::npos);
    EXPECT_EQ(text.find("../Images/2.jpg"), std::string::npos);
    EXPECT_EQ(zip.content["OEBPS/content.opf"], Opf(book.id(), "book", 1, {1}, false));
}

TEST(HtmlWriter, WriteFailuresAreReported) {
    // Missing folders, not read-only ones: they fail for root too.
    {
        dvtest::ScratchDir dir;
        CHtmlWriter writer;
        const std::wstring missingTemp = FromUtf8((dir / "no" / "such").string()) + L"/";
        // Init reports failure by returning an empty folder name and setting error().
        EXPECT_TRUE(writer.Init(1, FromUtf8((dir / "b.epub").string()), missingTemp, L"b").empty());
        EXPECT_FALSE(writer.error().empty());
        EXPECT_FALSE(writer.WriteHtmlFile(L""));
    }
    {
        Book book(1);
        // Book supplies the folders here, and this second writer does the work. The missing output
        // folder does not stop Init or WritePage and shows up when WriteHtmlFile creates the
        // archive.
        CHtmlWriter writer;
        const std::wstring missingOut = FromUtf8((book.dir / "missing" / "b.epub").string());
        ASSERT_FALSE(writer.Init(1, missingOut, FromUtf8((book.dir / "tmp").string()), L"b").empty());
        ASSERT_TRUE(writer.WritePage(NumberedPage(1).get(), 1));
        EXPECT_FALSE(writer.WriteHtmlFile(L""));
        EXPECT_NE(writer.error().find("b.epub"), std::string::npos) << writer.error();
        // The failed write must not create the missing folder, and the work folder has to go all
        // the same.
        EXPECT_FALSE(std::filesystem::exists(book.dir / "missing"));
        EXPECT_FALSE(std::filesystem::exists(book.dir / "tmp" / "EPubDir"));
    }
}
