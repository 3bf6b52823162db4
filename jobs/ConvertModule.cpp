// The job runner: the queue of jobs and the one worker thread that takes
// them in turn, the cancel, and the notices of each job's progress and
// outcome. One job's steps are in ConvertJob.cpp.
#include "jobs/ConvertModule.h"

#include <chrono>
#include <new>
#include <utility>

#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "jobs/JobPlatform.h"
#include "jobs/OutputGuard.h"
#include "jobs/ReaderPool.h"

using namespace dvjobs;
ConvertModule::ConvertModule() : ConvertModule(nullptr, nullptr, nullptr, [] { return MakeMuExtractor(); }) {}

ConvertModule::ConvertModule(std::unique_ptr<IPageExtractor> extractor, std::unique_ptr<IWriterTable> writers,
                             std::unique_ptr<IPageImageSaver> imageSaver, ExtractorFactory moreReaders,
                             MemoryProbe availableMemory)
    : m_muInterface(extractor ? std::move(extractor) : MakeMuExtractor()),
      m_writers(writers ? std::move(writers) : MakeWriterTable()),
      m_imageSaver(imageSaver ? std::move(imageSaver) : MakePageImageSaver()),
      m_moreReaders(std::move(moreReaders)),
      m_availableMemory(availableMemory ? std::move(availableMemory) : MemoryProbe(&AvailableMemoryBytes)) {}

ConvertModule::~ConvertModule() {
    shutdown();
    RemoveRunnerTempFolder(m_strTempFolder);
}

void ConvertModule::initModule(const std::wstring& resourcePath, IConvertDelegate* delegate,
                               IConvertListener* listener) {
    PrepareTextMetrics();
    m_fontIndex = BuildFontIndexAhead();
    m_pDelegate = delegate ? delegate : &m_nullDelegate;
    m_pListener = listener;
    m_strResourcePath = resourcePath;
    if (m_strTempFolder.empty()) m_strTempFolder = MakeRunnerTempFolder();
    if (!m_strResourcePath.empty() && m_strResourcePath.back() != L'/') m_strResourcePath += L'/';
    m_muInterface->SetDataPath(m_strResourcePath);
    m_muInterface->SetGetStringWidthFunc(JobWidthCallback());
    m_muInterface->SetGetFontCanTakeString(JobCoverageCallback());
    if (!m_worker.joinable()) m_worker = std::thread([this] { ConvertFunction(); });
}

void ConvertModule::pushTargets(const std::vector<TargetObj>& targets) {
    if (targets.empty()) return;
    {
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        m_bCancelConvert = false;
        m_cancelSeen.store(false);
    }
    std::lock_guard<std::mutex> wake(m_wakeMutex);
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        m_vecTargets = targets;
    }
    m_wakeCond.notify_one();
}

void ConvertModule::cancelConvert() {
    bool idle;
    {
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        m_bCancelConvert = true;
        m_cancelSeen.store(true);
        std::lock_guard<std::mutex> queue(m_queueMutex);
        idle = !m_bBusy && m_vecTargets.empty();
    }
    // A long page (a dense drawing, a recognition) ends now, not when it is done.
    {
        std::lock_guard<std::mutex> readers(m_readersMutex);
        for (IPageExtractor* reader : m_activeReaders) reader->requestAbort();
    }
    // Nothing will see the request: acknowledge it here, so that whoever
    // waits for the cancelled notice is never left waiting.
    if (idle) fileConvertedInfo(L"", emConvertCanceled, 0.0f, 0);
}

bool ConvertModule::isBusy() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return m_bBusy || !m_vecTargets.empty();
}

std::vector<std::wstring> ConvertModule::noTextFiles() {
    std::lock_guard<std::mutex> lock(m_noTextMutex);
    return m_vecNoTextFiles;
}

void ConvertModule::clearNoTextFiles() {
    std::lock_guard<std::mutex> lock(m_noTextMutex);
    m_vecNoTextFiles.clear();
}

void ConvertModule::shutdown() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        m_bCancelConvert = true;
        m_cancelSeen.store(true);
    }
    {
        std::lock_guard<std::mutex> readers(m_readersMutex);
        for (IPageExtractor* reader : m_activeReaders) reader->requestAbort();
    }
    {
        std::lock_guard<std::mutex> wake(m_wakeMutex);
        std::lock_guard<std::mutex> queue(m_queueMutex);
        m_bStop = true;
        m_vecTargets.clear();
    }
    m_wakeCond.notify_one();
    m_worker.join();
}

bool ConvertModule::cancelRequested() {
    std::lock_guard<std::mutex> cancel(m_cancelMutex);
    return m_bCancelConvert;
}

void ConvertModule::emptyQueue() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    m_vecTargets.clear();
}

void ConvertModule::fileConvertedInfo(const std::wstring& fileName, EConvertRetType type, float value,
                                      unsigned int index) {
    if (!m_pListener) return;
    ConvertState state;
    state.fileName = fileName;
    state.type = type;
    state.index = index;
    state.value = value;
    m_pListener->notifyConvertState(state);
}

void ConvertModule::ConvertFunction() {
    // The writers' long loops, on this thread, look at the run's cancel.
    nsCommon::CWorkCancelScope cancelScope(&m_cancelSeen);
    while (true) {
        TargetObj job;
        {
            std::unique_lock<std::mutex> wake(m_wakeMutex);
            m_wakeCond.wait(wake, [this] {
                std::lock_guard<std::mutex> queue(m_queueMutex);
                return m_bStop || !m_vecTargets.empty();
            });
            std::lock_guard<std::mutex> queue(m_queueMutex);
            if (m_bStop) return;
            job = m_vecTargets.front();
            m_vecTargets.erase(m_vecTargets.begin());
            m_bBusy = true;
        }

        JobOutcome outcome;
        if (cancelRequested()) {
            // Cancelled before it began: nothing is opened or written, and
            // the name reserved for it goes.
            emptyQueue();
            OutputGuard(dvout::PathBytes(job.m_destFile)).RemoveNew();
            outcome.result = emConvertCanceled;
        } else {
            // A file that needs more memory than there is fails alone, with
            // what it wrote removed; the runner goes on with the next one.
            OutputGuard written(dvout::PathBytes(job.m_destFile));
            try {
                outcome = Convert(job);
            } catch (const std::bad_alloc&) {
                written.RemoveNew();
                outcome = JobOutcome{};
                outcome.result = emConvertFailed;
                outcome.reason = "not enough memory to convert this file";
            }
        }

        // The last look at the cancel flag and the end of "busy" happen
        // together, so a request either reaches this job or finds the runner
        // idle and is acknowledged by cancelConvert itself.
        {
            std::lock_guard<std::mutex> cancel(m_cancelMutex);
            std::lock_guard<std::mutex> queue(m_queueMutex);
            if (m_bCancelConvert && outcome.result != emConvertCanceled) {
                if (outcome.result == emConvertSucceed || outcome.partial) outcome.output.RemoveNew();
                outcome.result = emConvertCanceled;
                outcome.reason.clear();
                m_vecTargets.clear();
            }
            m_bBusy = false;
        }
        if (outcome.result == emConvertCanceled) {
            outcome.outputPath.clear();
            outcome.notice.clear();
            outcome.recognisedNoText = false;
        }
        postResult(job, outcome);
    }
}

void ConvertModule::postResult(const TargetObj& job, const JobOutcome& outcome) {
    if (!m_pListener) return;
    ConvertState state;
    state.fileName = job.m_srcFile;
    state.type = outcome.result;
    state.index = job.m_fileIndex;
    state.reason = outcome.reason;
    state.output = outcome.outputPath;
    state.notice = outcome.notice;
    state.recognisedNoText = outcome.recognisedNoText;
    m_pListener->notifyConvertState(state);
}

void ConvertModule::registerReaders(const std::vector<IPageExtractor*>& readers) {
    std::lock_guard<std::mutex> lock(m_readersMutex);
    m_activeReaders = readers;
    // A cancel that came while the readers were being made reaches them too.
    if (m_cancelSeen.load())
        for (IPageExtractor* reader : m_activeReaders) reader->requestAbort();
}

