/*
 * Finds tables with a private page extractor and carries the outcome into the area store. Work is
 * split in two: recognizeTables and analyseCopies fill a PageRecognition without changing the
 * store, and applyDetection and applyAnalysis then move that result in. The read flag links the
 * halves, since a result whose page was not read is dropped by the apply step. detectTable runs
 * both halves at once, while detectTableArea changes the caller's area directly. The recognising
 * calls share one extractor, made when first needed.
 */
#include "AreaDetection.h"

#include "extraction/MuInterface/MuInterface.h"
#include "platform/TextMetrics.h"

using nsPDFData::CGrid;

namespace dvareas {

namespace {

// Adapter that owns one engine and forwards to it. engine() exists so that the factory can
// configure and open the engine before handing it out as a plain IAreaExtractor.
class CEngineAreaExtractor : public IAreaExtractor {
public:
    nsPDFData::CTextPage* RecognizeTable(int page, bool byData, bool minimumDivide) override {
        return m_engine.RecognizeTable(page, byData, minimumDivide);
    }
    nsPDFData::CTextPage* RecognizePage(int page) override { return m_engine.RecognizePage(page); }
    void RecognizeTableArea(nsPDFData::CTextPage* page, CGrid* grid, bool byData, bool minimumDivide) override {
        m_engine.RecognizeTableArea(page, grid, byData, minimumDivide);
    }
    CMuInterface& engine() { return m_engine; }

private:
    CMuInterface m_engine;
};

// Page models go back through the engine's own release call, not a plain delete. Held in
// PageHolder, a model is released on early returns too.
struct PageFree {
    void operator()(nsPDFData::CTextPage* page) const { CMuInterface::releaseTextPage(page); }
};
using PageHolder = std::unique_ptr<nsPDFData::CTextPage, PageFree>;

bool IsTable(const CGrid* grid) { return grid && grid->m_gridType == kTableArea; }

}  // namespace

// The measuring callback is set before the file is opened. A negative result from Open gives null,
// and the half-made extractor is destroyed on the way out.
AreaExtractorFactory EngineExtractorFactory() {
    return [](const AreaSource& source, GetStringWidthFunc width) -> std::unique_ptr<IAreaExtractor> {
        auto extractor = std::make_unique<CEngineAreaExtractor>();
        extractor->engine().SetGetStringWidthFunc(width);
        if (extractor->engine().Open(source.path, source.userPassword, source.ownerPassword) < 0) return nullptr;
        return extractor;
    };
}

bool GetWidthOfStringForAreas(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                              bool italic, float& width, float& height) {
    return MeasureStringWidth(text, fontName, size, MeasureStyle{.bold = bold, .italic = italic,
                                                                 .powerPointLineHeight = false},
                              width, height);
}

// The callback counts only for the call that creates the extractor: after a first call with one
// callback, a later call with another gets the same extractor back.
IAreaExtractor* CAreaDetector::extractor(GetStringWidthFunc width) {
    if (!m_extractor && m_factory) m_extractor = m_factory(m_source, width);
    return m_extractor.get();
}

PageRecognition CAreaDetector::recognizeTables(int page, GetStringWidthFunc width, RecognizeOptions options) {
    PageRecognition result;
    result.page = page;
    IAreaExtractor* engine = extractor(width);
    if (!engine || page < 1) return result;
    PageHolder model(engine->RecognizeTable(page, options.byData, options.minimumDivide));
    if (!model) return result;
    result.read = true;
    // The page model never owns the areas of this vector.
    for (CGrid* found : model->m_vecTableGrids)
        if (found) result.areas.emplace_back(found);
    // The areas now belong to result, so the model's pointers to them are dropped before the model
    // is released on return.
    model->m_vecTableGrids.clear();
    return result;
}

// The copies move into the result first, so they come back to the caller even on failure. Pass
// table areas only: applyAnalysis compares the size of the whole vector with the page's table
// count, so two tables plus one image copy (3 against 2) would change nothing.
PageRecognition CAreaDetector::analyseCopies(int page, std::vector<std::unique_ptr<CGrid>> copies,
                                             RecognizeOptions options) {
    PageRecognition result;
    result.page = page;
    result.areas = std::move(copies);
    IAreaExtractor* engine = extractor(&GetWidthOfStringForAreas);
    if (!engine || page < 1 || result.areas.empty()) return result;
    PageHolder model(engine->RecognizePage(page));
    if (!model) return result;
    result.read = true;
    for (auto& copy : result.areas)
        if (IsTable(copy.get())) engine->RecognizeTableArea(model.get(), copy.get(), options.byData, options.minimumDivide);
    return result;
}

// A page that was read but holds no tables still counts as a result: its old table areas go and
// its switch is turned off.
void CAreaDetector::applyDetection(PageRecognition result) {
    if (!result.read || !m_store.hasPage(result.page)) return;
    m_store.replaceAreas(result.page, std::move(result.areas), CAreaStore::ReplaceOptions{.tableAreasOnly = true});
    m_store.setAutoDetectTable(result.page, false);
}

void CAreaDetector::applyAnalysis(PageRecognition result) {
    if (!result.read || !m_store.hasPage(result.page)) return;
    // The copies were made in list order from the page's table areas; the
    // list cannot have changed meanwhile (the pass is modal), but a count
    // that no longer matches is left alone rather than guessed at.
    std::vector<std::unique_ptr<CGrid>> kept;
    const GridList& grids = m_store.getGrids(result.page);
    size_t tables = 0;
    for (const CGrid* grid : grids) tables += IsTable(grid) ? 1 : 0;
    if (tables != result.areas.size()) return;
    // next moves on only for table areas. With the list image, table, table, the image is skipped
    // and the tables take results 0 and 1.
    size_t next = 0;
    for (CGrid* grid : grids) {
        if (!IsTable(grid)) continue;
        CGrid* analysed = result.areas[next++].get();
        // Contents are swapped rather than the objects, so pointers to the store's areas stay
        // valid. Lines, border pointers and logical table must move together, because the borders
        // point into the line lists. The old contents leave with the copy.
        std::swap(grid->m_lstHoriLines, analysed->m_lstHoriLines);
        std::swap(grid->m_lstVertLines, analysed->m_lstVertLines);
        std::swap(grid->m_pLeftLine, analysed->m_pLeftLine);
        std::swap(grid->m_pTopLine, analysed->m_pTopLine);
        std::swap(grid->m_pRightLine, analysed->m_pRightLine);
        std::swap(grid->m_pBottomLine, analysed->m_pBottomLine);
        std::swap(grid->m_pLogicTable, analysed->m_pLogicTable);
        grid->m_lstRealHoriLines.clear();
        grid->m_lstRealVertLines.clear();
    }
}

bool CAreaDetector::detectTable(int page, GetStringWidthFunc width, RecognizeOptions options) {
    PageRecognition result = recognizeTables(page, width, options);
    // Saved first, because result is moved away by the next call.
    const bool read = result.read;
    applyDetection(std::move(result));
    return read;
}

// Writes straight into the given area, so call it only where the store may be changed.
bool CAreaDetector::detectTableArea(CGrid* grid, RecognizeOptions options) {
    if (!IsTable(grid) || !m_store.hasPage(grid->m_pageNum)) return false;
    IAreaExtractor* engine = extractor(&GetWidthOfStringForAreas);
    if (!engine) return false;
    PageHolder model(engine->RecognizePage(grid->m_pageNum));
    if (!model) return false;
    engine->RecognizeTableArea(model.get(), grid, options.byData, options.minimumDivide);
    grid->m_lstRealHoriLines.clear();
    grid->m_lstRealVertLines.clear();
    return true;
}

}  // namespace dvareas
