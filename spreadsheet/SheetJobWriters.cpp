// Adapter between the job runner and this folder's writer.
#include "spreadsheet/SheetJobWriters.h"

#include "jobs/WriterAdapters.h"
#include "spreadsheet/XlsxGenerator.h"
#include "spreadsheet/borders/XlsxAndCsvFileConvert.h"

namespace nsSheetJobs {

namespace {

// The job's settings in the writers' own types.
inline nsPDFData::EFileType FileType(int type) { return nsPDFData::EFileType(type); }
inline nsPDFData::EWordOption WordOption(const ConvertTargetObj& job) { return nsPDFData::EWordOption(job.m_wordOption); }

// Spreadsheets arranged from the text positions (".xlsx" and CSV).
class CXlsxDataAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        std::wstring out = job.m_destFile, res = s.resourcePath;
        return dvjobs::CallOk([&] {
            return m_writer.letsInitialConvert(s.pageCount, FileType(job.m_destType), job.m_excelOption, out, res,
                                               s.tempPath, s.widthFunc);
        });
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return dvjobs::CallOk([&] { return m_writer.writePage(page, k); });
    }
    bool finish(const ConvertTargetObj& job) override {
        return dvjobs::CallOk([&] { return m_writer.letsGenerateXlsxFile(job.m_destDir); });
    }

private:
    XlsxGenerator::XlsxGenerator m_writer;
};

// Spreadsheets of the tables found from ruling lines and marked areas.
class CXlsxBordersAdapter : public dvjobs::IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const dvjobs::WriterSetup& s) override {
        const auto& x = job.m_excelOption;
        return dvjobs::CallOk([&] {
            return m_writer.InitXlsxAndCsvFileConvert(s.pageCount, s.tempPath, s.resourcePath, job.m_destFile,
                                                      s.widthFunc, x.m_bAllInOneSheet, !x.m_bAllInOneSheet,
                                                      x.m_bRetainAttr, !x.m_bWriteTableOnly,
                                                      FileType(job.m_destType), true, false, 1, false);
        });
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return dvjobs::CallOk([&] { return m_writer.WritePage(page, k); });
    }
    bool finish(const ConvertTargetObj& job) override {
        bool ok = dvjobs::CallOk([&] { return m_writer.WriteFile(job.m_destDir); });
        m_writer.Close();
        return ok;
    }

private:
    nsXlsxBorders::CXlsxAndCsvFileConvert m_writer;
};

}  // namespace

std::unique_ptr<dvjobs::IJobWriter> MakeSheetByDataJobWriter() { return std::make_unique<CXlsxDataAdapter>(); }
std::unique_ptr<dvjobs::IJobWriter> MakeSheetByBordersJobWriter() { return std::make_unique<CXlsxBordersAdapter>(); }

}  // namespace nsSheetJobs
