#include "builder/WordPieces.h"

#include <algorithm>
#include <iterator>

#include "Common/RectHelper.h"
#include "engine/TextCapture.h"

namespace nsDvBuilder {

using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

namespace {

// Kerning pulls the pieces of a word together by an eighth of the size at
// most; a piece reaching farther back over its neighbour is other text
// drawn over it.
constexpr float kMaxKerningOfSize = 0.25f;
// Kerning sets letters apart by a tenth of the size at most. Inside one text
// command a wider gap may still be a tight word space only by the font's own
// space; between two commands, each placed where the PDF wanted it, a wider
// gap than kerning is the space the PDF left (figure labels set word by word
// a fifth of the size apart).
constexpr float kMaxKerningGapOfSize = 0.1f;

bool wholeWord(const CTextBase* b) {
    if (b->m_type != CTextBase::emWord) return false;
    const CTextWord* w = static_cast<const CTextWord*>(b);
    return !w->m_strText.empty() && w->m_strText.size() == w->m_vecCharLayouts.size();
}

bool sameRun(const CTextWord* a, const CTextWord* b) {
    return a->m_font.m_strName == b->m_font.m_strName && a->m_font.m_fSize == b->m_font.m_fSize &&
           a->m_font.m_bBold == b->m_font.m_bBold && a->m_font.m_bItalic == b->m_font.m_bItalic &&
           a->m_color == b->m_color;
}

// The narrowest gap between two letters inside the words, and how many gaps there are.
void innerGaps(const CTextWord* w, float& narrowest, size_t& gaps) {
    const auto& c = w->m_vecCharLayouts;
    for (size_t i = 1; i < c.size(); ++i) {
        const float gap = c[i].pos.x - (c[i - 1].pos.x + c[i - 1].siz.sx);
        narrowest = gaps == 0 ? gap : std::min(narrowest, gap);
        ++gaps;
    }
}

bool piecesOfOneWord(const CTextWord* left, const CTextWord* right, float wordGap) {
    if (!sameRun(left, right)) return false;
    const float size = left->m_font.m_fSize;
    const float gap = right->m_layout.pos.x - (left->m_layout.pos.x + left->m_layout.siz.sx);
    if (gap < -kMaxKerningOfSize * size) return false;
    float narrowest = 0;
    size_t gaps = 0;
    innerGaps(left, narrowest, gaps);
    innerGaps(right, narrowest, gaps);
    return gap <= nsDvEngine::LetterSpacing(narrowest, gaps, size) + std::min(wordGap, kMaxKerningGapOfSize * size);
}

}  // namespace

void CWordPieceFacts::record(const CTextWord* word, float wordGap, bool spaceBefore) {
    m_facts[word] = {wordGap, spaceBefore};
}

void CWordPieceFacts::forget(const CTextWord* word) { m_facts.erase(word); }

float CWordPieceFacts::wordGap(const CTextWord* word) const {
    auto it = m_facts.find(word);
    return it != m_facts.end() ? it->second.wordGap : nsDvEngine::WordGapThreshold(nullptr, word->m_font.m_fSize);
}

bool CWordPieceFacts::spaceBefore(const CTextWord* word) const {
    auto it = m_facts.find(word);
    return it != m_facts.end() && it->second.spaceBefore;
}

void CWordPieceFacts::joined(const CTextWord* word) { m_joinedNumbers.push_back(word->m_iSeqNum); }

void CWordPieceFacts::closeUpJoinedNumbers(CTextPage* page) const {
    if (m_joinedNumbers.empty()) return;
    std::vector<int> gone = m_joinedNumbers;
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    auto renumber = [&](int& seq) {
        if (seq < 0) return;
        seq -= static_cast<int>(std::lower_bound(gone.begin(), gone.end(), seq) - gone.begin());
    };
    auto line = [&](CTextBase* l) {
        if (l->m_type != CTextBase::emLine) return;
        CTextLine* ln = static_cast<CTextLine*>(l);
        renumber(ln->m_iSeqNum);
        for (CTextBase* w : ln->m_lstTextWords)
            if (w->m_type == CTextBase::emWord) renumber(static_cast<CTextWord*>(w)->m_iSeqNum);
    };
    for (CTextBase* f : page->m_lstTextFlows)
        for (CTextBase* b : static_cast<CTextLine*>(f)->m_lstTextLines)
            for (CTextBase* l : static_cast<CTextLine*>(b)->m_lstTextLines) line(l);
    for (nsPDFData::CTextBox* box : page->m_vecTextBoxes)
        if (box && box->m_pText) line(box->m_pText);
}

int JoinWordPieces(CTextLine* line, std::list<CTextBase*>::iterator from, CWordPieceFacts& facts,
                   const std::function<void(CTextWord*)>& dispose) {
    if (!line) return 0;
    auto& words = line->m_lstTextWords;
    int joined = 0;
    for (auto it = from; it != words.end();) {
        auto next = std::next(it);
        if (next == words.end()) break;
        if (!wholeWord(*it) || !wholeWord(*next)) {
            it = next;
            continue;
        }
        CTextWord* left = static_cast<CTextWord*>(*it);
        CTextWord* right = static_cast<CTextWord*>(*next);
        if (facts.spaceBefore(right) || !piecesOfOneWord(left, right, facts.wordGap(left))) {
            it = next;
            continue;
        }
        left->m_strText += right->m_strText;
        left->m_vecCharLayouts.insert(left->m_vecCharLayouts.end(), right->m_vecCharLayouts.begin(),
                                      right->m_vecCharLayouts.end());
        left->m_layout = UnionRect(left->m_layout, right->m_layout);
        words.erase(next);
        facts.joined(right);
        dispose(right);
        ++joined;
    }
    return joined;
}

}  // namespace nsDvBuilder
