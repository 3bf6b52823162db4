// The recognition module: Tesseract behind the program's engine interface
// (extraction/ocr/OcrModuleApi.h). Only this shared object links the engine
// and the libraries it brings; the program opens it when a job first
// recognises a page.
#include <dlfcn.h>

#include <algorithm>
#include <memory>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include "OwnedPix.h"
#include "RuleLines.h"
#include "extraction/ocr/OcrModuleApi.h"

using nsDvOcr::EOcrRun;
using nsDvOcr::sOcrPageJob;
using nsDvOcr::sOcrWord;

namespace nsDvOcrModule {

namespace {

// The raster's file says 72 dpi; the engine is told its real resolution,
// because at 72 it takes the text for four times its size and reads the
// cells of ruled tables as no text at all.
constexpr int kRasterDpi = 288;

// Page readers recognise several pages at once, each with an engine of its
// own, and the engine's OpenMP loops would then fight over the cores the
// readers already use. OpenMP's process limit can only come from the
// environment before the runtime loads, which a library cannot promise, but
// a thread that allows no active parallel level runs every loop of the
// engine on itself. The setting belongs to the calling thread, so it is made
// on each recognition's thread. The runtime is looked up rather than linked:
// it is there only when the recognition library was built with it, and then
// it is already loaded with that library (this module's lookup scope holds
// the libraries it brought).
void KeepEngineOnThisThread() {
    using SetLevels = void (*)(int);
    static const auto setLevels =
        reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setLevels) setLevels(0);
}

// The raster as the engine reads it: 8-bit grey, so that a reader holds one
// grey page rather than a colour page and the engine's copies of it. The
// page reader's rasters are JPEG files, whose grey is stored as it is
// (their luminance); another image is made grey with the weights the engine
// itself would use.
Pix* GreyRaster(const char* path) {
    l_int32 format = IFF_UNKNOWN;
    if (findFileFormat(path, &format) == 0 && format == IFF_JFIF_JPEG) {
        l_int32 warnings = 0;
        if (Pix* grey = pixReadJpeg(path, 0, 1, &warnings, L_JPEG_READ_LUMINANCE)) return grey;
    }
    sPix read(pixRead(path));
    if (!read.p) return nullptr;
    Pix* grey = nullptr;
    if (pixGetDepth(read.p) == 32)
        grey = pixConvertRGBToGray(read.p, 0.0f, 0.0f, 0.0f);  // 0, 0, 0: Leptonica's (and the engine's) weights
    else
        grey = pixConvertTo8(read.p, 0);
    if (grey) pixCopyResolution(grey, read.p);
    return grey;
}

// The engine places a character only roughly (its recogniser reads a line
// in steps of a few pixels): a reading of a rule lies within this (1.5 pt)
// of the rule on either side.
constexpr int kRuleReadingReach = 6;

// What the engine makes of a rule it reads as text: "|", or "[" and "]"
// where the rule meets one across it.
bool IsRuleReading(const char* symbol) {
    return symbol && (symbol[0] == '|' || symbol[0] == '[' || symbol[0] == ']') && symbol[1] == '\0';
}

// Adds the word at `it` to `words`, cut where the engine read a rule as a
// character: a symbol of IsRuleReading that lies on a rule goes (the wall
// of a table read as text), and the symbols on each side of it become words
// of their own, so that two cells are not run together through their wall.
// A "|" of running text lies on no rule and stays. A word with nothing left
// keeps its place as an empty word: its line and paragraph ends count.
void AddCutOnRules(const tesseract::ResultIterator& it, const sOcrWord& word, Pix* rules,
                   std::vector<sOcrWord>& words) {
    using tesseract::RIL_SYMBOL;
    using tesseract::RIL_WORD;
    if (!rules || word.text.find_first_of("|[]") == std::string::npos) {
        words.push_back(word);
        return;
    }
    std::vector<sOcrWord> pieces;
    sOcrWord piece = word;
    bool open = false, cut = false;
    auto close = [&] {
        if (open) pieces.push_back(piece);
        open = false;
    };
    tesseract::ResultIterator symbol(it);
    do {
        std::unique_ptr<char[]> text(symbol.GetUTF8Text(RIL_SYMBOL));
        int l = 0, t = 0, r = 0, b = 0;
        if (!symbol.BoundingBox(RIL_SYMBOL, &l, &t, &r, &b) || !text) continue;
        if (IsRuleReading(text.get()) && OnRule(rules, l - kRuleReadingReach, t, r + kRuleReadingReach, b)) {
            cut = true;
            close();
            continue;
        }
        if (!open) {
            piece.text.clear();
            piece.left = l, piece.top = t, piece.right = r, piece.bottom = b;
            open = true;
        }
        piece.text += text.get();
        piece.left = std::min(piece.left, l), piece.top = std::min(piece.top, t);
        piece.right = std::max(piece.right, r), piece.bottom = std::max(piece.bottom, b);
    } while (!symbol.IsAtFinalElement(RIL_WORD, RIL_SYMBOL) && symbol.Next(RIL_SYMBOL));
    close();
    if (!cut) {
        words.push_back(word);
        return;
    }
    if (pieces.empty()) {
        sOcrWord empty = word;
        empty.text.clear();
        words.push_back(std::move(empty));
        return;
    }
    // The word's starts go with its first piece, its ends with its last.
    for (size_t i = 0; i < pieces.size(); ++i) {
        sOcrWord& p = pieces[i];
        const bool first = i == 0, last = i + 1 == pieces.size();
        p.startsBlock = first && word.startsBlock;
        p.startsPara = first && word.startsPara;
        p.startsLine = first && word.startsLine;
        p.endsLine = last && word.endsLine;
        p.endsPara = last && word.endsPara;
        p.endsBlock = last && word.endsBlock;
        words.push_back(std::move(p));
    }
}

// The engine's words, in its reading order, as the iterator walks them.
void CollectWords(tesseract::ResultIterator& it, Pix* rules, std::vector<sOcrWord>& words) {
    using tesseract::RIL_BLOCK;
    using tesseract::RIL_PARA;
    using tesseract::RIL_TEXTLINE;
    using tesseract::RIL_WORD;
    do {
        if (it.Empty(RIL_BLOCK)) break;
        if (it.Empty(RIL_WORD)) continue;
        sOcrWord w;
        w.startsBlock = it.IsAtBeginningOf(RIL_BLOCK);
        w.startsPara = it.IsAtBeginningOf(RIL_PARA);
        w.startsLine = it.IsAtBeginningOf(RIL_TEXTLINE);
        w.endsLine = it.IsAtFinalElement(RIL_TEXTLINE, RIL_WORD);
        w.endsPara = it.IsAtFinalElement(RIL_PARA, RIL_WORD);
        w.endsBlock = it.IsAtFinalElement(RIL_BLOCK, RIL_WORD);
        it.BoundingBox(RIL_WORD, &w.left, &w.top, &w.right, &w.bottom);
        bool bold = false, italic = false, underlined = false, mono = false, serif = false, smallcaps = false;
        int pointSize = 0, fontId = 0;
        const char* font =
            it.WordFontAttributes(&bold, &italic, &underlined, &mono, &serif, &smallcaps, &pointSize, &fontId);
        if (font) w.fontName = font;
        w.italic = italic;
        // The size is the row height in pixels, what the engine reported in
        // points of the raster's 72-dpi header; now that the engine knows the
        // real resolution its own figure is a quarter of that, so the row
        // gives the size.
        float rowHeight = 0.0f, descenders = 0.0f, ascenders = 0.0f;
        it.RowAttributes(&rowHeight, &descenders, &ascenders);
        w.pointSize = rowHeight > 0.0f ? static_cast<int>(rowHeight + 0.5f) : (w.bottom - w.top);
        std::unique_ptr<char[]> text(it.GetUTF8Text(RIL_WORD));
        if (text) w.text = text.get();
        AddCutOnRules(it, w, rules, words);
    } while (it.Next(RIL_WORD));
}

class CTessEngine final : public nsDvOcr::IOcrEngine {
public:
    void end() override {
        m_api.End();
        m_initialised = false;
    }

    bool init(const std::string& tessdata, const std::string& language) override {
        m_initialised = m_api.Init(tessdata.c_str(), language.c_str(), tesseract::OEM_DEFAULT, nullptr, 0, nullptr,
                                   nullptr, false) == 0;
        if (m_initialised && m_api.GetPageSegMode() == tesseract::PSM_SINGLE_BLOCK)
            m_api.SetPageSegMode(tesseract::PSM_AUTO);
        return m_initialised;
    }

    EOcrRun recognise(const sOcrPageJob& job, std::vector<sOcrWord>& words) override {
        words.clear();
        sPix image(GreyRaster(job.imagePath.c_str()));
        if (!image.p) return EOcrRun::Undecodable;
        // A raster whose rules cannot be found is recognised as it is.
        sPix rules(FindRuleLines(image.p));
        if (rules.p) MendRuleLines(image.p, rules.p);
        return ProcessPageToTextPage(image, rules.p, job, words) ? EOcrRun::Recognised : EOcrRun::Failed;
    }

private:
    // The retry configuration and the engine's input-image dump are left out
    // on purpose: both read or write fixed file names in the working folder.
    // The engine copies the image, so the caller's is released at once.
    bool ProcessPageToTextPage(sPix& image, Pix* rules, const sOcrPageJob& job, std::vector<sOcrWord>& words) {
        if (!m_initialised) return false;
        KeepEngineOnThisThread();
        m_api.SetInputName(job.imagePath.c_str());
        m_api.SetImage(image.p);
        pixDestroy(&image.p);
        m_api.SetSourceResolution(kRasterDpi);
        const tesseract::PageSegMode mode = m_api.GetPageSegMode();
        if (job.timeLimitMs <= 0 && (mode == tesseract::PSM_OSD_ONLY || mode == tesseract::PSM_AUTO_ONLY)) {
            delete m_api.AnalyseLayout();
            return true;
        }
        int failed;
        if (job.timeLimitMs > 0 || job.cancel) {
            tesseract::ETEXT_DESC monitor;
            if (job.timeLimitMs > 0) monitor.set_deadline_msecs(job.timeLimitMs);
            if (job.cancel) {
                monitor.cancel = [](void* flag, int) { return static_cast<const std::atomic<bool>*>(flag)->load(); };
                monitor.cancel_this = const_cast<std::atomic<bool>*>(job.cancel);
            }
            failed = m_api.Recognize(&monitor);
        } else {
            failed = m_api.Recognize(nullptr);
        }
        if (!failed) {
            std::unique_ptr<tesseract::ResultIterator> it(m_api.GetIterator());
            if (it) CollectWords(*it, rules, words);
        }
        // The engine's copies of the page and its results go now, not with
        // the next page: a reader renders that page meanwhile.
        m_api.Clear();
        return !failed;
    }

    tesseract::TessBaseAPI m_api;
    bool m_initialised = false;
};

}  // namespace

}  // namespace nsDvOcrModule

extern "C" __attribute__((visibility("default"))) nsDvOcr::IOcrEngine* DvOcrModuleMakeEngine(int abi) {
    if (abi != nsDvOcr::kOcrModuleAbi) return nullptr;
    return new nsDvOcrModule::CTessEngine();
}
