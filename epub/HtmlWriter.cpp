/*
 * Builds an EPUB 2 book as a folder tree in the job's temporary folder and zips it into the output
 * file. Init lays out the tree, WritePage is then called once per page in reading order and keeps
 * each page's text in memory, and WriteHtmlFile groups the texts into files, adds the package
 * document and packs the result. Page links stay as markers until that last step, since a link may
 * point to a page that comes later. Abandon drops the work folder and the kept pages when the job
 * stops early.
 */
#include "epub/HtmlWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <random>
#include <unordered_set>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"

namespace nsEPubWriter {

namespace {

// Pages per XHTML file, and the largest remainder that joins the file before
// it rather than standing alone.
constexpr int kPagesPerFile = 50;
constexpr int kLargestJoinedRemainder = 20;

// The buffer holds the longest 64-bit value, 20 characters with its sign. to_chars ignores the
// locale, so no grouping marks can get into file names or ids.
std::string Decimal(long value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// The full-path here must match the place where WriteHtmlFile puts content.opf, or a reader cannot
// find the book.
const char kContainerXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "\t<rootfiles>\n"
    "\t\t<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "\t</rootfiles>\n"
    "</container>";

// EPUB wants exactly these bytes, with no line break after them. The conversion to std::string in
// WriteBytes' argument also leaves out the closing NUL.
const char kMimetype[] = "application/epub+zip";

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    return fileFromString(path, bytes.data(), (unsigned long)bytes.size());
}

// The picture numbers of the files "<n>.jpg" in the folder, ascending.
std::vector<long> PictureFiles(const std::wstring& folder) {
    std::vector<long> numbers;
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop does not run and the list comes back
    // empty.
    for (std::filesystem::directory_iterator it(std::filesystem::path(ToUtf8(folder)), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::filesystem::path file = it->path().filename();
        if (file.extension() != ".jpg") continue;
        const std::string stem = file.stem().string();
        long n = 0;
        // from_chars stops at the first character that is no digit, so "12" is taken whole while
        // "12a" leaves r.ptr short of the end. "cover" fails outright, which keeps cover.jpg out
        // of the numbers; contentOpf lists it separately.
        auto r = std::from_chars(stem.data(), stem.data() + stem.size(), n);
        // Only the extractor's own names "<n>.jpg" (n from 1, no leading zero).
        if (stem.empty() || r.ec != std::errc() || r.ptr != stem.data() + stem.size() || n < 1 || stem[0] == '0')
            continue;
        numbers.push_back(n);
    }
    // Directory order is unspecified. Sorting as numbers puts 2 before 10 and gives the manifest a
    // steady order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool FileExists(const std::wstring& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(ToUtf8(path)), ec);
}

}  // namespace

// Makes a random UUID in its usual text form of 8-4-4-4-12 hex digits.
std::wstring MakeBookIdentifier() {
    std::random_device source;
    unsigned char bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        // Each draw supplies 32 bits, which the inner loop spreads over four bytes, lowest first.
        const unsigned int r = source();
        for (size_t j = 0; j < 4; ++j) bytes[i + j] = (unsigned char)(r >> (8 * j));
    }
    // The high half of the byte becomes 4 and the low half stays random: 0xA7 turns into 0x47.
    bytes[6] = (unsigned char)((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = (unsigned char)((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring id;
    for (size_t i = 0; i < sizeof bytes; ++i) {
        // The dashes go before bytes 4, 6, 8 and 10, two digits to a byte.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += L'-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 0x0F];
    }
    return id;
}

// Splits the pages into files numbered from 1, with one-based, inclusive page ranges. 120 pages
// leave a remainder of 20, which joins the file before it: 1-50 and 51-120. With 121 pages the
// remainder of 21 stands alone: 1-50, 51-100 and 101-121. Fewer than 50 pages make a single file.
std::vector<SHtmlFile> CHtmlWriter::GroupPages(int pageCount) {
    std::vector<SHtmlFile> files;
    const int n = std::max(pageCount, 0);
    const int full = n / kPagesPerFile;
    const int rest = n % kPagesPerFile;
    // Full files before the last one.
    const int standing = (full == 0) ? 0 : (rest > kLargestJoinedRemainder ? full : full - 1);
    for (int k = 1; k <= standing; ++k) files.push_back({k, (k - 1) * kPagesPerFile + 1, k * kPagesPerFile});
    // The last file takes everything the standing ones left. With no pages it is still made, as
    // file 1 with the empty range 1 to 0.
    if (standing * kPagesPerFile < n || files.empty())
        files.push_back({standing + 1, standing * kPagesPerFile + 1, n});
    return files;
}

// Keeps the first reason, as later failures are often only its consequences. It returns false so
// that callers can report and leave in one statement.
bool CHtmlWriter::fail(std::string reason) {
    if (m_error.empty()) m_error = std::move(reason);
    return false;
}

// Resets the state of any earlier book, then creates the package tree. Returns the folder the
// pictures belong in, or an empty string on failure, with the reason kept in m_error.
std::wstring CHtmlWriter::Init(int pageCount, const std::wstring& outputPath, const std::wstring& tempFolder,
                               const std::wstring& title) {
    m_error.clear();
    m_strOutputPath = outputPath;
    m_iPageCount = pageCount;
    std::wstring temp = tempFolder;
    // A lone "/" becomes empty here and is refused below.
    if (!temp.empty() && temp.back() == L'/') temp.pop_back();
    m_strPackageFolder = temp + L"/EPubDir";
    m_strImageFolder = m_strPackageFolder + L"/OEBPS/Images";
    m_strTextFolder = m_strPackageFolder + L"/OEBPS/Text";
    m_strBookId = MakeBookIdentifier();
    m_iPictureCount = 0;
    m_vecPageTexts.clear();
    m_mapAnchorPage.clear();
    m_lstCarriedLinks.clear();
    m_strTitle = title;

    // The whole folder is zipped at the end, so leftovers of an earlier run would otherwise end up
    // in this book.
    deletePathDir(m_strPackageFolder);
    const std::string why = "cannot make the book's work folder in " + ToUtf8(temp);
    if (temp.empty() || !CreatePathDir(m_strPackageFolder)) {
        fail(why);
        return {};
    }
    // Each step runs only if the ones before it succeeded, so no later step overwrites errno
    // before it is reported below.
    bool ok = WriteBytes(m_strPackageFolder + L"/mimetype", kMimetype);
    ok = ok && CreatePathDir(m_strPackageFolder + L"/META-INF");
    ok = ok && WriteBytes(m_strPackageFolder + L"/META-INF/container.xml", kContainerXml);
    ok = ok && CreatePathDir(m_strPackageFolder + L"/OEBPS");
    ok = ok && CreatePathDir(m_strImageFolder);
    ok = ok && CreatePathDir(m_strTextFolder);
    // The table of contents needs just the identifier and the title, both set above, so it can be
    // written before any page exists.
    ok = ok && WriteBytes(m_strPackageFolder + L"/OEBPS/toc.ncx", tocNcx());
    if (!ok) {
        fail(why + ": " + std::strerror(errno));
        return {};
    }
    return m_strImageFolder;
}

// The dtb:uid must equal the identifier in contentOpf; both come from m_strBookId. The one entry
// points to Text/1.html, which exists in every finished book because GroupPages always returns a
// file 1.
std::string CHtmlWriter::tocNcx() const {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\"\n"
           "\t\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
           "\t<head>\n"
           "\t\t<meta name=\"dtb:uid\" content=\"urn:uuid:" +
           ToUtf8(m_strBookId) +
           "\" />\n"
           "\t\t<meta name=\"dtb:depth\" content=\"0\" />\n"
           "\t\t<meta name=\"dtb:totalPageCount\" content=\"0\" />\n"
           "\t\t<meta name=\"dtb:maxPageNumber\" content=\"0\" />\n"
           "\t</head>\n"
           "<docTitle>\n"
           "\t<text>" +
           HtmlText(m_strTitle) +
           "</text>\n"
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

// Turns one page into text and records where its link anchors landed. The index serves the error
// message only; a page's number is its place in the order of calls.
bool CHtmlWriter::WritePage(const nsPDFData::CTextPage* page, int index) {
    if (!page) return fail("page " + Decimal(index) + " is missing");
    SPageState state;
    state.pictureCounter = m_iPictureCount;
    state.imageFolder = m_strImageFolder;
    // Destinations that the previous page could not place come first in the list, and the swap
    // leaves the carried list empty for this page's own leftovers.
    state.links.swap(m_lstCarriedLinks);
    std::unordered_set<int> waiting;
    for (const SPageLink& l : state.links) waiting.insert(l.m_iLinkNum);
    for (const nsPDFData::CycleLink* link : page->m_lstLinks) {
        // A link no word carries has no number and nothing points at it; an
        // anchor already written or waiting must not appear twice.
        if (!link || link->m_nMarkNum <= 0 || m_mapAnchorPage.count(link->m_nMarkNum)) continue;
        // The insert fails for a number that was carried over or has already been listed on this
        // page, so one id is never queued twice.
        if (!waiting.insert(link->m_nMarkNum).second) continue;
        state.links.push_back({link->m_nMarkNum, link->m_nLinkPage, link->m_fDestTop});
    }
    SPageWriteOptions options;
    // The first and last flags stay false: which pages open or close a file is known only once all
    // are counted, so WriteHtmlFile adds the head and body itself.
    options.addWhiteLine = m_bAddWhiteLine;
    m_vecPageTexts.push_back(CHtmlPageWriter::WritePage(*page, state, options));
    // A page cut short by a cancel is not whole: the job drops the book.
    if (nsCommon::WorkCancelled()) return false;
    // Taken after the push, so the first page is number 1.
    const int pageNumber = int(m_vecPageTexts.size());
    for (int anchor : state.anchors) m_mapAnchorPage.emplace(anchor, pageNumber);
    m_iPictureCount = state.pictureCounter;
    // What is left over waits for the next page. After the last page it gets no anchor, and links
    // to it become plain text.
    m_lstCarriedLinks.swap(state.links);
    return true;
}

// Composes the package document: metadata, a manifest of the files and a spine that gives the
// reading order.
std::string CHtmlWriter::contentOpf(const std::vector<SHtmlFile>& files) const {
    const std::string opf = "http://www.idpf.org/2007/opf";
    // Asked once, so that the cover's metadata entry and its manifest item appear together or not
    // at all.
    const bool cover = FileExists(m_strImageFolder + L"/cover.jpg");
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<package version=\"2.0\" unique-identifier=\"BookId\" xmlns=\"" +
                    opf +
                    "\">\n"
                    "\t<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"" +
                    opf + "\">\n";
    s += "\t\t<dc:identifier opf:scheme=\"UUID\" id=\"BookId\">urn:uuid:" + ToUtf8(m_strBookId) +
         "</dc:identifier>\n";
    s += "\t\t<dc:language>en</dc:language>\n";
    s += "\t\t<dc:title>" + HtmlText(m_strTitle) + "</dc:title>\n";
    if (cover) s += "\t\t<meta name=\"cover\" content=\"cover.jpg\" />";
    s += "\t\t<meta name=\"Quibrix Docuvane version\" content=\"1.1.0\" />\n";
    s += "\t\t<dc:date opf:event=\"modification\" xmlns:opf=\"" + opf + "\">2016-12-09</dc:date>\n";
    s += "\t</metadata>\n";
    s += "\t<manifest>\n";
    s += "\t\t<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
    for (const SHtmlFile& f : files) {
        // An XML id may not start with a digit, hence the "x". The extension inside the id keeps
        // page file 1 and picture 1 apart, as x1.html and x1.jpg.
        const std::string k = Decimal(f.number);
        s += "\t\t<item id=\"x" + k + ".html\" href=\"Text/" + k + ".html\" media-type=\"application/xhtml+xml\"/>\n";
    }
    // The list comes from the folder, not from the pages, so a picture that no page shows is still
    // declared; it goes into the zip too.
    for (long p : PictureFiles(m_strImageFolder)) {
        const std::string n = Decimal(p);
        s += "\t\t<item id=\"x" + n + ".jpg\" href=\"Images/" + n + ".jpg\" media-type=\"image/jpeg\"/>\n";
    }
    if (cover) s += "\t\t<item id=\"cover.jpg\" href=\"Images/cover.jpg\" media-type=\"image/jpeg\"/>";
    s += "\t</manifest>\n";
    s += "\t<spine toc=\"ncx\">\n";
    // Each idref must repeat a manifest id from above exactly.
    for (const SHtmlFile& f : files) s += "\t\t<itemref idref=\"x" + Decimal(f.number) + ".html\"/>\n";
    s += "\t</spine>\n";
    // No guide: an empty one is not allowed, and the book has no landmarks.
    s += "</package>";
    return s;
}

// Finishes the book at the path given to Init; the folder argument is not used. A failure or
// cancel before the zip step leaves the work folder in place for Abandon to delete.
bool CHtmlWriter::WriteHtmlFile(const std::wstring& /*folder*/) {
    if (!m_error.empty()) return false;
    if (m_strPackageFolder.empty()) return fail("the book was not started");
    // A book without pages still needs one page file for its spine and table
    // of contents.
    if (m_vecPageTexts.empty()) {
        nsPDFData::CTextPage empty;
        SPageState state;
        m_vecPageTexts.push_back(CHtmlPageWriter::WritePage(empty, state, SPageWriteOptions{}));
    }
    // Counts the pages actually written, not the number announced to Init.
    const std::vector<SHtmlFile> files = GroupPages(int(m_vecPageTexts.size()));
    // Indexed by one-based page number, so slot 0 stays unused.
    std::vector<int> fileOfPage(m_vecPageTexts.size() + 1, 0);
    for (const SHtmlFile& f : files)
        for (int p = f.firstPage; p <= f.lastPage; ++p) fileOfPage[size_t(p)] = f.number;
    // Goes from anchor to page to file. In a book of 120 pages, an anchor on page 60 gives file 2,
    // so link 7 becomes 2.html#C7. The 0 for an unknown anchor tells ResolvePageLinks to leave
    // plain text.
    auto fileOfAnchor = [&](int anchor) {
        auto it = m_mapAnchorPage.find(anchor);
        return it == m_mapAnchorPage.end() ? 0 : fileOfPage[size_t(it->second)];
    };

    const std::string outName = ToUtf8(m_strOutputPath);
    for (const SHtmlFile& f : files) {
        if (nsCommon::WorkCancelled()) return false;
        std::string text = CHtmlPageWriter::writeHead() + "\t<body>\n";
        for (int p = f.firstPage; p <= f.lastPage; ++p)
            text += CHtmlPageWriter::ResolvePageLinks(m_vecPageTexts[size_t(p - 1)], fileOfAnchor);
        text += "\t</body>\n</html>";
        if (!htmlFileFromString(m_strTextFolder + L"/" + FromUtf8(Decimal(f.number)) + L".html", text))
            return fail("cannot write the pages of " + outName + ": " + std::strerror(errno));
    }
    if (!WriteBytes(m_strPackageFolder + L"/OEBPS/content.opf", contentOpf(files)))
        return fail("cannot write the package document of " + outName + ": " + std::strerror(errno));
    // A book without pictures carries no empty picture folder: readers
    // flag empty folders in the container.
    {
        std::error_code ec;
        // If the folder cannot be examined, it is left as it is; neither that nor a failed removal
        // stops the book.
        if (std::filesystem::is_empty(std::filesystem::path(ToUtf8(m_strImageFolder)), ec) && !ec)
            std::filesystem::remove(std::filesystem::path(ToUtf8(m_strImageFolder)), ec);
    }
    const bool zipped = writeZipFile(m_strPackageFolder, m_strOutputPath, L"");
    // Runs before the zip result is tested, so the work folder is removed after a failed zip as
    // well.
    deletePathDir(m_strPackageFolder);
    m_vecPageTexts.clear();
    m_mapAnchorPage.clear();
    m_lstCarriedLinks.clear();
    if (!zipped) return fail("cannot write " + outName);
    return true;
}

// Can be called before Init, when the folder name is still empty, and again after WriteHtmlFile.
// The error text is kept, so the caller can still read it.
void CHtmlWriter::Abandon() {
    if (!m_strPackageFolder.empty()) deletePathDir(m_strPackageFolder);
    m_vecPageTexts.clear();
    m_mapAnchorPage.clear();
    m_lstCarriedLinks.clear();
}

}  // namespace nsEPubWriter
