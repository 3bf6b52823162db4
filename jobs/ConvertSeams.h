#pragma once
// The narrow interfaces through which the job runner reaches the page
// extractor, the writers, the page-image encoder, the window that answers
// per-page questions and whoever follows progress. The real adapters live
// beside the runner; unit tests put fakes in their place.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "extraction/engine/PageLimits.h"
#include "jobs/ConvertTypes.h"

namespace dvjobs {

// One "notifyConvertState" notice. type: 0 done, 1 failed, 2 cancelled,
// 3 progress; value: the progress fraction for 3, 0 for a result. `reason`
// says why a job failed (empty otherwise); it never holds a password.
// `notice` says what a job that did not fail left out (empty otherwise).
struct ConvertState {
    std::wstring fileName;
    int type = 0;
    unsigned int index = 0;
    float value = 0.0f;
    std::string reason;
    // A done or partly done job: the path of its output (a file, or a folder
    // of CSV files or page images). It is the name the job was given, unless
    // another program took that name during the run and the output went
    // under the next free one. Empty when nothing was written.
    std::string output;
    std::string notice;
    // A done job whose recognition found no text in the document: it is
    // named as a document without text, whatever its output (plain text
    // writes none). Documents read without recognition in which no text was
    // found are on the runner's no-text list instead.
    bool recognisedNoText = false;
};

// Observer of the notices. Called synchronously on the worker thread (and,
// for the cancelled notice of a cancel made while the runner is idle, on the
// thread that cancelled); it must hand the update to its own thread itself.
class IConvertListener {
public:
    virtual ~IConvertListener() = default;
    virtual void notifyConvertState(const ConvertState& state) = 0;
};

// The three questions the runner asks per page, on the worker thread.
// fileIndex is the job's m_fileIndex - 1; page is the PDF page number.
class IConvertDelegate {
public:
    virtual ~IConvertDelegate() = default;
    // Copies of the marked areas of that page, owned by the caller from then
    // on, so the window may go on editing its own while the job runs.
    virtual std::vector<std::unique_ptr<nsPDFData::CGrid>> getGrids(int fileIndex, int page) = 0;
    virtual int getPageImageRotation(int page, int fileIndex) = 0;
    virtual bool autoDetectTable(int fileIndex, int page) = 0;
};

// A delegate for headless runs: no areas, no extra rotation, detection on.
class CNullConvertDelegate : public IConvertDelegate {
public:
    std::vector<std::unique_ptr<nsPDFData::CGrid>> getGrids(int, int) override { return {}; }
    int getPageImageRotation(int, int) override { return 0; }
    bool autoDetectTable(int, int) override { return true; }
};

// What the runner uses of the page extractor.
class IPageExtractor {
public:
    virtual ~IPageExtractor() = default;
    virtual void SetDataPath(const std::wstring& folder) = 0;
    virtual void SetGetStringWidthFunc(GetStringWidthFunc func) = 0;
    virtual void SetGetFontCanTakeString(GetFontCanTakeStringFunc func) = 0;
    virtual void setType(int fileType, int wordOption) = 0;
    virtual void setUseOCR(bool use) = 0;
    virtual void setOCRLanguage(const std::string& language) = 0;
    virtual void setImageDPI(int dpi) = 0;
    virtual void setNeedImage(bool need) = 0;
    virtual void setTableToImage(bool toImage) = 0;
    virtual void setCanReleasePage(bool release) = 0;
    // What each page may cost to draw and read on this extractor, the same
    // for every reader of a run (ReaderPool.h). Set by the job on its thread
    // before the extractor's first page.
    virtual void setPageLimits(const nsDvEngine::sPageLimits&) {}
    virtual void setCustomizedTable(bool customized) = 0;
    virtual void setPageImageRotation(int degrees) = 0;
    virtual void SetTempFilePath(const std::wstring& folder) = 0;
    virtual void setEpubImageDir(const std::string& folder) = 0;
    // Page count (>= 0), or -1 engine cannot start, -4 password refused,
    // -5 the file cannot be opened.
    virtual long Open(const std::wstring& path, const std::string& userPassword,
                      const std::string& ownerPassword) = 0;
    // The areas for the next Read, the caller's: a Read copies what its page
    // keeps of them, so they may go once it has returned and ClearGrids ran.
    virtual void ClearGrids() = 0;
    virtual void AddGrid(nsPDFData::CGrid* grid) = 0;
    // The page stays owned by the extractor; null when the page cannot be read.
    virtual nsPDFData::CTextPage* Read(int page, bool detectTables, bool tableByData,
                                       bool tableMinimumDivide) = 0;
    // The OCR pass of the last Read failed: its page is empty, not the page.
    virtual bool lastOcrFailed() const { return false; }
    // Hands the page of the last Read over to the caller, so that the next
    // Read leaves it (and what it points into) alone: its reader may read on
    // while the page waits for the writer. Null where the extractor cannot;
    // its page then lives as Read says.
    virtual std::shared_ptr<nsPDFData::CTextPage> handOverPage() { return nullptr; }
    // The last Read left out content that could not be drawn (forms or soft
    // masks nested too deep, a damaged shading or colour); the page holds
    // the rest.
    virtual bool lastReadCutShort() const { return false; }
    // The last Read's page would have shown more than a page may: it was
    // ended there, and what it shows after that point, its words included,
    // is not on it.
    virtual bool lastReadEndedEarly() const { return false; }
    // Why this extractor cannot recognise pages (its recognition engine
    // cannot be loaded); empty when it can.
    virtual std::string ocrProblem() const { return {}; }
    virtual void Close() = 0;
    // Ends the Read under way as soon as the engine allows (the page then
    // comes back null); may be called from any thread. The next Open clears it.
    virtual void requestAbort() {}
    // The open document's reads carry something from one page to the next
    // (links to other pages, numbered across the document), so its pages
    // must all be read by one extractor in the job's order.
    virtual bool pagesShareState() const { return false; }
    // The 1-based page's box in points, for the empty page that stands in
    // for one that cannot be read; (0, 0) when unknown.
    virtual nsPDFData::CSize pageSize(int) { return {}; }
};

// Makes one more extractor for a page reader of the pool.
using ExtractorFactory = std::function<std::unique_ptr<IPageExtractor>()>;

// The choices of one job, made once from the job and its type's row when it
// starts. The writers and the extractor take them at init and hold them, so
// no job reads another job's choices through a process-wide switch.
struct SJobOptions {
    nsPDFData::EWordOption wordOption = nsPDFData::emFlowLayout;
    bool ocr = false;               // the pages come from recognition
    bool pageBanners = false;       // plain text: a banner line before each page
    bool slideLineHeights = false;  // measuring: lines 1.2 x the size high (PowerPoint)
    nsPDFData::ExcelConvertOption sheet;
};

// What a writer gets at init besides the job.
struct WriterSetup {
    SJobOptions options;
    int pageCount = 0;
    std::wstring resourcePath;   // ends in "/"
    std::wstring tempPath;       // ends in "/"
    GetStringWidthFunc widthFunc = nullptr;
    IPageExtractor* extractor = nullptr;
};

// One writer as the runner drives it: init, one call per page, then the
// final write with the writer's closing calls. A false result fails the job;
// error() then says why.
class IJobWriter {
public:
    virtual ~IJobWriter() = default;
    virtual bool init(const ConvertTargetObj& job, const WriterSetup& setup) = 0;
    virtual bool writePage(const nsPDFData::CTextPage& page, int k) = 0;
    virtual bool finish(const ConvertTargetObj& job) = 0;
    // The job ends without a final write (cancel or failure).
    virtual void abandon() {}
    virtual std::string error() const { return {}; }
    // The final write had nothing to write (plain text of a document without
    // text): the job is done without an output file.
    virtual bool wroteNothing() const { return false; }
    // The writer reads its pages again at the final write, so they must live
    // until then. Asked only where the type's row keeps pages; a writer that
    // is done with each page once writePage returns says false, and each
    // page is then released when the next one is read.
    virtual bool keepsPages() const { return true; }
};

// Chooses the writer of a job by type, OCR switch and spreadsheet mode.
class IWriterTable {
public:
    virtual ~IWriterTable() = default;
    // The job's writer, or null when its type has none (reason says which).
    virtual IJobWriter* writerFor(const ConvertTargetObj& job, std::string& reason) = 0;
};

// Encodes the page raster of image output into the output file.
class IPageImageSaver {
public:
    virtual ~IPageImageSaver() = default;
    virtual bool save(const std::wstring& rasterPath, const std::string& outputPath, int imageFormat,
                      int quality, std::string& error) = 0;
};

// The real parts, built from whatever this build holds.
std::unique_ptr<IPageExtractor> MakeMuExtractor();
std::unique_ptr<IWriterTable> MakeWriterTable();
std::unique_ptr<IPageImageSaver> MakePageImageSaver();

}  // namespace dvjobs
