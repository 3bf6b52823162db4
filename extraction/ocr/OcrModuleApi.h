// The boundary between the program and its recognition module.
//
// The recognition engine (Tesseract and the many libraries it brings: curl,
// libarchive, ICU, ...) lives in a module of our own, opened the first time a
// job recognises a page (OcrModule.h), so that a job that recognises nothing
// never loads it. The module knows nothing of the page model: it recognises a
// raster and hands back the engine's words as plain records, in the engine's
// reading order, and the program builds its pages from them (OcrPass.h).
//
// Both sides are built from this one header in one build; the module is
// refused when its version of the records differs.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace nsDvOcr {

// Raised whenever a record or a call below changes.
constexpr int kOcrModuleAbi = 1;
// The module's one exported function: makes an engine for the given version,
// or null when the module was built for another one.
constexpr const char* kOcrModuleFactory = "DvOcrModuleMakeEngine";

// One recognised word as the result iterator reports it, before it becomes a
// CTextWord. Boxes are in raster pixels. Every word the iterator walks is
// handed over (blank ones too: their line and paragraph ends still count).
struct sOcrWord {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;          // UTF-8
    std::string fontName;      // empty when the engine names none
    bool italic = false;
    int pointSize = 0;         // as the engine reports it (four times too large)
    bool startsBlock = false;  // first word of an engine block
    bool startsPara = false;   // first word of a paragraph
    bool startsLine = false;   // first word of a text line
    bool endsLine = false;     // last word of a text line
    bool endsPara = false;     // last word of a paragraph
    bool endsBlock = false;    // last word of an engine block
};

// One page to recognise.
struct sOcrPageJob {
    std::string imagePath;  // the page raster, UTF-8
    int timeLimitMs = 0;    // 0: none
    // When it becomes true the recognition stops and fails.
    const std::atomic<bool>* cancel = nullptr;
};

enum class EOcrRun {
    Recognised,   // words holds the page's words (perhaps none)
    Undecodable,  // the raster cannot be decoded: a page without text
    Failed,       // no initialisation, or the recognition failed or was cancelled
};

// One recognition engine; used by one thread at a time.
class IOcrEngine {
public:
    virtual ~IOcrEngine() = default;
    // Frees what the last initialisation holds.
    virtual void end() = 0;
    // A fresh initialisation with the language data of `tessdata` (a folder
    // ending in "/") for `language`; false when the engine cannot start.
    virtual bool init(const std::string& tessdata, const std::string& language) = 0;
    virtual EOcrRun recognise(const sOcrPageJob& job, std::vector<sOcrWord>& words) = 0;
};

using OcrModuleFactory = IOcrEngine* (*)(int abi);

}  // namespace nsDvOcr
