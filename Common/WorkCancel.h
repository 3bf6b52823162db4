// The cancel of the job whose work runs on this thread, for the long loops
// inside a step (an analysis filter, a table's recognition, a writer's
// page or its final write) that a cancel must not wait for: a crowded page
// spends seconds in one of them, and a cancel is to be obeyed within a
// second or two. Whoever runs a job's work on a thread binds the job's
// flag for the time of that work; a loop asks WorkCancelled() now and then
// and, seeing it, stops where its data is whole again. The job is then
// cancelled, whatever the step returns, and its page or output dropped.
#pragma once

#include <atomic>

namespace nsCommon {

// Whether the job whose work runs on this thread was cancelled (false
// where none is bound).
bool WorkCancelled();

// Binds a job's cancel (may be null) to this thread for the scope's life;
// scopes nest, the inner one holding until it ends.
class CWorkCancelScope {
public:
    explicit CWorkCancelScope(const std::atomic<bool>* cancel);
    ~CWorkCancelScope();
    CWorkCancelScope(const CWorkCancelScope&) = delete;
    CWorkCancelScope& operator=(const CWorkCancelScope&) = delete;

private:
    const std::atomic<bool>* m_pPrevious;
};

}  // namespace nsCommon
