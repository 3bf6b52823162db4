// Adapter between the job runner and this folder's writer: ".rtf" and
// ".doc" jobs with OCR on.
#include "RtfLibOld/RtfOldJobWriter.h"

#include "RtfLib/RtfJobAdapter.h"
#include "RtfLibOld/RTFWriterOld.h"

namespace nsRtfOld {

std::unique_ptr<dvjobs::IJobWriter> MakeRtfOldJobWriter() {
    return std::make_unique<nsRtf::CRtfJobAdapter<CRTFWriterOld>>();
}

}  // namespace nsRtfOld
