// Adapter between the job runner and this folder's writer: ".rtf" and
// ".doc" jobs with OCR on.
#include "RtfLibOld/RtfOldJobWriter.h"

#include "RtfLibOld/RTFWriterOld.h"

namespace nsRtfOld {

namespace {

class CRtfOldAdapter : public dvjobs::IJobWriter {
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
    CRTFWriterOld m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeRtfOldJobWriter() { return std::make_unique<CRtfOldAdapter>(); }

}  // namespace nsRtfOld
