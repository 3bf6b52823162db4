// Reading a page: the engine road (capture, content builders, analysis
// stages, picture crops, thumbnail), the OCR road and the page-picture road,
// and the area editor's recognition passes.
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include <mupdf/fitz.h>

#include "Common/BoxIndex.h"
#include "Common/RectHelper.h"
#include "Common/WorkCancel.h"
#include "Jpeg/JPEGFilter.h"
#include "MuInterface/FontMatcherCall.h"
#include "MuInterface/ImageOutputDev.h"
#include "MuInterface/MuInterface.h"
#include "MuInterface/PageAreas.h"
#include "analysis/graphics/TextAttrGraphics.h"
#include "analysis/stages/AnalysisStages.h"
#include "analysis/layout/PptFilter.h"
#include "analysis/layout/WordFilter.h"
#include "analysis/table/TableRecognizer.h"
#include "builder/ContentBuilder.h"
#include "builder/Links.h"
#include "engine/EngineDoc.h"
#include "engine/EngineUtil.h"
#include "engine/PageCapture.h"
#include "extraction/ocr/OcrPass.h"

using namespace nsDvEngine;
using nsPDFData::CImage;
using nsPDFData::CTextPage;

namespace {

// A page read captures at this resolution: crops of pictures come from it.
constexpr float kReadDpi = 120.0f;
// The area editor's recognition needs no pictures: one pixel per point.
constexpr float kRecognitionDpi = 72.0f;
// OCR rasters are made at four times 72 dpi, the resolution the recogniser
// reads small print well at; their pixels are turned back into points.
constexpr int kOcrRasterDpi = 288;
constexpr int kOcrPixelsPerPoint = kOcrRasterDpi / 72;
// A table rule covering a picture by less than this (points, each way) does
// not make the page be drawn again without its rules.
constexpr float kRuleOverPictureMin = 0.5f;

// Crops are cut one picture at a time; the pass's cancel is looked at
// every so many (a catalogue page holds tens of thousands of pictures).
constexpr size_t kCropsPerCancelCheck = 64;

// The rules the table analysis took over, as addTableLines keeps them (a
// rule once, with its first box), without looking through every rule
// listed for each new one: a table of thousands of cells lists thousands.
class CTableRuleSink {
public:
    CTableRuleSink() {
        for (const sTableLine& t : Engine().tableLines) m_known.insert(t.index);
    }
    void add(nsPDFData::SeqNum seq, const nsPDFData::CLayout& box) {
        if (!m_known.insert(seq).second) return;
        sTableLine t;
        t.index = seq;
        t.rect = box;
        Engine().tableLines.push_back(t);
    }

private:
    std::unordered_set<fz_seqnum> m_known;
};

// Whether a table rule covers a picture by more than kRuleOverPictureMin
// each way: the crops are then cut from a drawing without the rules.
bool RuleOverPicture(const std::list<CImage*>& pictures) {
    std::vector<nsPDFData::CLayout> boxes;
    for (const CImage* im : pictures) boxes.push_back(im->m_layout);
    const nsCommon::CBoxIndex index(boxes);
    std::vector<CImage*> byPlace(pictures.begin(), pictures.end());
    for (const sTableLine& r : Engine().tableLines) {
        // A rule that covers a picture by a positive area meets it.
        const bool over = !index.ForEach(nsCommon::RegionOf(r.rect), [&](uint32_t i) {
            nsPDFData::CLayout c = CommonRect(r.rect, byPlace[i]->m_layout);
            return !(c.siz.sx > kRuleOverPictureMin && c.siz.sy > kRuleOverPictureMin);
        });
        if (over) return true;
    }
    return false;
}

// The points a writer draws a shape's outline with (see kPointsPerCurve).
long OutlinePoints(const nsPDFData::CGraphicsLine* shape) {
    long points = 0;
    for (const nsPDFData::CLineObject* s : shape->m_vecLineObjects)
        points += s && s->m_bCurve ? nsDvEngine::kPointsPerCurve : 2;
    return points;
}

// Keeps the page's first shapes in drawing order, at most `most` of them and
// as many as `mostPoints` of their outlines take, and deletes the others,
// with their segments among the page's rules; true when any went. What a
// writer holds or spends for a page grows with its shapes far faster than
// what its reader held: past the bound a page gives up its last shapes, as
// past its drawing.
bool KeepShapesWithin(CTextPage* p, long most, long mostPoints) {
    std::vector<nsPDFData::CGraphicsLine*>& shapes = p->m_vecGraphicsLines;
    if (most < 0 || mostPoints < 0) return false;
    std::stable_sort(shapes.begin(), shapes.end(), [](const nsPDFData::CGraphicsLine* a,
                                                      const nsPDFData::CGraphicsLine* b) {
        return (a ? a->m_iSeqNum : 0) < (b ? b->m_iSeqNum : 0);
    });
    size_t kept = 0;
    long points = 0;
    for (; kept < shapes.size() && kept < size_t(most); ++kept) {
        if (shapes[kept]) points += OutlinePoints(shapes[kept]);
        if (points > mostPoints) break;
    }
    if (kept == shapes.size()) return false;
    std::unordered_set<const nsPDFData::CLineObject*> gone;
    for (size_t i = kept; i < shapes.size(); ++i) {
        if (!shapes[i]) continue;
        gone.insert(shapes[i]->m_vecLineObjects.begin(), shapes[i]->m_vecLineObjects.end());
        delete shapes[i];
    }
    shapes.resize(kept);
    auto goneRule = [&gone](const nsPDFData::CLineObject* line) { return gone.count(line) > 0; };
    p->m_lstHoriLines.remove_if(goneRule);
    p->m_lstVertLines.remove_if(goneRule);
    return true;
}

CImage* rasterOf(fz_context* ctx, fz_pixmap* pix) {
    if (!pix) return nullptr;
    return MakeRgbRaster(fz_pixmap_samples(ctx, pix), fz_pixmap_width(ctx, pix), fz_pixmap_height(ctx, pix),
                         fz_pixmap_components(ctx, pix), (size_t)fz_pixmap_stride(ctx, pix));
}

}  // namespace

nsPDFData::CTextPage* CMuInterface::Read(int page, bool detectTables, bool tableByDataStruct, bool tableMinimumDivide) {
    CEnginePass pass(m_engineState);
    // The analysis steps the read runs outside the analysis stages (the pick
    // of rectangles for the text, the OCR road's tables and layout) see the
    // read's cancel as the stages do.
    nsCommon::CWorkCancelScope cancelScope(&m_pCookie->aborted);
    Engine().renderDpi = kReadDpi;
    Engine().drawText = 0;
    if (m_pTextPage) {
        if (m_bCanReleasePage)
            delete m_pTextPage;
        else
            m_lstKeptPages.push_back(m_pTextPage);
        m_pTextPage = nullptr;
    }
    // A cancelled job reads no further page.
    if (m_pCookie->aborted.load()) return nullptr;
    // The page is owned here until its road has filled it, so that a road
    // that fails or throws leaves nothing behind.
    auto owned = std::make_unique<CTextPage>();
    CTextPage* p = owned.get();
    p->m_pfnGetStringWidth = m_pfnGetStringWidth;
    p->m_iPageNum = page;
    placeAreasOnPage(page);
    for (nsPDFData::CGrid* g : m_vecPageImageGrids) p->m_vecImageGrids.push_back(g);
    m_bLastOcrFailed = false;
    m_bLastReadCutShort = m_bLastReadEndedEarly = false;
    bool read = false;
    if (m_bUseOCR)
        read = readOcrRoad(p, page, detectTables);
    else if (m_pProfile->extractor.pageRasterOnly)
        read = readImageRoad(p, page);
    else
        read = readEngineRoad(p, page, detectTables, tableByDataStruct, tableMinimumDivide);
    if (!read) return nullptr;
    m_pTextPage = owned.release();
    return m_pTextPage;
}

void CMuInterface::placeAreasOnPage(int page) {
    // The copies of an earlier read go once no page read from them is left.
    if (!m_pTextPage && m_lstKeptPages.empty()) m_vecPageAreaCopies.clear();
    m_vecPageImageGrids.clear();
    m_vecPageTableGrids.clear();
    if (m_vecUserImageGrids.empty() && m_vecUserTableGrids.empty()) return;
    const nsPDFData::CSize size = getPageSize(page);
    // No page to place them on: the read fails on its own.
    if (!(size.sx > 0 && size.sy > 0)) return;
    auto place = [&](const std::vector<nsPDFData::CGrid*>& areas, std::vector<nsPDFData::CGrid*>& placed) {
        for (auto& copy : nsDvPageAreas::AreasOnPage(areas, size)) {
            placed.push_back(copy.get());
            m_vecPageAreaCopies.push_back(std::move(copy));
        }
    };
    place(m_vecUserImageGrids, m_vecPageImageGrids);
    place(m_vecUserTableGrids, m_vecPageTableGrids);
}

bool CMuInterface::readImageRoad(CTextPage* p, int page) {
    if (!m_pImageOutputDev || page < 1) return false;
    m_pImageOutputDev->SetPageImageRotation(0);
    int w = 0, h = 0;
    // The resolution setting is in dots per inch; the renderer takes pixels
    // per point times 100.
    const int value = m_iImageDPI > 0 ? m_iImageDPI * 100 / 72 : 100;
    std::wstring path = m_pImageOutputDev->Read(page, value, w, h, nullptr);
    m_bLastReadCutShort = m_pImageOutputDev->lastPageCutShort();
    m_bLastReadEndedEarly = m_pImageOutputDev->lastPageEndedEarly();
    p->m_layout = nsPDFData::CLayout(0, 0, (float)w, (float)h);
    if (!path.empty()) {
        p->m_strImagePath = path;
        m_vecTempFiles.push_back(path);
    }
    return true;
}

bool CMuInterface::readOcrRoad(CTextPage* p, int page, bool detectTables) {
    if (!m_pImageOutputDev || !m_pDocument || page < 1) return false;
    Engine().drawText = 1;
    m_pImageOutputDev->SetPageImageRotation(m_iPageImageRotation);
    m_pImageOutputDev->SetTempFilePath(m_strTempPath);
    int w = 0, h = 0;
    std::wstring path = m_pImageOutputDev->Read(page, kOcrRasterDpi, m_pContext, m_pDocument, w, h, p);
    m_bLastReadCutShort = m_pImageOutputDev->lastPageCutShort();
    m_bLastReadEndedEarly = m_pImageOutputDev->lastPageEndedEarly();
    // A page without a raster that has no size either cannot be opened at
    // all: the page cannot be read, which is not a failed recognition.
    if (path.empty()) {
        const nsPDFData::CSize size = getPageSize(page);
        if (!(size.sx > 0 && size.sy > 0)) return false;
    }
    // A scan's page image is drawn once, yet the engine's store would keep
    // its decoded pixels (some 8 MB a page at 300 dpi) up to the store's
    // limit, in every reader: a reader of 20 scans held 170 MB of them.
    fz_empty_store(m_pContext);
    p->m_strImagePath = path;
    p->m_layout = nsPDFData::CLayout(0, 0, (float)(w / kOcrPixelsPerPoint), (float)(h / kOcrPixelsPerPoint));
    const dvprofile::SOcrPlan& ocr = m_pProfile->ocr;
    nsDvOcr::sOcrRequest req;
    req.recognition = ocr.recognition;
    req.fitFlowFonts = ocr.fitFlowFonts;
    req.dataPath = m_strDataPath;
    req.language = m_strOCRLanguage;
    req.widthFunc = m_pfnGetStringWidth;
    if (!m_pOcrEngine) m_pOcrEngine = std::make_unique<nsDvOcr::CTessBaseAPI>();
    req.engine = m_pOcrEngine.get();
    req.cancel = &m_pCookie->aborted;
    // Without its raster the engine has nothing to read and only prints its
    // own complaint about the missing file.
    m_bLastOcrFailed = path.empty() || !nsDvOcr::ProcessOCRImage(p, req);
    if (!path.empty()) ::unlink(ToUtf8(path).c_str());
    if (detectTables && !m_vecPageTableGrids.empty() && ocr.tableAreas) {
        std::vector<nsPDFData::CGraphicsLine*> noGraphics;
        TableFilterCustomized(p, noGraphics, m_vecPageTableGrids, m_iPageImageRotation);
    }
    switch (ocr.layout) {
    case dvprofile::EOcrLayout::Word: WordFilterOCR(p); break;
    case dvprofile::EOcrLayout::PptBoxes: PptFilterOCR(p, true); break;
    case dvprofile::EOcrLayout::PptFlows: PptFilterOCR(p, false); break;
    case dvprofile::EOcrLayout::None: break;
    }
    return true;
}

void CMuInterface::cropOne(const CImage* raster, CImage* picture, bool writeFiles) {
    CJPEGFilter filter;
    std::string path;
    const bool book = m_pProfile->extractor.bookPictures;
    if (book) {
        const unsigned int n = m_iEPubImageNum++;
        picture->m_iImageNum = (int)n;
        if (!m_epubImageDir.empty()) path = m_epubImageDir + "/" + std::to_string(n) + ".jpg";
    } else if (writeFiles) {
        std::string dir = m_strTempPathUTF8.empty() ? PrivateTempDir() : m_strTempPathUTF8;
        path = dir + std::to_string(++m_iTempImageNum) + ".jpg";
    }
    const bool named = !path.empty() && filter.setTempFilePathName(path.c_str(), (int)path.size());
    const bool ok = filter.subImage(raster, picture, Engine().renderDpi);
    if (named && writeFiles && !book) {
        if (ok && filter.fileWritten()) {
            picture->m_strFilePath = path;
            m_lstTempImageFiles.push_back(path);
        } else {
            // No file was written: the picture must not name one.
            picture->m_strFilePath.clear();
        }
    }
}

void CMuInterface::DivideImages(const CImage* raster, CTextPage* page, bool writeFiles) {
    for (const std::string& f : m_lstTempImageFiles) ::unlink(f.c_str());
    m_lstTempImageFiles.clear();
    m_iTempImageNum = 0;
    if (!raster) return;
    size_t cut = 0;
    for (CImage* im : page->m_lstImages) {
        // Cancelled, the page is dropped: the pictures left uncut go with it.
        if (++cut % kCropsPerCancelCheck == 0 && PassAborted()) return;
        cropOne(raster, im, writeFiles);
    }
}

void CMuInterface::DivideImagesWithText(const CImage* raster, CTextPage* page, bool writeFiles) {
    if (!raster || page->m_vecImageGrids.empty()) return;
    for (nsPDFData::CGrid* g : page->m_vecImageGrids) {
        if (!g) continue;
        auto im = std::make_unique<CImage>();
        im->m_layout = g->m_layout;
        im->m_nPixelWidth = g->m_layout.siz.sx;
        im->m_nPixelHeight = g->m_layout.siz.sy;
        im->m_iSeqNum = Engine().graphicSeqNum++;
        cropOne(raster, im.get(), writeFiles);
        page->m_lstImages.push_back(im.get());
        im.release();  // the page owns it now
    }
}

void CMuInterface::DivideImagesWithTable(const CImage* raster, CTextPage* page) {
    if (!raster) return;
    for (nsPDFData::CGrid* g : page->m_vecTableGrids) {
        if (!g) continue;
        auto im = std::make_unique<CImage>();
        im->m_layout = g->m_layout;
        im->m_nPixelWidth = g->m_layout.siz.sx;
        im->m_nPixelHeight = g->m_layout.siz.sy;
        im->m_iSeqNum = Engine().graphicSeqNum++;
        cropOne(raster, im.get(), false);
        page->m_lstImages.push_back(im.get());
        im.release();  // the page owns it now
    }
}

void CMuInterface::SetCoverImage(const CImage* raster, CTextPage* page) {
    if (!raster || m_epubImageDir.empty()) return;
    std::unique_ptr<CImage> copy(MakeRgbRaster(raster->m_pData, (int)raster->m_nPixelWidth,
                                               (int)raster->m_nPixelHeight, 3, (size_t)raster->m_nPixelWidth * 3));
    if (!copy) return;
    std::string path = m_epubImageDir + "/cover.jpg";
    CJPEGFilter filter;
    if (filter.setTempFilePathName(path.c_str(), (int)path.size()) && filter.transformImage(copy.get()))
        page->m_strImagePath = FromUtf8(path);
}

bool CMuInterface::readEngineRoad(CTextPage* p, int page, bool detectTables, bool tableByDataStruct,
                                  bool tableMinimumDivide) {
    if (!m_pDocument || page < 1) return false;
    const dvprofile::SExtractorKnobs& knobs = m_pProfile->extractor;
    auto capture = std::make_unique<sPageCapture>();
    sPageCapture* cap = capture.get();
    sCaptureOptions options;
    options.extractText = true;
    // Only the picture crops below look at the page raster.
    options.rasterPixels = knobs.pictureCrops;
    int rc = CapturePage(m_pContext, m_pDocument, page - 1, options, m_pDocFontState, cap);
    if (rc != emCaptureOk) {
        // The caller names the page in its own result line.
        Engine().clippedText.clear();
        Engine().boldText.clear();
        return false;
    }
    p->m_layout = nsPDFData::CLayout(0, 0, cap->bounds.x1, cap->bounds.y1);
    m_bLastReadCutShort = cap->cutShort;
    m_bLastReadEndedEarly = cap->endedEarly;

    nsDvBuilder::fz_set_page_graphic(cap->graphics, p);
    cap->graphics = nullptr;
    if (knobs.bookPictures && !m_bNeedImage) {
        cd_free_image_chain(cap->images);
    } else {
        nsDvBuilder::fz_set_page_image(cap->images, p, m_vecPageImageGrids);
    }
    cap->images = nullptr;

    std::vector<nsPDFData::CGraphicsLine*> attrLines, attrRects;
    GetTextAttrGraphics(p, attrLines, attrRects, false);

    FontMatcherResetStatus(m_pFontMatcher);
    nsDvBuilder::sTextBuild build;
    build.matcher = m_pFontMatcher;
    build.width = m_pfnGetStringWidth;
    build.fonts = m_pDocFontState;
    build.ctx = m_pContext;
    build.seeThrough = &cap->seeThrough;
    nsDvBuilder::fz_set_text_page_for_table(std::move(*cap->text), attrRects, p, build, true);
    // The words are built: what is left of the capture's text (its styles
    // and their fonts) need not last through the analysis.
    delete cap->text;
    cap->text = nullptr;
    FontMatcherSetCJKFonts(m_pFontMatcher, p);
    FontMatcherResetWordsFont(m_pFontMatcher, p);
    FontMatcherResetStatus(m_pFontMatcher);
    Engine().clippedText.clear();
    Engine().boldText.clear();
    if (m_pCookie->aborted.load()) return false;

    // Analysis and layout stages.
    nsAnalysisStages::SAnalysisSettings s;
    s.plan = m_pProfile->analysis;
    s.wordOption = m_wordOption;
    s.pageNumber = page;
    s.detectTables = detectTables;
    s.tableByDataStruct = tableByDataStruct;
    s.tableMinimumDivide = tableMinimumDivide;
    s.customizedTable = m_bCustomizedTable;
    s.tableToImage = m_bTableToImage;
    s.needImage = m_bNeedImage;
    s.userTableGrids = &m_vecPageTableGrids;
    s.attrLines = &attrLines;
    s.attrRectangles = &attrRects;
    auto rules = std::make_shared<CTableRuleSink>();
    s.tableLineSink = [rules](nsPDFData::SeqNum seq, const nsPDFData::CLayout& box) { rules->add(seq, box); };
    fz_context* ctx = m_pContext;
    fz_document* doc = m_pDocument;
    fz_page* enginePage = cap->page;
    fz_point origin = fz_make_point(0, 0);
    {
        fz_rect raw = fz_empty_rect;
        fz_try(ctx) raw = fz_bound_page(ctx, enginePage);
        fz_catch(ctx) raw = fz_empty_rect;
        origin = fz_make_point(raw.x0, raw.y0);
    }
    s.setLinks = [this, ctx, doc, enginePage, origin, page](CTextPage* pg) {
        std::list<nsPDFData::CycleLink*> links;
        nsDvBuilder::GetLinks(ctx, doc, enginePage, origin, links);
        nsDvBuilder::SetLinks(links, pg, m_vecPageLinks, m_nLinkMarkNum);
        if ((size_t)page <= m_vecPageLinks.size())
            for (nsPDFData::CycleLink* l : m_vecPageLinks[(size_t)page - 1]) pg->m_lstLinks.push_back(l);
    };
    s.cancel = &m_pCookie->aborted;
    nsAnalysisStages::RunAnalysisStages(p, s);
    // A cancelled page is no page: the stages it skipped leave it half laid out.
    if (m_pCookie->aborted.load()) return false;
    const nsDvEngine::sPageLimits& limits = m_engineState.pageLimits;
    // Where a page's drawing was spent, the last shapes it reached depend on
    // what the engine held when it stopped, which the pages read beside it
    // change: such a page keeps only as many as any writer may take, all of
    // them drawn long before that point, so that its output is the same
    // however many read beside it.
    const bool written = knobs.shapesWrittenAsMade && !m_bLastReadCutShort;
    const long mostShapes = written ? limits.writtenShapes : limits.shapes;
    if (KeepShapesWithin(p, mostShapes, limits.shapePoints)) m_bLastReadCutShort = true;

    // Picture crops.
    const bool crops = knobs.pictureCrops;
    const bool cropFiles = knobs.cropFilesOnDisk;
    if (crops) {
        if (RuleOverPicture(p->m_lstImages)) {
            Engine().tableLines.sort(SortByIndex);
            Engine().drawTableLine = 0;
            fz_pixmap* pix = RenderCapturedPage(cap);
            Engine().drawTableLine = 1;
            Engine().tableLines.clear();
            std::unique_ptr<CImage> raster(rasterOf(ctx, pix));
            fz_drop_pixmap(ctx, pix);
            DivideImages(raster.get(), p, cropFiles);
        } else {
            // A page without pictures crops nothing from its raster: a copy
            // of it (180 MB for a poster) would only add to the page's peak.
            std::unique_ptr<CImage> raster(p->m_lstImages.empty() ? nullptr : rasterOf(ctx, cap->raster));
            DivideImages(raster.get(), p, cropFiles);
        }
        const bool tablesAsPictures = knobs.tablesAsPictures && m_bTableToImage && !p->m_vecTableGrids.empty();
        const bool cover = knobs.bookCover && page == 1;
        if (!p->m_vecImageGrids.empty() || tablesAsPictures || cover) {
            Engine().drawText = 1;
            fz_pixmap* pix = RenderCapturedPage(cap);
            std::unique_ptr<CImage> raster(rasterOf(ctx, pix));
            fz_drop_pixmap(ctx, pix);
            if (!p->m_vecImageGrids.empty()) DivideImagesWithText(raster.get(), p, cropFiles);
            if (tablesAsPictures) DivideImagesWithTable(raster.get(), p);
            if (cover) SetCoverImage(raster.get(), p);
        }
    }
    // A picture whose crop could not be made carries no bytes: it is left
    // out rather than written as an empty file.
    for (auto it = p->m_lstImages.begin(); it != p->m_lstImages.end();) {
        if (crops && (!(*it)->m_pData || (*it)->m_nDataLen <= 0)) {
            delete *it;
            it = p->m_lstImages.erase(it);
        } else {
            ++it;
        }
    }
    Engine().tableLines.clear();
    // Nothing below reads the capture: its raster and recording are let go
    // before the thumbnail draws the page a second time beside them.
    capture.reset();
    cap = nullptr;

    // Thumbnail of the first page: drawn again from the file, seconds on a
    // crowded page, so not for a page the cancel drops.
    if (m_pCookie->aborted.load()) return false;
    if (page == 1 && knobs.firstPageThumbnail) {
        if (!m_pImageOutputDev) {
            m_pImageOutputDev = std::make_unique<CXpdfImageOutputDev>(m_strPDFPath, m_strPassword);
            m_pImageOutputDev->SetTempFilePath(m_strTempPath);
        }
        int w = 0, h = 0;
        std::wstring thumb = m_pImageOutputDev->GetCoverImage(1, w, h);
        if (!thumb.empty()) p->m_strImagePath = thumb;
        // A thumbnail cut short by the cancel: the page goes with it.
        if (m_pCookie->aborted.load()) return false;
    }
    return true;
}

CTextPage* CMuInterface::recognize(int page, bool tables, bool byDataStruct, bool minimumDivide) {
    if (!m_pDocument || page < 1) return nullptr;
    CEnginePass pass(m_engineState);
    nsCommon::CWorkCancelScope cancelScope(&m_pCookie->aborted);
    Engine().renderDpi = kRecognitionDpi;
    Engine().drawText = 0;
    auto owned = std::make_unique<CTextPage>();
    CTextPage* p = owned.get();
    p->m_pfnGetStringWidth = m_pfnGetStringWidth;
    p->m_iPageNum = page;
    Engine().clippedText.clear();
    Engine().boldText.clear();
    auto capture = std::make_unique<sPageCapture>();
    sPageCapture* cap = capture.get();
    sCaptureOptions options;
    options.extractText = false;
    // Finding tables and text reads no pixel of the page.
    options.rasterPixels = false;
    int rc = CapturePage(m_pContext, m_pDocument, page - 1, options, m_pDocFontState, cap);
    if (rc != emCaptureOk) {
        if (rc == emCaptureCannotLoad) std::fprintf(stderr, "cannot load page %d\n", page);
        Engine().renderDpi = kReadDpi;
        return nullptr;
    }
    p->m_layout = nsPDFData::CLayout(0, 0, cap->bounds.x1, cap->bounds.y1);
    nsDvBuilder::fz_set_page_graphic(cap->graphics, p);
    cap->graphics = nullptr;
    nsDvBuilder::fz_set_page_image(cap->images, p, m_vecUserImageGrids);
    cap->images = nullptr;
    std::vector<nsPDFData::CGraphicsLine*> attrLines, attrRects;
    GetTextAttrGraphics(p, attrLines, attrRects, true);
    FontMatcherResetStatus(m_pFontMatcher);
    nsDvBuilder::sTextBuild build;
    build.matcher = m_pFontMatcher;
    build.width = m_pfnGetStringWidth;
    build.fonts = m_pDocFontState;
    build.ctx = m_pContext;
    build.seeThrough = &cap->seeThrough;
    nsDvBuilder::fz_set_text_page_for_table(std::move(*cap->text), attrRects, p, build, false);
    FontMatcherResetStatus(m_pFontMatcher);
    Engine().clippedText.clear();
    Engine().boldText.clear();
    FontMatcherResetWordsFont(m_pFontMatcher, p);
    TextLineFilter(p, attrLines, attrRects, true);
    if (tables) ::RecognizeTableFilter(p, byDataStruct, minimumDivide);
    Engine().renderDpi = kReadDpi;
    return owned.release();
}

CTextPage* CMuInterface::RecognizePage(int page) { return recognize(page, false, false, false); }
CTextPage* CMuInterface::RecognizeTable(int page, bool byDataStruct, bool minimumDivide) {
    return recognize(page, true, byDataStruct, minimumDivide);
}
