// The writer as the job runner drives it: a cancelled job leaves no file
// and nothing for the next job, a failed write fails the job with a reason.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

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

}  // namespace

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
