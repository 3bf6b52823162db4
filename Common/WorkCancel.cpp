/*
 * Keeps one cancel flag pointer per thread; each scope saves the pointer it replaces, so nested
 * scopes must end in reverse order.
 */
#include "Common/WorkCancel.h"

namespace nsCommon {

namespace {
thread_local const std::atomic<bool>* t_cancel = nullptr;
}  // namespace

bool WorkCancelled() { return t_cancel && t_cancel->load(std::memory_order_relaxed); }

CWorkCancelScope::CWorkCancelScope(const std::atomic<bool>* cancel) : m_pPrevious(t_cancel) { t_cancel = cancel; }

CWorkCancelScope::~CWorkCancelScope() { t_cancel = m_pPrevious; }

}  // namespace nsCommon
