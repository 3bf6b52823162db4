// Pages read ahead by several readers: the writer still gets them one at a
// time in the job's order, the read-ahead stays bounded, and a cancel, a
// failed recognition and an unreadable page keep their rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <sched.h>
#include <set>
#include <thread>

#include "JobFakes.h"
#include "extraction/profile/OutputProfile.h"
#include "support/TestSupport.h"

using namespace jobtest;
namespace fs = std::filesystem;

namespace {

// A cancel or a wait that takes longer than this is a runner that does not
// react at all; the tests never measure how quickly it reacts.
constexpr auto kStuck = std::chrono::seconds(30);

// A runner whose readers are all fakes made by its factory.
struct PoolRig {
    struct Setup {
        std::vector<int> unreadable;
        std::vector<int> ocrFailPages;
        std::vector<int> cutShort;
        bool shareState = false;
        long pageCount = 40;
        std::string rasterFolder;  // image output: where the fake rasters go
        // Extractors, by the order they are made (0: the runner's own), whose
        // document does not open.
        std::vector<size_t> failOpen;
        // Runs at the start of every read, with the reader's extractor.
        std::function<void(FakeExtractor&, int)> onRead;
        // The memory the system has left; empty: the real figure.
        dvjobs::MemoryProbe availableMemory;
        bool handsOver = true;  // the extractors hand their pages over
    };

    explicit PoolRig(Setup s) : setup(std::move(s)) {
        dir = fs::temp_directory_path() /
              ("dvpool-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir);
        auto first = make();
        module = std::make_unique<ConvertModule>(std::move(first), std::make_unique<FakeWriterTable>(&writer),
                                                 std::make_unique<FakeImageSaver>(log), [this] { return make(); },
                                                 setup.availableMemory);
        module->initModule(L"/res", &delegate, &listener);
    }
    ~PoolRig() {
        module.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::unique_ptr<dvjobs::IPageExtractor> make() {
        auto ex = std::make_unique<FakeExtractor>(log);
        ex->openResult = setup.pageCount;
        ex->unreadablePages = setup.unreadable;
        ex->ocrFailPages = setup.ocrFailPages;
        ex->cutShortPages = setup.cutShort;
        ex->shareState = setup.shareState;
        ex->rasterFolder = setup.rasterFolder;
        ex->handsOver = setup.handsOver;
        FakeExtractor* raw = ex.get();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (std::find(setup.failOpen.begin(), setup.failOpen.end(), made.size()) != setup.failOpen.end())
                ex->openResult = -5;
        }
        if (setup.onRead) ex->onRead = [this, raw](int page) { setup.onRead(*raw, page); };
        std::lock_guard<std::mutex> lock(mutex);
        made.push_back(raw);
        return ex;
    }
    size_t madeCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return made.size();
    }

    ConvertTargetObj job(std::vector<int> pages, int readers) {
        ConvertTargetObj j;
        j.m_srcFile = L"/in/sample.pdf";
        const std::string dest = (dir / "out.docx").string();
        j.m_destFile = std::wstring(dest.begin(), dest.end());
        j.m_vecPages = std::move(pages);
        j.m_destType = 1;
        j.m_fileIndex = 1;
        j.m_readerCount = readers;
        return j;
    }

    Setup setup;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    fs::path dir;
    FakeWriter writer{log};
    FakeDelegate delegate{log};
    RecordingListener listener;
    std::mutex mutex;
    std::vector<FakeExtractor*> made;  // owned by the module (the first) and the job
    std::unique_ptr<ConvertModule> module;
};

std::vector<int> Shuffled(int n) {
    std::vector<int> pages(size_t(n), 0);
    std::iota(pages.begin(), pages.end(), 1);
    // A fixed permutation: the job's order is not the file's.
    for (size_t i = 0; i + 3 < pages.size(); i += 4) std::swap(pages[i], pages[i + 3]);
    std::reverse(pages.begin(), pages.end());
    return pages;
}

std::vector<float> Sixths(int n) {
    std::vector<float> v;
    for (int i = 1; i <= 2 * n; ++i) v.push_back(float(i) / float(2 * n));
    return v;
}

}  // namespace

// Four readers all inside a read at once prove the reads overlap; the
// writer still sees the job's order and the progress of one reader.
TEST(ReaderPool, ReadersOverlapAndTheWriterGetsTheJobsOrder) {
    constexpr int kReaders = 4;
    std::mutex m;
    std::condition_variable cv;
    int inside = 0;
    bool met = false;
    std::atomic<int> ahead{0}, maxAhead{0};
    PoolRig::Setup s;
    s.onRead = [&](FakeExtractor&, int) {
        const int now = ++ahead;
        int seen = maxAhead.load();
        while (now > seen && !maxAhead.compare_exchange_weak(seen, now)) {
        }
        std::unique_lock<std::mutex> lock(m);
        if (met) return;
        ++inside;
        cv.notify_all();
        cv.wait_for(lock, kStuck, [&] { return inside >= kReaders || met; });
        met = true;
        cv.notify_all();
    };
    PoolRig rig(s);
    rig.writer.onWrite = [&](int) { --ahead; };
    const std::vector<int> pages = Shuffled(40);
    rig.module->pushTargets({rig.job(pages, kReaders)});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    auto results = rig.listener.results();
    ASSERT_EQ(results[0].type, 0) << results[0].reason;
    EXPECT_EQ(inside, kReaders) << "the readers never read at the same time";
    EXPECT_EQ(rig.writer.pagesSeen, pages);
    EXPECT_EQ(rig.listener.progress(), Sixths(40));
    // The readers run no further ahead of the writer than their bound.
    EXPECT_LE(maxAhead.load(), dvjobs::PagesAheadOfWriter(kReaders));
    EXPECT_EQ(rig.madeCount(), size_t(kReaders));
    EXPECT_EQ(rig.log->count("Close"), kReaders);
    EXPECT_EQ(rig.log->count("Read "), 40);
    EXPECT_TRUE(fs::exists(rig.dir / "out.docx"));
}

// Extra readers open the document on their own threads; one that cannot is
// left out, and the others read its pages: every page once, in order.
TEST(ReaderPool, AReaderThatCannotOpenIsLeftOut) {
    std::mutex m;
    std::condition_variable cv;
    std::set<const FakeExtractor*> readers;
    PoolRig::Setup s;
    s.failOpen = {1, 3};
    // Readers run ahead of the writer, so one quick reader could read every
    // page: each read waits until both readers that opened have begun one.
    s.onRead = [&](FakeExtractor& ex, int) {
        std::unique_lock<std::mutex> lock(m);
        readers.insert(&ex);
        cv.notify_all();
        cv.wait_for(lock, kStuck / 3, [&] { return readers.size() >= 2; });
    };
    PoolRig rig(s);
    const std::vector<int> pages = Shuffled(24);
    rig.module->pushTargets({rig.job(pages, 4)});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    auto results = rig.listener.results();
    ASSERT_EQ(results[0].type, 0) << results[0].reason;
    EXPECT_EQ(rig.madeCount(), 4u);
    EXPECT_EQ(rig.writer.pagesSeen, pages);
    EXPECT_EQ(rig.log->count("Read "), 24);
    EXPECT_EQ(rig.listener.progress(), Sixths(24));
    EXPECT_EQ(readers.count(rig.made[1]), 0u) << "a reader read without its document";
    EXPECT_EQ(readers.count(rig.made[3]), 0u) << "a reader read without its document";
    EXPECT_EQ(readers.count(rig.made[0]), 1u);
}

// By default a text job gets a reader for each dozen pages (a reader costs
// about as much to start as that many pages take), and no more than one per
// core; a recognised page is worth a reader of its own.
TEST(ReaderPool, DefaultReadersFollowThePagesOfText) {
    const int cores = dvjobs::UsableCpuCount();
    struct Case {
        const char* name;
        int pages;
        bool ocr;
        int readers;
    };
    for (const Case& c : {Case{"30 text pages", 30, false, 3}, Case{"12 text pages", 12, false, 1},
                          Case{"13 text pages", 13, false, 2}, Case{"6 recognised pages", 6, true, 6}}) {
        SCOPED_TRACE(c.name);
        PoolRig rig(PoolRig::Setup{});
        std::vector<int> pages(size_t(c.pages), 0);
        std::iota(pages.begin(), pages.end(), 1);
        ConvertTargetObj job = rig.job(pages, 0);
        job.m_bUseOCR = c.ocr;
        if (c.ocr) job.m_ocrLanguage = "eng";
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_EQ(rig.listener.results()[0].type, 0) << rig.listener.results()[0].reason;
        EXPECT_EQ(rig.madeCount(), size_t(std::min(cores, c.readers)));
        EXPECT_EQ(rig.writer.pagesSeen, pages);
    }
}

// Recognising readers take at most half the memory the system has left, at
// one engine's cost each; readers of text take a reader's page room each.
// A job that names its count gets no more than the memory holds either.
TEST(ReaderPool, ReadersAreBoundByTheMemoryLeft) {
    const int cores = dvjobs::UsableCpuCount();
    struct Case {
        const char* name;
        long long available;
        bool ocr;
        int pages;
        int asked;
        int readers;
    };
    constexpr long long kOne = dvjobs::kOcrReaderBytes * dvjobs::kOcrMemoryShareDivisor;
    constexpr long long kText = dvjobs::kReaderPageRoomBytes;
    for (const Case& c : {Case{"room for three engines", 3 * kOne + kOne / 2, true, 8, 0, 3},
                          Case{"room for none", kOne / 2, true, 8, 0, 1},
                          Case{"unknown", -1, true, 8, 0, 8},
                          Case{"plenty", 100 * kOne, true, 8, 0, 8},
                          Case{"text with room for two readers", 2 * kText + kText / 2, false, 36, 0, 2},
                          Case{"text with room for less than one", kText / 2, false, 36, 0, 1},
                          Case{"text, memory unknown", -1, false, 30, 0, 3},
                          Case{"an asked count within the room is kept", 8 * kOne, true, 8, 4, 4},
                          Case{"an asked count past the room is not", kOne, true, 8, 4, 1},
                          Case{"asked text readers past the room", kText, false, 8, 8, 1}}) {
        SCOPED_TRACE(c.name);
        PoolRig::Setup s;
        s.availableMemory = [&c] { return c.available; };
        PoolRig rig(s);
        std::vector<int> pages(size_t(c.pages), 0);
        std::iota(pages.begin(), pages.end(), 1);
        ConvertTargetObj job = rig.job(pages, c.asked);
        job.m_bUseOCR = c.ocr;
        if (c.ocr) job.m_ocrLanguage = "eng";
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_EQ(rig.listener.results()[0].type, 0) << rig.listener.results()[0].reason;
        EXPECT_EQ(rig.madeCount(), size_t(c.asked > 0 ? c.readers : std::min(cores, c.readers)));
        EXPECT_EQ(rig.writer.pagesSeen, pages);
    }
}

// Every reader of a run reads its pages within the same limits, whatever
// their number: the full ones where the memory holds a reader's room (or
// is not known), smaller ones in proportion where it holds less.
TEST(ReaderPool, EveryReaderOfARunHasThePagesLimitsOfItsRoom) {
    constexpr long long kMiB = 1LL << 20;
    const nsDvEngine::sPageLimits full;
    const size_t half = full.drawingBytes / 2;
    struct Case {
        const char* name;
        long long available;
        int asked;
        size_t readers;
        size_t drawing;
    };
    for (const Case& c : {Case{"one reader, 900 MB", 900 * kMiB, 1, 1, full.drawingBytes},
                          Case{"three asked, 900 MB", 900 * kMiB, 3, 1, full.drawingBytes},
                          Case{"three asked, 4 GB", 4096 * kMiB, 3, 3, full.drawingBytes},
                          Case{"two asked, the fixed part and half the rest",
                               dvjobs::kReaderFixedBytes + (dvjobs::kReaderPageRoomBytes - dvjobs::kReaderFixedBytes) / 2,
                               2, 1, half},
                          Case{"unknown", -1, 2, 2, full.drawingBytes}}) {
        SCOPED_TRACE(c.name);
        PoolRig::Setup s;
        s.availableMemory = [&c] { return c.available; };
        std::mutex seenMutex;
        std::set<size_t> seen;
        s.onRead = [&](FakeExtractor& ex, int) {
            std::lock_guard<std::mutex> lock(seenMutex);
            seen.insert(ex.pageLimits.drawingBytes);
        };
        PoolRig rig(s);
        std::vector<int> pages(12, 0);
        std::iota(pages.begin(), pages.end(), 1);
        rig.module->pushTargets({rig.job(pages, c.asked)});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_EQ(rig.madeCount(), c.readers);
        EXPECT_EQ(seen, std::set<size_t>{c.drawing});
    }
}

// The limits of a room: full from a reader's room up, below it in
// proportion to the room beyond the part every page takes, in steps, down
// to a floor; the content streams cost time, not memory, and stay.
TEST(ReaderPool, PageLimitsShrinkOnlyBelowAReadersRoom) {
    const nsDvEngine::sPageLimits full;
    const long long room = dvjobs::kReaderPageRoomBytes;
    const long long fixed = dvjobs::kReaderFixedBytes;
    const long long least = dvjobs::kLeastLimitsShareDivisor;
    struct Case {
        const char* name;
        long long available;
        long long numerator, denominator;  // of the full limits
    } cases[] = {
        {"unknown", -1, 1, 1},
        {"a reader's room", room, 1, 1},
        {"far more", 40 * room, 1, 1},
        {"a little less than a reader's room", room - 1, least - 1, least},
        {"the fixed part and a quarter of the rest", fixed + (room - fixed) / 4, 1, 4},
        {"a little more than that", fixed + (room - fixed) / 4 + (room - fixed) / 20, 1, 4},
        {"the fixed part alone", fixed, 1, least},
        {"a quarter of the room, less than the fixed part", room / 4, 1, least},
        {"nothing", 0, 1, least},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // (A glyph of no cost leaves the glyphs to the steps alone.)
        const nsDvEngine::sPageLimits l = dvjobs::PageLimitsFor(c.available, 1);
        EXPECT_EQ(l.drawingBytes, size_t((long long)full.drawingBytes * c.numerator / c.denominator));
        EXPECT_EQ(l.pageBytes, size_t((long long)full.pageBytes * c.numerator / c.denominator));
        EXPECT_EQ(l.glyphs, full.glyphs * c.numerator / c.denominator);
        EXPECT_EQ(l.shapes, full.shapes * c.numerator / c.denominator);
        EXPECT_EQ(l.writtenShapes, full.writtenShapes * c.numerator / c.denominator);
        EXPECT_EQ(l.shapePoints, full.shapePoints * c.numerator / c.denominator);
        EXPECT_EQ(l.contentStreams, full.contentStreams);
    }
}

// Below a reader's room, a page shows no more glyphs than the room's share
// holds at what its writer's text costs a glyph: a page of 400,000 words
// set as lines (2.2 million glyphs) to PowerPoint would take 1.8 GB. From a
// reader's room up, every writer keeps the full glyphs.
TEST(ReaderPool, BelowAReadersRoomTheGlyphsFollowTheWritersCost) {
    const nsDvEngine::sPageLimits full;
    const long long room = dvjobs::kReaderPageRoomBytes;
    const long long growing = room - dvjobs::kReaderFixedBytes;
    const long long least = dvjobs::kLeastLimitsShareDivisor;
    const long heaviest = dvprofile::SExtractorKnobs::kHeaviestTextBytesPerGlyph;
    struct Case {
        const char* name;
        long long available;
        long bytesPerGlyph;
        long glyphs;
    } cases[] = {
        {"a reader's room, the heaviest writer", room, heaviest, full.glyphs},
        {"far more, the heaviest writer", 40 * room, heaviest, full.glyphs},
        {"unknown, the heaviest writer", -1, heaviest, full.glyphs},
        {"half the growing part, the heaviest writer", room - growing / 2, heaviest, long(growing / 2 / heaviest)},
        {"half the growing part, a light writer", room - growing / 2, 360, long(growing / 2 / 360)},
        {"half the growing part, a writer of no cost", room - growing / 2, 1, full.glyphs / 2},
        {"nothing, the heaviest writer", 0, heaviest, long(growing / least / heaviest)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dvjobs::PageLimitsFor(c.available, c.bytesPerGlyph).glyphs, c.glyphs);
    }
    // Every writer's row costs something, and none more than the heaviest.
    for (const dvprofile::SOutputProfile& p : dvprofile::AllProfiles()) {
        SCOPED_TRACE(p.name);
        EXPECT_GT(p.extractor.textBytesPerGlyph, 0);
        EXPECT_LE(p.extractor.textBytesPerGlyph, heaviest);
    }
}

// A memory group of 512 MB, the least a run is promised to convert in,
// leaves its one reader's pages less than half the full limits: a sheet of
// labels at them (200 MB with 84 MB for each eighth) keeps a tenth of the
// group spare. A group of 1 GB keeps the full limits with room to spare for
// the group's own use.
TEST(ReaderPool, AGroupOf512MegabytesGivesItsReaderLimitsItHolds) {
    constexpr long long kMiB = 1LL << 20;
    const nsDvEngine::sPageLimits full;
    // What such a group leaves the program as it starts: its own code and
    // the file's first pages in its cache.
    constexpr long long kGroupUse = 16 * kMiB;
    const nsDvEngine::sPageLimits small = dvjobs::PageLimitsFor(512 * kMiB - kGroupUse, 1);
    EXPECT_LE(small.pageBytes * 2, full.pageBytes);
    EXPECT_EQ(dvjobs::PageLimitsFor(1024 * kMiB - 4 * kGroupUse, 1).pageBytes, full.pageBytes);
    EXPECT_EQ(dvjobs::ReadersThatFit(1024 * kMiB - 4 * kGroupUse), 1);
}

// The default count alone, for a machine of 15 cores: one reader per core,
// per dozen pages of text, per engine that half the memory left holds, and
// for the others per reader's page room the memory holds.
TEST(ReaderPool, DefaultCountOfAFifteenCoreMachine) {
    constexpr long long kGiB = 1LL << 30;
    struct Case {
        const char* name;
        int pages;
        bool ocr;
        bool images;
        long long available;
        int readers;
    };
    for (const Case& c : {Case{"60 scans, 20 GiB free", 60, true, false, 20 * kGiB, 15},
                          Case{"60 scans, 2 GiB free", 60, true, false, 2 * kGiB, 10},
                          Case{"60 scans, 1 GiB free", 60, true, false, kGiB, 5},
                          Case{"60 scans, memory unknown", 60, true, false, -1, 15},
                          Case{"3 scans", 3, true, false, 20 * kGiB, 3},
                          Case{"656 text pages", 656, false, false, 20 * kGiB, 15},
                          Case{"656 text pages, 2 GiB free", 656, false, false, 2 * kGiB, 2},
                          Case{"30 text pages", 30, false, false, -1, 3},
                          Case{"one text page", 1, false, false, 20 * kGiB, 1},
                          Case{"40 page images", 40, false, true, 20 * kGiB, 15},
                          Case{"40 page images, 1 GiB free", 40, false, true, kGiB, 1}}) {
        SCOPED_TRACE(c.name);
        dvjobs::SReaderDemand d;
        d.pages = c.pages;
        d.recognises = c.ocr;
        d.pageImages = c.images;
        d.cores = 15;
        d.availableBytes = c.available;
        EXPECT_EQ(dvjobs::DefaultReaderCount(d), c.readers);
    }
}

// The figure the bound reads is the system's own.
TEST(ReaderPool, AvailableMemoryIsTheSystemsFigure) {
    const long long bytes = dvjobs::AvailableMemoryBytes();
    ASSERT_GT(bytes, 0) << "no MemAvailable in /proc/meminfo";
    long long total = 0;
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    while (in >> key >> total >> unit && key != "MemTotal:") {
    }
    EXPECT_LE(bytes, total * 1024);
}

// Pages that must be read in order by one extractor, or a job asking for
// one reader, are read as before: no other extractor is made.
TEST(ReaderPool, OneReaderWhenAskedOrWhenPagesShareState) {
    struct Case {
        const char* name;
        bool shareState;
        int readers;
    };
    for (const Case& c : {Case{"shared", true, 8}, Case{"one", false, 1}}) {
        PoolRig::Setup s;
        s.shareState = c.shareState;
        PoolRig rig(s);
        rig.module->pushTargets({rig.job({3, 1, 2}, c.readers)});
        ASSERT_TRUE(rig.listener.waitForResults(1)) << c.name;
        EXPECT_EQ(rig.listener.results()[0].type, 0) << c.name;
        EXPECT_EQ(rig.madeCount(), 1u) << c.name;
        EXPECT_EQ(rig.writer.pagesSeen, (std::vector<int>{3, 1, 2})) << c.name;
    }
}

// A cancel while every reader is stuck in a long read ends those reads
// (through requestAbort) and the job, with one cancelled notice and nothing
// written.
TEST(ReaderPool, CancelEndsLongReadsOfEveryReader) {
    constexpr int kReaders = 8;
    std::atomic<int> stuck{0};
    PoolRig::Setup s;
    s.pageCount = 100;
    s.onRead = [&](FakeExtractor& ex, int page) {
        if (page < 3) return;
        ++stuck;
        const auto until = std::chrono::steady_clock::now() + kStuck;
        while (!ex.aborted.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    PoolRig rig(s);
    rig.listener.onNotice = [&](const dvjobs::ConvertState& st) {
        if (st.type != 3 || st.value != 4.0f / 200.0f) return;
        // Page 2 is written: wait until the readers are all inside reads that
        // only an abort ends, then cancel.
        while (stuck.load() < kReaders - 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rig.module->cancelConvert();
    };
    std::vector<int> pages(100);
    std::iota(pages.begin(), pages.end(), 1);
    rig.module->pushTargets({rig.job(pages, kReaders)});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    auto results = rig.listener.results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 2);
    EXPECT_EQ(rig.log->count("finish"), 0);
    EXPECT_EQ(rig.log->count("abandon"), 1);
    EXPECT_EQ(rig.writer.pagesSeen, (std::vector<int>{1, 2}));
    EXPECT_FALSE(fs::exists(rig.dir / "out.docx"));
    EXPECT_EQ(rig.log->count("Close"), int(rig.madeCount()));
    EXPECT_FALSE(rig.module->isBusy());
    // Only the one result: no second notice comes later.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(rig.listener.results().size(), 1u);
}

// A failed recognition fails the job with its reason although later pages
// were already read: no page after it is written, nothing is left.
TEST(ReaderPool, FailedPageFailsTheJobAndNoLaterPageIsWritten) {
    PoolRig::Setup s;
    s.ocrFailPages = {7};
    PoolRig rig(s);
    std::vector<int> pages(30);
    std::iota(pages.begin(), pages.end(), 1);
    auto job = rig.job(pages, 6);
    job.m_bUseOCR = true;
    job.m_ocrLanguage = "eng";
    rig.module->pushTargets({job});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    auto results = rig.listener.results();
    ASSERT_EQ(results[0].type, 1);
    EXPECT_NE(results[0].reason.find("page 7 could not be recognised"), std::string::npos) << results[0].reason;
    EXPECT_EQ(rig.writer.pagesSeen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rig.log->count("finish"), 0);
    EXPECT_FALSE(fs::exists(rig.dir / "out.docx"));
    EXPECT_EQ(rig.log->count("Close"), int(rig.madeCount()));
}

// An unreadable page is written as an empty page of its own size, the
// others as read; the output stays, but the job is a failure naming the
// pages. The same with one reader and with several.
TEST(ReaderPool, UnreadablePagesAreLeftEmptyAndTheJobFailsKeepingTheOutput) {
    for (int readers : {1, 5}) {
        PoolRig::Setup s;
        s.unreadable = {2, 9};
        PoolRig rig(s);
        rig.module->pushTargets({rig.job({1, 2, 3, 9, 10}, readers)});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        auto results = rig.listener.results();
        ASSERT_EQ(results[0].type, 1) << readers;
        EXPECT_NE(results[0].reason.find("pages 2, 9 could not be read"), std::string::npos) << results[0].reason;
        EXPECT_EQ(rig.writer.pagesSeen, (std::vector<int>{1, 2, 3, 9, 10})) << readers;
        EXPECT_EQ(rig.writer.emptySeen, (std::vector<bool>{false, true, false, true, false})) << readers;
        EXPECT_EQ(rig.log->count("finish"), 1);
        EXPECT_TRUE(fs::exists(rig.dir / "out.docx")) << readers;
        EXPECT_TRUE(rig.module->noTextFiles().empty());
    }
}

// Pages read without what could not be drawn are converted, and the job is
// done with a notice naming them in the job's order; a job without such
// pages has none. The same with one reader and with several.
TEST(ReaderPool, PagesCutShortAreNamedInTheDoneNotice) {
    for (int readers : {1, 5}) {
        PoolRig::Setup s;
        s.cutShort = {9, 2};
        PoolRig rig(s);
        rig.module->pushTargets({rig.job({1, 9, 3, 2, 10}, readers), rig.job({4, 5}, readers)});
        ASSERT_TRUE(rig.listener.waitForResults(2));
        auto results = rig.listener.results();
        ASSERT_EQ(results[0].type, 0) << readers;
        EXPECT_TRUE(results[0].reason.empty()) << results[0].reason;
        EXPECT_EQ(results[0].notice.find("pages 9, 2 hold content that could not be drawn"), 0u) << results[0].notice;
        EXPECT_EQ(rig.writer.pagesSeen.size(), 7u) << readers;
        ASSERT_EQ(results[1].type, 0) << readers;
        EXPECT_TRUE(results[1].notice.empty()) << results[1].notice;
    }
}

// The stand-in page takes the size the extractor reports for the page.
TEST(ReaderPool, StandInPageHasThePagesSize) {
    PoolRig::Setup s;
    s.unreadable = {4};
    PoolRig rig(s);
    float width = 0, height = 0;
    // A writer that keeps the box of the stand-in page.
    class BoxWriter : public FakeWriter {
    public:
        BoxWriter(std::shared_ptr<CallLog> log, float& w, float& h) : FakeWriter(std::move(log)), m_w(w), m_h(h) {}
        bool writePage(const nsPDFData::CTextPage& page, int k) override {
            if (page.m_iPageNum == 4) {
                m_w = page.m_layout.siz.sx;
                m_h = page.m_layout.siz.sy;
            }
            return FakeWriter::writePage(page, k);
        }

    private:
        float& m_w;
        float& m_h;
    };
    BoxWriter box(rig.log, width, height);
    ConvertModule module(rig.make(), std::make_unique<FakeWriterTable>(&box), std::make_unique<FakeImageSaver>(rig.log),
                         [&] { return rig.make(); });
    RecordingListener listener;
    module.initModule(L"/res", nullptr, &listener);
    module.pushTargets({rig.job({3, 4}, 2)});
    ASSERT_TRUE(listener.waitForResults(1));
    EXPECT_EQ(listener.results()[0].type, 1);
    EXPECT_FLOAT_EQ(width, 504.0f);
    EXPECT_FLOAT_EQ(height, 700.0f);
    module.shutdown();
}

// Image output: the readers encode the images, each under its running
// number in the job's order; an unreadable page leaves its number out.
TEST(ReaderPool, PageImagesAreEncodedByTheReadersUnderTheJobsNumbers) {
    const fs::path rasters = fs::temp_directory_path() / ("dvpool-rasters-" + std::to_string(::getpid()));
    fs::create_directories(rasters);
    PoolRig::Setup s;
    s.unreadable = {6};
    s.rasterFolder = rasters.string();
    PoolRig rig(s);
    fs::create_directories(rig.dir / "pics");
    const std::vector<int> pages = {9, 1, 8, 2, 7, 3, 6, 4, 5};
    auto job = rig.job(pages, 4);
    job.m_destType = 8;
    const std::string dest = (rig.dir / "pics").string() + "/";
    job.m_destFile = std::wstring(dest.begin(), dest.end());
    job.m_imageOption = {96, 1, 100};
    rig.module->pushTargets({job});
    ASSERT_TRUE(rig.listener.waitForResults(1));
    auto results = rig.listener.results();
    ASSERT_EQ(results[0].type, 1);
    EXPECT_NE(results[0].reason.find("page 6 could not be read"), std::string::npos) << results[0].reason;
    for (size_t k = 1; k <= pages.size(); ++k) {
        const fs::path image = rig.dir / "pics" / (std::to_string(k) + ".png");
        if (pages[k - 1] == 6) {
            EXPECT_FALSE(fs::exists(image)) << k;
            continue;
        }
        EXPECT_EQ(dvtest::ReadFile(image), "raster of page " + std::to_string(pages[k - 1])) << k;
    }
    // Every raster is spent.
    EXPECT_TRUE(fs::is_empty(rasters));
    fs::remove_all(rasters);
}

namespace {

// Holds back the read of page 1 and counts the reads of the others, so that
// a test sees how far the readers get while the writer waits for page 1.
struct SlowFirstPage {
    std::mutex m;
    std::condition_variable cv;
    std::set<int> started;  // pages whose read began while page 1 was held
    bool released = false;

    // Waits in page 1's read until `others` other pages were begun (or the
    // wait is plainly stuck), gives a reader that would overrun the bound
    // the time to do so, and notes what was begun. False when the others
    // never got so far.
    bool hold(int others) {
        std::unique_lock<std::mutex> lock(m);
        const bool got = cv.wait_for(lock, kStuck / 3, [&] { return int(started.size()) - 1 >= others; });
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lock.lock();
        released = true;
        return got;
    }
    void onRead(int page) {
        std::lock_guard<std::mutex> lock(m);
        if (!released) started.insert(page);
        cv.notify_all();
    }
};

}  // namespace

// A slow page 1 does not stall the readers of the pages after it: they read
// on as far as their bound ahead of the writer allows and no further, where
// their extractors hand their pages over or keep every page anyway; a reader
// whose extractor can do neither holds its one page until it is written.
// The writer still gets every page once, in the job's order.
TEST(ReaderPool, ASlowPageDoesNotStallTheReadsBehindIt) {
    constexpr int kReaders = 3;
    const int bound = dvjobs::PagesAheadOfWriter(kReaders);
    struct Case {
        const char* name;
        bool handsOver;
        int type;  // 1 Word; 3 Excel keeps every page until its final write
        int readAhead;  // the pages begun while page 1 is held, page 1 among them
    };
    for (const Case& c : {Case{"pages handed over", true, 1, bound}, Case{"pages kept", false, 3, bound},
                          Case{"neither", false, 1, kReaders}}) {
        SCOPED_TRACE(c.name);
        SlowFirstPage slow;
        bool reachedBound = false;
        std::atomic<int> finished{0}, written{0}, mostWaiting{0};
        PoolRig::Setup s;
        s.handsOver = c.handsOver;
        s.onRead = [&](FakeExtractor&, int page) {
            slow.onRead(page);
            if (page == 1) reachedBound = slow.hold(c.readAhead - 1);
            // Reads begun and not yet written are an upper bound of the
            // finished pages that wait.
            const int waiting = ++finished - written.load();
            int seen = mostWaiting.load();
            while (waiting > seen && !mostWaiting.compare_exchange_weak(seen, waiting)) {
            }
        };
        PoolRig rig(s);
        rig.writer.onWrite = [&](int) { ++written; };
        std::vector<int> order(30);
        std::iota(order.begin(), order.end(), 1);
        auto job = rig.job(order, kReaders);
        job.m_destType = c.type;
        if (c.type == 3) {
            const std::string dest = (rig.dir / "out.xlsx").string();
            job.m_destFile = std::wstring(dest.begin(), dest.end());
        }
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        auto results = rig.listener.results();
        ASSERT_EQ(results[0].type, 0) << results[0].reason;
        EXPECT_TRUE(reachedBound) << "the readers behind page 1 stalled after " << slow.started.size() - 1 << " pages";
        std::set<int> expected;
        for (int p = 1; p <= c.readAhead; ++p) expected.insert(p);
        EXPECT_EQ(slow.started, expected);
        EXPECT_LE(mostWaiting.load(), bound);
        EXPECT_EQ(rig.writer.pagesSeen, order);
        EXPECT_EQ(rig.log->count("Read "), 30);
        EXPECT_EQ(rig.listener.progress(), Sixths(30));
    }
}

// A cancel reaches readers that wait for the writer to catch up as well as
// the one inside its long read: one cancelled notice, nothing written.
TEST(ReaderPool, CancelReachesReadsWaitingAheadOfTheWriter) {
    constexpr int kReaders = 3;
    const int bound = dvjobs::PagesAheadOfWriter(kReaders);
    std::atomic<int> begun{0};
    PoolRig::Setup s;
    s.onRead = [&](FakeExtractor& ex, int page) {
        ++begun;
        if (page != 1) return;
        const auto until = std::chrono::steady_clock::now() + kStuck;
        while (!ex.aborted.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    PoolRig rig(s);
    std::vector<int> pages(40);
    std::iota(pages.begin(), pages.end(), 1);
    rig.module->pushTargets({rig.job(pages, kReaders)});
    const auto until = std::chrono::steady_clock::now() + kStuck;
    while (begun.load() < bound && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.module->cancelConvert();
    ASSERT_TRUE(rig.listener.waitForResults(1));
    auto results = rig.listener.results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, 2);
    EXPECT_TRUE(rig.writer.pagesSeen.empty());
    EXPECT_EQ(rig.log->count("finish"), 0);
    EXPECT_FALSE(fs::exists(rig.dir / "out.docx"));
    EXPECT_EQ(rig.log->count("Close"), int(rig.madeCount()));
    EXPECT_LE(begun.load(), bound);
    EXPECT_FALSE(rig.module->isBusy());
}

// The default pool follows the CPUs the run may use, not the machine's: on
// two CPUs of the affinity mask a recognising job gets no more than two
// readers; a job that names its count keeps it.
TEST(ReaderPool, DefaultPoolFollowsTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 3) GTEST_SKIP() << "the affinity already allows " << CPU_COUNT(&all) << " CPUs";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, set = 0; cpu < CPU_SETSIZE && set < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), ++set;
    // The runner's worker thread takes its mask from the thread that starts it.
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    struct Restore {
        cpu_set_t mask;
        ~Restore() { sched_setaffinity(0, sizeof mask, &mask); }
    } restore{all};
    struct Case {
        const char* name;
        int asked;
        size_t most;
    };
    for (const Case& c : {Case{"default", 0, 2}, Case{"asked for six", 6, 6}}) {
        SCOPED_TRACE(c.name);
        PoolRig::Setup s;
        s.availableMemory = [] { return 64LL << 30; };
        PoolRig rig(s);
        std::vector<int> pages(30);
        std::iota(pages.begin(), pages.end(), 1);
        auto job = rig.job(pages, c.asked);
        job.m_bUseOCR = true;
        job.m_ocrLanguage = "eng";
        rig.module->pushTargets({job});
        ASSERT_TRUE(rig.listener.waitForResults(1));
        EXPECT_EQ(rig.listener.results()[0].type, 0) << rig.listener.results()[0].reason;
        if (c.asked > 0)
            EXPECT_EQ(rig.madeCount(), c.most);
        else
            EXPECT_LE(rig.madeCount(), c.most);
        EXPECT_EQ(rig.writer.pagesSeen, pages);
    }
}
