// Link targets as a PDF may hold them (quotes, angle brackets, ampersands,
// apostrophes, blanks, letters beyond ASCII) become hrefs epubcheck takes
// for URIs: the whole command line on a PDF made here, then epubcheck.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "support/TestSupport.h"
#include "tests/epub/EpubTestPages.h"

namespace fs = std::filesystem;

namespace {

struct LinkedWord {
    float x, y;
    std::string text;
    std::string uri;  // as a PDF literal string holds it, "(" ")" "\" escaped
};

// A one-page PDF (Letter) showing each word in Helvetica 12 under a link
// annotation to its URI.
std::string LinkedPdf(const std::vector<LinkedWord>& words) {
    constexpr float kSize = 12.0f;
    constexpr float kAdvance = 0.6f * kSize;  // wide enough for Helvetica's letters
    std::ostringstream content;
    std::vector<std::string> objs = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "",  // the page, once the annotations are numbered
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "",  // the content stream
    };
    std::string annots;
    for (const LinkedWord& w : words) {
        content << "BT /F1 " << kSize << " Tf " << w.x << " " << w.y << " Td (" << w.text << ") Tj ET\n";
        const float right = w.x + kAdvance * static_cast<float>(w.text.size());
        std::ostringstream annot;
        annot << "<< /Type /Annot /Subtype /Link /Rect [" << w.x << " " << w.y - 3 << " " << right << " "
              << w.y + kSize << "] /Border [0 0 0] /A << /S /URI /URI (" << w.uri << ") >> >>";
        objs.push_back(annot.str());
        annots += std::to_string(objs.size()) + " 0 R ";
    }
    const std::string stream = content.str();
    objs[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
              "/Contents 5 0 R /Annots [" +
              annots + "] >>";
    objs[4] = "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream";
    return dvtest::PdfFromObjects(objs);
}

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

TEST(EpubLinkTargetsEpubcheck, TargetsWithQuotesBracketsAmpersandsAndBlanksAreValidUris) {
    ASSERT_TRUE(dvtest::Installed("epubcheck"));
    dvtest::ScratchDir dir;
    const fs::path pdf = dir / "links.pdf";
    dvtest::WriteFile(pdf, LinkedPdf({
                               {72, 700, "quoted", "https://example.org/q?say=\"hi\"&n=1"},
                               {72, 670, "angled", "https://example.org/<tag>/x"},
                               {72, 640, "apostrophe", "https://example.org/it's?a=1&b=2"},
                               {72, 610, "blank", "https://example.org/two words"},
                               {72, 580, "letters", "https://example.org/caf\\303\\251"},
                               {72, 550, "mail", "mailto:desk@example.org"},
                           }));
    const std::string bin = std::string(std::getenv("DV_BIN")) + "/docuvane";
    std::string log;
    ASSERT_EQ(dvtest::RunCommand("TMPDIR=" + Q(dir.path()) + " " + Q(bin) + " convert --quiet --to epub --out " +
                                     Q(dir / "out") + " " + Q(pdf) + " 2>&1",
                                 &log),
              0)
        << log;
    const fs::path book = dir / "out" / "links.epub";
    ASSERT_TRUE(fs::exists(book)) << log;

    // The hrefs: percent-encoded where a URI may not hold a character, then
    // escaped for the attribute.
    std::string pages;
    for (const auto& [name, bytes] : epubtest::ReadZip(book.string()).content)
        if (name.find(".html") != std::string::npos || name.find(".xhtml") != std::string::npos) pages += bytes;
    for (const char* href : {"https://example.org/q?say=%22hi%22&amp;n=1", "https://example.org/%3Ctag%3E/x",
                             "https://example.org/it's?a=1&amp;b=2", "https://example.org/caf%C3%A9",
                             "mailto:desk@example.org"})
        EXPECT_NE(pages.find(std::string("href=\"") + href + "\""), std::string::npos) << href << "\n" << pages;

    // Debian's epubcheck is the jar itself; one short check needs neither
    // the optimising compiler nor more than one collector thread.
    std::string report;
    const int status = dvtest::RunCommand(
        "java -XX:+UseSerialGC -XX:TieredStopAtLevel=1 -jar \"$(readlink -f \"$(command -v epubcheck)\")\" " + Q(book) +
            " 2>&1",
        &report);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("0 fatals / 0 errors"), std::string::npos) << report;
    EXPECT_EQ(report.find("RSC-020"), std::string::npos) << report;
}
