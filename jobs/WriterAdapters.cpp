// Adapters of the real writers. Each is compiled in once its writer's
// header is part of the tree; until then its output type fails with a
// message that names the missing writer.
#include "jobs/WriterAdapters.h"

#include <type_traits>

#include "jobs/JobPlatform.h"

// A writer counts as present once both its interface and the file that
// implements it are in the tree.
#if __has_include("DocxLib/DocxGenerate/DocxWriter.h") && __has_include("DocxLib/DocxGenerate/DocxWriter.cpp")
#include "DocxLib/DocxGenerate/DocxWriter.h"
// Set only when both files were found; it compiles in the adapter class below and its case in
// MakeWriter, so the two stay in step.
#define DV_HAVE_DOCX 1
#endif
#if __has_include("DocxLibOld/DocxGenerate/DocxWriter.h") && __has_include("DocxLibOld/DocxGenerate/DocxWriterOld.cpp")
#include "DocxLibOld/DocxGenerate/DocxWriter.h"
#define DV_HAVE_DOCX_OLD 1
#endif
#if __has_include("spreadsheet/XlsxGenerator.h") && __has_include("spreadsheet/XlsxGenerator.cpp")
#include "spreadsheet/XlsxGenerator.h"
#define DV_HAVE_XLSX_DATA 1
#endif
#if __has_include("spreadsheet/borders/XlsxAndCsvFileConvert.h") && \
    __has_include("spreadsheet/borders/XlsxAndCsvFileConvert.cpp")
#include "spreadsheet/borders/XlsxAndCsvFileConvert.h"
#define DV_HAVE_XLSX_BORDERS 1
#endif

namespace dvjobs {

namespace {

// The job's settings in the writers' own types.
nsPDFData::EFileType FileType(int type) { return nsPDFData::EFileType(type); }
// The job's number is cast as it is, with no range check, so its values must match the
// enumerators.
nsPDFData::EWordOption WordOption(const ConvertTargetObj& job) { return nsPDFData::EWordOption(job.m_wordOption); }

#ifdef DV_HAVE_DOCX
// Word for extracted pages.
class CDocxAdapter : public IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const WriterSetup& s) override {
        m_writer.initConvert(s.pageCount, nsPDFData::emDocx, WordOption(job), job.m_destFile, s.resourcePath,
                             s.tempPath, job.m_bShowPageNumber, s.widthFunc);
        // Called on the class rather than on m_writer, so it is no setting of this one object.
        // Each init passes the OCR flag, true or false, instead of relying on what an earlier job
        // left.
        nsDocxWriter::CDocxWriter::setUseLessWhitespace(job.m_bUseOCR);
        return true;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return CallOk([&] { return m_writer.writePage(page, k); });
    }
    bool finish(const ConvertTargetObj& job) override {
        return CallOk([&] { return m_writer.writeDocxFile(job.m_destDir); });
    }

private:
    // The one writer carries its state from init through the pages to finish, so a job must keep
    // the same adapter throughout.
    nsDocxWriter::CDocxWriter m_writer;
};
#endif

#ifdef DV_HAVE_DOCX_OLD
// The second generation: Word for OCR pages, and plain text.
class CDocxOldAdapter : public IJobWriter {
public:
    // The flag fixes the adapter's output for life: init uses it to pick emTxt or emDocx, and
    // finish to pick the matching write call.
    explicit CDocxOldAdapter(bool text) : m_bText(text) {}
    bool init(const ConvertTargetObj& job, const WriterSetup& s) override {
        // Cleared here so that an adapter initialised again does not report the previous job's
        // empty result.
        m_bNothing = false;
        m_writer.initConvert(s.pageCount, m_bText ? nsPDFData::emTxt : nsPDFData::emDocx, WordOption(job),
                             job.m_destFile, s.resourcePath, s.tempPath, job.m_bShowPageNumber, s.widthFunc);
        nsDocxWriterOld::CDocxWriter::setUseLessWhitespace(job.m_bUseOCR);
        return true;
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return CallOk([&] { return m_writer.writePage(page, k); });
    }
    bool finish(const ConvertTargetObj& job) override {
        // The assignment is also the return value: a text job that collected nothing succeeds
        // without writeTxtFile being called, and wroteNothing() then tells it from a job that
        // wrote its file. The test belongs here, after the pages have been handed over.
        if (m_bText && m_writer.collected().empty()) return m_bNothing = true;
        if (m_bText) return CallOk([&] { return m_writer.writeTxtFile(job.m_destDir); });
        return CallOk([&] { return m_writer.writeDocxFile(job.m_destDir); });
    }

    // Meaningful only after finish, which sets the flag; it stays false for Word output, even when
    // no text was found.
    bool wroteNothing() const override { return m_bNothing; }

private:
    bool m_bText;
    bool m_bNothing = false;
    nsDocxWriterOld::CDocxWriter m_writer;
};
#endif

#ifdef DV_HAVE_XLSX_DATA
// Spreadsheets arranged from the text positions (".xlsx" and CSV).
class CXlsxDataAdapter : public IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const WriterSetup& s) override {
        // Local copies that the lambda captures by reference; they end when init returns.
        std::wstring out = job.m_destFile, res = s.resourcePath;
        return CallOk([&] {
            return m_writer.letsInitialConvert(s.pageCount, FileType(job.m_destType), job.m_excelOption, out, res,
                                               s.tempPath, s.widthFunc);
        });
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return CallOk([&] { return m_writer.writePage(page, k); });
    }
    bool finish(const ConvertTargetObj& job) override {
        return CallOk([&] { return m_writer.letsGenerateXlsxFile(job.m_destDir); });
    }

private:
    XlsxGenerator::XlsxGenerator m_writer;
};
#endif

#ifdef DV_HAVE_XLSX_BORDERS
// Spreadsheets of the tables found from ruling lines and marked areas.
class CXlsxBordersAdapter : public IJobWriter {
public:
    bool init(const ConvertTargetObj& job, const WriterSetup& s) override {
        // Unlike the adapter above, which hands over the option object whole, this one passes its
        // fields as separate flags. m_bAllInOneSheet goes in twice, plain and negated, so exactly
        // one of those two arguments is true. m_bWriteTableOnly goes in negated: a job that wants
        // tables only passes false.
        const auto& x = job.m_excelOption;
        return CallOk([&] {
            return m_writer.InitXlsxAndCsvFileConvert(s.pageCount, s.tempPath, s.resourcePath, job.m_destFile,
                                                      s.widthFunc, x.m_bAllInOneSheet, !x.m_bAllInOneSheet,
                                                      x.m_bRetainAttr, !x.m_bWriteTableOnly,
                                                      FileType(job.m_destType), true, false, 1, false);
        });
    }
    bool writePage(const nsPDFData::CTextPage& page, int k) override {
        return CallOk([&] { return m_writer.WritePage(page, k); });
    }
    bool finish(const ConvertTargetObj& job) override {
        // The result is kept in ok so that Close still runs after a WriteFile that reported
        // failure, and the caller still learns of that failure.
        bool ok = CallOk([&] { return m_writer.WriteFile(job.m_destDir); });
        m_writer.Close();
        return ok;
    }

private:
    nsXlsxBorders::CXlsxAndCsvFileConvert m_writer;
};
#endif

}  // namespace

// The caller owns the new adapter, which must be given its job through init before any page.
std::unique_ptr<IJobWriter> MakeWriter(WriterKind kind) {
    switch (kind) {
#ifdef DV_HAVE_DOCX
    case WriterKind::Docx: return std::make_unique<CDocxAdapter>();
#endif
#ifdef DV_HAVE_DOCX_OLD
    case WriterKind::DocxOld: return std::make_unique<CDocxOldAdapter>(false);
    // Same class as DocxOld, with only the constructor flag differing, so plain text and this Word
    // output are present or absent together.
    case WriterKind::Text: return std::make_unique<CDocxOldAdapter>(true);
#endif
#ifdef DV_HAVE_XLSX_DATA
    case WriterKind::SheetByData: return std::make_unique<CXlsxDataAdapter>();
#endif
#ifdef DV_HAVE_XLSX_BORDERS
    case WriterKind::SheetByBorders: return std::make_unique<CXlsxBordersAdapter>();
#endif
    // A kind whose case was left out by the preprocessor also lands here, so callers must test for
    // null before using the writer.
    default:
        return nullptr;
    }
}

}  // namespace dvjobs
