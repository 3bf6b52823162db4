#pragma once
// Finding the tables of a page, and analysing table areas again, on a file's
// private extractor. Recognition never touches the store: it works on new
// areas (or copies) and the caller puts the result in, so a background pass
// can recognise while the window paints the store's areas.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AreaStore.h"

namespace dvareas {

// What detection uses of a page extractor. Pages it answers are the
// caller's; null when the page cannot be read.
class IAreaExtractor {
public:
    virtual ~IAreaExtractor() = default;
    virtual nsPDFData::CTextPage* RecognizeTable(int page, bool byData, bool minimumDivide) = 0;
    virtual nsPDFData::CTextPage* RecognizePage(int page) = 0;
    virtual void RecognizeTableArea(nsPDFData::CTextPage* page, nsPDFData::CGrid* grid, bool byData,
                                    bool minimumDivide) = 0;
};

struct AreaSource {
    std::wstring path;
    std::string userPassword;   // UTF-8; empty when none is stored
    std::string ownerPassword;
};

// Makes and opens an extractor with that measuring callback; null when the
// file cannot be opened, so a later action tries again.
using AreaExtractorFactory =
    std::function<std::unique_ptr<IAreaExtractor>(const AreaSource& source, GetStringWidthFunc width)>;
// The real one, on the PDF engine.
AreaExtractorFactory EngineExtractorFactory();

// The area editor's measuring callback: the job runner's rules for the
// fonts it knows, but never the PowerPoint line height, so a PowerPoint job
// running at the same time changes nothing here.
bool GetWidthOfStringForAreas(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                              bool italic, float& width, float& height);

struct RecognizeOptions {
    bool byData = false;
    bool minimumDivide = false;
};

// One page's outcome, made off the store.
struct PageRecognition {
    int page = 0;
    // False when the extractor gave back no page model: nothing changes then.
    bool read = false;
    // Detection: the tables found. Analysis: every table area of the page,
    // analysed again, in list order.
    std::vector<std::unique_ptr<nsPDFData::CGrid>> areas;
};

class CAreaDetector {
public:
    CAreaDetector(CAreaStore& store, AreaExtractorFactory factory) : m_store(store), m_factory(std::move(factory)) {}

    void setSource(AreaSource source) { m_source = std::move(source); }
    // Another way of making the extractor (checks use one that fails on
    // purpose); an extractor already made is dropped.
    void setExtractorFactory(AreaExtractorFactory factory) {
        m_factory = std::move(factory);
        m_extractor.reset();
    }

    // The extractor, made on first use with that callback; null while the
    // file cannot be opened.
    IAreaExtractor* extractor(GetStringWidthFunc width);

    // Detection of one page, put into the store at once: its table areas are
    // replaced and its switch turned off only when the page was read.
    bool detectTable(int page, GetStringWidthFunc width, RecognizeOptions options);
    // Analysis of one table area in place; an image area, or a page that
    // cannot be read, leaves it as it was.
    bool detectTableArea(nsPDFData::CGrid* grid, RecognizeOptions options);

    // The same split in two for a background pass: recognising reads only
    // `copies` (analysis) and the extractor; applying runs where the store
    // may be changed.
    PageRecognition recognizeTables(int page, GetStringWidthFunc width, RecognizeOptions options);
    PageRecognition analyseCopies(int page, std::vector<std::unique_ptr<nsPDFData::CGrid>> copies,
                                  RecognizeOptions options);
    // Detection: replaces the page's table areas and turns its switch off.
    void applyDetection(PageRecognition result);
    // Analysis: each analysed copy takes the place of the table area it was
    // made from; the switch stays.
    void applyAnalysis(PageRecognition result);

    CAreaStore& store() { return m_store; }

private:
    CAreaStore& m_store;
    AreaExtractorFactory m_factory;
    AreaSource m_source;
    std::unique_ptr<IAreaExtractor> m_extractor;
};

}  // namespace dvareas
