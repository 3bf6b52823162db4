// EPUB jobs through the real runner and extractor, on the committed fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <locale>
#include <mutex>
#include <regex>

#include "Common/StringHelper.h"
#include "jobs/ConvertModule.h"
#include "platform/Resources.h"
#include "support/TestSupport.h"
#include "tests/epub/EpubTestPages.h"

namespace {

class ResultListener : public dvjobs::IConvertListener {
public:
    std::function<void(const dvjobs::ConvertState&)> onProgress;

    void notifyConvertState(const dvjobs::ConvertState& state) override {
        if (state.type == ConvertModule::emConvertProgress) {
            if (onProgress) onProgress(state);
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(state.type);
        m_cond.notify_all();
    }
    // The result of the next job, or -1 when none comes in time.
    int next() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cond.wait_for(lock, std::chrono::seconds(120), [&] { return m_results.size() > m_taken; })) return -1;
        return m_results[m_taken++];
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<int> m_results;
    size_t m_taken = 0;
};

ConvertTargetObj EpubJob(const std::filesystem::path& out, std::vector<int> pages, const char* fixture = "epub/book3.pdf") {
    ConvertTargetObj job;
    job.m_srcFile = FromUtf8(dvtest::Fixture(fixture).string());
    job.m_destFile = FromUtf8(out.string());
    job.m_destDir = FromUtf8(out.parent_path().string());
    job.m_title = L"book";
    job.m_bAutoDetectTable = true;
    job.m_destType = 6;
    job.m_vecPages = std::move(pages);
    job.m_fileIndex = 1;
    job.m_epubOption = EPUBConvertOption{true, true, true};
    return job;
}

// The package with the book identifier blanked out.
std::map<std::string, std::string> WithoutIdentifier(const std::string& path) {
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::map<std::string, std::string> parts;
    for (auto& [name, bytes] : epubtest::ReadZip(path).content) parts[name] = std::regex_replace(bytes, uuid, "ID");
    return parts;
}

}  // namespace

TEST(EpubJob, ABookAfterACancelledOneHoldsOnlyItsOwnPagesAndTheLocaleChangesNothing) {
    dvtest::ScratchDir dir;
    ResultListener listener;
    ConvertModule module;
    module.initModule(dv::ResourcesDirW(), nullptr, &listener);

    // The first job stops once its second page has been read: its cover and
    // picture are already in the book's folder.
    bool cancelOnce = true;
    listener.onProgress = [&](const dvjobs::ConvertState& s) {
        if (cancelOnce && s.value == 3.0f / 6.0f) {
            cancelOnce = false;
            module.cancelConvert();
        }
    };
    module.pushTargets({EpubJob(dir / "first.epub", {1, 2, 3})});
    ASSERT_EQ(listener.next(), ConvertModule::emConvertCanceled);
    EXPECT_FALSE(std::filesystem::exists(dir / "first.epub"));

    module.pushTargets({EpubJob(dir / "second.epub", {3})});
    ASSERT_EQ(listener.next(), ConvertModule::emConvertSucceed);
    const auto second = WithoutIdentifier((dir / "second.epub").string());
    ASSERT_TRUE(second.count("OEBPS/Text/1.html"));
    const std::string& text = second.at("OEBPS/Text/1.html");
    EXPECT_NE(text.find("Appendix tables"), std::string::npos);
    EXPECT_EQ(text.find("Harbour"), std::string::npos);
    EXPECT_EQ(text.find("Crossing"), std::string::npos);
    // Page 3's table arrives as its one picture; the cancelled book's picture
    // and cover are not carried over.
    EXPECT_NE(text.find("<img src=\"../Images/1.jpg\""), std::string::npos) << text;
    std::vector<std::string> pictures;
    for (auto& [name, bytes] : second)
        if (name.rfind("OEBPS/Images/", 0) == 0) pictures.push_back(name);
    EXPECT_EQ(pictures, std::vector<std::string>{"OEBPS/Images/1.jpg"});
    EXPECT_EQ(second.at("OEBPS/content.opf").find("cover"), std::string::npos);

    // The same job with a comma-decimal locale gives the same book.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    bool german = true;
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::exception&) {
        german = false;
    }
    module.pushTargets({EpubJob(dir / "second-de.epub", {3})});
    const int result = listener.next();
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(german) << "de_DE.UTF-8 is not generated (tools/setup generates it)";
    ASSERT_EQ(result, ConvertModule::emConvertSucceed);
    EXPECT_EQ(WithoutIdentifier((dir / "second-de.epub").string()), second);
}

TEST(EpubJob, TurnedLinesAndTheBlanksWhereCjkMeetsLatinReachTheBook) {
    // The page of turned.pdf: a heading and a line across, a line turned to
    // read up the page and one to read down it, and a line of CJK and latin
    // words in one CJK font.
    dvtest::ScratchDir dir;
    ResultListener listener;
    ConvertModule module;
    module.initModule(dv::ResourcesDirW(), nullptr, &listener);
    module.pushTargets({EpubJob(dir / "turned.epub", {1}, "epub/turned.pdf")});
    ASSERT_EQ(listener.next(), ConvertModule::emConvertSucceed);
    const auto book = WithoutIdentifier((dir / "turned.epub").string());
    ASSERT_TRUE(book.count("OEBPS/Text/1.html"));
    const std::string& text = book.at("OEBPS/Text/1.html");
    const size_t across = text.find("A line across the page before the turned ones.");
    const size_t mixed = text.find("\xE6\x95\xB0\xE5\xAD\x97 2026 \xE5\x92\x8C\xE8\x8B\xB1\xE6\x96\x87 report \xE6\xB7\xB7\xE6\x8E\x92");
    const size_t down = text.find("Words going down the page");
    const size_t up = text.find("Words going up the page");
    EXPECT_NE(across, std::string::npos) << text;
    EXPECT_NE(mixed, std::string::npos) << text;
    ASSERT_NE(down, std::string::npos) << text;
    ASSERT_NE(up, std::string::npos) << text;
    // In reading order: by where each begins on the page.
    EXPECT_LT(across, down);
    EXPECT_LT(down, up);
    module.shutdown();
}
