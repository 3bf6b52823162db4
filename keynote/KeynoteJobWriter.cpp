// Adapter between the job runner and the Keynote writer.
#include "keynote/KeynoteJobWriter.h"

#include "keynote/KeynoteWriter.h"

namespace nsKeynoteWriter {

namespace {

// The writer has no options of its own; OCR never reaches this type.
class CKeynoteAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& setup) override {
        return m_writer.InitKeynoteConvert(setup.pageCount, job.m_destFile, setup.resourcePath, setup.tempPath, setup.widthFunc);
    }
    bool writePage(const nsPDFData::CTextPage& page, int pageIndex) override { return m_writer.WritePage(page, pageIndex); }
    bool finish(const ConvertTargetObj& job) override {
        bool ok = m_writer.WriteKeynoteFile(job.m_destDir);
        m_writer.Close();
        return ok;
    }
    void abandon() override {
        m_writer.Abandon();
        m_writer.Close();
    }
    std::string error() const override { return m_writer.error(); }

private:
    CKeynoteWriter m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeKeynoteJobWriter() { return std::make_unique<CKeynoteAdapter>(); }

}  // namespace nsKeynoteWriter
