// The layout filters over every page of the real-world PDFs: the shape the
// writers rely on holds and no text is lost on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "analysis/layout/LayoutFilters.h"
#include "extraction/MuInterface/MuInterface.h"
#include "platform/TextMetrics.h"

using namespace nsPDFData;

namespace {

std::filesystem::path CorpusDir()
{
    for (std::filesystem::path p : {std::filesystem::path("/work/shared/corpus"),
                                    std::filesystem::current_path() / "../../../shared/corpus"})
        if (std::filesystem::is_directory(p))
            return p;
    return {};
}

std::vector<std::filesystem::path> CorpusFiles()
{
    std::vector<std::filesystem::path> v;
    std::filesystem::path dir = CorpusDir();
    if (dir.empty())
        return v;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".pdf")
            v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

struct Opened {
    CMuInterface mi;
    long pages = -1;
    Opened(const std::filesystem::path& path, EFileType type, EWordOption option)
    {
        mi.setType(type, option);
        mi.SetGetStringWidthFunc(&GetWidthOfString);
        mi.SetGetFontCanTakeString(&GetFontCanTakeString);
        std::string user = path.filename() == "health_protected.pdf" ? "userpass" : "";
        pages = mi.Open(path.wstring(), user, "");
    }
    ~Opened() { mi.Close(); }
};

// The layout filters of an output type, in the order the page read runs them.
void RunFilters(CTextPage* page, EFileType type)
{
    switch (type) {
    case emDocx:
        WordFilter(page);
        ParagraphFilter(page, false, true, false, false);
        break;
    case emPptx:
        PptFilter(page, true);
        ParagraphFilter(page, false, false, true, false);
        break;
    case emXlsx:
        PptFilter(page, false);
        break;
    case emEpub:
        EPubTextFilter(page);
        linesToSectionForEPub(page);
        break;
    case emPages:
        WordFilter(page);
        ParagraphFilter(page, false, false, false, true);
        break;
    default:
        break;
    }
}

void CheckType(EFileType type, const char* name)
{
    std::vector<std::filesystem::path> files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus";
    size_t words = 0;
    for (const auto& path : files) {
        // The text as the content builder and the table stage leave it (no
        // layout filter for the exact Word layout); the filters run on it here.
        Opened raw(path, emDocx, emExactLayout);
        // The same page through the extractor's own stages for the type.
        Opened laid(path, type, emFlowLayout);
        if (raw.pages <= 0 || laid.pages != raw.pages)
            continue;
        for (int p = 1; p <= raw.pages; ++p) {
            CTextPage* page = raw.mi.Read(p, true, false, false);
            if (!page)
                continue;
            std::vector<std::wstring> before = CollectWordTexts(page);
            words += before.size();
            RunFilters(page, type);
            std::vector<std::string> problems = CheckLayoutInvariants(page);
            EXPECT_TRUE(problems.empty()) << name << " " << path.filename() << " page " << p << ": "
                                          << problems.front();
            std::vector<std::wstring> lost = FindLostWords(before, page);
            EXPECT_TRUE(lost.empty()) << name << " " << path.filename() << " page " << p << ": " << lost.size()
                                      << " words lost, first " << std::string(lost.front().begin(), lost.front().end());

            CTextPage* read = laid.mi.Read(p, true, false, false);
            if (read) {
                problems = CheckLayoutInvariants(read);
                EXPECT_TRUE(problems.empty()) << name << " read " << path.filename() << " page " << p << ": "
                                              << problems.front();
            }
        }
    }
    EXPECT_GT(words, 1000u);
}

}  // namespace

TEST(layout_corpus, WordPages) { CheckType(emDocx, "docx"); }
TEST(layout_corpus, PowerPointPages) { CheckType(emPptx, "pptx"); }
TEST(layout_corpus, EpubPages) { CheckType(emEpub, "epub"); }
TEST(layout_corpus, SpreadsheetPages) { CheckType(emXlsx, "xlsx"); }
TEST(layout_corpus, PagesPages) { CheckType(emPages, "pages"); }
