// The cancel of the analysis stages running on this thread, for the steps
// inside a stage: a crowded page spends seconds in one filter, and a cancel
// must not wait for its end. A step that sees it stops where the page is
// whole again (the page is dropped then); it is never seen outside a run.
#pragma once

#include <atomic>

namespace nsAnalysisStages {

// Whether the stages running on this thread were cancelled.
bool StagesCancelled();

// Binds a job's cancel (may be null) to this thread while the stages run.
class CStageCancelScope {
public:
    explicit CStageCancelScope(const std::atomic<bool>* cancel);
    ~CStageCancelScope();
    CStageCancelScope(const CStageCancelScope&) = delete;
    CStageCancelScope& operator=(const CStageCancelScope&) = delete;

private:
    const std::atomic<bool>* m_pPrevious;
};

}  // namespace nsAnalysisStages
