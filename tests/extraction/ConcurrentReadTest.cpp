// Two extractors read pages of two documents on two threads at the same
// time (the window's area editor beside the conversion worker): each gives
// the page models it gives when it reads alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Common/StringHelper.h"
#include "extraction/MuInterface/MuInterface.h"
#include "platform/TextMetrics.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

// Every word with its box and font size, every graphic, picture (with its
// crop's size), text box and table of the page, in order.
void Describe(const CTextBase* node, std::ostringstream& out) {
    if (!node) return;
    if (const auto* word = dynamic_cast<const CTextWord*>(node)) {
        out << ToUtf8(word->m_strText) << '@' << word->m_layout.pos.x << ',' << word->m_layout.pos.y << ','
            << word->m_layout.siz.sx << ',' << word->m_layout.siz.sy << '/' << word->m_font.m_fSize << ' ';
        return;
    }
    if (const auto* line = dynamic_cast<const CTextLine*>(node)) {
        out << '[' << node->m_type << ' ';
        for (const CTextBase* w : line->m_lstTextWords) Describe(w, out);
        for (const CTextBase* child : line->m_lstTextLines) Describe(child, out);
        out << ']';
    }
}

std::string Fingerprint(const CTextPage* page) {
    if (!page) return "no page";
    std::ostringstream out;
    for (const CTextBase* flow : page->m_lstTextFlows) Describe(flow, out);
    out << " graphics " << page->m_vecGraphicsLines.size();
    for (const CGraphicsLine* g : page->m_vecGraphicsLines)
        out << ' ' << g->m_layout.pos.x << ',' << g->m_layout.pos.y << ',' << g->m_layout.siz.sx;
    out << " images";
    for (const CImage* im : page->m_lstImages) out << ' ' << im->m_nDataLen << ':' << im->m_iSeqNum;
    out << " boxes " << page->m_vecTextBoxes.size() << " tables " << page->m_vecTableGrids.size();
    return out.str();
}

struct Document {
    std::string fixture;
    int type;
};

// Every page of the document, read once by a fresh extractor.
std::vector<std::string> ReadAll(CMuInterface& mu, const Document& doc) {
    mu.SetGetStringWidthFunc(&GetWidthOfStringFontHeights);
    mu.setType(EFileType(doc.type), emFlowLayout);
    std::vector<std::string> pages;
    const long count = mu.Open(FromUtf8(dvtest::Fixture(doc.fixture).string()), "", "");
    if (count <= 0) return {"cannot open " + doc.fixture};
    for (int p = 1; p <= count; ++p) pages.push_back(Fingerprint(mu.Read(p, true, false, false)));
    mu.Close();
    return pages;
}

}  // namespace

TEST(ConcurrentRead, TwoExtractorsOnTwoThreadsGiveWhatEachGivesAlone) {
    const Document first{"docx_e2e/links_picture_table.pdf", emDocx};
    const Document second{"extraction/pictures.pdf", emPptx};
    std::vector<std::string> aloneFirst, aloneSecond;
    {
        CMuInterface a, b;
        aloneFirst = ReadAll(a, first);
        aloneSecond = ReadAll(b, second);
    }
    ASSERT_FALSE(aloneFirst.empty());
    ASSERT_FALSE(aloneSecond.empty());
    ASSERT_NE(aloneFirst.front().find("images"), std::string::npos);

    // Fresh extractors again: their counters start where the alone runs'
    // did, so equal models mean nothing crossed between the threads.
    constexpr int kRounds = 4;
    std::vector<std::vector<std::string>> gotFirst(kRounds), gotSecond(kRounds);
    std::thread other([&] {
        for (int r = 0; r < kRounds; ++r) {
            CMuInterface mu;
            gotSecond[r] = ReadAll(mu, second);
        }
    });
    for (int r = 0; r < kRounds; ++r) {
        CMuInterface mu;
        gotFirst[r] = ReadAll(mu, first);
    }
    other.join();
    for (int r = 0; r < kRounds; ++r) {
        EXPECT_EQ(gotFirst[r], aloneFirst) << "round " << r;
        EXPECT_EQ(gotSecond[r], aloneSecond) << "round " << r;
    }
}
