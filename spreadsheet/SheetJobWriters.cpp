// Adapter between the job runner and this folder's writer.
#include "spreadsheet/SheetJobWriters.h"

#include "jobs/WriterAdapters.h"
#include "spreadsheet/XlsxGenerator.h"
#include "spreadsheet/borders/XlsxAndCsvFileConvert.h"

namespace nsSheetJobs {

namespace {

// Spreadsheets arranged from the text positions (".xlsx" and CSV).
class CXlsxDataAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        m_bAllInOneSheet = s.options.sheet.m_bAllInOneSheet;
        if (m_writer.letsInitialConvert(s.pageCount, nsPDFData::EFileType(job.m_destType), s.options.sheet,
                                        job.m_destFile, s.resourcePath, s.tempPath, s.widthFunc))
            return true;
        m_error = "cannot prepare the spreadsheet's package or output folder";
        return false;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override { return m_writer.writePage(page, k); }
    bool finish(const ConvertTargetObj& job) override { return m_writer.letsGenerateXlsxFile(job.m_destDir); }
    // A cancelled or failed job leaves no package folder behind.
    void abandon() override { m_writer.abandon(); }
    std::string error() const override { return m_error; }
    // One sheet per page is written when its page is done; the one sheet of
    // all pages is laid out from the cells of every page at the end.
    bool keepsPages() const override { return m_bAllInOneSheet; }

private:
    XlsxGenerator::XlsxGenerator m_writer;
    std::string m_error;
    bool m_bAllInOneSheet = false;
};

// Spreadsheets of the tables found from ruling lines and marked areas.
class CXlsxBordersAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        const nsPDFData::ExcelConvertOption& sheet = s.options.sheet;
        nsXlsxBorders::SBordersJobOptions options;
        options.pageCount = s.pageCount;
        options.tempFolder = s.tempPath;
        options.resourceFolder = s.resourcePath;
        options.outputPath = job.m_destFile;
        options.widthFunc = s.widthFunc;
        options.fileType = nsPDFData::EFileType(job.m_destType);
        options.allInOneSheet = sheet.m_bAllInOneSheet;
        options.sheetPerPage = !sheet.m_bAllInOneSheet;
        options.retainAttr = sheet.m_bRetainAttr;
        options.writeText = !sheet.m_bWriteTableOnly;
        if (m_writer.Init(options)) return true;
        m_error = "cannot prepare the spreadsheet's output folder";
        return false;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override { return m_writer.WritePage(page, k); }
    bool finish(const ConvertTargetObj& job) override {
        bool ok = m_writer.WriteFile(job.m_destDir);
        // A final write that failed or was cancelled leaves no package folder.
        if (ok)
            m_writer.Close();
        else
            m_writer.Abandon();
        return ok;
    }
    // A cancelled or failed job leaves no package folder behind.
    void abandon() override { m_writer.Abandon(); }
    std::string error() const override { return m_error; }
    // Each page becomes rows of text before writePage returns.
    bool keepsPages() const override { return false; }

private:
    nsXlsxBorders::CXlsxAndCsvFileConvert m_writer;
    std::string m_error;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeSheetByDataJobWriter() { return std::make_unique<CXlsxDataAdapter>(); }
std::unique_ptr<dvjobs::IJobWriter> MakeSheetByBordersJobWriter() { return std::make_unique<CXlsxBordersAdapter>(); }

}  // namespace nsSheetJobs
