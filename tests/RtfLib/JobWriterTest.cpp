// The writer as the job runner drives it: a cancelled job leaves no file
// and nothing for the next job, a failed write fails the job with a reason,
// and the pages' text waits in the temporary folder, never beyond the job.
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RtfLib/RtfJobWriter.h"
#include "RtfTestPages.h"
#include "support/TestSupport.h"

using namespace rtftest;

namespace {

std::unique_ptr<CTextPage> TextPage(const std::wstring& font, int blocks) {
    auto page = Page();
    std::vector<CTextBase*> children;
    for (int i = 0; i < blocks; ++i)
        children.push_back(Block({Section({Line({Word(L"w", 12, font)})})}, CLayout(20 + 60.0f * i, 0, 40, 10)));
    page->m_lstTextFlows.push_back(Flow(children));
    return page;
}

std::unique_ptr<CTextPage> WordPage(const std::wstring& word) {
    auto page = Page();
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({Word(word)})})})}));
    return page;
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

ConvertTargetObj Job(const std::filesystem::path& out, int type) {
    ConvertTargetObj job;
    job.m_destFile = out.wstring();
    job.m_destDir = out.parent_path().wstring();
    job.m_destType = type;
    return job;
}

// Shape numbers are random in real jobs; compare without them.
std::string WithoutShapeNumbers(std::string text) {
    for (const char* word : {"\\shplid", "{\\sn lTxid}{\\sv "}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            size_t end = at + std::strlen(word);
            size_t digits = end;
            while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
            text.erase(end, digits - end);
        }
    }
    return text;
}

// Runs `job` in a child process whose files may grow to `fileLimit` bytes at
// most (0: no limit), so that a write past it fails there and nowhere else;
// the child reports "key=value" lines, which come back as a map.
std::map<std::string, std::string> InChild(rlim_t fileLimit, const std::function<std::string()>& job) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {{"error", "no pipe"}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing the child
        if (fileLimit > 0) {
            struct rlimit limit{fileLimit, fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string report = job();
        const ssize_t written = ::write(pipeFds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::map<std::string, std::string> values;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) values["error"] = "the child did not finish";
    for (size_t at = 0; at < report.size();) {
        size_t end = report.find('\n', at);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(at, end - at);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return values;
}

}  // namespace

TEST(RtfJobWriter, PagesWaitInTheTemporaryFolderAndGoWithTheJob) {
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "cancelled");
        dvtest::ScratchDir dir;
        std::filesystem::create_directory(dir / "tmp");
        dvjobs::WriterSetup setup;
        setup.pageCount = 2;
        setup.tempPath = (dir / "tmp/").wstring();
        const auto out = dir / "out.rtf";
        auto writer = nsRtf::MakeRtfJobWriter();
        ASSERT_TRUE(writer->init(Job(out, emRtf), setup));
        ASSERT_TRUE(writer->writePage(*WordPage(L"Alpha"), 1));
        ASSERT_TRUE(writer->writePage(*WordPage(L"Omega"), 2));
        const std::vector<std::string> held = Entries(dir / "tmp");
        ASSERT_EQ(held.size(), 1u);
        const std::string pages = dvtest::ReadFile(dir / "tmp" / held[0]);
        EXPECT_LT(pages.find("Alpha"), pages.find("Omega")) << pages;
        EXPECT_EQ(pages.find("Omega"), pages.rfind("Omega")) << "a page went in twice";
        struct stat info{};
        ASSERT_EQ(::stat((dir / "tmp" / held[0]).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        if (finished) {
            ASSERT_TRUE(writer->finish(Job(out, emRtf))) << writer->error();
            const std::string doc = dvtest::ReadFile(out);
            // The tables stand before the pages, which close the document.
            ASSERT_GT(doc.size(), pages.size());
            EXPECT_EQ(doc.substr(doc.size() - pages.size() - 1), pages + "}");
            EXPECT_NE(doc.find("{\\fonttbl {\\f0\\fnil\\fcharset0 Arial;}}"), std::string::npos);
        } else {
            writer->abandon();
            EXPECT_FALSE(std::filesystem::exists(out));
        }
        EXPECT_TRUE(Entries(dir / "tmp").empty());
    }
}

// A page that cannot be put in the work file fails at once with a line that
// names where (the job runner tells the temporary folder from it), and the
// job then writes no document, not even one without that page.
TEST(RtfJobWriter, AWorkFileThatCannotBeWrittenFailsThePageAndTheJob) {
    constexpr rlim_t kFileLimit = 64 * 1024;
    struct Case {
        const char* name;
        const char* tempName;  // below the scratch folder; not made when it ends in "missing/"
        rlim_t fileLimit;
        const char* expected;  // what the failed page's line says, after the temporary folder
    } cases[] = {
        {"no temporary folder", "missing/", 0, ": No such file or directory"},
        {"work file full", "tmp/", kFileLimit, "rtf-pages-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dvtest::ScratchDir dir;
        const auto temp = dir / c.tempName;
        if (c.fileLimit > 0) std::filesystem::create_directory(temp);
        const auto out = dir / "out.rtf";
        auto report = InChild(c.fileLimit, [&] {
            auto writer = nsRtf::MakeRtfJobWriter();
            dvjobs::WriterSetup setup;
            setup.pageCount = 2;
            setup.tempPath = temp.wstring();
            std::string lines = "init=" + std::to_string(writer->init(Job(out, emRtf), setup)) + "\n";
            // The first page fits in the limit, the second does not.
            lines += "page1=" + std::to_string(writer->writePage(*WordPage(L"small"), 1)) + "\n";
            const bool second = writer->writePage(*WordPage(std::wstring(2 * kFileLimit, L'x')), 2);
            lines += "page2=" + std::to_string(second) + "\npage2error=" + writer->error() + "\n";
            lines += "finish=" + std::to_string(writer->finish(Job(out, emRtf))) + "\n";
            writer->abandon();
            lines += "output=" + std::to_string(std::filesystem::exists(out)) + "\n";
            lines += "left=" + std::to_string(c.fileLimit > 0 ? Entries(temp).size() : 0) + "\n";
            return lines;
        });
        EXPECT_EQ(report.count("error"), 0u) << report["error"];
        EXPECT_EQ(report["init"], "1");
        EXPECT_EQ(report["page1"], c.fileLimit > 0 ? "1" : "0");
        EXPECT_EQ(report["page2"], "0");
        const std::string& line = report["page2error"];
        EXPECT_NE(line.find(temp.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(report["finish"], "0");
        EXPECT_EQ(report["output"], "0");
        EXPECT_EQ(report["left"], "0");
    }
}

TEST(RtfJobWriter, ACancelledJobLeavesNoFileAndTheNextIsLikeAFreshOne) {
    dvtest::ScratchDir dir;
    auto run = [&](const std::filesystem::path& out, bool cancelFirst) {
        auto writer = nsRtf::MakeRtfJobWriter();
        dvjobs::WriterSetup setup;
        setup.pageCount = 2;
        if (cancelFirst) {
            const auto dropped = dir / "dropped.rtf";
            EXPECT_TRUE(writer->init(Job(dropped, emRtf), setup));
            auto page = TextPage(L"Dropped", 2);
            page->m_vecGraphicsLines.push_back(Graphic({Straight({0, 0}, {5, 0})}, CLayout(0, 0, 5, 0), false));
            EXPECT_TRUE(writer->writePage(*page, 1));
            writer->abandon();
            EXPECT_FALSE(std::filesystem::exists(dropped));
        }
        EXPECT_TRUE(writer->init(Job(out, emDoc), setup));
        auto first = Page();
        first->m_vecGraphicsLines.push_back(Graphic({Straight({0, 0}, {5, 0})}, CLayout(0, 0, 5, 0), false));
        EXPECT_TRUE(writer->writePage(*first, 1));
        EXPECT_TRUE(writer->writePage(*TextPage(L"Kept", 1), 2));
        EXPECT_TRUE(writer->finish(Job(out, emDoc)));
        return WithoutShapeNumbers(dvtest::ReadFile(out));
    };
    const std::string fresh = run(dir / "fresh.doc", false);
    const std::string after = run(dir / "after.doc", true);
    EXPECT_EQ(after, fresh);
    EXPECT_EQ(fresh.find("Dropped"), std::string::npos);
}

TEST(RtfJobWriter, AWriteThatFailsFailsTheJob) {
    dvtest::ScratchDir dir;
    auto writer = nsRtf::MakeRtfJobWriter();
    const auto out = dir / "gone" / "x.rtf";
    ASSERT_TRUE(writer->init(Job(out, emRtf), dvjobs::WriterSetup{}));
    ASSERT_TRUE(writer->writePage(*TextPage(L"Arial", 1), 1));
    EXPECT_FALSE(writer->finish(Job(out, emRtf)));
    EXPECT_NE(writer->error().find("cannot create " + out.string()), std::string::npos) << writer->error();
    EXPECT_EQ(writer->error().find('\n'), std::string::npos);
}
