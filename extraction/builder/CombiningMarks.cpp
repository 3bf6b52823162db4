#include "builder/CombiningMarks.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

#include "Common/RectHelper.h"

namespace nsDvBuilder {

using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

namespace {

struct sComposition {
    unsigned base, mark, composed;
};

constexpr sComposition kCompositions[] = {
#include "builder/CombiningTable.inc"
};

// An accent counts as sitting on a letter when its middle lies over the
// letter's box, widened by this share of the letter's width on each side:
// accents are often centred on the letter's outline, not its advance.
constexpr float kLetterSlack = 0.25f;

bool isAccentWord(const CTextWord* w) {
    if (w->m_strText.empty() || w->m_strText.size() != w->m_vecCharLayouts.size()) return false;
    return std::all_of(w->m_strText.begin(), w->m_strText.end(),
                       [](wchar_t c) { return CombiningFormOfAccent(c) != 0; });
}

// TeX puts accents on the dotless i and j.
wchar_t dottedForm(wchar_t c) {
    if (c == 0x0131) return L'i';
    if (c == 0x0237) return L'j';
    return c;
}

// A PDF that draws an accent by itself breaks the word's text command
// around it; the pieces touch. Pieces closer than this share of the size
// are one word again.
constexpr float kTouchingGapOfSize = 0.05f;

bool sameRun(const CTextWord* a, const CTextWord* b) {
    return a->m_font.m_strName == b->m_font.m_strName && a->m_font.m_fSize == b->m_font.m_fSize &&
           a->m_font.m_bBold == b->m_font.m_bBold && a->m_font.m_bItalic == b->m_font.m_bItalic;
}

// Joins `right` onto the end of `left` when the two touch.
bool joinTouching(CTextWord* left, CTextWord* right) {
    if (!sameRun(left, right) || left->m_strText.size() != left->m_vecCharLayouts.size() ||
        right->m_strText.size() != right->m_vecCharLayouts.size())
        return false;
    const float gap = right->m_layout.pos.x - (left->m_layout.pos.x + left->m_layout.siz.sx);
    if (std::abs(gap) > kTouchingGapOfSize * left->m_font.m_fSize) return false;
    left->m_strText += right->m_strText;
    left->m_vecCharLayouts.insert(left->m_vecCharLayouts.end(), right->m_vecCharLayouts.begin(),
                                  right->m_vecCharLayouts.end());
    left->m_layout = UnionRect(left->m_layout, right->m_layout);
    return true;
}

}  // namespace

wchar_t CombiningFormOfAccent(wchar_t c) {
    if (c >= 0x0300 && c <= 0x036F) return c;
    switch (c) {
    case 0x0060: return 0x0300;  // grave
    case 0x00B4: return 0x0301;  // acute
    case 0x005E:
    case 0x02C6: return 0x0302;  // circumflex
    case 0x007E:
    case 0x02DC: return 0x0303;  // tilde
    case 0x00AF:
    case 0x02C9: return 0x0304;  // macron
    case 0x02D8: return 0x0306;  // breve
    case 0x02D9: return 0x0307;  // dot above
    case 0x00A8: return 0x0308;  // diaeresis
    case 0x02DA: return 0x030A;  // ring above
    case 0x02DD: return 0x030B;  // double acute
    case 0x02C7: return 0x030C;  // caron
    case 0x00B8: return 0x0327;  // cedilla
    case 0x02DB: return 0x0328;  // ogonek
    default: return 0;
    }
}

wchar_t ComposeWithMark(wchar_t base, wchar_t mark) {
    const sComposition key{static_cast<unsigned>(base), static_cast<unsigned>(mark), 0};
    auto less = [](const sComposition& a, const sComposition& b) {
        return a.base != b.base ? a.base < b.base : a.mark < b.mark;
    };
    auto it = std::lower_bound(std::begin(kCompositions), std::end(kCompositions), key, less);
    if (it == std::end(kCompositions) || it->base != key.base || it->mark != key.mark) return 0;
    return static_cast<wchar_t>(it->composed);
}

int JoinCombiningMarks(CTextLine* line, const std::function<void(CTextWord*)>& dispose) {
    if (!line) return 0;
    int moved = 0;
    auto& words = line->m_lstTextWords;
    for (auto it = words.begin(); it != words.end();) {
        CTextBase* b = *it;
        if (b->m_type != CTextBase::emWord || !isAccentWord(static_cast<CTextWord*>(b))) {
            ++it;
            continue;
        }
        CTextWord* accent = static_cast<CTextWord*>(b);
        const CLayout& ab = accent->m_layout;
        const float middle = ab.pos.x + ab.siz.sx / 2;
        // The letter whose box holds the accent's middle, nearest first.
        CTextWord* target = nullptr;
        size_t index = 0;
        float best = 0;
        for (CTextBase* o : words) {
            if (o == b || o->m_type != CTextBase::emWord) continue;
            CTextWord* w = static_cast<CTextWord*>(o);
            if (isAccentWord(w)) continue;
            for (size_t i = 0; i < w->m_strText.size() && i < w->m_vecCharLayouts.size(); ++i) {
                if (!std::iswalpha(static_cast<wint_t>(w->m_strText[i])) && w->m_strText[i] != 0x0131 &&
                    w->m_strText[i] != 0x0237)
                    continue;
                const CLayout& cb = w->m_vecCharLayouts[i];
                const float slack = kLetterSlack * cb.siz.sx;
                if (middle < cb.pos.x - slack || middle > cb.pos.x + cb.siz.sx + slack) continue;
                const float distance = std::abs(middle - (cb.pos.x + cb.siz.sx / 2));
                if (!target || distance < best) {
                    target = w;
                    index = i;
                    best = distance;
                }
            }
        }
        if (!target) {
            ++it;
            continue;
        }
        // Every accent of the word lands on the same letter, in drawing order.
        for (wchar_t c : accent->m_strText) {
            const wchar_t mark = CombiningFormOfAccent(c);
            const wchar_t base = dottedForm(target->m_strText[index]);
            if (const wchar_t composed = ComposeWithMark(base, mark)) {
                target->m_strText[index] = composed;
            } else {
                target->m_strText[index] = base;
                ++index;
                target->m_strText.insert(target->m_strText.begin() + static_cast<long>(index), mark);
                target->m_vecCharLayouts.insert(target->m_vecCharLayouts.begin() + static_cast<long>(index),
                                                target->m_vecCharLayouts[index - 1]);
            }
        }
        it = words.erase(it);
        dispose(accent);
        ++moved;
        // The letter's word and the pieces on either side become one word
        // again: the right one joins it first, then it joins the left one.
        auto at = std::find(words.begin(), words.end(), static_cast<CTextBase*>(target));
        for (auto side : {std::next(at), at}) {
            if (side == words.begin() || side == words.end()) continue;
            auto before = std::prev(side);
            if ((*before)->m_type != CTextBase::emWord || (*side)->m_type != CTextBase::emWord) continue;
            CTextWord* right = static_cast<CTextWord*>(*side);
            if (!joinTouching(static_cast<CTextWord*>(*before), right)) continue;
            if (it == side) ++it;
            words.erase(side);
            dispose(right);
        }
    }
    return moved;
}

}  // namespace nsDvBuilder
