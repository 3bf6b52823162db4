/*
 * Runs an extractor's document life: settings come first, Open reads them to pick its road, and
 * Close frees what the open document gathered. With a raster-only profile Open stops at the page
 * renderer; otherwise it also opens the PDF in the extractor's own engine context, which the page
 * size and raster calls then use. Pages are numbered from 1 here and from 0 in the engine helpers,
 * so those calls subtract one. Page, area copies and links are held by raw or owning pointers,
 * which makes the order of release matter. The remaining functions allocate and free objects for
 * callers.
 */
#include "MuInterface/MuInterface.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <mupdf/fitz.h>

#include "MuInterface/ImageOutputDev.h"
#include "MuInterface/FontMatcherCall.h"
#include "Jpeg/JPEGFilter.h"
#include "engine/EngineDoc.h"
#include "engine/EngineState.h"
#include "engine/EngineUtil.h"
#include "engine/FontLoading.h"
#include "ocr/OcrPass.h"

using namespace nsDvEngine;

namespace {

// Cuts by bytes, not characters: a password of 1100 bytes keeps its first 1023, and a shorter one
// passes unchanged.
std::string cutPassword(const std::string& pw) {
    return pw.size() > CMuInterface::kMaxPasswordBytes ? pw.substr(0, CMuInterface::kMaxPasswordBytes) : pw;
}

// The second password counts only when the first is empty; a refused first one is not followed by
// a try of the second.
std::string choosePassword(const std::string& first, const std::string& second) {
    return cutPassword(!first.empty() ? first : second);
}

void removeFile(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace

CMuInterface::CMuInterface() : CMuInterface(true) {}

CMuInterface::CMuInterface(bool withFontMatcher) : m_pCookie(std::make_unique<sEngineCookie>()) {
    if (withFontMatcher) m_pFontMatcher = NewFontMatcher();
    m_pDocFontState = new sDocFontState();
    // The engine state holds only a plain pointer, while m_pCookie owns the object, so the cookie
    // must not be replaced without binding it again.
    m_engineState.cookie = m_pCookie.get();
}

CMuInterface::~CMuInterface() {
    DeleteFontMatcher(m_pFontMatcher);
    m_pFontMatcher = nullptr;
    Close();
    delete m_pDocFontState;
}

// Open takes its road from m_pProfile, so the type has to be set before Open; type and profile
// change together here to stay in step.
void CMuInterface::setType(nsPDFData::EFileType type, nsPDFData::EWordOption option) {
    m_fileType = type;
    m_pProfile = &dvprofile::ProfileOf(type);
    m_wordOption = option;
}
void CMuInterface::setUseOCR(bool useOCR) { m_bUseOCR = useOCR; }
void CMuInterface::setOCRLanguage(const std::string& language) { m_strOCRLanguage = language; }
void CMuInterface::setPageImageRotation(int degrees) { m_iPageImageRotation = degrees; }
void CMuInterface::setCustomizedTable(bool customized) { m_bCustomizedTable = customized; }
void CMuInterface::setImageDPI(int dpi) { m_iImageDPI = dpi; }
void CMuInterface::setCanReleasePage(bool canRelease) { m_bCanReleasePage = canRelease; }
void CMuInterface::setTableToImage(bool tableToImage) { m_bTableToImage = tableToImage; }
void CMuInterface::setNeedImage(bool needImage) { m_bNeedImage = needImage; }

void CMuInterface::SetTempFilePath(const std::wstring& path) {
    m_strTempPath = path;
    // File names are appended straight to the folder, so "/tmp/a" becomes "/tmp/a/". An empty path
    // stays empty, which RenderPageToJpeg takes as the sign to use the private folder.
    if (!m_strTempPath.empty() && m_strTempPath.back() != L'/') m_strTempPath += L'/';
    m_strTempPathUTF8 = ToUtf8(m_strTempPath);
    // A renderer that already exists must be told; one made later gets the path in Open.
    if (m_pImageOutputDev) m_pImageOutputDev->SetTempFilePath(m_strTempPath);
}

void CMuInterface::SetDataPath(const std::wstring& path) { m_strDataPath = ToUtf8(path); }
void CMuInterface::SetGetStringWidthFunc(GetStringWidthFunc func) { m_pfnGetStringWidth = func; }
void CMuInterface::SetGetFontCanTakeString(GetFontCanTakeStringFunc func) {
    m_pfnGetFontCanTakeString = func;
    if (m_pFontMatcher) FontMatcherSetCoverage(m_pFontMatcher, func);
}

// Frees the links of the previous document before sizing the table to one list per page; a count
// of zero or less leaves it empty.
void CMuInterface::resetDocumentCounters(int pageCount) {
    m_iEPubImageNum = 1;
    for (auto& lst : m_vecPageLinks)
        for (nsPDFData::CycleLink* l : lst) delete l;
    m_vecPageLinks.clear();
    m_vecPageLinks.resize(pageCount > 0 ? (size_t)pageCount : 0);
    m_nLinkMarkNum = 1;
}

long CMuInterface::Open(const std::wstring& path, const std::string& userPassword, const std::string& ownerPassword) {
    // A stop request left from an earlier run would otherwise end the passes of the new document
    // too.
    m_pCookie->clear();
    m_strPassword.clear();
    m_strPDFPath = path;
    m_pDocFontState->reset();
    const std::string password = choosePassword(userPassword, ownerPassword);

    const bool rasterOnly = m_pProfile->extractor.pageRasterOnly;
    // Recognition gets the renderer as well but goes on to open the engine document below; only a
    // raster-only profile takes its page count from the renderer and returns.
    if (rasterOnly || m_bUseOCR) {
        m_pImageOutputDev = std::make_unique<CXpdfImageOutputDev>(path, password);
        m_pImageOutputDev->SetTempFilePath(m_strTempPath);
        if (rasterOnly) {
            int n = m_pImageOutputDev->GetPageCount();
            if (n == emOpenNoContext) std::fputs("cannot initialise context\n", stderr);
            if (n >= 0) {
                m_strPassword = password;
                resetDocumentCounters(n);
            }
            return n;
        }
    }

    // The context is kept from one Open to the next and is made anew only after Close has dropped
    // it.
    if (!m_pContext) m_pContext = NewContext();
    if (!m_pContext) {
        std::fputs("cannot initialise context\n", stderr);
        return emOpenNoContext;
    }
    // The old document goes before the new one is tried, so a failed open on this road leaves
    // m_pDocument null and isOpen() false.
    if (m_pDocument) {
        fz_drop_document(m_pContext, m_pDocument);
        m_pDocument = nullptr;
    }
    fz_document* doc = nullptr;
    int n = OpenPdf(m_pContext, ToUtf8(path), password, &doc);
    if (n < 0) return n;
    m_pDocument = doc;
    // The password is stored only after success; after a refusal it stays empty, as cleared at the
    // start.
    m_strPassword = password;
    resetDocumentCounters(n);
    return n;
}

void CMuInterface::requestAbort() { m_pCookie->request(); }

bool CMuInterface::pagesShareState() {
    // Only the engine road attaches links; rasters and recognition have none.
    if (m_bUseOCR || m_pProfile->extractor.pageRasterOnly || !m_pContext || !m_pDocument) return false;
    return HasLinksWithinDocument(m_pContext, m_pDocument);
}

// Ownership moves as a whole: page and area copies go into one shared block, and the extractor
// forgets both, so its next release cannot delete them a second time.
std::shared_ptr<nsPDFData::CTextPage> CMuInterface::HandOverPage() {
    if (!m_pTextPage || !m_bCanReleasePage || !m_lstKeptPages.empty() || !m_lstTempImageFiles.empty()) return nullptr;
    struct sHanded {
        // The page goes before the areas it points into.
        std::vector<std::unique_ptr<nsPDFData::CGrid>> areas;
        std::unique_ptr<nsPDFData::CTextPage> page;
    };
    // Members are destroyed in reverse order of declaration, so the page, declared last, goes
    // first.
    auto handed = std::make_shared<sHanded>();
    handed->areas = std::move(m_vecPageAreaCopies);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly; the two lists
    // below hold bare pointers to the copies just given away.
    m_vecPageAreaCopies.clear();
    m_vecPageImageGrids.clear();
    m_vecPageTableGrids.clear();
    handed->page.reset(m_pTextPage);
    m_pTextPage = nullptr;
    // The returned pointer addresses the page but shares ownership of the whole block, so the
    // areas live as long as the last holder of the page.
    return std::shared_ptr<nsPDFData::CTextPage>(handed, handed->page.get());
}

// Pages are deleted before the area copies they may point into. Pointers are nulled and lists
// emptied along the way, which lets a second call, such as the destructor's after an explicit
// Close, find nothing left to free.
void CMuInterface::Close() {
    delete m_pTextPage;
    m_pTextPage = nullptr;
    m_pImageOutputDev.reset();
    for (nsPDFData::CTextPage* p : m_lstKeptPages) delete p;
    m_lstKeptPages.clear();
    m_vecPageImageGrids.clear();
    m_vecPageTableGrids.clear();
    m_vecPageAreaCopies.clear();
    for (const std::wstring& f : m_vecTempFiles) removeFile(ToUtf8(f));
    m_vecTempFiles.clear();
    for (auto& lst : m_vecPageLinks)
        for (nsPDFData::CycleLink* l : lst) delete l;
    m_vecPageLinks.clear();
    // The document has to be dropped while its context still exists.
    if (m_pContext) {
        fz_drop_document(m_pContext, m_pDocument);
        m_pDocument = nullptr;
        DropContext(m_pContext);
        m_pContext = nullptr;
    }
    for (const std::string& f : m_lstTempImageFiles) removeFile(f);
    m_lstTempImageFiles.clear();
    // The password is needed only while the document is open.
    m_strPassword.clear();
}

// The throwaway context leaves a document this extractor has open untouched, and the password is
// chosen and cut just as in Open.
int CMuInterface::TryPassword(const std::wstring& path, const std::string& password1, const std::string& password2) {
    fz_context* ctx = NewContext();
    if (!ctx) return emOpenNoContext;
    fz_document* doc = nullptr;
    int n = OpenPdf(ctx, ToUtf8(path), choosePassword(password1, password2), &doc);
    fz_drop_document(ctx, doc);
    DropContext(ctx);
    return n;
}

void CMuInterface::ClearGrids() {
    m_vecUserImageGrids.clear();
    m_vecUserTableGrids.clear();
}

// Stores the caller's pointer without copying. Type 2 goes to the image areas and type 1 to the
// table areas; another type is silently ignored.
void CMuInterface::AddGrid(nsPDFData::CGrid* grid) {
    if (!grid) return;
    if (grid->m_gridType == 2)
        m_vecUserImageGrids.push_back(grid);
    else if (grid->m_gridType == 1)
        m_vecUserTableGrids.push_back(grid);
}

nsPDFData::CSize CMuInterface::getPageSize(int page) {
    fz_rect b;
    if (!m_pDocument || page < 1 || !PageBounds(m_pContext, m_pDocument, page - 1, &b)) return nsPDFData::CSize();
    // The size is a difference of edges, so a page box running from 10 to 605 gives 595 wherever
    // its origin lies.
    return nsPDFData::CSize(b.x1 - b.x0, b.y1 - b.y0);
}

nsPDFData::CImage* CMuInterface::getPageBitmap(int page, float dpi) {
    if (!m_pDocument || page < 1) return nullptr;
    // A PDF point is 1/72 inch, so 144 dpi gives a scale of 2.
    fz_pixmap* pix = RenderPage(m_pContext, m_pDocument, page - 1, dpi / 72.0f, 0, 1, 0);
    if (!pix) return nullptr;
    const int w = fz_pixmap_width(m_pContext, pix), h = fz_pixmap_height(m_pContext, pix);
    const int n = fz_pixmap_components(m_pContext, pix);
    const size_t stride = (size_t)fz_pixmap_stride(m_pContext, pix);
    const unsigned char* s = fz_pixmap_samples(m_pContext, pix);
    // The cast comes first so that the whole product is computed in size_t: 30000 by 20000 pixels
    // need 2,400,000,000 bytes, more than a 32-bit int holds.
    const size_t bytes = (size_t)w * h * 4;
    unsigned char* data = new (std::nothrow) unsigned char[bytes];
    if (!data) {
        fz_drop_pixmap(m_pContext, pix);
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        // Flips the rows: with a height of 100, output row 0 is read from source row 99. The
        // source advances by its stride, which may differ from the width times the components.
        const unsigned char* row = s + (size_t)(h - 1 - y) * stride;
        unsigned char* o = data + (size_t)y * w * 4;
        for (int x = 0; x < w; ++x, row += n, o += 4) {
            // Swaps red and blue for the blue-green-red order; a pixmap without a fourth component
            // gets an opaque alpha of 255.
            o[0] = row[2];
            o[1] = row[1];
            o[2] = row[0];
            o[3] = n > 3 ? row[3] : 255;
        }
    }
    fz_drop_pixmap(m_pContext, pix);
    nsPDFData::CImage* img = new nsPDFData::CImage();
    img->m_pData = data;
    img->m_nDataLen = (long)bytes;
    img->m_nPixelWidth = (float)w;
    img->m_nPixelHeight = (float)h;
    img->m_layout = nsPDFData::CLayout(0, 0, (float)w, (float)h);
    return img;
}

nsPDFData::CImage* CMuInterface::getPageRaster(int page, float dpi) {
    if (!m_pDocument || page < 1) return nullptr;
    fz_pixmap* pix = RenderPage(m_pContext, m_pDocument, page - 1, dpi / 72.0f, 0, 0, 0);
    if (!pix) return nullptr;
    // The conversion reads the pixmap's samples, so the pixmap is dropped only afterwards.
    nsPDFData::CImage* img = MakeRgbRaster(fz_pixmap_samples(m_pContext, pix), fz_pixmap_width(m_pContext, pix),
                                           fz_pixmap_height(m_pContext, pix), fz_pixmap_components(m_pContext, pix),
                                           (size_t)fz_pixmap_stride(m_pContext, pix));
    fz_drop_pixmap(m_pContext, pix);
    return img;
}

std::wstring CMuInterface::RenderPageToJpeg(int page, float dpi) {
    nsPDFData::CImage* raster = getPageRaster(page, dpi);
    if (!raster) return std::wstring();
    std::string dir = m_strTempPathUTF8.empty() ? PrivateTempDir() : m_strTempPathUTF8;
    // The file is created empty to reserve its name, for page 3 with the stem "page3_", and the
    // filter then writes to that path.
    std::string path = CreateUniqueFile(dir, "page" + std::to_string(page) + "_", ".jpg");
    bool ok = false;
    if (!path.empty()) {
        CJPEGFilter filter;
        ok = filter.setTempFilePathName(path.c_str(), (int)path.size()) && filter.transformImage(raster);
        // Removes the reserved file, which would otherwise stay behind empty or half written.
        if (!ok) removeFile(path);
    }
    delete raster;
    return ok ? FromUtf8(path) : std::wstring();
}

void CMuInterface::releasePageBitmap(nsPDFData::CImage* image) { delete image; }
void CMuInterface::releaseLogicTable(nsPDFData::CLogicTable* table) { delete table; }
void CMuInterface::releaseTextPage(nsPDFData::CTextPage* page) { delete page; }

// ---- area operations -------------------------------------------------------

nsPDFData::CGrid* CMuInterface::AllocGrid() {
    nsPDFData::CGrid* g = new nsPDFData::CGrid();
    // A blank area belongs to no page yet and has type 1, so AddGrid would file it as a table
    // area.
    g->m_pageNum = -1;
    g->m_gridType = 1;
    return g;
}

nsPDFData::CGrid* CMuInterface::AllocGrid(nsPDFData::CGrid* grid) {
    // A null source yields a blank area instead of null, so callers get an object either way.
    return grid ? new nsPDFData::CGrid(grid) : AllocGrid();
}

nsPDFData::CGrid* CMuInterface::AllocGrid(nsPDFData::CGrid* grid, int page) {
    return grid ? new nsPDFData::CGrid(grid, page) : AllocGrid();
}

void CMuInterface::DeleteGrid(nsPDFData::CGrid* grid) { delete grid; }
