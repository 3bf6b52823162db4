/*
 * Recognises a page's raster through the OCR engine and turns the resulting word records into the
 * page's tree of flows, blocks, lines and words. ProcessOCRImage drives a pass: it ends the
 * engine's last initialisation, starts a new one, has the words read into m_words, and lets one of
 * two builders write them into the page. Afterwards it may refit the font sizes, and on failure it
 * empties the page. End has to precede Init, because a skipped Init must leave the engine marked
 * as not initialised. Requests without their own engine share one instance and hold OcrEngineMutex
 * for the whole pass.
 */
#include "extraction/ocr/OcrPass.h"

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "Common/StringHelper.h"
#include "extraction/ocr/OcrModule.h"

using namespace nsPDFData;

namespace nsDvOcr {

namespace {

// Raster pixels to page points: the raster is 288 dpi, the page 72.
constexpr float kPixelToPoint = 0.25f;

CLayout PixelBox(const sOcrWord& w) {
    // The record holds edges, the layout a corner and a size: left 400 and right 480 become x 100
    // and width 20 points.
    return CLayout(w.left * kPixelToPoint, w.top * kPixelToPoint, (w.right - w.left) * kPixelToPoint,
                   (w.bottom - w.top) * kPixelToPoint);
}

// Empty text counts as blank. Only ASCII white space is tested, so a UTF-8 no-break space makes a
// word.
bool IsBlank(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}

// Deletes every node of a list through the virtual destructor.
void DeleteAll(std::list<CTextBase*>& nodes) {
    for (CTextBase* n : nodes) delete n;
    nodes.clear();
}

}  // namespace

// Integer division drops the remainder: a reported 48 gives 12, and 23 gives 5. Zero and negative
// sizes also end at 5.
int OcrWordSize(int enginePointSize) { return enginePointSize < 20 ? 5 : enginePointSize / 4; }

CLayout MergeWRect(const CTextLine* line) {
    CLayout box;
    bool first = true;
    float right = 0.0f;
    // For a word at y 10 with height 12 and another at y 14 with height 10, the box gets y 10 and
    // height 12, so it ends at 22 although the second word reaches 24.
    for (const CTextBase* node : line->m_lstTextWords) {
        const CLayout& l = node->m_layout;
        if (first) {
            box = l;
            right = l.pos.x + l.siz.sx;
            first = false;
            continue;
        }
        if (l.pos.x < box.pos.x) box.pos.x = l.pos.x;
        if (l.pos.y < box.pos.y) box.pos.y = l.pos.y;
        if (l.pos.x + l.siz.sx > right) right = l.pos.x + l.siz.sx;
        if (l.siz.sy > box.siz.sy) box.siz.sy = l.siz.sy;
    }
    // The width has to wait until the loop is over, since a later word can still move the left
    // edge. The right edge is tracked apart for the same reason.
    box.siz.sx = right - box.pos.x;
    return box;
}

// Measures with the font name, bold and italic already on the word, so the caller must set the
// final font first. Sizes move in steps of one point from the word's own size, down if the text is
// too wide and up otherwise. A null callback gives -1 as well.
float OcrFitFontSize(const CTextWord* word, GetStringWidthFunc width) {
    if (!width) return -1.0f;
    const CFont& f = word->m_font;
    const float s0 = f.m_fSize;
    float w = 0.0f, h = 0.0f;
    if (!width(word->m_strText, f.m_strName, s0, f.m_bBold, f.m_bItalic, w, h)) return -1.0f;
    // Both sides at four times their value: the raster's own scale.
    const float box = word->m_layout.siz.sx * 4.0f;
    if (w * 4.0f > box) {
        for (float s = s0 - 1.0f;; s -= 1.0f) {
            // When a size cannot be measured, the last one that could be is returned; the loop
            // going up does the same.
            if (!width(word->m_strText, f.m_strName, s, f.m_bBold, f.m_bItalic, w, h)) return s + 1.0f;
            if (w * 4.0f <= box) return s;
            // A word still too wide below 6 goes back to its starting size instead of becoming
            // tiny: from 12, the sizes 11 down to 5 are tried and then 12 is returned.
            if (s < 6.0f) return s0;  // the first size below 6 was the last one tried
        }
    }
    // The largest size tried; the first size past it is still measured, so
    // that a word that fits at the largest size and not past it gets it.
    constexpr float kLargestFittedSize = 72.0f;
    for (float s = s0 + 1.0f;; s += 1.0f) {
        if (!width(word->m_strText, f.m_strName, s, f.m_bBold, f.m_bItalic, w, h)) return s - 1.0f;
        // With a box of 40 points and text 3.5 points wide per point of size, 11 measures 38.5 and
        // 12 measures 42, so 11 is returned.
        if (w * 4.0f > box) return s - 1.0f;
        // Text that still fits at the first size past the limit gives no useful bound, so the
        // starting size is kept.
        if (s > kLargestFittedSize) return s0;
        if (w * 4.0f == box) return s;
    }
}

void EmptyPage(CTextPage* page) {
    DeleteAll(page->m_lstTextFlows);
    for (CTextBox* b : page->m_vecTextBoxes) delete b;
    page->m_vecTextBoxes.clear();
    for (CImage* i : page->m_lstImages) delete i;
    page->m_lstImages.clear();
    page->m_lstHoriLines.clear();
    page->m_lstVertLines.clear();
    for (CGraphicsLine* g : page->m_vecGraphicsLines) delete g;
    page->m_vecGraphicsLines.clear();
    page->m_bLinesReady = false;
    page->m_lstLinks.clear();
    page->m_vecFontInfos.clear();
}

// ---- the grouping of recognised words -------------------------------------

COcrPageBuilder::~COcrPageBuilder() { delete m_line; }

// Blank words create no node and use no number, but their line flags are still obeyed. A line
// start closes a line left open, so a missing line end does not join two lines.
void COcrPageBuilder::addWord(const sOcrWord& in) {
    if (in.startsLine) {
        closeLine();
        m_line = new CTextLine(CTextBase::emLine);
        // -1 means that the line has no word yet; the first word that is not blank gives it its
        // number.
        m_line->m_iSeqNum = -1;
        m_dropCapPending = true;
    }
    if (!m_line) {  // a result that does not start with a line start
        m_line = new CTextLine(CTextBase::emLine);
        m_line->m_iSeqNum = -1;
        m_dropCapPending = true;
    }
    if (!IsBlank(in.text)) {
        auto* word = new CTextWord();
        word->m_layout = PixelBox(in);
        word->m_strText = FromUtf8(in.text);
        word->m_font.m_strName = FromUtf8(in.fontName);
        word->m_font.m_fSize = static_cast<float>(OcrWordSize(in.pointSize));
        word->m_font.m_bItalic = in.italic || (!in.fontName.empty() && FindItalicString(in.fontName.c_str()));
        word->m_color = CColor(0.0, 0.0, 0.0, 255.0);
        word->m_iSeqNum = m_wordNum++;
        if (m_line->m_iSeqNum == -1) m_line->m_iSeqNum = word->m_iSeqNum;

        // A list of one means that this word is the second. The flag is cleared whatever the
        // outcome, because after the capital is taken out the list is back to one at the third
        // word, and the test would run again.
        if (m_dropCapPending && m_line->m_lstTextWords.size() == 1) {
            m_dropCapPending = false;
            CTextBase* first = m_line->m_lstTextWords.front();
            // Next to a 12 point high word, a first word of 60 is moved out, while one of exactly
            // 48 stays in the line.
            if (first->m_layout.siz.sy > 4.0f * word->m_layout.siz.sy) {
                m_line->m_lstTextWords.pop_front();
                auto* capLine = new CTextLine(CTextBase::emLine);
                // The cast holds because addWord puts nothing but CTextWord nodes into the line.
                capLine->m_iSeqNum = static_cast<CTextWord*>(first)->m_iSeqNum;
                capLine->m_layout = first->m_layout;
                capLine->m_lstTextWords.push_back(first);
                auto* box = new CTextBox();
                box->m_pText = capLine;
                box->m_layout = first->m_layout;
                m_page->m_vecTextBoxes.push_back(box);
            }
        }
        m_line->m_lstTextWords.push_back(word);
    }
    if (in.endsLine) closeLine();
}

void COcrPageBuilder::finish() { closeLine(); }

void COcrPageBuilder::closeLine() {
    if (!m_line) return;
    CTextLine* line = m_line;
    // The member is cleared before the line is handed on, so the destructor cannot delete a line
    // the page owns, and a second close does nothing.
    m_line = nullptr;
    if (line->m_lstTextWords.empty()) {
        delete line;
        return;
    }
    // Measured only now, after a drop capital has left the list, so the flow's box does not
    // include it.
    const CLayout box = MergeWRect(line);
    line->m_layout = box;
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_layout = box;
    block->m_lstTextLines.push_back(line);
    auto* flow = new CTextLine(CTextBase::emFlow);
    flow->m_layout = box;
    flow->m_lstTextLines.push_back(block);
    m_page->m_lstTextFlows.push_back(flow);
}

// ---- the engine object ------------------------------------------------------

CTessBaseAPI* CTessBaseAPI::m_pTessBaseAPI = nullptr;

std::mutex& OcrEngineMutex() {
    static std::mutex shared;
    return shared;
}

CTessBaseAPI::CTessBaseAPI() = default;
CTessBaseAPI::~CTessBaseAPI() = default;

// Takes no lock itself. ProcessOCRImage calls it with OcrEngineMutex held, so two passes cannot
// both create the instance. After ReleaseInstance the next call makes a new one.
CTessBaseAPI* CTessBaseAPI::getInstance() {
    if (!m_pTessBaseAPI) m_pTessBaseAPI = new CTessBaseAPI();
    return m_pTessBaseAPI;
}

void CTessBaseAPI::EndInstance() {
    if (m_pTessBaseAPI) m_pTessBaseAPI->End();
}

void CTessBaseAPI::ReleaseInstance() {
    // Waits for a pass running on the shared engine. The mutex is not recursive, so the caller
    // must not already hold it.
    std::lock_guard<std::mutex> engine(OcrEngineMutex());
    delete m_pTessBaseAPI;
    m_pTessBaseAPI = nullptr;
}

void CTessBaseAPI::End() {
    // The engine object stays, and the next Init reuses it.
    if (m_engine) m_engine->end();
    m_bInitialised = false;
}

bool CTessBaseAPI::Init(const std::string& tessdata, const std::string& language) {
    // If no engine could be made, the pointer stays null and the next Init tries again.
    if (!m_engine) m_engine = MakeOcrEngine();
    m_bInitialised = m_engine && m_engine->init(tessdata, language);
    return m_bInitialised;
}

bool CTessBaseAPI::ProcessPagesToTextPage(const char* path, const char*, int timeLimitMs, CTextPage* page) {
    return processPages(path, timeLimitMs, page, false);
}

bool CTessBaseAPI::ProcessPagesToTextPageFormatted(const char* path, const char*, int timeLimitMs,
                                                   CTextPage* page) {
    return processPages(path, timeLimitMs, page, true);
}

// The retry configuration and the engine's input-image dump are left out on
// purpose: both read or write fixed file names in the working directory.
bool CTessBaseAPI::processPages(const char* path, int timeLimitMs, CTextPage* page, bool formatted) {
    // Numbers restart at 0 and the old words go before any early return, so a failed call leaves
    // none of the previous page's words behind.
    m_iWordNum = 0;
    m_words.clear();
    // Opening the file first separates a raster that cannot be opened, which is a failure, from
    // one that cannot be decoded, which counts as a page without text.
    FILE* probe = path ? std::fopen(path, "rb") : nullptr;
    if (!probe) {
        std::fprintf(stderr, "Image file %s cannot be opened!\n", path ? path : "");
        return false;
    }
    std::fclose(probe);
    if (!m_bInitialised || !m_engine) return false;
    sOcrPageJob job;
    job.imagePath = path;
    job.timeLimitMs = timeLimitMs;
    job.cancel = m_pCancel;
    switch (m_engine->recognise(job, m_words)) {
    case EOcrRun::Undecodable: return true;  // no text, no failure
    case EOcrRun::Failed: return false;
    case EOcrRun::Recognised: break;
    }
    if (formatted)
        GetHOCRTextToTextPageFormatted(0, page);
    else
        GetHOCRTextToTextPage(0, page);
    return true;
}

void CTessBaseAPI::GetHOCRTextToTextPage(int, CTextPage* page) {
    COcrPageBuilder builder(page, m_iWordNum);
    for (const sOcrWord& w : m_words) builder.addWord(w);
    // Needed for a last line without a line end: the builder's destructor would delete that line,
    // not add it to the page.
    builder.finish();
}

// Follows the engine's own nesting: an engine block becomes a flow, a paragraph a block, a text
// line a line. A block of two paragraphs thus gives one flow with two blocks. Words get their text
// here, but no box, font or number.
void CTessBaseAPI::GetHOCRTextToTextPageFormatted(int, CTextPage* page) {
    CTextLine* flow = nullptr;
    CTextLine* block = nullptr;
    CTextLine* line = nullptr;
    // Nodes must be closed from the inside out. A block closed before its line would still look
    // empty and be deleted.
    auto close = [](CTextLine*& node, std::list<CTextBase*>& parent) {
        if (!node) return;
        if (node->m_lstTextWords.empty() && node->m_lstTextLines.empty())
            delete node;
        else
            parent.push_back(node);
        node = nullptr;
    };
    std::list<CTextBase*> orphans;  // children closed without a parent: never happens with a sane engine
    for (const sOcrWord& w : m_words) {
        if (w.startsBlock || !flow) {
            close(line, block ? block->m_lstTextLines : orphans);
            close(block, flow ? flow->m_lstTextLines : orphans);
            close(flow, page->m_lstTextFlows);
            flow = new CTextLine(CTextBase::emFlow);
        }
        // The null test covers a word that follows a paragraph end without a start flag of its
        // own.
        if (w.startsPara || !block) {
            close(line, block ? block->m_lstTextLines : orphans);
            close(block, flow->m_lstTextLines);
            block = new CTextLine(CTextBase::emBlock);
        }
        if (w.startsLine || !line) {
            close(line, block->m_lstTextLines);
            line = new CTextLine(CTextBase::emLine);
        }
        if (!IsBlank(w.text)) {
            auto* word = new CTextWord();
            word->m_strText = FromUtf8(w.text);
            line->m_lstTextWords.push_back(word);
        }
        if (w.endsLine) close(line, block->m_lstTextLines);
        if (w.endsPara) {
            close(line, block->m_lstTextLines);
            close(block, flow->m_lstTextLines);
        }
        if (w.endsBlock) {
            close(line, block ? block->m_lstTextLines : orphans);
            close(block, flow->m_lstTextLines);
            close(flow, page->m_lstTextFlows);
        }
    }
    close(line, block ? block->m_lstTextLines : orphans);
    close(block, flow ? flow->m_lstTextLines : orphans);
    close(flow, page->m_lstTextFlows);
    DeleteAll(orphans);
}

// ---- the pass -----------------------------------------------------------------

bool IsValidLanguageCode(const std::string& code) {
    if (code.empty()) return false;
    for (char c : code) {
        // "chi_sim+eng" passes, while a code with a dot or a slash does not.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '+';
        if (!ok) return false;
    }
    return true;
}

bool ProcessOCRImage(CTextPage* page, const sOcrRequest& request) {
    // A type that recognises nothing does not even open the module.
    if (request.recognition == dvprofile::EOcrRecognition::None) return true;
    // A page's raster and the engine's copies of it, tens of megabytes, are
    // freed by the time the pass ends; the allocator would keep them in its
    // reader's arena, where they add up over many readers and pages, so they
    // go back to the system after every page.
    struct sGiveBack {
        // Declared before the lock and the strings, so it is destroyed after them: the trim runs
        // with the mutex already released.
        ~sGiveBack() { ::malloc_trim(0); }
    } giveBack;
    // A request without an engine of its own takes turns on the process's one.
    std::unique_lock<std::mutex> shared(OcrEngineMutex(), std::defer_lock);
    // Passes that bring their own engine skip the lock and can run in parallel.
    if (!request.engine) shared.lock();
    const std::string path = ToUtf8(page->m_strImagePath);
    CTessBaseAPI* api = request.engine ? request.engine : CTessBaseAPI::getInstance();
    // A fresh start for every page, so that a page's words never depend on
    // which pages the engine saw before (readers share out the pages).
    api->End();
    // Set on every pass, also to null, since a reused engine would otherwise keep the pointer of
    // an earlier request.
    api->setCancelFlag(request.cancel);
    std::string tessdata = request.dataPath;
    // Both "res" and "res/" become "res/tessdata/".
    if (!tessdata.empty() && tessdata.back() != '/') tessdata += '/';
    tessdata += "tessdata/";
    const std::string language = request.language.empty() ? std::string("eng") : request.language;
    // The result is not needed here: after a refused code or a failed Init the engine is not
    // initialised, processPages returns false, and the page is emptied below.
    if (IsValidLanguageCode(language)) api->Init(tessdata, language);

    bool recognised = true;
    switch (request.recognition) {
        case dvprofile::EOcrRecognition::Layout:
            recognised = api->ProcessPagesToTextPage(path.c_str(), nullptr, 0, page);
            break;
        case dvprofile::EOcrRecognition::Formatted:
            recognised = api->ProcessPagesToTextPageFormatted(path.c_str(), nullptr, 0, page);
            break;
        case dvprofile::EOcrRecognition::None:
            return true;
    }
    if (!recognised) {
        // A cancelled recognition is no error of the engine's.
        if (!(request.cancel && request.cancel->load())) {
            std::fputs("Error during processing.\n", stdout);
            std::fflush(stdout);
        }
        EmptyPage(page);
        return false;
    }
    // Only words in flows are refitted. Drop capitals sit in text boxes and keep the font and size
    // they were built with.
    if (!page->m_lstTextFlows.empty() && request.fitFlowFonts) {
        for (CTextBase* f : page->m_lstTextFlows)
            for (CTextBase* b : static_cast<CTextLine*>(f)->m_lstTextLines)
                for (CTextBase* l : static_cast<CTextLine*>(b)->m_lstTextLines)
                    for (CTextBase* n : static_cast<CTextLine*>(l)->m_lstTextWords) {
                        auto* word = static_cast<CTextWord*>(n);
                        word->m_font.m_strName = L"Times New Roman";
                        const float size = OcrFitFontSize(word, request.widthFunc);
                        // When the word could not be measured, it keeps the size it already had,
                        // now under the new font name.
                        if (size > 0.0f) word->m_font.m_fSize = size;
                    }
    }
    return true;
}

}  // namespace nsDvOcr
