#pragma once
// The writers the runner can drive, and the adapters that make each real
// writer look like an IJobWriter.
#include <memory>
#include <string>
#include <type_traits>

#include "jobs/ConvertSeams.h"

namespace dvjobs {

enum class WriterKind {
    None, Docx, DocxOld, Text, Pptx, SheetByBorders, SheetByData, Epub, Rtf, RtfOld,
    Pages, PagesOld, Numbers, Keynote
};

WriterKind KindOf(const ConvertTargetObj& job);
std::string WriterKindName(WriterKind kind);

// The adapter of that writer, or null when the writer is not in this build.
// Generated from the dv_writer() lines of the writer folders.
std::unique_ptr<IJobWriter> MakeWriter(WriterKind kind);

// A writer call that reports success as bool counts its result; one that
// returns nothing counts as done (the output is checked afterwards).
template <class F>
bool CallOk(F&& f) {
    using R = decltype(f());
    if constexpr (std::is_same_v<R, void>) {
        f();
        return true;
    } else {
        return static_cast<bool>(f());
    }
}

}  // namespace dvjobs
