#pragma once
// Detecting or analysing every page of a file on a thread of its own, with
// a cancel flag, while the window goes on painting. The thread never changes
// the store: each page's result is handed to the main thread, which puts it
// in; progress is shown before each page and waited for outside the lock.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "AreaDetection.h"

namespace dvareas {

// Runs work on the main thread later (a queued call of the window's loop).
class IMainThreadPoster {
public:
    virtual ~IMainThreadPoster() = default;
    virtual void post(std::function<void()> work) = 0;
};

struct AllPagesMode {
    bool detect = true;  // false: analyse the existing table areas
    RecognizeOptions options;
};

// What the main thread is told; each call runs on the main thread.
struct AllPagesEvents {
    std::function<void(int page, int pageCount)> progress;
    // After the last page or after a cancel.
    std::function<void()> finished;
};

class CAllPagesPass {
public:
    CAllPagesPass(CAreaDetector& detector, IMainThreadPoster& poster, AllPagesMode mode, AllPagesEvents events);
    // Stops the thread between pages and joins it; nothing posted before
    // runs afterwards.
    ~CAllPagesPass();
    CAllPagesPass(const CAllPagesPass&) = delete;
    CAllPagesPass& operator=(const CAllPagesPass&) = delete;

    void start();
    // Returns once the page under way is done.
    void cancel();
    bool cancelled() const;
    int pageCount() const;

private:
    struct Shared;
    void run(std::shared_ptr<Shared> shared);

    CAreaDetector& m_detector;
    IMainThreadPoster& m_poster;
    AllPagesMode m_mode;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

}  // namespace dvareas
