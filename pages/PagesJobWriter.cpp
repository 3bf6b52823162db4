// Adapter between the job runner and this folder's writer.
#include "pages/PagesJobWriter.h"

#include "pages/PagesWriter.h"

namespace nsPagesWriter {

namespace {

// Pages '09 for pages read without OCR.
class CPagesAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        PagesJobSetup setup;
        setup.pageCount = s.pageCount;
        setup.outputPath = job.m_destFile;
        setup.tempFolder = s.tempPath;
        setup.widthFunc = s.widthFunc;
        setup.useTextBoxes = job.m_bPagesUseTextbox;
        return m_writer.InitPagesConvert(setup);
    }
    bool writePage(const nsPDFData::CTextPage& page, int index) override { return m_writer.WritePage(page, index); }
    bool finish(const ConvertTargetObj& job) override {
        const bool ok = m_writer.WritePagesFile(job.m_destDir);
        m_writer.Close();
        return ok;
    }
    // A cancelled or failed job leaves no package folder behind.
    void abandon() override { m_writer.Abandon(); }
    std::string error() const override { return m_writer.error(); }

private:
    CPagesWriter m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakePagesJobWriter() { return std::make_unique<CPagesAdapter>(); }

}  // namespace nsPagesWriter
