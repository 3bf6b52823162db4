// The runner's extractor seam over the real page extractor.
#include "extraction/MuInterface/MuInterface.h"
#include "extraction/ocr/OcrModule.h"
#include "jobs/ConvertSeams.h"

namespace dvjobs {

namespace {

// Holds one CMuInterface and passes calls straight to it, so settings, grids and the open document
// live in m_mu and the adapter keeps no state of its own. What a call returns or requires is
// therefore decided there.
class CMuExtractor : public IPageExtractor {
public:
    void SetDataPath(const std::wstring& folder) override { m_mu.SetDataPath(folder); }
    void SetGetStringWidthFunc(GetStringWidthFunc func) override { m_mu.SetGetStringWidthFunc(func); }
    void SetGetFontCanTakeString(GetFontCanTakeStringFunc func) override { m_mu.SetGetFontCanTakeString(func); }
    // The job carries both values as plain ints; the casts do not check the range, so the caller
    // has to pass real EFileType and EWordOption values.
    void setType(int fileType, int wordOption) override {
        m_mu.setType(nsPDFData::EFileType(fileType), nsPDFData::EWordOption(wordOption));
    }
    void setUseOCR(bool use) override { m_mu.setUseOCR(use); }
    void setOCRLanguage(const std::string& language) override { m_mu.setOCRLanguage(language); }
    void setImageDPI(int dpi) override { m_mu.setImageDPI(dpi); }
    void setNeedImage(bool need) override { m_mu.setNeedImage(need); }
    void setTableToImage(bool toImage) override { m_mu.setTableToImage(toImage); }
    void setCanReleasePage(bool release) override { m_mu.setCanReleasePage(release); }
    void setCustomizedTable(bool customized) override { m_mu.setCustomizedTable(customized); }
    void setPageImageRotation(int degrees) override { m_mu.setPageImageRotation(degrees); }
    void SetTempFilePath(const std::wstring& folder) override { m_mu.SetTempFilePath(folder); }
    // Assigns a public field instead of calling a setter, and takes a narrow string where
    // SetDataPath and SetTempFilePath take wide ones.
    void setEpubImageDir(const std::string& folder) override { m_mu.m_epubImageDir = folder; }
    long Open(const std::wstring& path, const std::string& userPassword,
              const std::string& ownerPassword) override {
        return m_mu.Open(path, userPassword, ownerPassword);
    }
    void ClearGrids() override { m_mu.ClearGrids(); }
    // The pointer goes on as it is; the adapter neither copies the grid nor deletes it.
    void AddGrid(nsPDFData::CGrid* grid) override { m_mu.AddGrid(grid); }
    // The adapter does not take ownership of the returned page. A caller that wants a shared_ptr
    // to a page gets it from handOverPage.
    nsPDFData::CTextPage* Read(int page, bool detectTables, bool tableByData, bool tableMinimumDivide) override {
        return m_mu.Read(page, detectTables, tableByData, tableMinimumDivide);
    }
    bool lastOcrFailed() const override {
        return m_mu.lastOcrFailed();
    }
    std::shared_ptr<nsPDFData::CTextPage> handOverPage() override { return m_mu.HandOverPage(); }
    bool lastReadCutShort() const override { return m_mu.lastReadCutShort(); }
    bool lastReadEndedEarly() const override { return m_mu.lastReadEndedEarly(); }
    void setPageLimits(const nsDvEngine::sPageLimits& limits) override { m_mu.setPageLimits(limits); }
    // Asks the OCR module, not m_mu, so the text is not tied to this object's last read as
    // lastOcrFailed is.
    std::string ocrProblem() const override { return nsDvOcr::OcrModuleProblem(); }
    void Close() override { m_mu.Close(); }
    void requestAbort() override { m_mu.requestAbort(); }
    // Being const here does not promise that the call can run beside another one on the same
    // object, because m_mu is mutable.
    bool pagesShareState() const override { return m_mu.pagesShareState(); }
    nsPDFData::CSize pageSize(int page) override { return m_mu.getPageSize(page); }

private:
    // pagesShareState walks the open document through the engine, which is
    // no change of the extractor as a reader sees it.
    mutable CMuInterface m_mu;
};

}  // namespace

// The caller owns the result. Each call makes an extractor with its own m_mu, which has to be
// configured and opened by itself.
std::unique_ptr<IPageExtractor> MakeMuExtractor() { return std::make_unique<CMuExtractor>(); }

}  // namespace dvjobs
