// One Leptonica image, destroyed with its holder: every way out of the
// module's steps leaves no image behind.
#pragma once

#include <leptonica/allheaders.h>

namespace nsDvOcrModule {

struct sPix {
    Pix* p = nullptr;
    explicit sPix(Pix* pix) : p(pix) {}
    ~sPix() { pixDestroy(&p); }
    sPix(const sPix&) = delete;
    sPix& operator=(const sPix&) = delete;
};

}  // namespace nsDvOcrModule
