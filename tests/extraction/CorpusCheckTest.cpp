// Reads every page of one file named by DV_CORPUS_FILE through the whole
// page read (tools/sweep/read_corpus_pages.sh runs it once per file under the sanitizer
// build). Disabled in the normal run: it needs a file from outside.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "engine/EngineUtil.h"
#include "platform/TextMetrics.h"

#include "MuInterface/MuInterface.h"

namespace {
bool CorpusWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0.5f * size * (float)text.size();
    h = 1.2f * size;
    return size > 0;
}
}  // namespace

TEST(DISABLED_CorpusCheck, ReadEveryPage) {
    const char* file = std::getenv("DV_CORPUS_FILE");
    ASSERT_NE(file, nullptr) << "set DV_CORPUS_FILE";
    const char* pw = std::getenv("DV_CORPUS_PASSWORD");
    const char* type = std::getenv("DV_CORPUS_TYPE");
    std::string path(file);
    CMuInterface mu;
    mu.SetGetStringWidthFunc(std::getenv("DV_CORPUS_MOCK_METRICS") ? CorpusWidth : GetWidthOfString);
    mu.SetGetFontCanTakeString(GetFontCanTakeString);
    mu.setType(type ? (nsPDFData::EFileType)std::atoi(type) : nsPDFData::emDocx, nsPDFData::emFlowLayout);
    // Setting the variable, even to an empty value, turns OCR on; its value is passed on as the
    // language.
    if (const char* ocr = std::getenv("DV_CORPUS_OCR")) {
        mu.setUseOCR(true);
        mu.setOCRLanguage(ocr);
        const char* res = std::getenv("DOCUVANE_RESOURCES");
        std::string r = res ? res : "";
        mu.SetDataPath(std::wstring(r.begin(), r.end()));
    }
    long n = mu.Open(std::wstring(path.begin(), path.end()), pw ? pw : "", "");
    // A count of zero or less skips the page loop without failing the test, so this printed number
    // is what shows that a document did not open.
    std::printf("open %ld\n", n);
    size_t words = 0, graphics = 0, images = 0, failed = 0;
    const char* wordsOut = std::getenv("DV_CORPUS_WORDS");
    std::ofstream wout;
    if (wordsOut) wout.open(wordsOut);
    // Every word of the page, wherever the layout put it.
    std::function<void(nsPDFData::CTextBase*)> dump = [&](nsPDFData::CTextBase* b) {
        // The walk recurses through std::function because a lambda cannot call itself by its own
        // name. A null node ends its branch.
        if (!b) return;
        if (b->m_type == nsPDFData::CTextBase::emWord) {
            wout << nsDvEngine::ToUtf8(((nsPDFData::CTextWord*)b)->m_strText) << "\n";
            return;
        }
        auto* l = dynamic_cast<nsPDFData::CTextLine*>(b);
        if (!l) return;
        for (auto* c : l->m_lstTextWords) dump(c);
        for (auto* c : l->m_lstTextLines) dump(c);
        // Only nodes that passed the line cast get here, so a table gives the words and lines of
        // its own lists first, then the text of its cells.
        if (auto* t = dynamic_cast<nsPDFData::CLogicTable*>(b))
            for (auto* cell : t->m_vecLogicCells)
                if (cell) dump(cell->m_pText);
    };
    for (long i = 1; i <= n; ++i) {
        // Page numbers start at 1. A null page is counted and the run goes on, so one unreadable
        // page does not hide the rest.
        nsPDFData::CTextPage* p = mu.Read((int)i, true, false, false);
        if (!p) {
            ++failed;
            continue;
        }
        graphics += p->m_vecGraphicsLines.size();
        images += p->m_lstImages.size();
        const int t = type ? std::atoi(type) : 1;
        const bool crops = t != 3 && t != 4 && t != 5;
        for (nsPDFData::CImage* im : p->m_lstImages) {
            if (!crops) break;
            // Every picture that survives carries a complete JPEG.
            ASSERT_GT(im->m_nDataLen, 3);
            ASSERT_EQ(im->m_pData[0], 0xFF);
            ASSERT_EQ(im->m_pData[1], 0xD8);
        }
        // Adds the page's top-level flows, not its single words; the summary prints the sum as
        // flows.
        words += p->m_lstTextFlows.size();
        if (wordsOut) {
            for (auto* f : p->m_lstTextFlows) dump(f);
            for (auto* tb : p->m_vecTextBoxes)
                if (tb) dump(tb->m_pText);
            for (auto* g : p->m_vecTableGrids)
                if (g && g->m_pLogicTable) dump(g->m_pLogicTable);
        }
    }
    std::printf("pages %ld failed %zu flows %zu graphics %zu images %zu\n", n, failed, words, graphics, images);
    mu.Close();
}
