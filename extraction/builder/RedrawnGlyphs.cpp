#include "builder/RedrawnGlyphs.h"

#include <algorithm>
#include <iterator>

#include "Common/RectHelper.h"
#include "builder/ContentBuilder.h"
#include "builder/FlowOrder.h"

namespace nsDvBuilder {

using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

namespace {

// Two glyphs overlapping by more than this share of the smaller one, both
// across and up, stand at one place.
constexpr float kSamePlaceShare = 0.7f;
// A word is another copy of earlier text when more than this share of its
// glyphs (clipped ones included), or of the earlier word's, stand where the
// same glyphs already do: words of lines that merely overlap meet a letter
// of the same kind here and there.
constexpr float kMinCopyShare = 0.5f;
// A glyph of the copy goes between the earlier word's letters only where it
// overlaps none of them by more than this share of the narrower: the copies
// stand a hair apart, but a letter in the middle of another is another text.
constexpr float kHoleOverlapShare = 0.3f;

// An earlier word and the line, block and flow it sits in (no block or flow
// for the line being built).
struct sPlaced {
    CTextWord* word = nullptr;
    CTextLine* line = nullptr;
    CTextLine* block = nullptr;
    CTextLine* flow = nullptr;
};

bool wholeWord(const CTextBase* b) {
    if (b->m_type != CTextBase::emWord) return false;
    const CTextWord* w = static_cast<const CTextWord*>(b);
    return !w->m_strText.empty() && w->m_strText.size() == w->m_vecCharLayouts.size();
}

bool meets(const CLayout& a, const CLayout& b) {
    const CLayout c = CommonRect(a, b);
    return c.siz.sx > 0 && c.siz.sy > 0;
}

void addWordsOf(CTextLine* line, CTextLine* block, CTextLine* flow, const CLayout& box, const CTextWord* self,
                std::vector<sPlaced>& out) {
    for (CTextBase* b : line->m_lstTextWords)
        if (b != self && wholeWord(b) && meets(b->m_layout, box))
            out.push_back({static_cast<CTextWord*>(b), line, block, flow});
}

void addWordsOfFlow(CTextBase* f, const CLayout& box, const CTextWord* self, std::vector<sPlaced>& out) {
    CTextLine* flow = static_cast<CTextLine*>(f);
    for (CTextBase* b : flow->m_lstTextLines) {
        CTextLine* block = static_cast<CTextLine*>(b);
        for (CTextBase* l : block->m_lstTextLines)
            if (l->m_type == CTextBase::emLine) addWordsOf(static_cast<CTextLine*>(l), block, flow, box, self, out);
    }
}

// The words near `box`: in the flows a walk down the list from the first
// that can reach it meets within `maxFlows` flows, then in the line being
// built.
std::vector<sPlaced> wordsNear(CTextPage* page, CTextLine* current, const CFlowOrder& order, const CLayout& box,
                               size_t maxFlows, const CTextWord* self) {
    std::vector<sPlaced> out;
    thread_local std::vector<CTextBase*> flows;
    if (order.nearFlows(box, maxFlows, flows)) {
        for (CTextBase* f : flows) addWordsOfFlow(f, box, self, out);
    } else {
        size_t looked = 0;
        for (auto it = order.firstReaching(box.pos.y); it != page->m_lstTextFlows.end(); ++it) {
            if (++looked > maxFlows) break;
            CTextBase* f = *it;
            if (box.pos.y > f->m_layout.pos.y + f->m_layout.siz.sy) continue;
            if (f->m_layout.pos.y > box.pos.y + box.siz.sy) break;
            if (!meets(f->m_layout, box)) continue;
            addWordsOfFlow(f, box, self, out);
        }
    }
    if (current) addWordsOf(current, nullptr, nullptr, box, self, out);
    return out;
}

struct sMatch {
    size_t placed = 0;
    size_t index = 0;
    bool found = false;
};

sMatch findSame(const std::vector<sPlaced>& near, const sDrawnGlyph& g) {
    for (size_t p = 0; p < near.size(); ++p) {
        const CTextWord* w = near[p].word;
        if (!w) continue;
        for (size_t i = 0; i < w->m_strText.size(); ++i)
            if (w->m_strText[i] == g.c && SameGlyphPlace(w->m_vecCharLayouts[i], g.box)) return {p, i, true};
    }
    return {};
}

// What the earlier words say of the new one.
enum class EDrawnBefore { nothing, someGlyphs, copy };

EDrawnBefore drawnBefore(const std::vector<sPlaced>& near, const std::vector<sDrawnGlyph>& glyphs) {
    // Only glyphs the first of those words holds count towards a copy of it.
    size_t same = 0;
    const CTextWord* first = nullptr;
    for (const sDrawnGlyph& g : glyphs) {
        const sMatch m = findSame(near, g);
        if (!m.found) continue;
        if (!first) first = near[m.placed].word;
        if (near[m.placed].word == first) ++same;
    }
    if (!first) return EDrawnBefore::nothing;
    const bool copy = same > kMinCopyShare * glyphs.size() || same > kMinCopyShare * first->m_strText.size();
    return copy ? EDrawnBefore::copy : EDrawnBefore::someGlyphs;
}

// The glyphs of `word` that an earlier line holds at their place go, line
// by line as RemoveDuplicatedGlyphsInPage walks them: the lines of the
// flows that meet the word by a point each way, then the line being built.
bool dropDrawnAgain(const std::vector<sPlaced>& near, CTextLine* current, CTextWord* word) {
    constexpr float kMinFlowOverlap = 1.0f;  // points each way, as the page-wide search asks
    bool any = false;
    const CTextLine* seen = nullptr;
    for (const sPlaced& p : near) {
        if (!p.flow || p.line == seen) continue;
        seen = p.line;
        const CLayout c = CommonRect(p.flow->m_layout, word->m_layout);
        if (c.siz.sx < kMinFlowOverlap || c.siz.sy < kMinFlowOverlap) continue;
        if (RemoveDuplicatedGlyphsInLine(p.line, word)) any = true;
        if (word->m_strText.empty()) return true;
    }
    if (current && RemoveDuplicatedGlyphsInLine(current, word)) any = true;
    return any;
}

bool fitsBetweenLetters(const CTextWord* target, const CLayout& box) {
    for (const CLayout& c : target->m_vecCharLayouts) {
        const float overlap =
            std::min(c.pos.x + c.siz.sx, box.pos.x + box.siz.sx) - std::max(c.pos.x, box.pos.x);
        if (overlap > kHoleOverlapShare * std::min(c.siz.sx, box.siz.sx)) return false;
    }
    return true;
}

void insertGlyph(CTextWord* target, size_t at, const sDrawnGlyph& g) {
    at = std::min(at, target->m_strText.size());
    target->m_strText.insert(target->m_strText.begin() + static_cast<long>(at), g.c);
    target->m_vecCharLayouts.insert(target->m_vecCharLayouts.begin() + static_cast<long>(at), g.box);
}

// The word after `target` in its line, when it is `next`.
bool followsInLine(const sPlaced& target, const sPlaced& next) {
    if (target.line != next.line) return false;
    auto& words = target.line->m_lstTextWords;
    auto it = std::find(words.begin(), words.end(), static_cast<CTextBase*>(target.word));
    return it != words.end() && std::next(it) != words.end() && *std::next(it) == next.word;
}

void settleLayouts(const sPlaced& target, CFlowOrder& order) {
    ResetTextWordLayout(target.word);
    if (!target.flow) return;
    const float oldTop = target.flow->m_layout.pos.y;
    target.line->m_layout = MergeWordRect(target.line);
    target.block->m_layout = target.flow->m_layout = target.line->m_layout;
    order.moved(target.flow, oldTop);
}

// The walk along the copy's glyphs: where the next glyph the earlier word
// lacks goes, and what the copy keeps.
class CCopyMerge {
public:
    CCopyMerge(std::vector<sPlaced>& near, const std::function<void(CTextWord*, CTextWord*)>& absorbed)
        : m_near(near), m_absorbed(absorbed) {}

    void glyph(const sDrawnGlyph& g) {
        const sMatch m = findSame(m_near, g);
        if (m.found) {
            matched(m);
            return;
        }
        if (g.clipped) return;
        if (!m_target) {
            m_before.push_back(g);
        } else if (fitsBetweenLetters(m_target->word, g.box)) {
            insertGlyph(m_target->word, m_cursor++, g);
        } else {
            m_kept.push_back(g);
        }
    }

    // The glyphs the copy keeps, in its order.
    const std::vector<sDrawnGlyph>& finish() {
        m_kept.insert(m_kept.begin(), m_before.begin(), m_before.end());
        return m_kept;
    }
    const sPlaced* target() const { return m_target; }

private:
    void matched(const sMatch& m) {
        sPlaced& at = m_near[m.placed];
        if (!m_target) {
            m_target = &at;
            m_cursor = m.index;
            for (const sDrawnGlyph& b : m_before) {
                if (fitsBetweenLetters(at.word, b.box))
                    insertGlyph(at.word, m_cursor++, b);
                else
                    m_kept.push_back(b);
            }
            m_before.clear();
            m_cursor = m_cursor + 1;
            return;
        }
        if (at.word == m_target->word) {
            m_cursor = m.index + 1;
            return;
        }
        if (!followsInLine(*m_target, at)) return;
        // The copy shows the two earlier words as one.
        CTextWord* gone = at.word;
        CTextWord* into = m_target->word;
        const size_t base = into->m_strText.size();
        into->m_strText += gone->m_strText;
        into->m_vecCharLayouts.insert(into->m_vecCharLayouts.end(), gone->m_vecCharLayouts.begin(),
                                      gone->m_vecCharLayouts.end());
        at.line->m_lstTextWords.remove(gone);
        for (sPlaced& p : m_near)
            if (p.word == gone) p.word = nullptr;
        m_cursor = base + m.index + 1;
        m_absorbed(gone, into);
    }

    std::vector<sPlaced>& m_near;
    const std::function<void(CTextWord*, CTextWord*)>& m_absorbed;
    sPlaced* m_target = nullptr;
    size_t m_cursor = 0;
    std::vector<sDrawnGlyph> m_before;  // kept glyphs ahead of the first one drawn twice
    std::vector<sDrawnGlyph> m_kept;
};

}  // namespace

bool SameGlyphPlace(const CLayout& a, const CLayout& b) {
    const CLayout x = CommonRect(a, b);
    return x.siz.sx > kSamePlaceShare * std::min(a.siz.sx, b.siz.sx) &&
           x.siz.sy > kSamePlaceShare * std::min(a.siz.sy, b.siz.sy);
}

bool SettleRedrawnGlyphs(CTextPage* page, CTextLine* current, CFlowOrder& order, CTextWord* word,
                         const std::vector<sDrawnGlyph>& glyphs, size_t maxFlows,
                         const std::function<void(CTextWord* gone, CTextWord* into)>& absorbed) {
    if (glyphs.empty()) return false;
    CLayout all = glyphs.front().box;
    for (const sDrawnGlyph& g : glyphs) all = UnionRect(all, g.box);
    std::vector<sPlaced> near = wordsNear(page, current, order, all, maxFlows, word);
    const EDrawnBefore found = near.empty() ? EDrawnBefore::nothing : drawnBefore(near, glyphs);
    if (found == EDrawnBefore::nothing) return false;
    bool lost = false;
    if (found == EDrawnBefore::copy) {
        CCopyMerge walk(near, absorbed);
        for (const sDrawnGlyph& g : glyphs) walk.glyph(g);
        const std::vector<sDrawnGlyph>& kept = walk.finish();
        settleLayouts(*walk.target(), order);
        lost = kept.size() != word->m_strText.size();
        word->m_strText.clear();
        word->m_vecCharLayouts.clear();
        for (const sDrawnGlyph& g : kept) {
            word->m_strText += g.c;
            word->m_vecCharLayouts.push_back(g.box);
        }
        if (kept.empty()) return true;
        ResetTextWordLayout(word);
    }
    return dropDrawnAgain(near, current, word) || lost;
}

}  // namespace nsDvBuilder
