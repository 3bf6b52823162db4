// Adapter between the job runner and this folder's writer. ".rtf" and
// ".doc" jobs both come here; only the output path differs.
#include "RtfLib/RtfJobWriter.h"

#include "RtfLib/RTFWriter.h"

namespace nsRtf {

namespace {

class CRtfAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& setup) override {
        m_writer.initConvert(setup.pageCount, nsPDFData::EWordOption(job.m_wordOption), job.m_destFile,
                             setup.resourcePath, setup.tempPath, setup.widthFunc);
        return true;
    }
    bool writePage(const nsPDFData::CTextPage& page, int index) override {
        m_writer.writePage(page, index);
        return true;
    }
    bool finish(const ConvertTargetObj& job) override { return m_writer.writeRTFFile(job.m_destDir); }
    void abandon() override { m_writer.abandon(); }
    std::string error() const override { return m_writer.error(); }

private:
    CRTFWriter m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeRtfJobWriter() { return std::make_unique<CRtfAdapter>(); }

}  // namespace nsRtf
