// Adapter between the job runner and this folder's writer. ".rtf" and
// ".doc" jobs both come here; only the output path differs.
#include "RtfLib/RtfJobWriter.h"

#include "RtfLib/RTFWriter.h"
#include "RtfLib/RtfJobAdapter.h"

namespace nsRtf {

std::unique_ptr<dvjobs::IJobWriter> MakeRtfJobWriter() { return std::make_unique<CRtfJobAdapter<CRTFWriter>>(); }

}  // namespace nsRtf
