// Adapters of the real writers. Each is compiled in once its writer's
// header is part of the tree.
#include "jobs/WriterAdapters.h"

#include <type_traits>

namespace dvjobs {

std::unique_ptr<IJobWriter> MakeWriter(WriterKind kind) {
    switch (kind) {
    default:
        return nullptr;
    }
}

}  // namespace dvjobs
