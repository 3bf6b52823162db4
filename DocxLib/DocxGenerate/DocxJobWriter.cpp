// Adapter between the job runner and this folder's writer.
#include "DocxLib/DocxGenerate/DocxJobWriter.h"

#include "jobs/WriterAdapters.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "Common/BaseData/PageScale.h"

namespace nsDocxWriter {

namespace {

// The line of a package that could not be written where it is laid out: it
// names the temporary folder, so that the destination, which has room, is
// not blamed.
const char* const kPackageNotWritten = "cannot write the Word package in the temporary folder";

// Word for extracted pages.
class CDocxAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        SDocxJobOptions options;
        options.pageCount = s.pageCount;
        options.type = nsPDFData::emDocx;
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
        // A page larger than Word takes is written on the largest sheet it
        // takes, its content scaled alike. The page is ours to change: Word
        // jobs release each page once it is written and nothing reads it
        // after its writer.
        if (const float scale = nsPageScale::WordPageScale(page.m_layout.siz); scale < 1.0f)
            nsPageScale::ScalePageModel(const_cast<nsPDFData::CTextPage&>(page), scale);
        if (m_writer.writePage(page, k)) return true;
        m_error = "cannot write page " + std::to_string(k) + " of the Word document to the temporary folder";
        return false;
    }
    bool finish(const ConvertTargetObj& job) override {
        if (m_writer.writeDocxFile(job.m_destDir) == 1) return true;
        m_error = m_writer.failedInTempFolder() ? kPackageNotWritten : std::string();
        return false;
    }
    void abandon() override { m_writer.abandon(); }
    std::string error() const override { return m_error; }

private:
    nsDocxWriter::CDocxWriter m_writer;
    std::string m_error;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeDocxJobWriter() { return std::make_unique<CDocxAdapter>(); }

}  // namespace nsDocxWriter
