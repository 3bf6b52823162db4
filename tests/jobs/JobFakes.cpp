/*
 * Builds made-up pages and supplies the longer bodies of the fakes that stand in for a conversion
 * job's extractor, writer, image encoder, delegate and listener. A Rig wires them to one
 * ConvertModule and one shared call log, so calls to different fakes can be checked in a single
 * order. Pages belong to the extractor from Read until they are handed over, released by the next
 * Read or dropped. Configure the fakes after constructing the Rig, then call start before giving
 * the module work.
 */
#include "JobFakes.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "support/TestSupport.h"

namespace jobtest {

using namespace nsPDFData;

CTextPage* MakeEmptyPage() {
    auto* page = new CTextPage();
    page->m_layout = CLayout(0, 0, 612, 792);
    return page;
}

CTextPage* MakeTextPage() {
    CTextPage* page = MakeEmptyPage();
    auto* flow = new CTextLine(CTextBase::emFlow);
    auto* block = new CTextLine(CTextBase::emBlock);
    auto* line = new CTextLine(CTextBase::emLine);
    auto* word = new CTextWord();
    word->m_strText = L"Hello";
    line->m_lstTextWords.push_back(word);
    block->m_lstTextLines.push_back(line);
    flow->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(flow);
    return page;
}

CTextPage* MakeBoxedTextPage() {
    CTextPage* page = MakeEmptyPage();
    CTextPage* text = MakeTextPage();
    auto* box = new CTextBox();
    // The box takes over the flow, so the temporary page must let go of it before it is deleted.
    box->m_pText = text->m_lstTextFlows.front();
    text->m_lstTextFlows.clear();
    delete text;
    page->m_vecTextBoxes.push_back(box);
    return page;
}

CTextPage* FakeExtractor::Read(int page, bool, bool, bool) {
    m_log->add("Read " + std::to_string(page));
    // A non-null m_last is also in m_pages, so the find succeeds. With release off, or after a
    // hand-over, nothing is deleted here.
    if (m_last && m_release) {
        m_pages.erase(std::find(m_pages.begin(), m_pages.end(), m_last));
        delete m_last;
    }
    m_last = nullptr;
    // Runs before the page lists are consulted, so a callback can still change the outcome of this
    // very read.
    if (onRead) onRead(page);
    m_lastOcrPageFails = std::find(ocrFailPages.begin(), ocrFailPages.end(), page) != ocrFailPages.end();
    m_lastPageCutShort = std::find(cutShortPages.begin(), cutShortPages.end(), page) != cutShortPages.end();
    if (std::find(unreadablePages.begin(), unreadablePages.end(), page) != unreadablePages.end()) {
        if (!unreadableWithoutBox) return nullptr;
        CTextPage* boxless = new CTextPage();
        boxless->m_iPageNum = page;
        // m_last stays null for this page: it can't be handed over, and it lives until dropPages.
        m_pages.push_back(boxless);
        return boxless;
    }
    CTextPage* p = !textPages ? MakeEmptyPage() : textInBoxes ? MakeBoxedTextPage() : MakeTextPage();
    p->m_iPageNum = page;
    // A recognised page names the raster it was read from, as the engine's do.
    if (m_useOcr && !ocrRasterMissing) p->m_strImagePath = L"/raster/page" + std::to_wstring(page) + L".jpg";
    if (!rasterFolder.empty() && std::find(noRasterPages.begin(), noRasterPages.end(), page) == noRasterPages.end()) {
        // The suffix is the number of pages still held. With release off, reading pages 1 and 3
        // gives raster1-0.tiff and raster3-1.tiff, and rereading a page gets a new name.
        std::string raster = rasterFolder + "/raster" + std::to_string(page) + "-" + std::to_string(m_pages.size()) + ".tiff";
        std::ofstream(raster) << "raster of page " << page;
        p->m_strImagePath = std::wstring(raster.begin(), raster.end());
    }
    m_pages.push_back(p);
    m_last = p;
    return p;
}

std::shared_ptr<CTextPage> FakeExtractor::handOverPage() {
    if (!handsOver || !m_release || !m_last) return nullptr;
    // Leaving the page in m_pages would make dropPages delete it a second time.
    m_pages.erase(std::find(m_pages.begin(), m_pages.end(), m_last));
    std::shared_ptr<CTextPage> page(m_last);
    m_last = nullptr;
    return page;
}

void FakeExtractor::dropPages() {
    for (auto* p : m_pages) delete p;
    m_pages.clear();
    m_last = nullptr;
    // Grids are only forgotten, not deleted, unlike the pages.
    m_grids.clear();
}

bool FakeWriter::finish(const ConvertTargetObj& job) {
    m_log->add("finish");
    destination.assign(job.m_destFile.begin(), job.m_destFile.end());
    if (writeOutput && !nothingToWrite) std::ofstream(destination) << "document";
    if (onFinish) onFinish();
    // Set last, because the file write and the callback may change errno themselves.
    if (!finishResult) errno = finishErrno;
    return finishResult;
}

bool FakeImageSaver::save(const std::wstring& raster, const std::string& out, int format, int quality,
                          std::string& error) {
    m_log->add("save " + out.substr(out.find_last_of('/') + 1) + " q" + std::to_string(quality));
    // With failAtSave 2 the first save passes (1 >= 2 is false), and the second and later ones
    // fail. Failed saves are logged too.
    if (failAll || (failAtSave > 0 && ++m_saves >= failAtSave)) {
        error = "encoder failed";
        return false;
    }
    std::string in(raster.begin(), raster.end());
    std::ifstream src(in);
    std::string content((std::istreambuf_iterator<char>(src)), std::istreambuf_iterator<char>());
    std::ofstream(out) << content;
    return true;
}

// The delegate owns the grids in areas, so each may be listed only once.
FakeDelegate::~FakeDelegate() {
    for (auto& [page, list] : areas)
        for (auto* g : list) delete g;
}

std::vector<std::unique_ptr<CGrid>> FakeDelegate::getGrids(int fileIndex, int page) {
    m_log->add("getGrids " + std::to_string(fileIndex) + " " + std::to_string(page));
    std::vector<std::unique_ptr<CGrid>> copies;
    auto it = areas.find(page);
    if (it == areas.end()) return copies;
    for (auto* g : it->second) copies.push_back(std::make_unique<CGrid>(g, g->m_pageNum));
    return copies;
}

bool RecordingListener::waitForResults(size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts results since the listener was created, so waiting for a second job's result takes a
    // count of 2. It reads m_states directly because states() would lock the held mutex again.
    return m_cond.wait_for(lock, std::chrono::seconds(60), [&] {
        size_t n = 0;
        for (auto& s : m_states)
            if (s.type != 3) ++n;
        return n >= count;
    });
}

std::vector<dvjobs::ConvertState> RecordingListener::results() {
    std::vector<dvjobs::ConvertState> out;
    for (auto& s : states())
        if (s.type != 3) out.push_back(s);
    return out;
}

std::vector<float> RecordingListener::progress() {
    std::vector<float> out;
    for (auto& s : states())
        if (s.type == 3) out.push_back(s.value);
    return out;
}

Rig::Rig() {
    dir = std::filesystem::temp_directory_path() /
          ("dvjobs-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    auto ex = std::make_unique<FakeExtractor>(log);
    // The raw pointer is taken before the move and stays valid only while the module lives.
    extractor = ex.get();
    auto sv = std::make_unique<FakeImageSaver>(log);
    saver = sv.get();
    module = std::make_unique<ConvertModule>(std::move(ex), std::make_unique<FakeWriterTable>(&writer), std::move(sv));
}

Rig::~Rig() {
    // The module goes first, while the fakes it points to and the output folder still exist. The
    // error_code overload then keeps a failed removal from throwing out of the destructor.
    module.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void Rig::start() { module->initModule(L"/res", &delegate, &listener); }

ConvertTargetObj Rig::job(int type, std::vector<int> pages, const std::string& destName) {
    ConvertTargetObj j;
    j.m_srcFile = L"/in/sample.pdf";
    std::string dest = (dir / destName).string();
    j.m_destFile = std::wstring(dest.begin(), dest.end());
    std::string d = dir.string();
    j.m_destDir = std::wstring(d.begin(), d.end());
    j.m_vecPages = std::move(pages);
    j.m_destType = type;
    j.m_fileIndex = 1;
    return j;
}

}  // namespace jobtest
