#pragma once
// The conversion job runner: a queue of jobs and one worker thread that
// converts them one after another, posting progress and one result per job
// to its listener. Inside a job a small pool of page readers, each with an
// extractor of its own on the same document, reads pages ahead of the
// writer; the writer still takes the pages one at a time, in the job's
// order, on the worker thread.
#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jobs/ConvertSeams.h"
#include "jobs/ConvertTypes.h"
#include "jobs/OutputGuard.h"
#include "jobs/ReaderPool.h"

class ConvertModule {
public:
    using TargetObj = ConvertTargetObj;

    enum EConvertRetType {
        emConvertSucceed = 0,
        emConvertFailed = 1,
        emConvertCanceled = 2,
        emConvertProgress = 3,
    };

    // The real extractor, writers and page-image encoder.
    ConvertModule();
    // Given parts (tests); a null part is replaced by the real one. Without
    // a factory of further extractors every page is read by `extractor` on
    // the worker thread. `availableMemory` tells how much memory the system
    // has left, which bounds the recognising readers.
    ConvertModule(std::unique_ptr<dvjobs::IPageExtractor> extractor,
                  std::unique_ptr<dvjobs::IWriterTable> writers,
                  std::unique_ptr<dvjobs::IPageImageSaver> imageSaver,
                  dvjobs::ExtractorFactory moreReaders = {},
                  dvjobs::MemoryProbe availableMemory = {});
    // Stops the worker after the job it runs (cancelling it) and joins it.
    ~ConvertModule();

    ConvertModule(const ConvertModule&) = delete;
    ConvertModule& operator=(const ConvertModule&) = delete;

    // Keeps the resource folder (a trailing "/" is added when missing), the
    // delegate and the listener, sets up the extractor and starts the worker.
    // Call once. A null delegate answers as CNullConvertDelegate.
    void initModule(const std::wstring& resourcePath, dvjobs::IConvertDelegate* delegate,
                    dvjobs::IConvertListener* listener);

    // Replaces the queue with copies of the jobs and wakes the worker; clears
    // an earlier cancel request. An empty vector does nothing at all.
    void pushTargets(const std::vector<TargetObj>& targets);

    // Asks the running job to stop at its next cancel test, and ends the
    // page reads under way (a long page, a recognition). Every request
    // ends in one cancelled notice: from the job it reached, or at once (on
    // this thread) when the runner has nothing to cancel.
    void cancelConvert();

    // True while a job is queued or being converted.
    bool isBusy();

    // Source paths of the files in which no text was found. Empty the list
    // before a run and read it after its last result.
    std::vector<std::wstring> noTextFiles();
    void clearNoTextFiles();

    // Stops and joins the worker (also done by the destructor).
    void shutdown();

private:
    struct JobOutcome {
        int result = emConvertSucceed;
        std::string reason;
        dvjobs::OutputGuard output;  // what a successful (or partly converted) job wrote
        std::string outputPath;      // where it went (see ConvertState::output)
        // Failed, but the readable pages were written and the output stays.
        bool partial = false;
        // Done, but with something left out (pages whose content nests too deep).
        std::string notice;
        // Done, and recognition found no text in the document.
        bool recognisedNoText = false;
    };
    struct PageReader;
    struct ReadResult;
    class ReaderPool;
    struct JobContext;
    class Job;

    void ConvertFunction();
    JobOutcome Convert(const TargetObj& job);
    ReadResult readPage(PageReader& reader, const JobContext& ctx, int k);
    // Encodes the k-th page's raster into its image file; false with the
    // reason in `error`. Called by the readers of a pool (the encoder keeps
    // no state between calls) or on the worker thread.
    bool savePageImage(const ConvertTargetObj& job, nsPDFData::CTextPage& page, int k, std::string& error);
    void registerReaders(const std::vector<dvjobs::IPageExtractor*>& readers);
    // A notice of a job's progress, or of a cancel that found no job.
    void fileConvertedInfo(const std::wstring& fileName, EConvertRetType type, float value, unsigned int index);
    // The one result notice of a job.
    void postResult(const TargetObj& job, const JobOutcome& outcome);
    bool cancelRequested();
    void emptyQueue();

    std::vector<std::wstring> m_vecNoTextFiles;
    std::mutex m_noTextMutex;
    std::mutex m_queueMutex;      // guards m_vecTargets, m_bBusy, m_bStop
    std::mutex m_cancelMutex;     // guards m_bCancelConvert; taken before m_queueMutex
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCond;
    std::vector<TargetObj> m_vecTargets;
    std::wstring m_strResourcePath;
    std::wstring m_strTempFolder;  // this runner's folder in the private temporary folder
    bool m_bCancelConvert = false;
    bool m_bBusy = false;
    bool m_bStop = false;
    std::unique_ptr<dvjobs::IPageExtractor> m_muInterface;
    std::unique_ptr<dvjobs::IWriterTable> m_writers;
    std::unique_ptr<dvjobs::IPageImageSaver> m_imageSaver;
    dvjobs::ExtractorFactory m_moreReaders;
    dvjobs::MemoryProbe m_availableMemory;
    // The font index being built beside the first job (waited for, at the
    // latest, when the runner goes).
    std::shared_future<void> m_fontIndex;
    // The delegate answers one reader at a time: the window's is not made
    // for calls from several threads at once.
    std::mutex m_delegateMutex;
    // The running job's extractors, for a cancel to end their reads.
    std::mutex m_readersMutex;
    std::vector<dvjobs::IPageExtractor*> m_activeReaders;
    std::atomic<bool> m_cancelSeen{false};  // mirrors m_bCancelConvert for the readers' quick looks
    dvjobs::IConvertDelegate* m_pDelegate = nullptr;
    dvjobs::IConvertListener* m_pListener = nullptr;
    dvjobs::CNullConvertDelegate m_nullDelegate;
    std::thread m_worker;
};
