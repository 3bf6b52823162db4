// Adapter between the job runner and this folder's writer.
#include "pagesold/PagesOldJobWriter.h"

#include "pagesold/PagesWriter.h"

namespace nsPagesWriterOld {

namespace {

// Pages '09 for pages read with OCR.
class CPagesOldAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        PagesOldJobSetup setup;
        setup.pageCount = s.pageCount;
        setup.outputPath = job.m_destFile;
        setup.tempFolder = s.tempPath;
        setup.widthFunc = s.widthFunc;
        setup.useTextBoxes = job.m_bPagesUseTextbox;
        setup.spillPages = true;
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

std::unique_ptr<dvjobs::IJobWriter> MakePagesOldJobWriter() { return std::make_unique<CPagesOldAdapter>(); }

}  // namespace nsPagesWriterOld
