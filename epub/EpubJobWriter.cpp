// Adapter between the job runner and this folder's writer.
#include "epub/EpubJobWriter.h"

#include "Common/StringHelper.h"
#include "epub/HtmlWriter.h"
#include "jobs/WriterAdapters.h"

namespace nsEPubWriter {

namespace {

class CEpubAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        const std::wstring imageFolder = m_writer.Init(s.pageCount, job.m_destFile, s.tempPath, job.m_title);
        if (imageFolder.empty()) return false;
        m_writer.SetAddWhiteLine(job.m_epubOption.m_bAddWhiteLine);
        // The extractor writes the book's pictures and cover straight into
        // the package, numbered as the pages name them.
        if (s.extractor) s.extractor->setEpubImageDir(ToUtf8(imageFolder));
        return true;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override { return m_writer.WritePage(&page, k); }
    bool finish(const ConvertTargetObj& job) override { return m_writer.WriteHtmlFile(job.m_destDir); }
    void abandon() override { m_writer.Abandon(); }
    std::string error() const override { return m_writer.error(); }

private:
    CHtmlWriter m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeEpubJobWriter() { return std::make_unique<CEpubAdapter>(); }

}  // namespace nsEPubWriter
