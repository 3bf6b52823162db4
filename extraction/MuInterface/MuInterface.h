// The page extractor: the bridge between the PDF engine (MuPDF) and the page
// model. One instance serves one document at a time. The job runner owns one
// for all conversions, the area editor owns one per file, and the main window
// keeps one only to test passwords.
//
// Failures cross this interface only as result codes (Open, TryPassword) or
// as a missing page (Read, RecognizePage, RecognizeTable).
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "extraction/engine/EngineState.h"
#include "extraction/profile/OutputProfile.h"

struct fz_context;
struct fz_document;

class CFontMatcher;
class CXpdfImageOutputDev;

namespace nsDvEngine {
struct sDocFontState;
}
namespace nsDvOcr {
class CTessBaseAPI;
}

class CMuInterface {
public:
    // Result codes of Open and TryPassword besides the page count (>= 0).
    enum {
        emOpenNoContext = -1,    // the engine context cannot be made
        emOpenBadPassword = -4,  // a password is needed and the chosen one was refused
        emOpenEngineError = -5,  // the file cannot be opened or read as a PDF
        emOpenPageCountBeyondFile = -6,  // the page tree claims more pages than the file holds
        emOpenDamagedPageTree = -7,      // the page tree claims fewer than no pages
    };

    // Both passwords are cut to this many bytes before they reach the engine.
    // Open and TryPassword share it so that a password the test accepts is
    // never refused by the conversion.
    static constexpr size_t kMaxPasswordBytes = 1023;

    CMuInterface();
    explicit CMuInterface(bool withFontMatcher);
    ~CMuInterface();
    CMuInterface(const CMuInterface&) = delete;
    CMuInterface& operator=(const CMuInterface&) = delete;

    // ---- settings: kept for the next Open and Read -------------------------
    void setType(nsPDFData::EFileType type, nsPDFData::EWordOption option);
    void setUseOCR(bool useOCR);
    void setOCRLanguage(const std::string& language);
    void setPageImageRotation(int degrees);
    void setCustomizedTable(bool customized);
    void setImageDPI(int dpi);
    void setCanReleasePage(bool canRelease);
    // What each page may cost to draw and read (PageLimits.h): the same for
    // every page of a run; a run with less memory than a reader needs gives
    // its one reader less, and checks try the rules on small pages.
    void setPageLimits(const nsDvEngine::sPageLimits& limits) { m_engineState.pageLimits = limits; }
    void setTableToImage(bool tableToImage);
    void setNeedImage(bool needImage);
    void SetTempFilePath(const std::wstring& path);
    void SetDataPath(const std::wstring& path);
    void SetGetStringWidthFunc(GetStringWidthFunc func);
    void SetGetFontCanTakeString(GetFontCanTakeStringFunc func);

    // ---- documents ----------------------------------------------------------
    // Opens the PDF with the user password when it is not empty, else with the
    // owner password. Returns the page count or emOpen* codes.
    long Open(const std::wstring& path, const std::string& userPassword, const std::string& ownerPassword);
    // Frees the document and everything made for it; settings, areas,
    // callbacks and the font matcher stay. Harmless on a closed extractor.
    void Close();
    // Ends the Read under way as soon as the engine allows (it then returns
    // null); safe from any thread. The next Open clears the request.
    void requestAbort();
    // Whether the open document's reads carry links from page to page (see
    // HasLinksWithinDocument), so that its pages must be read in order by
    // one extractor to come out the same.
    bool pagesShareState();
    // Tests a document in an engine context of its own; keeps nothing.
    int TryPassword(const std::wstring& path, const std::string& password1, const std::string& password2);

    // ---- areas for the next Read --------------------------------------------
    // The caller's areas: a Read works on copies of them (m_vecPageAreaCopies),
    // so they may go once Read has returned and ClearGrids ran.
    void ClearGrids();
    void AddGrid(nsPDFData::CGrid* grid);

    // ---- reading ------------------------------------------------------------
    // Reads the 1-based page. The page belongs to the extractor: it is deleted
    // at the next Read, or kept until Close when page release is off. Null
    // when the engine cannot load or interpret the page.
    nsPDFData::CTextPage* Read(int page, bool detectTables, bool tableByDataStruct, bool tableMinimumDivide);
    nsPDFData::CTextPage* getTextPage() { return m_pTextPage; }
    // Hands the page of the last Read over to the caller, with the copies of
    // the areas it points into, so that it outlives the next Read (a reader
    // reads on while its page waits to be written). Null when there is no
    // such page, when page release is off (the extractor keeps its pages
    // anyway), or when the page names crop files, whose names the next read
    // takes again.
    std::shared_ptr<nsPDFData::CTextPage> HandOverPage();
    // Whether the OCR pass of the last Read failed (its page is then empty).
    bool lastOcrFailed() const { return m_bLastOcrFailed; }
    // Whether the last Read left out content that could not be drawn: forms
    // or soft masks nested too deep to follow, a damaged shading or colour,
    // shapes past what a page may draw or hand its writer (the page holds
    // what was drawn before and after it).
    bool lastReadCutShort() const { return m_bLastReadCutShort; }
    // Whether the page would have shown more text than a page may hold, and
    // was ended there: what came after that point, its words included, is
    // not on it.
    bool lastReadEndedEarly() const { return m_bLastReadEndedEarly; }

    // The 1-based page's width and height in points; (0, 0) when it cannot be loaded.
    nsPDFData::CSize getPageSize(int page);
    // The page rendered with its text at dpi: four bytes per pixel in blue,
    // green, red, alpha order, rows from the bottom upwards. Null on failure.
    nsPDFData::CImage* getPageBitmap(int page, float dpi);
    // An RGB raster of the page (three bytes per pixel, rows top to bottom,
    // text painted) at dpi, for the image-output writers. Null on failure.
    nsPDFData::CImage* getPageRaster(int page, float dpi);
    // Renders the 1-based page with its text at dpi into a JPEG file in the
    // temporary folder (72 dpi in its header, quality 100). Returns the path or
    // an empty string. The caller owns (and deletes) the file.
    std::wstring RenderPageToJpeg(int page, float dpi);

    static void releasePageBitmap(nsPDFData::CImage* image);
    static void releaseLogicTable(nsPDFData::CLogicTable* table);
    static void releaseTextPage(nsPDFData::CTextPage* page);

    // ---- area editor: recognition (needs an open extractor) -----------------
    nsPDFData::CTextPage* RecognizePage(int page);
    nsPDFData::CTextPage* RecognizeTable(int page, bool byDataStruct, bool minimumDivide);
    void RecognizeTableArea(nsPDFData::CTextPage* page, nsPDFData::CGrid* grid, bool byDataStruct,
                            bool minimumDivide);

    // ---- area editor: area operations (need neither a document nor an instance)
    static nsPDFData::CGrid* AllocGrid();
    static nsPDFData::CGrid* AllocGrid(nsPDFData::CGrid* grid);
    static nsPDFData::CGrid* AllocGrid(nsPDFData::CGrid* grid, int page);
    static void DeleteGrid(nsPDFData::CGrid* grid);
    static void RebuildTableArea(nsPDFData::CGrid* grid);
    static void AddGridLine(nsPDFData::CGrid* grid, float x, float y, float width, float height);
    static int GetHorilizeRowPos(nsPDFData::CGrid* grid, float x, float y);
    static int GetVerticalColPos(nsPDFData::CGrid* grid, float x, float y);
    static void RemoveRow(nsPDFData::CGrid* grid, int edge);
    static void RemoveColumn(nsPDFData::CGrid* grid, int edge);
    static void DeleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line);
    static void MoveHorilizeLine(nsPDFData::CGrid* grid, int edge, float y);
    static void MoveVerticalLine(nsPDFData::CGrid* grid, int edge, float x);
    static void GetSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    static int MergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    static void MergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    static int SplitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);

    // Folder of the EPUB book's pictures (UTF-8), written by the job runner
    // before the first page of an EPUB job.
    std::string m_epubImageDir;

    // ---- read-only views, for the page stages and tests ----------------------
    bool isOpen() const { return m_pDocument != nullptr; }
    fz_context* engineContext() const { return m_pContext; }
    fz_document* engineDocument() const { return m_pDocument; }
    const std::vector<std::list<nsPDFData::CycleLink*>>& pageLinks() const { return m_vecPageLinks; }
    const std::list<nsPDFData::CTextPage*>& keptPages() const { return m_lstKeptPages; }
    const std::string& chosenPassword() const { return m_strPassword; }
    nsPDFData::EFileType fileType() const { return m_fileType; }
    const dvprofile::SOutputProfile& profile() const { return *m_pProfile; }
    CFontMatcher* fontMatcher() const { return m_pFontMatcher; }

private:
    void resetDocumentCounters(int pageCount);

    // Page read: the three roads and the steps after the analysis stages.
    // Each fills the page it is given; false when the page cannot be read.
    bool readEngineRoad(nsPDFData::CTextPage* page, int pageNum, bool detectTables, bool tableByDataStruct,
                        bool tableMinimumDivide);
    bool readOcrRoad(nsPDFData::CTextPage* page, int pageNum, bool detectTables);
    bool readImageRoad(nsPDFData::CTextPage* page, int pageNum);
    nsPDFData::CTextPage* recognize(int pageNum, bool tables, bool byDataStruct, bool minimumDivide);
    // The user's areas as the page to be read holds them (m_vecPageImageGrids,
    // m_vecPageTableGrids), in copies the page may point into.
    void placeAreasOnPage(int pageNum);
    // Picture crops (JPEG bytes into the page's pictures) from an RGB raster.
    void DivideImages(const nsPDFData::CImage* raster, nsPDFData::CTextPage* page, bool writeFiles);
    void DivideImagesWithText(const nsPDFData::CImage* raster, nsPDFData::CTextPage* page, bool writeFiles);
    void DivideImagesWithTable(const nsPDFData::CImage* raster, nsPDFData::CTextPage* page);
    void SetCoverImage(const nsPDFData::CImage* raster, nsPDFData::CTextPage* page);
    void cropOne(const nsPDFData::CImage* raster, nsPDFData::CImage* picture, bool writeFiles);

    std::wstring m_strPDFPath;
    std::string m_strPassword;
    nsPDFData::CTextPage* m_pTextPage = nullptr;
    std::unique_ptr<CXpdfImageOutputDev> m_pImageOutputDev;
    CFontMatcher* m_pFontMatcher = nullptr;
    nsPDFData::EFileType m_fileType = nsPDFData::emNoneType;
    // The row of m_fileType: every choice the type makes is read from it.
    const dvprofile::SOutputProfile* m_pProfile = &dvprofile::ProfileOf(nsPDFData::emNoneType);
    nsPDFData::EWordOption m_wordOption = nsPDFData::emExactLayout;
    std::vector<std::wstring> m_vecTempFiles;
    bool m_bCustomizedTable = false;
    int m_iImageDPI = 0;
    fz_context* m_pContext = nullptr;
    fz_document* m_pDocument = nullptr;
    bool m_bCanReleasePage = true;
    std::list<nsPDFData::CTextPage*> m_lstKeptPages;
    bool m_bUseOCR = false;
    bool m_bLastOcrFailed = false;
    bool m_bLastReadCutShort = false;
    bool m_bLastReadEndedEarly = false;
    int m_iPageImageRotation = 0;
    std::string m_strOCRLanguage = "eng";
    std::vector<nsPDFData::CGrid*> m_vecUserImageGrids;
    std::vector<nsPDFData::CGrid*> m_vecUserTableGrids;
    // What a read works on: the user's areas clipped to the page, without
    // empty and repeated ones. The copies live while a page read from them
    // may (until the next read releases its page, or Close).
    std::vector<nsPDFData::CGrid*> m_vecPageImageGrids;
    std::vector<nsPDFData::CGrid*> m_vecPageTableGrids;
    std::vector<std::unique_ptr<nsPDFData::CGrid>> m_vecPageAreaCopies;
    std::list<std::string> m_lstTempImageFiles;
    int m_iTempImageNum = 0;
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;
    GetFontCanTakeStringFunc m_pfnGetFontCanTakeString = nullptr;
    std::wstring m_strTempPath;
    std::string m_strTempPathUTF8;
    std::string m_strDataPath;
    unsigned int m_iEPubImageNum = 0;
    std::vector<std::list<nsPDFData::CycleLink*>> m_vecPageLinks;
    unsigned int m_nLinkMarkNum = 0;
    bool m_bTableToImage = false;
    bool m_bNeedImage = false;
    // The switches, counters and lists of this extractor's engine passes,
    // bound to the reading thread for each pass.
    sEngineState m_engineState;
    // Glyph-name style of the open document (kept per document, not per
    // process, so two extractors never reset each other's fonts).
    nsDvEngine::sDocFontState* m_pDocFontState = nullptr;
    // The stop request of this extractor's passes (bound in m_engineState).
    std::unique_ptr<sEngineCookie> m_pCookie;
    // This extractor's own recognition engine, so that extractors on
    // several threads recognise at the same time.
    std::unique_ptr<nsDvOcr::CTessBaseAPI> m_pOcrEngine;
};
