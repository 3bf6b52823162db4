// Adapter between the job runner and this folder's writer.
#include "DocxLibOld/DocxGenerate/DocxOldJobWriter.h"

#include "jobs/WriterAdapters.h"
#include "Common/BaseData/PageScale.h"
#include "DocxLibOld/DocxGenerate/DocxWriter.h"

namespace nsDocxWriterOld {

namespace {

// The second generation: Word for OCR pages, and plain text.
class CDocxOldAdapter : public dvjobs::IJobWriter {
public:
    explicit CDocxOldAdapter(bool text) : m_bText(text) {}
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        m_bNothing = false;
        nsDocxWriter::SDocxJobOptions options;
        options.pageCount = s.pageCount;
        options.type = m_bText ? nsPDFData::emTxt : nsPDFData::emDocx;
        options.wordOption = s.options.wordOption;
        options.outputPath = job.m_destFile;
        options.resourceFolder = s.resourcePath;
        options.tempFolder = s.tempPath;
        options.showPageNumber = s.options.pageBanners;
        options.useLessWhitespace = s.options.ocr;
        options.widthFunc = s.widthFunc;
        if (m_writer.init(options)) return true;
        m_error = "cannot lay out the Word package in the temporary folder";
        return false;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        // As in the first generation: Word's largest sheet, the content
        // scaled alike; the page is not read after its writer.
        if (!m_bText)
            if (const float scale = nsPageScale::WordPageScale(page.m_layout.siz); scale < 1.0f)
                nsPageScale::ScalePageModel(const_cast<nsPDFData::CTextPage&>(page), scale);
        return m_writer.writePage(page, k);
    }
    bool finish(const ConvertTargetObj& job) override {
        if (m_bText && m_writer.collected().empty()) return m_bNothing = true;
        if (m_bText) return m_writer.writeTxtFile(job.m_destDir);
        if (m_writer.writeDocxFile(job.m_destDir) == 1) return true;
        // Named as in the first generation: the temporary folder, not the
        // destination, is where room must be made.
        if (m_writer.failedInTempFolder()) m_error = "cannot write the Word package in the temporary folder";
        return false;
    }

    void abandon() override { m_writer.abandon(); }
    std::string error() const override { return m_error; }
    bool wroteNothing() const override { return m_bNothing; }

private:
    bool m_bText;
    bool m_bNothing = false;
    std::string m_error;
    nsDocxWriterOld::CDocxWriter m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeDocxOldJobWriter() { return std::make_unique<CDocxOldAdapter>(false); }
std::unique_ptr<dvjobs::IJobWriter> MakeTextJobWriter() { return std::make_unique<CDocxOldAdapter>(true); }

}  // namespace nsDocxWriterOld
