// The OCR pass: recognises a page raster through the recognition module and
// writes the words straight into the page model. OCR pages are laid out in
// points of the 288-dpi raster divided by 4.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "extraction/ocr/OcrModuleApi.h"
#include "extraction/profile/OutputProfile.h"

namespace nsDvOcr {

// Builds flows in the engine's reading order: every recognised line is a flow
// of its own, and a line's first word more than four times as tall as the
// second becomes a drop-capital text box. `wordNum` is the page's running word
// number and is advanced for every word made.
class COcrPageBuilder {
public:
    COcrPageBuilder(nsPDFData::CTextPage* page, int& wordNum) : m_page(page), m_wordNum(wordNum) {}
    ~COcrPageBuilder();
    void addWord(const sOcrWord& word);
    // Closes a line still open (a result that ended without a line end).
    void finish();

private:
    void closeLine();

    nsPDFData::CTextPage* m_page;
    int& m_wordNum;
    nsPDFData::CTextLine* m_line = nullptr;
    bool m_dropCapPending = false;
};

// The word size rule: 5 below a reported size of 20, else the size / 4.
int OcrWordSize(int enginePointSize);

// The line box from its words: the union's left, top and right edge, but the
// height of the tallest word measured from the highest top.
nsPDFData::CLayout MergeWRect(const nsPDFData::CTextLine* line);

// Fits a word's size to its box through the width callback (see the .cpp);
// -1 when the callback cannot measure the word at its own size.
float OcrFitFontSize(const nsPDFData::CTextWord* word, GetStringWidthFunc width);

// Removes a page's content in place and keeps its box, callback and areas:
// what a failed recognition leaves, so that nobody holds a deleted page.
void EmptyPage(nsPDFData::CTextPage* page);

// A recognition engine with the page builders on top of the module's
// records. Every page extractor has one of its own; the process-wide one
// (getInstance) serves requests that bring none, one at a time. The module is
// opened by the first Init, so that an engine that recognises nothing costs
// nothing.
class CTessBaseAPI {
public:
    CTessBaseAPI();
    ~CTessBaseAPI();
    CTessBaseAPI(const CTessBaseAPI&) = delete;
    CTessBaseAPI& operator=(const CTessBaseAPI&) = delete;

    static CTessBaseAPI* getInstance();
    static void EndInstance();
    static void ReleaseInstance();

    // Frees what the last initialisation holds.
    void End();
    // Sets the engine up afresh for `language`, whose data is in the folder
    // `tessdata`; false when it cannot start (the module or the data is
    // missing): recognition then fails.
    bool Init(const std::string& tessdata, const std::string& language);

    bool ProcessPagesToTextPage(const char* path, const char* retryConfig, int timeLimitMs,
                                nsPDFData::CTextPage* page);
    bool ProcessPagesToTextPageFormatted(const char* path, const char* retryConfig, int timeLimitMs,
                                         nsPDFData::CTextPage* page);
    // Build the page from the words of the last recognition.
    void GetHOCRTextToTextPage(int pageNumber, nsPDFData::CTextPage* page);
    void GetHOCRTextToTextPageFormatted(int pageNumber, nsPDFData::CTextPage* page);

    // Whether the last Init succeeded; a failed one makes recognition fail.
    bool initialised() const { return m_bInitialised; }
    void setInitialised(bool ok) { m_bInitialised = ok; }
    // Set while recognition may be cancelled: the engine stops when it is true.
    void setCancelFlag(const std::atomic<bool>* cancel) { m_pCancel = cancel; }

private:
    bool processPages(const char* path, int timeLimitMs, nsPDFData::CTextPage* page, bool formatted);

    static CTessBaseAPI* m_pTessBaseAPI;
    std::unique_ptr<IOcrEngine> m_engine;  // made by the first Init
    std::vector<sOcrWord> m_words;         // the last recognition's words
    int m_iWordNum = 0;
    bool m_bInitialised = false;
    const std::atomic<bool>* m_pCancel = nullptr;
};

// Held while the process's one recognition engine works (ProcessOCRImage,
// ReleaseInstance): the one thing two extractors share.
std::mutex& OcrEngineMutex();

// Everything the extractor hands the pass for one page.
struct sOcrRequest {
    dvprofile::EOcrRecognition recognition = dvprofile::EOcrRecognition::Layout;
    bool fitFlowFonts = true;   // words become Times New Roman sized to their box
    std::string dataPath;   // the resource folder, UTF-8; the languages are in its "tessdata/"
    std::string language = "eng";
    GetStringWidthFunc widthFunc = nullptr;
    // The caller's own engine; null takes the process's one, in turn.
    CTessBaseAPI* engine = nullptr;
    // When it becomes true the recognition stops and the pass fails.
    const std::atomic<bool>* cancel = nullptr;
};

// Recognises the raster named by the page's m_strImagePath into the page.
// False when the raster cannot be opened or recognition fails (missing
// language data included): the line "Error during processing." has then been
// written to the standard output and the page emptied in place.
bool ProcessOCRImage(nsPDFData::CTextPage* page, const sOcrRequest& request);

// A language code is passed to the engine as part of a file name; only codes
// made of letters, digits, '_' and '+' (several languages) reach it.
bool IsValidLanguageCode(const std::string& code);

}  // namespace nsDvOcr
