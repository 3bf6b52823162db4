/*
 * Runs table detection or analysis over the pages of a document on a worker thread, while the area
 * store is read and changed in tasks posted to the main thread. For each page the worker posts a
 * progress step, waits until it has run, computes a result and posts that back to be applied. The
 * worker and the tasks share one reference-counted state block, so a task that runs after the pass
 * is gone finds it abandoned and leaves. One lock covers cancelling and the computation, the other
 * the hand-over between the threads.
 */
#include "AllPagesPass.h"

using nsPDFData::CGrid;

namespace dvareas {

struct CAllPagesPass::Shared {
    // Held while a page is recognised, so a cancel waits for that page.
    std::mutex pageLock;
    bool cancel = false;
    int pageCount = 0;
    // Guards the hand-over with the main thread.
    std::mutex handLock;
    std::condition_variable handed;
    bool abandoned = false;
    AllPagesEvents events;
};

CAllPagesPass::CAllPagesPass(CAreaDetector& detector, IMainThreadPoster& poster, AllPagesMode mode,
                             AllPagesEvents events)
    : m_detector(detector), m_poster(poster), m_mode(mode), m_shared(std::make_shared<Shared>()) {
    m_shared->events = std::move(events);
}

CAllPagesPass::~CAllPagesPass() {
    {
        std::lock_guard<std::mutex> hand(m_shared->handLock);
        // The worker may be waiting for a task that cannot run while the main thread is in here.
        // Setting this and notifying before the join wakes it; otherwise the join could wait
        // forever.
        m_shared->abandoned = true;
    }
    m_shared->handed.notify_all();
    {
        std::lock_guard<std::mutex> page(m_shared->pageLock);
        m_shared->cancel = true;
    }
    if (m_thread.joinable()) m_thread.join();
}

void CAllPagesPass::start() {
    {
        std::lock_guard<std::mutex> page(m_shared->pageLock);
        m_shared->pageCount = m_detector.store().pageCount();
    }
    // May run only once per pass: assigning over a thread that is still joinable ends the program.
    m_thread = std::thread([this, shared = m_shared] { run(shared); });
}

void CAllPagesPass::cancel() {
    std::lock_guard<std::mutex> page(m_shared->pageLock);
    m_shared->cancel = true;
}

// Takes the page lock as well, so even this query blocks while a page is being recognised.
bool CAllPagesPass::cancelled() const {
    std::lock_guard<std::mutex> page(m_shared->pageLock);
    return m_shared->cancel;
}

int CAllPagesPass::pageCount() const {
    std::lock_guard<std::mutex> page(m_shared->pageLock);
    return m_shared->pageCount;
}

void CAllPagesPass::run(std::shared_ptr<Shared> shared) {
    int pageCount = 0;
    {
        std::lock_guard<std::mutex> page(shared->pageLock);
        pageCount = shared->pageCount;
    }
    CAreaDetector& detector = m_detector;
    const AllPagesMode mode = m_mode;
    for (int page = 1; page <= pageCount; ++page) {
        {
            std::lock_guard<std::mutex> lock(shared->pageLock);
            if (shared->cancel) break;
        }
        // Progress, and for analysis the copies of the page's table areas,
        // are made on the main thread; the thread waits without any lock.
        auto copies = std::make_shared<std::vector<std::unique_ptr<CGrid>>>();
        // Lives on the worker's stack, yet the task may write to it: the worker leaves the wait
        // below only once it is set or the pass is abandoned, and the task checks the latter first
        // under the same lock.
        bool shown = false;
        m_poster.post([shared, copies, page, pageCount, &detector, mode, &shown] {
            std::lock_guard<std::mutex> hand(shared->handLock);
            if (shared->abandoned) return;
            if (shared->events.progress) shared->events.progress(page, pageCount);
            if (!mode.detect)
                for (const CGrid* grid : detector.store().getGrids(page))
                    if (grid && grid->m_gridType == kTableArea) copies->push_back(CopyAreaWhole(*grid));
            shown = true;
            shared->handed.notify_all();
        });
        {
            std::unique_lock<std::mutex> hand(shared->handLock);
            shared->handed.wait(hand, [&] { return shown || shared->abandoned; });
            if (shared->abandoned) return;
        }
        auto result = std::make_shared<PageRecognition>();
        {
            std::lock_guard<std::mutex> lock(shared->pageLock);
            // A cancel pressed while the progress was shown stops before the
            // page starts rather than after it.
            if (shared->cancel) break;
            if (mode.detect)
                *result = detector.recognizeTables(page, &GetWidthOfStringForAreas, mode.options);
            else if (!copies->empty())
                *result = detector.analyseCopies(page, std::move(*copies), mode.options);
        }
        m_poster.post([shared, result, &detector, mode] {
            std::lock_guard<std::mutex> hand(shared->handLock);
            if (shared->abandoned) return;
            if (mode.detect)
                detector.applyDetection(std::move(*result));
            else
                detector.applyAnalysis(std::move(*result));
        });
    }
    // Reached after a cancel too, so finished is also reported then; an abandoned pass reports
    // nothing.
    m_poster.post([shared] {
        std::function<void()> finished;
        {
            std::lock_guard<std::mutex> hand(shared->handLock);
            if (shared->abandoned) return;
            finished = shared->events.finished;
        }
        // The handler may destroy the pass; no lock of it is held here.
        if (finished) finished();
    });
}

}  // namespace dvareas
