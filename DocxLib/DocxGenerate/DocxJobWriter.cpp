// Adapter between the job runner and this folder's writer.
#include "DocxLib/DocxGenerate/DocxJobWriter.h"

#include "jobs/WriterAdapters.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"

namespace nsDocxWriter {

namespace {

// The job's settings in the writers' own types.
inline nsPDFData::EFileType FileType(int type) { return nsPDFData::EFileType(type); }
inline nsPDFData::EWordOption WordOption(const ConvertTargetObj& job) { return nsPDFData::EWordOption(job.m_wordOption); }

// Word for extracted pages.
class CDocxAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        m_writer.initConvert(s.pageCount, nsPDFData::emDocx, WordOption(job), job.m_destFile, s.resourcePath,
                             s.tempPath, job.m_bShowPageNumber, s.widthFunc);
        nsDocxWriter::CDocxWriter::setUseLessWhitespace(job.m_bUseOCR);
        return true;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return dvjobs::CallOk([&] { return m_writer.writePage(page, k); });
    }
    bool finish(const ConvertTargetObj& job) override {
        return dvjobs::CallOk([&] { return m_writer.writeDocxFile(job.m_destDir); });
    }

private:
    nsDocxWriter::CDocxWriter m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeDocxJobWriter() { return std::make_unique<CDocxAdapter>(); }

}  // namespace nsDocxWriter
