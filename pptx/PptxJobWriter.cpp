// Adapter between the job runner and this folder's writer.
#include "pptx/PptxJobWriter.h"

#include "platform/TextMetrics.h"
#include "pptx/PptxWriter.h"

namespace nsPptx {

namespace {

// While a PowerPoint job runs, text heights are measured the way the slide
// viewer lays lines out (1.2 times the size); every way out of the job,
// cancel and failure included, puts the measurer back.
class CPptxAdapter : public dvjobs::IJobWriter {
public:
    ~CPptxAdapter() override { g_bConvertPpt.store(false); }

    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& setup) override {
        g_bConvertPpt.store(true);
        if (m_writer.initConvert(setup.pageCount, job.m_destFile, setup.resourcePath, setup.tempPath,
                                setup.widthFunc)) return true;
        g_bConvertPpt.store(false);
        return false;
    }
    bool writePage(const nsPDFData::CTextPage& page, int index) override { return m_writer.writePage(page, index); }
    bool finish(const ConvertTargetObj& job) override {
        const bool ok = m_writer.createPptxFile(job.m_destDir);
        g_bConvertPpt.store(false);
        return ok;
    }
    void abandon() override {
        m_writer.abandon();
        g_bConvertPpt.store(false);
    }
    std::string error() const override { return m_writer.error(); }

private:
    PptxWriter::CPptxWriter m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakePptxJobWriter() { return std::make_unique<CPptxAdapter>(); }

}  // namespace nsPptx
