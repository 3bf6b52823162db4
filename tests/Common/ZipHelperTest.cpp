/*
 * Packs scratch folders with writeZipFile and checks the archives from outside: through libzip, in
 * the raw bytes, and with zipinfo and epubcheck. MakeEpubFolder supplies the usual input and
 * ReadZip turns an archive into a list of entries to compare. The tests cover entry order, storing
 * against deflating, names, replacement of an older archive, and failure or cancel, after which
 * the destination must look as it did before. Noise, Text and PlainDeflateSmaller work out
 * independently which method a large entry should get.
 */
#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// Paths are handled as UTF-8 bytes here, while writeZipFile takes wide strings.
std::wstring W(const fs::path& p) { return FromUtf8(p.string()); }

struct ZipEntry {
    std::string name;
    uint16_t method;
    std::string data;
    // A zip keeps extra fields in two places, the header before the data and the central
    // directory, and the two can differ, so they are counted apart.
    int localExtra;
    int centralExtra;
};

// A file that cannot be opened gives an empty list, just like an archive without entries, so a
// caller that expects no entries must also check that the file exists. ZIP_CHECKCONS makes libzip
// compare the headers with each other and refuse an inconsistent archive.
std::vector<ZipEntry> ReadZip(const fs::path& file) {
    std::vector<ZipEntry> out;
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) return out;
    zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        // The name is copied into the entry because the pointer in st belongs to the archive and
        // is gone after zip_close.
        ZipEntry e{st.name, st.comp_method, {}, zip_file_extra_fields_count(za, i, ZIP_FL_LOCAL),
                   zip_file_extra_fields_count(za, i, ZIP_FL_CENTRAL)};
        if (zip_file_t* f = zip_fopen_index(za, i, 0)) {
            e.data.resize(st.size);
            zip_fread(f, e.data.data(), st.size);
            zip_fclose(f);
        }
        out.push_back(e);
    }
    zip_close(za);
    return out;
}

uint16_t U16(const std::string& s, size_t at) {
    // Zip numbers are little-endian: bytes 08 00 read as 8. The casts to unsigned char stop a byte
    // of 0x80 or more from turning negative before it is combined. The byte after the offset must
    // exist too.
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

// A package folder like the EPUB writer's: mimetype, META-INF, OEBPS.
void MakeEpubFolder(const fs::path& root) {
    fs::create_directories(root / "META-INF");
    fs::create_directories(root / "OEBPS");
    // Exactly 20 bytes with no line end; the raw-byte test relies on that length.
    dvtest::WriteFile(root / "mimetype", "application/epub+zip");
    dvtest::WriteFile(root / "META-INF" / "container.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
        "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>\n"
        "</container>\n");
    // The identifier here must equal the dtb:uid in toc.ncx, and the manifest must name the files
    // written below, or epubcheck reports the package.
    dvtest::WriteFile(root / "OEBPS" / "content.opf",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"bookid\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
        "<dc:title>Test</dc:title><dc:language>en</dc:language>\n"
        "<dc:identifier id=\"bookid\">urn:uuid:12345678-1234-1234-1234-123456789abc</dc:identifier>\n"
        "</metadata>\n"
        "<manifest><item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"p1\" href=\"page1.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>\n"
        "<spine toc=\"ncx\"><itemref idref=\"p1\"/></spine>\n"
        "</package>\n");
    dvtest::WriteFile(root / "OEBPS" / "toc.ncx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
        "<head><meta name=\"dtb:uid\" content=\"urn:uuid:12345678-1234-1234-1234-123456789abc\"/>\n"
        "<meta name=\"dtb:depth\" content=\"1\"/><meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/></head>\n"
        "<docTitle><text>Test</text></docTitle>\n"
        "<navMap><navPoint id=\"n1\" playOrder=\"1\"><navLabel><text>Page 1</text></navLabel>"
        "<content src=\"page1.xhtml\"/></navPoint></navMap>\n"
        "</ncx>\n");
    std::string body;
    // Fifty equal lines make this page shrink when deflated, which the test of its compression
    // method needs.
    for (int i = 0; i < 50; ++i) body += "<p>Some repeated text that compresses well.</p>\n";
    dvtest::WriteFile(root / "OEBPS" / "page1.xhtml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page 1</title></head><body>\n" +
            body + "</body></html>\n");
}

TEST(Zip, MimetypeFirstStoredWithoutExtraField) {
    dvtest::ScratchDir dir;
    MakeEpubFolder(dir / "pkg");
    // By name this file would come first, so mimetype can lead only if it is placed there on
    // purpose.
    dvtest::WriteFile(dir / "pkg" / "aaa.txt", "sorts before mimetype");
    fs::path out = dir / "book.epub";
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(out), W(out)));

    // The raw bytes: the archive opens with the local header of "mimetype",
    // method 0 and an extra field of length 0, so readers can sniff it.
    std::string raw = dvtest::ReadFile(out);
    // 58 is the 30 fixed bytes of a local header, 8 for the name and 20 for the content. It must
    // be checked first, as the reads below index into the string.
    ASSERT_GT(raw.size(), 58u);
    EXPECT_EQ(raw.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(U16(raw, 8), 0);    // stored
    EXPECT_EQ(U16(raw, 26), 8);   // name length
    EXPECT_EQ(U16(raw, 28), 0);   // extra field length
    EXPECT_EQ(raw.substr(30, 8), "mimetype");
    // The content starts at 38, that is 30 plus the name's 8, which holds only while the extra
    // field is empty.
    EXPECT_EQ(raw.substr(38, 20), "application/epub+zip");

    auto entries = ReadZip(out);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, "mimetype");
    EXPECT_EQ(entries[0].method, ZIP_CM_STORE);
    EXPECT_EQ(entries[0].localExtra, 0);
    EXPECT_EQ(entries[0].centralExtra, 0);
    std::map<std::string, ZipEntry> byName;
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < entries.size(); ++i) {
        byName[entries[i].name] = entries[i];
        index[entries[i].name] = i;
    }
    ASSERT_TRUE(byName.count("META-INF/"));
    ASSERT_TRUE(byName.count("OEBPS/"));
    // A folder's own entry comes before its files. A missing file would be given index 0 by the
    // map, and nothing is less than 0, so that fails as well.
    EXPECT_LT(index["META-INF/"], index["META-INF/container.xml"]);
    EXPECT_LT(index["OEBPS/"], index["OEBPS/page1.xhtml"]);
    EXPECT_EQ(byName["OEBPS/page1.xhtml"].method, ZIP_CM_DEFLATE);
    EXPECT_EQ(byName["OEBPS/page1.xhtml"].data, dvtest::ReadFile(dir / "pkg" / "OEBPS" / "page1.xhtml"));
    EXPECT_EQ(byName["aaa.txt"].data, "sorts before mimetype");
    // Five files from MakeEpubFolder, aaa.txt, and an entry for each of the two folders.
    EXPECT_EQ(entries.size(), 8u);
}

TEST(Zip, ZipinfoAgrees) {
    ASSERT_TRUE(dvtest::Installed("zipinfo"));
    dvtest::ScratchDir dir;
    MakeEpubFolder(dir / "pkg");
    fs::path out = dir / "book.epub";
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(out), L""));
    std::string list;
    ASSERT_EQ(dvtest::RunCommand("zipinfo -1 '" + out.string() + "'", &list), 0);
    // With -1 zipinfo prints one name per line in archive order, so this checks that mimetype is
    // the first entry.
    EXPECT_EQ(list.substr(0, 9), "mimetype\n");
    std::string verbose;
    ASSERT_EQ(dvtest::RunCommand("zipinfo -v '" + out.string() + "' mimetype", &verbose), 0);
    // The spaces are part of zipinfo's column layout and must match exactly.
    EXPECT_NE(verbose.find("compression method:                             none (stored)"), std::string::npos)
        << verbose;
    EXPECT_NE(verbose.find("length of extra field:                          0 bytes"), std::string::npos)
        << verbose;
}

TEST(Zip, MinimalEpubPassesEpubcheck) {
    // Debian installs epubcheck as a jar; run it through java so that no
    // binfmt registration is needed.
    ASSERT_TRUE(dvtest::Installed("epubcheck"));
    ASSERT_TRUE(dvtest::Installed("java"));
    dvtest::ScratchDir dir;
    MakeEpubFolder(dir / "pkg");
    fs::path out = dir / "book.epub";
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(out), L""));
    std::string report;
    // The shell finds the epubcheck command and follows its links to the real jar. Error output is
    // merged into the report, so a failure shows it.
    int rc = dvtest::RunCommand("java -jar \"$(readlink -f \"$(command -v epubcheck)\")\" '" + out.string() + "' 2>&1", &report);
    EXPECT_EQ(rc, 0) << report;
    // PKG- begins the ids of epubcheck's packaging messages. The text is searched because warnings
    // alone can still end with exit code 0.
    EXPECT_EQ(report.find("PKG-"), std::string::npos) << report;
}

// The top-level .DS_Store is skipped, but names starting with a dot further down are kept. Office
// packages depend on that: _rels/.rels holds the package relationships, and dropping it would
// break the document. No mimetype entry is made up for a folder without one.
TEST(Zip, DotFilesOnlyLeftOutAtTheTop) {
    dvtest::ScratchDir dir;
    fs::create_directories(dir / "pkg" / "word" / "media");
    dvtest::WriteFile(dir / "pkg" / ".DS_Store", "x");
    dvtest::WriteFile(dir / "pkg" / "word" / "media" / ".DS_Store", "y");
    fs::create_directories(dir / "pkg" / "_rels");
    dvtest::WriteFile(dir / "pkg" / "_rels" / ".rels", "<Relationships/>");
    dvtest::WriteFile(dir / "pkg" / "[Content_Types].xml", "<Types/>");
    fs::path out = dir / "a.docx";
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(out), L""));
    std::map<std::string, std::string> names;
    for (auto& e : ReadZip(out)) names[e.name] = e.data;
    EXPECT_FALSE(names.count(".DS_Store"));
    EXPECT_TRUE(names.count("word/media/.DS_Store"));
    EXPECT_EQ(names["_rels/.rels"], "<Relationships/>");
    EXPECT_EQ(names["[Content_Types].xml"], "<Types/>");
    EXPECT_FALSE(names.count("mimetype"));
}

TEST(Zip, NewArchiveNeverKeepsStaleEntries) {
    dvtest::ScratchDir dir;
    fs::create_directories(dir / "one");
    dvtest::WriteFile(dir / "one" / "old.xml", "old");
    dvtest::WriteFile(dir / "one" / "same.xml", "first");
    fs::create_directories(dir / "two");
    dvtest::WriteFile(dir / "two" / "same.xml", "second");
    fs::path out = dir / "o.xlsx";
    ASSERT_TRUE(writeZipFile(W(dir / "one"), W(out), L""));
    ASSERT_TRUE(writeZipFile(W(dir / "two"), W(out), L""));
    auto entries = ReadZip(out);
    // One entry proves the archive was replaced; adding to the old one would have kept old.xml.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "same.xml");
    EXPECT_EQ(entries[0].data, "second");
}

TEST(Zip, NonAsciiAndQuotedNames) {
    dvtest::ScratchDir dir;
    // The literal is split after \xA9 because "d" is a hex digit and would be read as part of the
    // escape.
    fs::create_directories(dir / "pkg" / "m\xC3\xA9" "dia");
    // Quotes, a space and a dollar sign would be altered if a name were ever passed through a
    // shell unquoted.
    dvtest::WriteFile(dir / "pkg" / "m\xC3\xA9" "dia" / "\xE4\xB8\xAD \"q\" $x.jpg", "jpeg");
    fs::path out = dir / "\xC3\xA9t\xC3\xA9 \"out\".zip";
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(out), L""));
    std::map<std::string, std::string> names;
    for (auto& e : ReadZip(out)) names[e.name] = e.data;
    EXPECT_EQ(names["m\xC3\xA9" "dia/\xE4\xB8\xAD \"q\" $x.jpg"], "jpeg");
    EXPECT_TRUE(names.count("m\xC3\xA9" "dia/"));
}

TEST(Zip, DataThatDoesNotShrinkIsStored) {
    dvtest::ScratchDir dir;
    fs::create_directories(dir / "pkg");
    std::string noise;
    uint32_t x = 12345;
    for (int i = 0; i < 5000; ++i) {
        // A fixed starting value gives the same bytes on each run. The top byte is used because
        // the low bits of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    dvtest::WriteFile(dir / "pkg" / "picture.jpg", noise);
    dvtest::WriteFile(dir / "pkg" / "ab", "ab");
    dvtest::WriteFile(dir / "pkg" / "text.xml", std::string(4000, 'a'));
    fs::path out = dir / "s.zip";
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(out), L""));
    std::map<std::string, ZipEntry> byName;
    for (auto& e : ReadZip(out)) byName[e.name] = e;
    EXPECT_EQ(byName["picture.jpg"].method, ZIP_CM_STORE);
    EXPECT_EQ(byName["picture.jpg"].data, noise);
    // Deflating two letters takes 3 header bits, 16 for the letters and 7 for the end mark: 26
    // bits, or 4 bytes, more than the 2 it started with.
    EXPECT_EQ(byName["ab"].method, ZIP_CM_STORE);
    EXPECT_EQ(byName["text.xml"].method, ZIP_CM_DEFLATE);
}

// The whole file deflated at level 6 as the dry run does, for its size.
bool PlainDeflateSmaller(const std::string& data) {
    z_stream zs{};
    // Negative window bits select raw deflate, without the zlib header and checksum, which is the
    // form zip entries use. The zeroed stream makes zlib use its default allocator.
    if (deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return true;
    std::vector<unsigned char> out(64 * 1024);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    size_t packed = 0;
    int rc;
    // deflate returns Z_OK while it still needs output space and Z_STREAM_END when done. Only the
    // size matters, so each round overwrites the same buffer and adds what was written.
    do {
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        rc = deflate(&zs, Z_FINISH);
        packed += out.size() - zs.avail_out;
    } while (rc == Z_OK);
    deflateEnd(&zs);
    // An equal size counts as no gain, so such data is expected to be stored.
    return packed < data.size();
}

// The same seed gives the same bytes; the cases use different seeds, so no two share their noise.
std::string Noise(size_t n, uint32_t seed) {
    std::string s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s.push_back(static_cast<char>(seed >> 24));
    }
    return s;
}

std::string Text(size_t n) {
    std::string s;
    s.reserve(n + 64);
    // The number changes from cell to cell and repeats after 977, so the text shrinks well without
    // being one single run. The last piece may overshoot, hence the spare 64 bytes, and resize
    // then cuts to exactly n.
    for (size_t i = 0; s.size() < n; ++i) s += "<w:t>cell " + std::to_string(i % 977) + "</w:t>";
    s.resize(n);
    return s;
}

// The dry run stops early once the rest cannot undo the saving: the choice
// stays that of the whole file deflated, also where the text ends or starts
// with data that does not shrink, around the sizes where it may stop.
TEST(Zip, StoreOrDeflateAsTheWholeFileDecides) {
    constexpr size_t MB = 1 << 20;
    // The halves pull in opposite directions. In "text then much noise" 5 MB of text saves far
    // more than 9 MB of noise adds, so the whole still shrinks. In "noise with a text head" the
    // 2048 bytes of text can save little, set against the small overhead deflate adds to each
    // block it cannot compress.
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"text", Text(6 * MB)},
        {"text then noise", Text(8 * MB) + Noise(1 * MB, 7)},
        {"text then much noise", Text(5 * MB) + Noise(9 * MB, 8)},
        {"noise with a text head", Text(2048) + Noise(6 * MB, 9)},
        {"noise then text", Noise(5 * MB, 10) + Text(1 * MB)},
        {"noise", Noise(6 * MB, 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dvtest::ScratchDir dir;
        fs::create_directories(dir / "pkg");
        dvtest::WriteFile(dir / "pkg" / "part.bin", c.data);
        fs::path out = dir / "p.zip";
        ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(out), L""));
        auto entries = ReadZip(out);
        ASSERT_EQ(entries.size(), 1u);
        // The expected method is computed from the data, not written per case, so it follows the
        // zlib in use.
        EXPECT_EQ(entries[0].method, PlainDeflateSmaller(c.data) ? ZIP_CM_DEFLATE : ZIP_CM_STORE);
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
        EXPECT_TRUE(entries[0].data == c.data);
    }
}

TEST(Zip, EmptyFolderGivesEmptyArchive) {
    dvtest::ScratchDir dir;
    fs::create_directories(dir / "pkg");
    fs::path out = dir / "e.zip";
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(out), L""));
    // Checked separately because ReadZip gives an empty list for a missing file too, and libzip by
    // default removes an archive that has no entries.
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(ReadZip(out).empty());
}

// Everything in the destination folder other than what was there before.
std::vector<std::string> Listing(const fs::path& d) {
    // Takes in each name in the folder, dot files included, so a leftover temporary file shows up.
    // Sorted because directory order is unspecified.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Zip, FailuresReportFalseAndLeaveNoFile) {
    dvtest::ScratchDir dir;
    MakeEpubFolder(dir / "pkg");
    // Missing source folder, missing destination folder, destination a folder.
    EXPECT_FALSE(writeZipFile(W(dir / "nope"), W(dir / "x.zip"), L""));
    EXPECT_FALSE(fs::exists(dir / "x.zip"));
    EXPECT_FALSE(writeZipFile(W(dir / "pkg"), W(dir / "no" / "x.zip"), L""));
    fs::create_directories(dir / "isdir.zip");
    EXPECT_FALSE(writeZipFile(W(dir / "pkg"), W(dir / "isdir.zip"), L""));
    // The folder in the way must survive the failed call.
    EXPECT_TRUE(fs::is_directory(dir / "isdir.zip"));
    EXPECT_FALSE(writeZipFile(L"", W(dir / "x.zip"), L""));
    EXPECT_FALSE(writeZipFile(W(dir / "pkg"), L"", L""));

    // A place where no file can be made, even for root.
    EXPECT_FALSE(writeZipFile(W(dir / "pkg"), L"/proc/dv-cannot-write.zip", L""));

    // A source file whose read fails half-way through zipping: the old
    // archive stays as it was and no temporary file is left beside it.
    fs::create_directories(dir / "out");
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(dir / "out" / "c.epub"), L""));
    std::string first = dvtest::ReadFile(dir / "out" / "c.epub");
    // This file can be opened, but reading it from the start fails because nothing is mapped at
    // address 0. Unlike a permission bit, that stops root as well.
    fs::create_symlink("/proc/self/mem", dir / "pkg" / "OEBPS" / "unreadable.bin");
    EXPECT_FALSE(writeZipFile(W(dir / "pkg"), W(dir / "out" / "c.epub"), L""));
    EXPECT_EQ(dvtest::ReadFile(dir / "out" / "c.epub"), first);
    EXPECT_EQ(Listing(dir / "out"), std::vector<std::string>{"c.epub"});
    // Removed so that the package can be zipped again further down.
    fs::remove(dir / "pkg" / "OEBPS" / "unreadable.bin");

    // Root passes over permission bits, so for root these calls would succeed and the expectations
    // would not hold.
    if (geteuid() != 0) {
        // A destination folder that cannot be written.
        fs::create_directories(dir / "ro");
        ::chmod((dir / "ro").c_str(), 0555);
        EXPECT_FALSE(writeZipFile(W(dir / "pkg"), W(dir / "ro" / "x.epub"), L""));
        EXPECT_TRUE(Listing(dir / "ro").empty());
        ::chmod((dir / "ro").c_str(), 0755);

        // A source file that cannot be read: the old archive stays as it was
        // and no temporary file is left beside it.
        ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(dir / "out" / "b.epub"), L""));
        std::string before = dvtest::ReadFile(dir / "out" / "b.epub");
        dvtest::WriteFile(dir / "pkg" / "OEBPS" / "secret.xhtml", "x");
        ::chmod((dir / "pkg" / "OEBPS" / "secret.xhtml").c_str(), 0);
        EXPECT_FALSE(writeZipFile(W(dir / "pkg"), W(dir / "out" / "b.epub"), L""));
        EXPECT_EQ(dvtest::ReadFile(dir / "out" / "b.epub"), before);
        // Both archives made so far, and nothing else.
        EXPECT_EQ(Listing(dir / "out"), (std::vector<std::string>{"b.epub", "c.epub"}));
    }
}

// The job's cancel stops the archive: false, the archive that was there
// stays as it was, and no work file is left beside it. A cancel in the
// middle of a large file is obeyed the same way (libzip asks at every
// piece it copies), and so the same path is taken.
TEST(Zip, ACancelStopsTheArchiveAndLeavesNoFile) {
    dvtest::ScratchDir dir;
    MakeEpubFolder(dir / "pkg");
    fs::create_directories(dir / "out");
    ASSERT_TRUE(writeZipFile(W(dir / "pkg"), W(dir / "out" / "c.epub"), L""));
    const std::string before = dvtest::ReadFile(dir / "out" / "c.epub");
    // The package now differs from the archived one, so a rewrite that went through despite the
    // cancel would change c.epub.
    dvtest::WriteFile(dir / "pkg" / "OEBPS" / "more.xhtml", std::string(1 << 20, 'x'));
    std::atomic<bool> cancel{true};
    {
        // The flag is already set when the scope begins. One call targets an existing archive and
        // the other a new name, so both keeping the old file and creating none are checked. The
        // flag stays true afterwards, so the success below shows that the scope's end is what
        // lifts the cancel.
        nsCommon::CWorkCancelScope scope(&cancel);
        EXPECT_FALSE(writeZipFile(W(dir / "pkg"), W(dir / "out" / "c.epub"), L""));
        EXPECT_FALSE(writeZipFile(W(dir / "pkg"), W(dir / "out" / "d.epub"), L""));
    }
    EXPECT_EQ(dvtest::ReadFile(dir / "out" / "c.epub"), before);
    EXPECT_EQ(Listing(dir / "out"), std::vector<std::string>{"c.epub"});
    // Outside the cancelled job, the same folder zips as ever.
    EXPECT_TRUE(writeZipFile(W(dir / "pkg"), W(dir / "out" / "d.epub"), L""));
}

TEST(Zip, ArchiveGetsAnOrdinaryFileMode) {
    dvtest::ScratchDir dir;
    MakeEpubFolder(dir / "pkg");
    // With this mask a normally created file gets 0666 without 022, that is 0644. An archive that
    // kept the 0600 mode of a private temporary file would fail.
    mode_t old = ::umask(022);
    fs::path out = dir / "m.epub";
    // The result is kept and asserted only after the mask is restored, because ASSERT returns at
    // once and the mask applies to the whole process.
    bool ok = writeZipFile(W(dir / "pkg"), W(out), L"");
    ::umask(old);
    ASSERT_TRUE(ok);
    struct stat st;
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
