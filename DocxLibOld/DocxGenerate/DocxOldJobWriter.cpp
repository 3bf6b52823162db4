// Adapter between the job runner and this folder's writer.
#include "DocxLibOld/DocxGenerate/DocxOldJobWriter.h"

#include "jobs/WriterAdapters.h"
#include "DocxLibOld/DocxGenerate/DocxWriter.h"

namespace nsDocxWriterOld {

namespace {

// The job's settings in the writers' own types.
inline nsPDFData::EFileType FileType(int type) { return nsPDFData::EFileType(type); }
inline nsPDFData::EWordOption WordOption(const ConvertTargetObj& job) { return nsPDFData::EWordOption(job.m_wordOption); }

// The second generation: Word for OCR pages, and plain text.
class CDocxOldAdapter : public dvjobs::IJobWriter {
public:
    explicit CDocxOldAdapter(bool text) : m_bText(text) {}
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        m_bNothing = false;
        m_writer.initConvert(s.pageCount, m_bText ? nsPDFData::emTxt : nsPDFData::emDocx, WordOption(job),
                             job.m_destFile, s.resourcePath, s.tempPath, job.m_bShowPageNumber, s.widthFunc);
        nsDocxWriterOld::CDocxWriter::setUseLessWhitespace(job.m_bUseOCR);
        return true;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return dvjobs::CallOk([&] { return m_writer.writePage(page, k); });
    }
    bool finish(const ConvertTargetObj& job) override {
        if (m_bText && m_writer.collected().empty()) return m_bNothing = true;
        if (m_bText) return dvjobs::CallOk([&] { return m_writer.writeTxtFile(job.m_destDir); });
        return dvjobs::CallOk([&] { return m_writer.writeDocxFile(job.m_destDir); });
    }

    bool wroteNothing() const override { return m_bNothing; }

private:
    bool m_bText;
    bool m_bNothing = false;
    nsDocxWriterOld::CDocxWriter m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeDocxOldJobWriter() { return std::make_unique<CDocxOldAdapter>(false); }
std::unique_ptr<dvjobs::IJobWriter> MakeTextJobWriter() { return std::make_unique<CDocxOldAdapter>(true); }

}  // namespace nsDocxWriterOld
