// The runner over fakes: the order of calls, progress values, results,
// cancellation and what reaches the extractor of a page's marked areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>

#include "Common/OutputFiles.h"
#include "Common/WorkCancel.h"
#include "extraction/profile/OutputProfile.h"
#include "JobFakes.h"
#include "jobs/OutputNaming.h"
#include "platform/TempDir.h"
#include "support/TestSupport.h"

using namespace jobtest;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> WriterCalls(CallLog& log) {
    std::vector<std::string> out;
    for (auto& c : log.calls())
        if (c.rfind("init", 0) == 0 || c.rfind("writePage", 0) == 0 || c == "finish" || c == "abandon")
            out.push_back(c);
    return out;
}

}  // namespace

TEST(ConvertModule, ThreePageJobPostsProgressInSixthsThenSuccess) {
    Rig rig;
    rig.start();
    rig.module->pushTargets({rig.job(1, {1, 2, 3})});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    std::vector<float> expected = {1.0f / 6, 2.0f / 6, 3.0f / 6, 4.0f / 6, 5.0f / 6, 1.0f};
    auto progress = rig.listener.progress();
    ASSERT_EQ(progress.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(progress[i], expected[i]) << i;
    EXPECT_EQ(progress.back(), 1.0f);  // exactly 1
    auto results = rig.listener.results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 0);
    EXPECT_EQ(results[0].value, 0.0f);
    EXPECT_EQ(results[0].index, 1u);
    EXPECT_EQ(results[0].fileName, L"/in/sample.pdf");
    // The last notice is the result.
    EXPECT_NE(rig.listener.states().back().type, 3);
    EXPECT_EQ(WriterCalls(*rig.log),
              (std::vector<std::string>{"init 3", "writePage 1", "writePage 2", "writePage 3", "finish"}));
    EXPECT_TRUE(rig.log->has("Close"));
    EXPECT_TRUE(fs::exists(rig.dir / "out.docx"));
}

TEST(ConvertModule, PagesAreReadInTheGivenOrderAndWrittenWithRunningNumbers) {
    Rig rig;
    rig.start();
    rig.module->pushTargets({rig.job(1, {5, 2, 4})});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    std::vector<std::string> reads;
    for (auto& c : rig.log->calls())
        if (c.rfind("Read ", 0) == 0 || c.rfind("writePage", 0) == 0) reads.push_back(c);
    EXPECT_EQ(reads, (std::vector<std::string>{"Read 5", "writePage 1", "Read 2", "writePage 2", "Read 4",
                                               "writePage 3"}));
}

TEST(ConvertModule, PushWhileAJobRunsReplacesTheQueue) {
    Rig rig;
    std::mutex gateMutex;
    std::condition_variable gateCond;
    bool entered = false, released = false;
    rig.extractor->onRead = [&](int) {
        std::unique_lock<std::mutex> lock(gateMutex);
        if (entered) return;
        entered = true;
        gateCond.notify_all();
        gateCond.wait(lock, [&] { return released; });
    };
    rig.start();
    auto a = rig.job(1, {1}, "a.docx");
    a.m_srcFile = L"a.pdf";
    auto b = rig.job(1, {1}, "b.docx");
    b.m_srcFile = L"b.pdf";
    auto c = rig.job(1, {1}, "c.docx");
    c.m_srcFile = L"c.pdf";
    rig.module->pushTargets({a});
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        gateCond.wait(lock, [&] { return entered; });
    }
    rig.module->pushTargets({b});
    rig.module->pushTargets({c});
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        released = true;
    }
    gateCond.notify_all();
    ASSERT_TRUE(rig.listener.waitForResults(2));
    auto results = rig.listener.results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].fileName, L"a.pdf");
    EXPECT_EQ(results[0].type, 0);
    EXPECT_EQ(results[1].fileName, L"c.pdf");
    EXPECT_EQ(results[1].type, 0);
    EXPECT_FALSE(rig.module->isBusy());
}

TEST(ConvertModule, EmptyPushDoesNothing) {
    Rig rig;
    rig.start();
    rig.module->pushTargets({});
    EXPECT_FALSE(rig.module->isBusy());
    EXPECT_TRUE(rig.listener.states().empty());
}

TEST(ConvertModule, CancelSeenAfterThirdPageReadStopsBeforeWritingIt) {
    Rig rig;
    rig.listener.onNotice = [&](const dvjobs::ConvertState& s) {
        if (s.type == 3 && s.value == 5.0f / 10.0f) rig.module->cancelConvert();
    };
    rig.start();
    rig.module->pushTargets({rig.job(1, {1, 2, 3, 4, 5})});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    auto progress = rig.listener.progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 0.5f);
    EXPECT_EQ(WriterCalls(*rig.log),
              (std::vector<std::string>{"init 5", "writePage 1", "writePage 2", "abandon"}));
    auto results = rig.listener.results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 2);
    EXPECT_TRUE(rig.log->has("Close"));
    EXPECT_FALSE(fs::exists(rig.dir / "out.docx"));
}

TEST(ConvertModule, CancelAfterTheFinalWriteRemovesOnlyThisJobsOutput) {
    Rig rig;
    fs::create_directories(rig.dir / "keep");
    std::ofstream(rig.dir / "other.docx") << "someone else's";
    rig.writer.onFinish = [&] { rig.module->cancelConvert(); };
    rig.start();
    rig.module->pushTargets({rig.job(1, {1, 2})});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    auto results = rig.listener.results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 2);
    EXPECT_FALSE(fs::exists(rig.dir / "out.docx"));
    EXPECT_TRUE(fs::exists(rig.dir / "other.docx"));
    EXPECT_TRUE(fs::exists(rig.dir / "keep"));
}

// A writer in a long page or final write sees the run's cancel on its own
// thread and stops there with false: the job is cancelled, not failed, and
// leaves nothing.
TEST(ConvertModule, AWriterStoppedByTheCancelCancelsTheJob) {
    for (const bool inFinish : {false, true}) {
        SCOPED_TRACE(inFinish ? "final write" : "page");
        Rig rig;
        bool seen = false;
        auto stopAtCancel = [&] {
            std::thread([&] { rig.module->cancelConvert(); }).detach();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!nsCommon::WorkCancelled() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            seen = nsCommon::WorkCancelled();
        };
        if (inFinish) {
            rig.writer.onFinish = stopAtCancel;
            rig.writer.finishResult = false;
        } else {
            rig.writer.onWrite = [&](int k) {
                if (k == 2) stopAtCancel(), rig.writer.writeResult = false;
            };
        }
        rig.start();
        rig.module->pushTargets({rig.job(1, {1, 2, 3})});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_TRUE(seen);
        auto results = rig.listener.results();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].type, 2) << results[0].reason;
        EXPECT_TRUE(results[0].reason.empty());
        EXPECT_FALSE(fs::exists(rig.dir / "out.docx"));
    }
}

TEST(ConvertModule, CancelWhileIdleIsAcknowledgedOnceAtOnce) {
    Rig rig;
    rig.start();
    rig.module->cancelConvert();
    auto states = rig.listener.states();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].type, 2);
    // The request does not reach the next job: a push clears it.
    rig.module->pushTargets({rig.job(1, {1})});
    ASSERT_TRUE(rig.listener.waitForResults(2));
    EXPECT_EQ(rig.listener.results()[1].type, 0);
}

TEST(ConvertModule, CancelBetweenJobsEndsTheQueuedJobWithoutOutput) {
    Rig rig;
    rig.listener.onNotice = [&](const dvjobs::ConvertState& s) {
        // Right after job a's result, before the next push is handled.
        if (s.type == 0 && s.fileName == L"a.pdf") rig.module->cancelConvert();
    };
    rig.start();
    auto a = rig.job(1, {1}, "a.docx");
    a.m_srcFile = L"a.pdf";
    rig.module->pushTargets({a});
    ASSERT_TRUE(rig.listener.waitForResults(2));
    auto results = rig.listener.results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].type, 0);
    EXPECT_EQ(results[1].type, 2);
    EXPECT_TRUE(fs::exists(rig.dir / "a.docx"));
}

// Failures: result 1 with a reason, never 0, and nothing left behind.
struct FailureCase {
    const char* name;
    std::function<void(Rig&, ConvertTargetObj&)> setup;
    const char* reasonPart;
    bool writerStarted;
};

class ConvertModuleFailure : public ::testing::TestWithParam<FailureCase> {};

// Each way a job fails leaves nothing it made: neither an output nor the
// empty name reserved for it (the window and the command line reserve the
// name when they choose it, before the job runs) nor a work file.
TEST_P(ConvertModuleFailure, EndsWithResultOneAndAReason) {
    for (bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "with the name reserved" : "without a reservation");
        Rig rig;
        if (reserved) dvtest::WriteFile(rig.dir / "out.docx", "");
        auto job = rig.job(1, {1, 2});
        GetParam().setup(rig, job);
        rig.start();
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        auto results = rig.listener.results();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].type, 1);
        EXPECT_NE(results[0].reason.find(GetParam().reasonPart), std::string::npos) << results[0].reason;
        EXPECT_EQ(results[0].output, "");
        EXPECT_EQ(rig.log->count("init"), GetParam().writerStarted ? 1 : 0);
        EXPECT_FALSE(fs::exists(rig.dir / "out.docx"));
        EXPECT_TRUE(rig.module->noTextFiles().empty());
        for (auto& e : fs::directory_iterator(rig.dir))
            EXPECT_NE(e.path().filename().string().rfind(".dvtmp-", 0), 0u) << e.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertModuleFailure,
    ::testing::Values(
        FailureCase{"MissingPassword", [](Rig& r, ConvertTargetObj&) { r.extractor->openResult = -4; },
                    "password", false},
        FailureCase{"WrongPassword",
                    [](Rig& r, ConvertTargetObj& j) {
                        r.extractor->openResult = -4;
                        j.m_userPassword = "nope";
                    },
                    "password is wrong", false},
        FailureCase{"NotAPdf", [](Rig& r, ConvertTargetObj&) { r.extractor->openResult = -5; },
                    "could not be opened", false},
        FailureCase{"NoPages", [](Rig&, ConvertTargetObj& j) { j.m_vecPages.clear(); }, "no pages", false},
        FailureCase{"PageBeyondCount", [](Rig& r, ConvertTargetObj& j) { j.m_vecPages = {1, 9}; },
                    "page 9 does not exist", false},
        FailureCase{"OcrFails",
                    [](Rig& r, ConvertTargetObj& j) {
                        r.extractor->ocrFails = true;
                        j.m_bUseOCR = true;
                        j.m_ocrLanguage = "eng";
                    },
                    "could not be recognised", true},
        FailureCase{"WriterInitFails", [](Rig& r, ConvertTargetObj&) { r.writer.initResult = false; },
                    "could not start", true},
        FailureCase{"FinalWriteFails", [](Rig& r, ConvertTargetObj&) { r.writer.finishResult = false; },
                    "disk full", true},
        FailureCase{"FinalWriteLeavesNothing", [](Rig& r, ConvertTargetObj&) { r.writer.writeOutput = false; },
                    "cannot write", true},
        FailureCase{"OutOfMemory",
                    [](Rig& r, ConvertTargetObj&) {
                        r.extractor->onRead = [](int page) {
                            if (page == 2) throw std::bad_alloc();
                        };
                    },
                    "not enough memory", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertModule, OutOfMemoryInOneFileLeavesTheNextToConvert) {
    Rig rig;
    rig.extractor->onRead = [n = 0](int) mutable {
        if (++n == 1) throw std::bad_alloc();
    };
    rig.start();
    auto a = rig.job(1, {1}, "a.docx");
    auto b = rig.job(1, {1}, "b.docx");
    rig.module->pushTargets({a, b});
    ASSERT_TRUE(rig.listener.waitForResults(2));
    auto results = rig.listener.results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].type, 1);
    EXPECT_EQ(results[1].type, 0) << results[1].reason;
    EXPECT_FALSE(fs::exists(rig.dir / "a.docx"));
    EXPECT_TRUE(fs::exists(rig.dir / "b.docx"));
}

TEST(ConvertModule, TypeWithoutWriterFailsNamingTheType) {
    auto log = std::make_shared<CallLog>();
    auto ex = std::make_unique<FakeExtractor>(log);
    ConvertModule module(std::move(ex), std::make_unique<FakeWriterTable>(nullptr),
                         std::make_unique<FakeImageSaver>(log));
    RecordingListener listener;
    module.initModule(L"/res", nullptr, &listener);
    ConvertTargetObj job;
    job.m_srcFile = L"x.pdf";
    job.m_destFile = L"/nonexistent-dir/x.pptx";
    job.m_vecPages = {1};
    job.m_destType = 2;
    module.pushTargets({job});
    ASSERT_TRUE(listener.waitForResults(1));
    EXPECT_EQ(listener.results()[0].type, 1);
    EXPECT_NE(listener.results()[0].reason.find("no writer"), std::string::npos);
    module.shutdown();
}

TEST(ConvertModule, ImageOutputNamesFilesByRunningNumberAndUsesNoWriter) {
    Rig rig;
    rig.extractor->rasterFolder = rig.dir.string();
    rig.start();
    fs::create_directories(rig.dir / "pics");
    auto job = rig.job(8, {5, 2, 9}, "pics");
    rig.extractor->openResult = 9;
    job.m_imageOption = {144, 1, 80};
    rig.module->pushTargets({job});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    ASSERT_EQ(rig.listener.results()[0].type, 0) << rig.listener.results()[0].reason;
    EXPECT_EQ(rig.log->count("save"), 3);
    EXPECT_TRUE(rig.log->has("save 1.png q80"));
    EXPECT_TRUE(rig.log->has("setImageDPI 144"));
    EXPECT_EQ(rig.log->count("init"), 0);
    // Number 1 is PDF page 5, number 3 is page 9.
    EXPECT_EQ(dvtest::ReadFile(rig.dir / "pics" / "1.png"), "raster of page 5");
    EXPECT_EQ(dvtest::ReadFile(rig.dir / "pics" / "3.png"), "raster of page 9");
    // The spent rasters are gone.
    for (auto& e : fs::directory_iterator(rig.dir)) EXPECT_EQ(e.path().extension(), "") << e.path();
}

TEST(ConvertModule, ImageOutputFailureOrCancelLeavesTheFolderEmpty) {
    for (bool cancel : {false, true}) {
        Rig rig;
        rig.extractor->rasterFolder = rig.dir.string();
        if (cancel) {
            rig.listener.onNotice = [&](const dvjobs::ConvertState& s) {
                if (s.type == 3 && s.value == 4.0f / 6.0f) rig.module->cancelConvert();
            };
        } else {
            rig.saver->failAtSave = 3;  // after two images were written
        }
        rig.start();
        fs::create_directories(rig.dir / "pics");
        std::ofstream(rig.dir / "pics" / "mine.txt") << "was here before";
        auto job = rig.job(8, {1, 2, 3}, "pics");
        job.m_imageOption = {96, 2, 100};
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_EQ(rig.listener.results()[0].type, cancel ? 2 : 1);
        std::vector<std::string> left;
        for (auto& e : fs::directory_iterator(rig.dir / "pics")) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"mine.txt"});
    }
}

TEST(ConvertModule, ImageEncoderFailureIsAFailure) {
    Rig rig;
    rig.extractor->rasterFolder = rig.dir.string();
    rig.saver->failAll = true;
    rig.start();
    fs::create_directories(rig.dir / "pics");
    auto job = rig.job(8, {1}, "pics");
    job.m_imageOption = {96, 3, 100};
    rig.module->pushTargets({job});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    EXPECT_EQ(rig.listener.results()[0].type, 1);
    EXPECT_NE(rig.listener.results()[0].reason.find("1.gif"), std::string::npos);
}

// Marked areas: copies reach the extractor, table areas only when detection
// is off for the page, and only those of the page read.
TEST(ConvertModule, AreasReachTheExtractorOnlyAsTheRulesSay) {
    struct Case {
        bool fileAuto, pageAuto, ocr;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {true, true, false, {"AddGrid type 2 page 2"}},
        {true, false, false, {"AddGrid type 1 page 2", "AddGrid type 2 page 2"}},
        {false, true, false, {"AddGrid type 1 page 2", "AddGrid type 2 page 2"}},
        {true, true, true, {"AddGrid type 1 page 2", "AddGrid type 2 page 2", "AddGrid type 1 page 7"}},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.delegate.autoDetect = c.pageAuto;
        auto* table = new nsPDFData::CGrid();
        table->m_gridType = 1;
        table->m_pageNum = 2;
        auto* image = new nsPDFData::CGrid();
        image->m_gridType = 2;
        image->m_pageNum = 2;
        auto* elsewhere = new nsPDFData::CGrid();
        elsewhere->m_gridType = 1;
        elsewhere->m_pageNum = 7;
        rig.delegate.areas[2] = {table, image, elsewhere};
        rig.start();
        auto job = rig.job(1, {1, 2});
        job.m_bAutoDetectTable = c.fileAuto;
        job.m_bUseOCR = c.ocr;
        job.m_ocrLanguage = "eng";
        job.m_fileIndex = 4;
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_EQ(rig.listener.results()[0].type, 0);
        std::vector<std::string> added;
        for (auto& call : rig.log->calls())
            if (call.rfind("AddGrid", 0) == 0) added.push_back(call);
        EXPECT_EQ(added, c.expected) << c.fileAuto << c.pageAuto << c.ocr;
        // The delegate is asked with the 0-based file index; the per-page
        // detection switch only when the file allows detection, never with OCR.
        EXPECT_TRUE(rig.log->has("getGrids 3 2"));
        EXPECT_EQ(rig.log->has("autoDetectTable 3 2"), c.fileAuto && !c.ocr);
        EXPECT_EQ(rig.log->has("getPageImageRotation 2 3"), c.ocr);
        // The delegate's own areas are untouched.
        EXPECT_EQ(table->m_pageNum, 2);
    }
}

namespace {

// What a job of the type leaves at its destination: the name the window
// and the command line give it.
std::string DestinationName(int type) {
    return "out" + std::to_string(type) + dvjobs::OutputExtension(type);
}

// Nothing of the job is left in the folder: no output, no reserved name, no
// work folder beside them.
void ExpectNothingLeft(const fs::path& dir) {
    for (auto& e : fs::directory_iterator(dir)) ADD_FAILURE() << "left: " << e.path();
}

}  // namespace

// Plain text of pages without text has nothing to write: the job is done
// without an output, with or without recognition, and its page banners
// alone are nothing to write either. Only the file read without
// recognition goes on the no-text list, whose advice is to recognise; a
// recognised one is marked in its result instead, in every type.
TEST(ConvertModule, NoTextListHoldsOnlyTextlessFilesOfTheTextTypes) {
    struct Case {
        int type;
        bool ocr = false;
        bool textPages = false;
        bool boxedText = false;       // the pages' words are in text boxes (a recognised slide)
        bool banners = false;         // the job asks for page banners
        bool nothingToWrite = false;  // the writer's final write has nothing to write
        bool listed = false;
        bool recognisedNoText = false;
        bool written = true;
    };
    const Case cases[] = {
        {.type = 1, .listed = true},
        {.type = 1, .textPages = true},
        {.type = 1, .ocr = true, .recognisedNoText = true},
        {.type = 1, .ocr = true, .textPages = true},
        {.type = 2, .ocr = true, .recognisedNoText = true},
        {.type = 2, .ocr = true, .textPages = true, .boxedText = true},
        {.type = 6},
        {.type = 3, .listed = true},
        {.type = 13},
        {.type = 5, .nothingToWrite = true, .listed = true, .written = false},
        {.type = 5, .ocr = true, .nothingToWrite = true, .recognisedNoText = true, .written = false},
        {.type = 5, .banners = true, .listed = true, .written = false},
        {.type = 5, .ocr = true, .banners = true, .recognisedNoText = true, .written = false},
        {.type = 5, .textPages = true, .banners = true},
        {.type = 5, .ocr = true, .textPages = true, .banners = true},
        // Banners are plain text's own: a Word file of the same pages is written.
        {.type = 1, .banners = true, .listed = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.ocr ? " with OCR" : "") +
                     (c.textPages ? c.boxedText ? ", boxed text" : ", text" : "") + (c.banners ? ", banners" : "") +
                     (c.nothingToWrite ? ", nothing to write" : ""));
        Rig rig;
        rig.extractor->textPages = c.textPages;
        rig.extractor->textInBoxes = c.boxedText;
        rig.writer.nothingToWrite = c.nothingToWrite;
        rig.start();
        auto job = rig.job(c.type, {1, 2}, DestinationName(c.type));
        job.m_bUseOCR = c.ocr;
        job.m_ocrLanguage = c.ocr ? "eng" : "";
        job.m_bShowPageNumber = c.banners;
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        const auto result = rig.listener.results()[0];
        ASSERT_EQ(result.type, 0) << result.reason;
        EXPECT_EQ(rig.module->noTextFiles().size(), c.listed ? 1u : 0u);
        EXPECT_EQ(result.recognisedNoText, c.recognisedNoText);
        EXPECT_EQ(result.output.empty(), !c.written);
        EXPECT_EQ(fs::exists(rig.dir / DestinationName(c.type)), c.written);
        if (!c.written) ExpectNothingLeft(rig.dir);
    }
}

// A recognised document without text is marked so in every type that
// recognises, its output written; one with text is not marked.
TEST(ConvertModule, ARecognisedDocumentWithoutTextIsMarkedInEveryType) {
    for (const auto& profile : dvprofile::AllProfiles()) {
        if (!profile.ocr.applies || profile.pageImages || profile.ocr.recognition == dvprofile::EOcrRecognition::None)
            continue;
        for (bool text : {false, true}) {
            SCOPED_TRACE(std::string(profile.name) + (text ? " with text" : " without text"));
            Rig rig;
            rig.extractor->textPages = text;
            rig.start();
            auto job = rig.job(profile.type, {1, 2}, DestinationName(profile.type));
            job.m_bUseOCR = true;
            job.m_ocrLanguage = "eng";
            rig.module->pushTargets({job});
            ASSERT_TRUE(rig.listener.waitForResults(1));
            const auto result = rig.listener.results()[0];
            ASSERT_EQ(result.type, 0) << result.reason;
            EXPECT_EQ(result.recognisedNoText, !text);
            EXPECT_EQ(result.output, (rig.dir / DestinationName(profile.type)).string());
            EXPECT_TRUE(rig.module->noTextFiles().empty());
        }
    }
}

TEST(ConvertModule, SpreadsheetJobsKeepTheirPages) {
    Rig rig;
    rig.start();
    rig.module->pushTargets({rig.job(3, {1}, "out.xlsx")});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    EXPECT_TRUE(rig.log->has("setCanReleasePage 0"));
    EXPECT_FALSE(rig.log->has("setCanReleasePage 1"));
}

// A spreadsheet writer done with each page lets it go, on both roads; a type
// that keeps no pages never keeps them, whatever its writer says.
TEST(ConvertModule, PagesAreKeptOnlyWhereTypeAndWriterNeedThem) {
    struct Case {
        int type;
        bool ocr;
        bool writerKeeps;
        const char* expected;
    };
    const Case cases[] = {
        {3, false, false, "setCanReleasePage 1"}, {3, true, false, "setCanReleasePage 1"},
        {4, false, false, "setCanReleasePage 1"}, {3, false, true, "setCanReleasePage 0"},
        {3, true, true, "setCanReleasePage 0"},   {1, false, true, "setCanReleasePage 1"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.writer.keepPages = c.writerKeeps;
        rig.start();
        auto job = rig.job(c.type, {1, 2}, "out" + std::to_string(c.type));
        job.m_bUseOCR = c.ocr;
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_TRUE(rig.log->has(c.expected)) << c.type << " ocr " << c.ocr << " keeps " << c.writerKeeps;
        const std::string other = std::string(c.expected).back() == '1' ? "setCanReleasePage 0" : "setCanReleasePage 1";
        EXPECT_FALSE(rig.log->has(other)) << c.type << " ocr " << c.ocr << " keeps " << c.writerKeeps;
    }
}

// Whenever a cancel lands, it is answered by exactly one cancelled notice,
// and every job still ends with exactly one result of its own.
TEST(ConvertModule, EveryCancelGetsOneCancelledNoticeWhereverItLands) {
    Rig rig;
    rig.start();
    const int rounds = 60;
    for (int i = 0; i < rounds; ++i) {
        auto job = rig.job(1, {1, 2, 3}, "r" + std::to_string(i) + ".docx");
        rig.module->pushTargets({job});
        // Spread the cancels over the job: before it starts, between pages,
        // after the final write and after the result.
        for (int spin = 0; spin < (i % 6) * 200; ++spin) (void)rig.module->isBusy();
        rig.module->cancelConvert();
        ASSERT_TRUE(rig.listener.waitForResults(size_t(i + 1)));
        while (rig.module->isBusy()) std::this_thread::yield();
    }
    // Wait for the last notices, then count.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto count = [&](bool named, int type) {
        int n = 0;
        for (auto& s : rig.listener.results())
            if ((type < 0 || s.type == type) && (named == !s.fileName.empty())) ++n;
        return n;
    };
    while ((count(true, -1) < rounds || count(true, 2) + count(false, 2) < rounds) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(count(true, -1), rounds);                     // one result per job
    EXPECT_EQ(count(true, 2) + count(false, 2), rounds);    // one cancelled notice per cancel
    EXPECT_EQ(count(true, 1), 0);
    // A cancelled job left nothing; a finished one kept its file.
    int files = 0;
    for (auto& e : fs::directory_iterator(rig.dir)) (void)e, ++files;
    EXPECT_EQ(files, count(true, 0));
}

// Another program puts its own file at the reserved name during the run
// (before the final write, or between the final write and the publishing):
// that file stays as it is, and the work is kept under the next free name.
TEST(ConvertModule, ReservedNameTakenDuringTheRunKeepsTheWorkUnderTheNextName) {
    for (bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "taken after the final write" : "taken while a page is read");
        Rig rig;
        dvtest::WriteFile(rig.dir / "out.docx", "");  // the name reserved when it was chosen
        auto takeIt = [&] {
            fs::remove(rig.dir / "out.docx");
            dvtest::WriteFile(rig.dir / "out.docx", "another program's file");
        };
        if (atTheEnd)
            rig.writer.onFinish = takeIt;
        else
            rig.extractor->onRead = [&](int page) { if (page == 2) takeIt(); };
        rig.start();
        rig.module->pushTargets({rig.job(1, {1, 2})});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        const auto result = rig.listener.results()[0];
        EXPECT_EQ(result.type, 0) << result.reason;
        EXPECT_EQ(result.output, (rig.dir / "out(1).docx").string());
        EXPECT_EQ(dvtest::ReadFile(rig.dir / "out.docx"), "another program's file");
        EXPECT_EQ(dvtest::ReadFile(rig.dir / "out(1).docx"), "document");
    }
}

TEST(ConvertModule, ReservedFolderTakenDuringTheRunKeepsThePagesUnderTheNextName) {
    Rig rig;
    rig.extractor->rasterFolder = rig.dir.string();
    fs::create_directory(rig.dir / "pics");  // the reservation
    rig.extractor->onRead = [&](int page) {
        if (page != 2) return;
        fs::remove(rig.dir / "pics");
        fs::create_directory(rig.dir / "pics");
        dvtest::WriteFile(rig.dir / "pics" / "theirs.txt", "another program's folder");
    };
    rig.start();
    auto job = rig.job(8, {1, 2}, "pics");
    job.m_imageOption = {96, 1, 80};
    rig.module->pushTargets({job});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    const auto result = rig.listener.results()[0];
    ASSERT_EQ(result.type, 0) << result.reason;
    EXPECT_EQ(result.output, (rig.dir / "pics(1)").string());
    EXPECT_EQ(dvtest::ReadFile(rig.dir / "pics(1)" / "2.png"), "raster of page 2");
    EXPECT_EQ(dvtest::ReadFile(rig.dir / "pics" / "theirs.txt"), "another program's folder");
    EXPECT_FALSE(fs::exists(rig.dir / "pics" / "1.png"));
}

TEST(ConvertModule, ReservationLeftEmptyByTheWriterIsNoOutput) {
    for (bool renamed : {false, true}) {
        Rig rig;
        dvtest::WriteFile(rig.dir / "out.docx", "");
        rig.writer.writeOutput = false;
        // The real writers build their file beside the destination they
        // are given and rename it onto that name.
        if (renamed)
            rig.writer.onFinish = [&] {
                const fs::path given = rig.writer.destination;
                dvtest::WriteFile(given.parent_path() / "staged", "document");
                fs::rename(given.parent_path() / "staged", given);
            };
        rig.start();
        rig.module->pushTargets({rig.job(1, {1})});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_EQ(rig.listener.results()[0].type, renamed ? 0 : 1) << rig.listener.results()[0].reason;
        EXPECT_EQ(fs::exists(rig.dir / "out.docx"), renamed);
    }
}

TEST(ConvertModule, FolderOutputAppearsOnlyWhenWhole) {
    for (bool reserved : {false, true}) {
        Rig rig;
        rig.extractor->rasterFolder = rig.dir.string();
        if (reserved) fs::create_directory(rig.dir / "pics");
        std::vector<std::string> seen;
        rig.extractor->onRead = [&](int) {
            std::error_code ec;
            for (auto& e : fs::directory_iterator(rig.dir / "pics", ec)) seen.push_back(e.path().string());
        };
        rig.start();
        auto job = rig.job(8, {1, 2, 3}, "pics");
        job.m_imageOption = {96, 1, 80};
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        ASSERT_EQ(rig.listener.results()[0].type, 0) << rig.listener.results()[0].reason;
        EXPECT_TRUE(seen.empty()) << seen.front();
        EXPECT_EQ(dvtest::ReadFile(rig.dir / "pics" / "3.png"), "raster of page 3");
        for (auto& e : fs::directory_iterator(rig.dir))
            EXPECT_NE(e.path().filename().string().rfind(".dvtmp-", 0), 0u) << e.path();
    }
}

// A document none of whose pages can be read publishes nothing in any type,
// with or without recognition and with the name reserved or not, and says
// so in one line; no final write is made.
TEST(ConvertModule, ADocumentWithNoReadablePagePublishesNothing) {
    const int types[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};
    for (int type : types) {
        for (bool ocr : {false, true}) {
            if (ocr && !dvprofile::ProfileOf(type).ocr.applies) continue;
            for (bool reserved : {false, true}) {
                SCOPED_TRACE("type " + std::to_string(type) + (ocr ? " with OCR" : "") +
                             (reserved ? ", name reserved" : ""));
                Rig rig;
                rig.extractor->openResult = 2;
                rig.extractor->unreadablePages = {1, 2};
                rig.extractor->rasterFolder = rig.dir.string();
                const fs::path dest = rig.dir / DestinationName(type);
                if (reserved) {
                    if (dvjobs::OutputIsFolder(type))
                        fs::create_directory(dest);
                    else
                        dvtest::WriteFile(dest, "");
                }
                auto job = rig.job(type, {2, 1}, DestinationName(type));
                job.m_imageOption = {96, 1, 80};
                job.m_bUseOCR = ocr;
                job.m_ocrLanguage = ocr ? "eng" : "";
                rig.start();
                rig.module->pushTargets({job});
                ASSERT_TRUE(rig.listener.waitForResults(1));
                const auto result = rig.listener.results()[0];
                EXPECT_EQ(result.type, 1);
                EXPECT_EQ(result.reason, "no page of the document could be read; nothing was written");
                EXPECT_EQ(result.output, "");
                EXPECT_EQ(result.notice, "");
                EXPECT_EQ(rig.log->count("finish"), 0);
                EXPECT_TRUE(rig.module->noTextFiles().empty());
                ExpectNothingLeft(rig.dir);
            }
        }
    }
}

// Only a document of which no page can be read publishes nothing: one
// readable page keeps the output, and a choice of pages none of which can
// be read names them rather than the document.
// Plain text of readable pages without text has nothing to write: the line
// says nothing was written, not that the other pages were converted.
TEST(ConvertModule, UnreadablePagesAmongReadableOnesKeepTheOutput) {
    struct Case {
        std::vector<int> pages;
        std::vector<int> unreadable;
        const char* reason;
        bool kept;
        int type = 1;
        bool ocr = false;
        bool textPages = true;
        bool nothingToWrite = false;  // the writer's final write has nothing to write
        bool banners = false;
    };
    const char* const noText = "page 2 could not be read and the other pages hold no text; nothing was written";
    const Case cases[] = {
        {{1, 2, 3}, {2}, "page 2 could not be read and is left empty; the other pages were converted", true},
        {{1, 2, 3}, {1, 3}, "pages 1, 3 could not be read and are left empty; the other pages were converted", true},
        {{2, 3}, {2, 3}, "no chosen page could be read (pages 2, 3); nothing was written", false},
        {{3, 2, 1}, {1, 2, 3}, "no page of the document could be read; nothing was written", false},
        {.pages = {1, 2, 3}, .unreadable = {2}, .reason = noText, .kept = false, .type = 5, .textPages = false,
         .nothingToWrite = true},
        {.pages = {1, 2, 3}, .unreadable = {2}, .reason = noText, .kept = false, .type = 5, .textPages = false,
         .banners = true},
        {.pages = {1, 2, 3}, .unreadable = {1, 3},
         .reason = "pages 1, 3 could not be read and recognition found no text on the other pages; nothing was written",
         .kept = false, .type = 5, .ocr = true, .textPages = false, .nothingToWrite = true},
        {.pages = {1, 2}, .unreadable = {1},
         .reason = "page 1 could not be read and recognition found no text on the other pages; nothing was written",
         .kept = false, .type = 5, .ocr = true, .textPages = false, .banners = true},
        // A Word file of the same pages keeps them.
        {.pages = {1, 2}, .unreadable = {1},
         .reason = "page 1 could not be read and is left empty; the other pages were converted", .kept = true,
         .ocr = true, .textPages = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Rig rig;
        rig.extractor->openResult = 3;
        rig.extractor->unreadablePages = c.unreadable;
        rig.extractor->textPages = c.textPages;
        rig.writer.nothingToWrite = c.nothingToWrite;
        rig.start();
        auto job = rig.job(c.type, c.pages, DestinationName(c.type));
        job.m_bUseOCR = c.ocr;
        job.m_ocrLanguage = c.ocr ? "eng" : "";
        job.m_bShowPageNumber = c.banners;
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        const auto result = rig.listener.results()[0];
        EXPECT_EQ(result.type, 1);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(fs::exists(rig.dir / DestinationName(c.type)), c.kept);
        EXPECT_EQ(result.output.empty(), !c.kept);
        EXPECT_FALSE(result.recognisedNoText);
        EXPECT_TRUE(rig.module->noTextFiles().empty());
        if (!c.kept) ExpectNothingLeft(rig.dir);
    }
}

// The page renderer gives a page it cannot open back without a box: page
// images then keep the images of the other pages under their numbers, as
// the other types keep the other pages, and name the pages without one,
// unless no page of the document can be drawn at all. A page that was drawn
// but whose raster is missing is no unreadable page: the job fails.
TEST(ConvertModule, PageImagesOfUnopenablePages) {
    struct Case {
        std::vector<int> unreadable;
        std::vector<int> noRaster;
        std::string reason;
        std::vector<std::string> images;  // what the published folder holds
        int saves;                        // encoder calls: the readable pages up to a failing one
    };
    const std::string others = "; the other pages were converted";
    const Case cases[] = {
        {{2}, {}, "page 2 could not be read and has no image" + others, {"1.png", "3.png"}, 2},
        {{1}, {}, "page 1 could not be read and has no image" + others, {"2.png", "3.png"}, 2},
        {{1, 2}, {}, "pages 1, 2 could not be read and have no image" + others, {"3.png"}, 1},
        {{1, 2, 3}, {}, "no page of the document could be read; nothing was written", {}, 0},
        {{2}, {3}, "page 3 could not be rendered", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Rig rig;
        rig.extractor->openResult = 3;
        rig.extractor->rasterFolder = rig.dir.string();
        rig.extractor->unreadablePages = c.unreadable;
        rig.extractor->unreadableWithoutBox = true;
        rig.extractor->noRasterPages = c.noRaster;
        rig.start();
        auto job = rig.job(8, {1, 2, 3}, "pics");
        job.m_imageOption = {96, 1, 80};
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        const auto result = rig.listener.results()[0];
        EXPECT_EQ(result.type, 1);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(rig.log->count("save"), c.saves);
        EXPECT_EQ(result.output.empty(), c.images.empty());
        EXPECT_EQ(fs::exists(rig.dir / "pics"), !c.images.empty());
        std::vector<std::string> held;
        if (fs::exists(rig.dir / "pics"))
            for (auto& e : fs::directory_iterator(rig.dir / "pics")) held.push_back(e.path().filename().string());
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, c.images);
        for (const std::string& image : c.images)
            EXPECT_EQ(dvtest::ReadFile(rig.dir / "pics" / image), "raster of page " + image.substr(0, 1));
        for (auto& e : fs::directory_iterator(rig.dir)) {
            if (e.path().filename() == "pics") continue;
            EXPECT_EQ(e.path().extension(), ".tiff") << "left: " << e.path();
        }
    }
}

// A failed write is told where room can be made: a writer's step in the
// temporary folder that ran out of space names that folder as full, even
// though the writer gave the space back before the line is made; a step
// that names no place is told with its cause, at the output.
TEST(ConvertModule, AFailedWriteNamesTheTemporaryFolderWhereItFailed) {
    const std::string tempPlace = dvout::FolderOf(dv::TempDirPath());
    struct Case {
        std::string writerLine;
        int error;
        std::string tail;  // what follows "cannot write <output>: "
    };
    const std::string inTemp = "cannot write the Word package in the temporary folder";
    const std::string full = "the temporary folder " + tempPlace + " is full";
    const std::string workFile = "the work file in the temporary folder " + tempPlace + " could not be written";
    const Case cases[] = {
        {inTemp, ENOSPC, full},
        {inTemp, EDQUOT, full},
        {inTemp, EIO, workFile + ": Input/output error"},
        {"", ENOSPC, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writerLine + " / " + std::strerror(c.error));
        Rig rig;
        rig.writer.finishResult = false;
        rig.writer.writeOutput = false;
        rig.writer.finishError = c.writerLine;
        rig.writer.finishErrno = c.error;
        rig.start();
        rig.module->pushTargets({rig.job(1, {1})});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        const auto result = rig.listener.results()[0];
        EXPECT_EQ(result.type, 1);
        EXPECT_EQ(result.reason, "cannot write " + (rig.dir / "out.docx").string() + ": " + c.tail);
    }
}

// A recognition job whose page came without its raster could not write the
// raster into the temporary folder: that folder is named, not the language.
TEST(ConvertModule, ARecognitionWithoutItsRasterNamesTheTemporaryFolder) {
    Rig rig;
    rig.extractor->ocrFails = true;
    rig.extractor->ocrRasterMissing = true;
    rig.start();
    auto job = rig.job(1, {1});
    job.m_bUseOCR = true;
    job.m_ocrLanguage = "eng";
    rig.module->pushTargets({job});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    const auto result = rig.listener.results()[0];
    EXPECT_EQ(result.type, 1);
    EXPECT_EQ(result.reason, "cannot write " + (rig.dir / "out.docx").string() +
                                 ": the image of page 1 could not be written to the temporary folder " +
                                 dvout::FolderOf(dv::TempDirPath()));
    ExpectNothingLeft(rig.dir);
}
