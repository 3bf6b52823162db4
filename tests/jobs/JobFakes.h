#pragma once
// Fakes of the runner's seams: an extractor that serves made-up pages, a
// writer and an image encoder that record their calls, a delegate with fixed
// areas and a listener that collects the notices.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "jobs/ConvertModule.h"
#include "jobs/ConvertSeams.h"

namespace jobtest {

// Every call the fakes see, in order, e.g. "Open", "Read 3", "writePage 2".
class CallLog {
public:
    void add(const std::string& call) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    int count(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (auto& c : m_calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    bool has(const std::string& call) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& c : m_calls)
            if (c == call) return true;
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// Builds a page with one flow, one block and one line holding a word.
nsPDFData::CTextPage* MakeTextPage();
// A page whose flows hold nothing.
nsPDFData::CTextPage* MakeEmptyPage();
// A page whose one word is in a text box, as recognition lays out a slide.
nsPDFData::CTextPage* MakeBoxedTextPage();

class FakeExtractor : public dvjobs::IPageExtractor {
public:
    explicit FakeExtractor(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    ~FakeExtractor() override { dropPages(); }

    long openResult = 5;                 // page count or a negative code
    bool textPages = true;               // pages carry a line of text
    bool textInBoxes = false;            // ... in a text box rather than a flow
    std::vector<int> unreadablePages;    // Read returns null for these
    // Unreadable pages come back as the page renderer gives them: a page
    // without a box or a raster, rather than null.
    bool unreadableWithoutBox = false;
    bool ocrFails = false;               // every OCR read reports a failed recognition
    std::vector<int> ocrFailPages;       // OCR reads of these report a failed recognition
    bool ocrRasterMissing = false;       // OCR pages come without the raster they are read from
    std::vector<int> cutShortPages;      // reads of these report content left out
    bool shareState = false;             // pagesShareState's answer
    nsDvEngine::sPageLimits pageLimits;  // what the job last gave for its pages
    std::atomic<bool> aborted{false};    // requestAbort was called since the last Open
    std::string rasterFolder;            // image output: where the fake rasters go
    // Image output: these pages come drawn, with their box, but without the
    // raster (it did not reach the temporary folder).
    std::vector<int> noRasterPages;
    // handOverPage gives the last page away; without it a page read with
    // page release on is deleted at the next Read, as the real one's is.
    bool handsOver = true;
    // Called at the start of every Read (on the worker thread).
    std::function<void(int)> onRead;

    void SetDataPath(const std::wstring&) override { m_log->add("SetDataPath"); }
    void SetGetStringWidthFunc(GetStringWidthFunc) override {}
    void SetGetFontCanTakeString(GetFontCanTakeStringFunc) override {}
    void setType(int type, int option) override {
        m_log->add("setType " + std::to_string(type) + " " + std::to_string(option));
    }
    void setUseOCR(bool use) override {
        m_useOcr = use;
        m_log->add(std::string("setUseOCR ") + (use ? "1" : "0"));
    }
    void setOCRLanguage(const std::string& l) override { m_log->add("setOCRLanguage " + l); }
    void setImageDPI(int dpi) override { m_log->add("setImageDPI " + std::to_string(dpi)); }
    void setNeedImage(bool) override {}
    void setTableToImage(bool) override {}
    void setPageLimits(const nsDvEngine::sPageLimits& limits) override { pageLimits = limits; }
    void setCanReleasePage(bool r) override {
        m_release = r;
        m_log->add(std::string("setCanReleasePage ") + (r ? "1" : "0"));
    }
    void setCustomizedTable(bool c) override { m_log->add(std::string("setCustomizedTable ") + (c ? "1" : "0")); }
    void setPageImageRotation(int d) override { m_log->add("setPageImageRotation " + std::to_string(d)); }
    void SetTempFilePath(const std::wstring&) override {}
    void setEpubImageDir(const std::string&) override {}
    long Open(const std::wstring&, const std::string&, const std::string&) override {
        m_log->add("Open");
        aborted.store(false);
        return openResult;
    }
    void ClearGrids() override {
        m_log->add("ClearGrids");
        m_grids.clear();
    }
    void AddGrid(nsPDFData::CGrid* grid) override {
        m_log->add("AddGrid type " + std::to_string(grid->m_gridType) + " page " + std::to_string(grid->m_pageNum));
        m_grids.push_back(grid);
    }
    nsPDFData::CTextPage* Read(int page, bool, bool, bool) override;
    std::shared_ptr<nsPDFData::CTextPage> handOverPage() override;
    bool lastOcrFailed() const override { return m_useOcr && (ocrFails || m_lastOcrPageFails); }
    bool lastReadCutShort() const override { return m_lastPageCutShort; }
    void Close() override {
        m_log->add("Close");
        dropPages();
    }
    void requestAbort() override { aborted.store(true); }
    bool pagesShareState() const override { return shareState; }
    nsPDFData::CSize pageSize(int page) override { return {500.0f + float(page), 700.0f}; }

private:
    bool m_useOcr = false;
    bool m_release = true;
    nsPDFData::CTextPage* m_last = nullptr;  // the page of the last Read, while the extractor owns it
    bool m_lastOcrPageFails = false;
    bool m_lastPageCutShort = false;
    void dropPages();
    std::shared_ptr<CallLog> m_log;
    std::vector<nsPDFData::CGrid*> m_grids;
    std::vector<nsPDFData::CTextPage*> m_pages;
};

class FakeWriter : public dvjobs::IJobWriter {
public:
    explicit FakeWriter(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    bool initResult = true;
    bool finishResult = true;
    bool writeOutput = true;                 // finish puts a file at m_destFile
    std::function<void()> onFinish;          // runs inside finish, after the write
    std::string finishError = "disk full";   // error() after a failed finish
    int finishErrno = 0;                     // errno a failed finish leaves
    std::string destination;                 // the m_destFile finish was given
    bool keepPages = true;                   // what keepsPages answers
    // finish has nothing to write, as plain text of pages without text.
    bool nothingToWrite = false;

    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& setup) override {
        m_log->add("init " + std::to_string(setup.pageCount));
        return initResult;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        m_log->add("writePage " + std::to_string(k));
        pagesSeen.push_back(page.m_iPageNum);
        emptySeen.push_back(page.m_lstTextFlows.empty());
        if (onWrite) onWrite(k);
        return writeResult;
    }
    // The PDF page number and emptiness of every page written, in order
    // (written and read on the worker thread, read by the test after the result).
    std::vector<int> pagesSeen;
    std::vector<bool> emptySeen;
    std::function<void(int)> onWrite;        // runs inside writePage
    bool writeResult = true;                 // what writePage answers
    bool finish(const ConvertTargetObj& job) override;
    void abandon() override { m_log->add("abandon"); }
    bool keepsPages() const override { return keepPages; }
    std::string error() const override { return finishResult ? "" : finishError; }
    bool wroteNothing() const override { return nothingToWrite; }

private:
    std::shared_ptr<CallLog> m_log;
};

class FakeWriterTable : public dvjobs::IWriterTable {
public:
    explicit FakeWriterTable(FakeWriter* writer) : m_writer(writer) {}
    dvjobs::IJobWriter* writerFor(const ConvertTargetObj& job, std::string& reason) override {
        if (!m_writer) {
            reason = "no writer for this type";
            return nullptr;
        }
        return m_writer;
    }

private:
    FakeWriter* m_writer;
};

class FakeImageSaver : public dvjobs::IPageImageSaver {
public:
    explicit FakeImageSaver(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    bool failAll = false;
    int failAtSave = 0;  // the n-th save (from 1) and every later one fail
    bool save(const std::wstring& raster, const std::string& out, int format, int quality,
              std::string& error) override;

private:
    std::shared_ptr<CallLog> m_log;
    int m_saves = 0;
};

// Areas per page, handed out as copies.
class FakeDelegate : public dvjobs::IConvertDelegate {
public:
    explicit FakeDelegate(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    ~FakeDelegate() override;
    bool autoDetect = true;
    int rotation = 0;
    // The delegate's own areas; getGrids returns copies of those whose list
    // is keyed by the asked page (an area may carry another page number).
    std::map<int, std::vector<nsPDFData::CGrid*>> areas;

    std::vector<std::unique_ptr<nsPDFData::CGrid>> getGrids(int fileIndex, int page) override;
    int getPageImageRotation(int page, int fileIndex) override {
        m_log->add("getPageImageRotation " + std::to_string(page) + " " + std::to_string(fileIndex));
        return rotation;
    }
    bool autoDetectTable(int fileIndex, int page) override {
        m_log->add("autoDetectTable " + std::to_string(fileIndex) + " " + std::to_string(page));
        return autoDetect;
    }

private:
    std::shared_ptr<CallLog> m_log;
};

class RecordingListener : public dvjobs::IConvertListener {
public:
    std::function<void(const dvjobs::ConvertState&)> onNotice;  // runs on the posting thread

    void notifyConvertState(const dvjobs::ConvertState& state) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_states.push_back(state);
            m_cond.notify_all();
        }
        if (onNotice) onNotice(state);
    }
    // Waits until `count` results (types 0, 1, 2) have arrived; false after 60 s.
    bool waitForResults(size_t count);
    std::vector<dvjobs::ConvertState> states() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states;
    }
    std::vector<dvjobs::ConvertState> results();
    std::vector<float> progress();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<dvjobs::ConvertState> m_states;
};

// A runner over the fakes, with its log and scratch output folder.
struct Rig {
    Rig();
    ~Rig();
    ConvertTargetObj job(int type, std::vector<int> pages, const std::string& destName = "out.docx");
    void start();

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::filesystem::path dir;
    FakeExtractor* extractor = nullptr;  // owned by the module
    FakeWriter writer{log};
    FakeImageSaver* saver = nullptr;      // owned by the module
    FakeDelegate delegate{log};
    RecordingListener listener;
    std::unique_ptr<ConvertModule> module;
};

}  // namespace jobtest
