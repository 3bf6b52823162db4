#pragma once
// The window's view of the job runner: the few calls a run makes, so that
// the checks can put a recording runner in the real one's place.
#include <string>
#include <vector>

#include "jobs/ConvertModule.h"
#include "jobs/ConvertSeams.h"
#include "jobs/ConvertTypes.h"

class IConvertRunner {
public:
    virtual ~IConvertRunner() = default;
    virtual void initModule(const std::wstring& resourcePath, dvjobs::IConvertDelegate* delegate,
                            dvjobs::IConvertListener* listener) = 0;
    virtual void pushTargets(const std::vector<ConvertTargetObj>& targets) = 0;
    // Sets the cancel flag under the runner's own mutex and returns at once.
    virtual void cancelConvert() = 0;
    virtual std::vector<std::wstring> noTextFiles() = 0;
    virtual void clearNoTextFiles() = 0;
    // Cancels the running job and joins the worker.
    virtual void shutdown() = 0;
};

// The real runner with its worker thread.
class ModuleRunner : public IConvertRunner {
public:
    void initModule(const std::wstring& resourcePath, dvjobs::IConvertDelegate* delegate,
                    dvjobs::IConvertListener* listener) override {
        m_module.initModule(resourcePath, delegate, listener);
    }
    void pushTargets(const std::vector<ConvertTargetObj>& targets) override { m_module.pushTargets(targets); }
    void cancelConvert() override { m_module.cancelConvert(); }
    std::vector<std::wstring> noTextFiles() override { return m_module.noTextFiles(); }
    void clearNoTextFiles() override { m_module.clearNoTextFiles(); }
    void shutdown() override { m_module.shutdown(); }

private:
    ConvertModule m_module;
};
