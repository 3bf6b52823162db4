/*
 * Makes measured text take up the width it has on the page by writing space counts, tab stops,
 * extra spacing and a horizontal scale into the words. The analysis turns the gaps between word
 * boxes into counts and flags, and the compression reads these from the words and the line, so the
 * analysis has to run first. A count above 0 is a number of spaces, 0 means that the words touch,
 * and -1 that a tab stop follows. The font list carries what was found on one line over to other
 * lines in the same font. A text box line goes through both steps in one call.
 */
#include "analysis/layout/LineCompress.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/LayoutHelpers.h"
#include "analysis/layout/LayoutGeometry.h"
#include "analysis/layout/LayoutTree.h"
#include "analysis/layout/TextMarks.h"

using namespace nsPDFData;
using namespace nsLayoutGeo;
using namespace nsLayoutTree;

// The step is 0.05: 0.37 gives 7.4, cut to 7, and returns 0.35, while -0.37 returns -0.35. A value
// that is not finite becomes 0, so it adds no spacing.
float RoundTo005(float v)
{
    if (!std::isfinite(v))
        return 0.0f;
    return std::trunc(v * 20.0f) / 20.0f;
}

// The size is compared exactly here, whereas getShouldCompress accepts a difference of 0.1, so 10
// and 10.05 can both be listed.
void addCompressedFontInfo(CTextWord* word, CompressedFontList& list)
{
    if (!word)
        return;
    for (const auto& e : list)
        if (e.first == word->m_font.m_strName && e.second == word->m_font.m_fSize)
            return;
    list.emplace_back(word->m_font.m_strName, word->m_font.m_fSize);
}

bool getShouldCompress(CTextWord* word, const CompressedFontList& list)
{
    if (!word)
        return false;
    for (const auto& e : list)
        if (e.first == word->m_font.m_strName && std::fabs(e.second - word->m_font.m_fSize) <= 0.1f)
            return true;
    return false;
}

namespace {

struct Measured {
    float width = 0, height = 0;
};

float TextWidth(CTextWord* w, GetStringWidthFunc pfn)
{
    float a, b;
    CalculateWordSize(w, a, b, pfn);
    return a;
}

float SpaceWidth(CTextWord* w, GetStringWidthFunc pfn)
{
    float a, b;
    CalculateWordSpaceSize(w, a, b, pfn);
    return a;
}

// The result is separate from the line's list, so splitTextWord can insert a word into the list
// while a pass walks this vector.
std::vector<CTextWord*> WordsOf(CTextLine& line)
{
    std::vector<CTextWord*> v;
    for (CTextBase* b : line.m_lstTextWords)
        if (CTextWord* w = AsWord(b))
            v.push_back(w);
    return v;
}

float Gap(CTextWord* w, CTextWord* next) { return Left(next->m_layout) - Right(w->m_layout); }

// The number of spaces a gap holds: the whole part of gap / (r * sp), one
// more when its first two decimals pass 0.70. A space that measures nothing
// counts a positive gap as one space.
struct SpaceCount {
    int n;
    // The unrounded quotient, with which callers still count a gap of more than 0.35 spaces as one
    // when n is 0.
    double q;
};

// With gap 8, sp 5 and r 0.9 the divisor is 4.5 and q is 1.77; the decimals 77 pass 70, so n
// becomes 2. With gap 7, q is 1.55 and n stays 1. The factor r brings the measured space to the
// scale of the text on the page.
SpaceCount CountSpaces(float gap, float sp, float r)
{
    double den = static_cast<double>(r) * static_cast<double>(sp);
    if (!(den > 0) || !std::isfinite(den)) {
        double q = gap > 0 ? 1.0 : 0.0;
        return {static_cast<int>(q), q};
    }
    double q = static_cast<double>(gap) / den;
    // Keeps the cast to int in range when the divisor is tiny.
    q = std::max(-1.0e6, std::min(1.0e6, q));
    int n = static_cast<int>(std::trunc(q));
    double frac = q - n;
    if (static_cast<int>(std::trunc(frac * 100.0)) > 70)
        ++n;
    return {n, q};
}

bool IsCJKLast(const CTextWord* w) { return w && !w->m_strText.empty() && isCJKCharacter(w->m_strText.back()); }

}  // namespace

// Sums box widths and measured widths first, because their ratio r is needed to judge the gaps.
// The counts, tab positions and flags written here are read later by calcLineCompress, and
// linesToSection uses the returned ratio to estimate the width of a word on the page. A line
// without words returns 1 and keeps its flags.
float preCalculateLineCompress(CTextLine& line, bool& tabFound, float left, CompressedFontList& list,
                               GetStringWidthFunc pfn)
{
    tabFound = false;
    std::vector<CTextWord*> ws = WordsOf(line);
    if (ws.empty())
        return 1.0f;
    float W = 0, M = 0;
    bool same = true;
    CTextWord* first = ws.front();
    for (CTextWord* w : ws) {
        W += Width(w->m_layout);
        M += TextWidth(w, pfn);
        line.m_fMaxFontSize = std::max(line.m_fMaxFontSize, w->m_font.m_fSize);
        if (w->m_font.m_strName != first->m_font.m_strName || w->m_font.m_fSize != first->m_font.m_fSize)
            same = false;
    }
    line.m_bSameFont = same;

    float r = SafeDiv(W, M, 1.0f);
    float G = 0, S = 0;
    for (size_t i = 0; i + 1 < ws.size(); ++i) {
        CTextWord* w = ws[i];
        CTextWord* nx = ws[i + 1];
        float gap = Gap(w, nx);
        float sp = SpaceWidth(w, pfn);
        SpaceCount sc = CountSpaces(gap, sp, r);
        if (sc.n < 0) {
            w->m_iSpaceCount = 0;
        } else if (sc.n == 0) {
            if (sc.q > 0.35) {
                w->m_iSpaceCount = 1;
                G += gap;
                S += sp;
            } else {
                w->m_iSpaceCount = 0;
                // The two words are made to touch.
                float o = gap < 0 ? -gap : gap;
                // Both boxes meet in the middle of the gap while their outer edges stay put, so
                // the neighbouring gaps do not change. An overlap of 2 takes 1 from each word and
                // 2 from W.
                if (gap < 0) {
                    W -= o;
                    w->m_layout.siz.sx -= o / 2;
                    nx->m_layout.pos.x += o / 2;
                    nx->m_layout.siz.sx -= o / 2;
                } else if (gap > 0) {
                    W += o;
                    w->m_layout.siz.sx += o / 2;
                    nx->m_layout.pos.x -= o / 2;
                    nx->m_layout.siz.sx += o / 2;
                }
            }
        } else if (sc.n <= 3) {
            w->m_iSpaceCount = sc.n;
            G += gap;
            S += sc.n * sp;
        } else {
            // Four spaces or more become a tab stop. The gap stays out of G and S, since the tab
            // spans it and not the spacing.
            w->m_iSpaceCount = -1;
            w->m_fTabPos = Left(nx->m_layout) - left;
            tabFound = true;
        }
    }
    if (ws.size() == 1)
        ws.front()->m_iSpaceCount = 0;

    // The first token for the list test, never from the line's last word.
    wchar_t token[9] = {0};
    // Joins touching words up to the first space or tab, so "1" and "." followed by a gap give
    // "1.". A line of one word passes an empty token.
    unsigned short count = 0;
    for (size_t i = 0; i + 1 < ws.size() && count < 8; ++i) {
        for (wchar_t c : ws[i]->m_strText) {
            if (count >= 8)
                break;
            token[count++] = c;
        }
        if (ws[i]->m_iSpaceCount != 0)
            break;
    }
    line.m_bListItem = fitListItem(token, count);

    float T = W + G - 0.2f;
    float MS = M + S;
    // A difference of more than 30 % marks the line: T 60 against MS 100 is marked, T 80 is not.
    // The font is listed only when the whole line uses it.
    line.m_bNeedCompress = std::fabs(T - MS) > 0.3f * MS;
    if (line.m_bNeedCompress && line.m_bSameFont)
        addCompressedFontInfo(first, list);
    return SafeDiv(T, MS, 1.0f);
}

// Adds up touching words until a space, a tab or a CJK character ends the run, which is the least
// text a line break has to move as a whole. A CJK character is counted only when it begins a word.
// Without a width function the result is 0.
float GetNextWordWidth(CTextLine* line, GetStringWidthFunc pfn)
{
    if (!line)
        return 0.0f;
    float total = 0;
    for (CTextBase* b : line->m_lstTextWords) {
        CTextWord* w = AsWord(b);
        if (!w)
            continue;
        std::wstring part;
        bool stop = false;
        for (size_t i = 0; i < w->m_strText.size(); ++i) {
            wchar_t c = w->m_strText[i];
            if (isCJKCharacter(c)) {
                if (i == 0)
                    part += c;
                stop = true;
                break;
            }
            part += c;
        }
        if (!part.empty() && pfn) {
            float pw = 0, ph = 0;
            pfn(part, w->m_font.m_strName, w->m_font.m_fSize, w->m_font.m_bBold, w->m_font.m_bItalic, pw, ph);
            total += pw;
        }
        if (stop || w->m_iSpaceCount != 0)
            break;
    }
    return total;
}

// A gap of 4 against a space sum of 5 gives -0.2. The last word has no gap after it and gives 0.
float SpecialTightenSpace(int, const CTextLine& line, float, float spaceSum, CTextWord* w)
{
    for (auto it = line.m_lstTextWords.begin(); it != line.m_lstTextWords.end(); ++it) {
        if (*it != w)
            continue;
        auto nx = std::next(it);
        if (nx == line.m_lstTextWords.end())
            return 0.0f;
        float gap = Left((*nx)->m_layout) - Right(w->m_layout);
        return SafeDiv(gap - spaceSum, spaceSum);
    }
    return 0.0f;
}

// The given word stays as the tail and keeps its space count or tab, so pointers to it remain
// valid; the new head gets a count of 0 because no space lies between the two. For k outside 1 to
// length - 1 nothing changes and null is returned.
CTextWord* splitTextWord(CTextWord* word, CTextLine* line, int k, GetStringWidthFunc pfn)
{
    if (!word || !line || k <= 0 || static_cast<size_t>(k) >= word->m_strText.size())
        return nullptr;
    CTextWord* head = new CTextWord;
    head->m_strText = word->m_strText.substr(0, k);
    word->m_strText.erase(0, k);
    size_t nl = std::min(static_cast<size_t>(k), word->m_vecCharLayouts.size());
    head->m_vecCharLayouts.assign(word->m_vecCharLayouts.begin(), word->m_vecCharLayouts.begin() + nl);
    word->m_vecCharLayouts.erase(word->m_vecCharLayouts.begin(), word->m_vecCharLayouts.begin() + nl);
    head->m_font = word->m_font;
    head->m_link = word->m_link;
    head->m_color = word->m_color;
    head->m_iSeqNum = word->m_iSeqNum;
    head->m_bHighlight = word->m_bHighlight;
    head->m_highlightColor = word->m_highlightColor;
    head->m_sizeSpace = word->m_sizeSpace;
    head->m_fCharSpacing = word->m_fCharSpacing;
    head->m_fSpaceSpacing = word->m_fSpaceSpacing;
    head->m_iCharScale = word->m_iCharScale;
    head->m_iSpaceScale = word->m_iSpaceScale;
    head->m_iSpaceCount = 0;
    head->m_fTabPos = 0;
    // Both texts have changed, so the stored sizes are reset before the two halves are measured
    // again.
    head->m_sizeText = CSize(-1, -1);
    word->m_sizeText = CSize(-1, -1);
    float a, b;
    CalculateWordSize(head, a, b, pfn);
    CalculateWordSize(word, a, b, pfn);
    auto it = std::find(line->m_lstTextWords.begin(), line->m_lstTextWords.end(), word);
    line->m_lstTextWords.insert(it, head);
    return head;
}

namespace {

// Character pass shared by the three compressions. Returns the carry left.
float CharacterPass(std::vector<CTextWord*>& ws, int p, float charExtra, GetStringWidthFunc pfn,
                    const std::function<void(CTextWord*, size_t, float&)>& afterWord)
{
    float carry = 0;
    for (size_t i = 0; i < ws.size(); ++i) {
        CTextWord* w = ws[i];
        // Set before afterWord runs, since a word split there copies its scale and spacing to the
        // new head.
        w->m_iCharScale = w->m_iSpaceScale = p;
        if (charExtra != 0) {
            float n = static_cast<float>(w->m_strText.size());
            // A word 50 wide with charExtra 0.01 brings 0.5; over 8 characters that is 0.0625
            // each, cut to 0.05, and the remaining 0.1 goes on to the next word.
            carry += TextWidth(w, pfn) * charExtra;
            w->m_fCharSpacing = n > 0 ? RoundTo005(carry / n) : 0.0f;
            carry -= n * w->m_fCharSpacing;
            afterWord(w, i, carry);
        }
    }
    return carry;
}

// Gives each spaced word its part of spaceExtra plus an equal share per space of what the
// character pass left over. The rounding rest moves on to the next spaced word.
void SpacePass(std::vector<CTextWord*>& ws, size_t upTo, int N, float carry, float spaceExtra, GetStringWidthFunc pfn,
               bool lastNudgeNeedsCarry)
{
    float share = N > 0 ? carry / N : 0.0f;
    float carry2 = 0;
    CTextWord* lastSpaced = nullptr;
    for (size_t i = 0; i < upTo; ++i) {
        CTextWord* w = ws[i];
        int c = w->m_iSpaceCount;
        if (c <= 0)
            continue;
        float v = carry2 + share * c + c * SpaceWidth(w, pfn) * spaceExtra;
        w->m_fSpaceSpacing = RoundTo005(v / c);
        carry2 = v - c * w->m_fSpaceSpacing;
        lastSpaced = w;
    }
    // RoundTo005 cuts toward zero, so tightened text tends to stay slightly too wide; one more
    // step on the last gap makes up for it.
    if (lastSpaced && spaceExtra < 0 && (!lastNudgeNeedsCarry || carry2 < -0.25f))
        lastSpaced->m_fSpaceSpacing -= 0.05f;
}

// 72.58 % becomes 72. Text that measures nothing gives 100, which means no scaling.
int FloorPercent(float num, float den)
{
    double q = den > 0 ? std::floor(static_cast<double>(num) / den * 100.0) : 100.0;
    if (!std::isfinite(q))
        q = 100.0;
    q = std::max(-100000.0, std::min(100000.0, q));
    return static_cast<int>(q);
}

// Writers pass the scale on as a percentage of the glyph width, which must
// stay positive; 600 % is the widest any target document accepts.
int ClampScale(int p) { return std::max(1, std::min(600, p)); }

}  // namespace

// Fits one run of words to its own width, because the tab stop fixes where the next run begins.
// The scale p was chosen for the whole line by calcLineCompress, and only the rest it leaves is
// spread here. The word before the tab has a count of -1, so the tab's gap enters none of the
// sums.
bool calcWordsCompressBetweenTab(std::vector<CTextWord*>& seg, int p, bool lastSegment, GetStringWidthFunc pfn)
{
    if (seg.empty())
        return true;
    float W = 0, M = 0, S = 0, G = 0;
    int N = 0;
    CTextWord* lastSpaced = nullptr;
    for (CTextWord* w : seg) {
        W += Width(w->m_layout);
        M += TextWidth(w, pfn);
    }
    for (size_t i = 0; i + 1 < seg.size(); ++i) {
        CTextWord* w = seg[i];
        int c = w->m_iSpaceCount;
        if (c > 0) {
            S += c * SpaceWidth(w, pfn);
            N += c;
            G += Gap(w, seg[i + 1]);
            lastSpaced = w;
        } else if (c == 0) {
            G += Gap(w, seg[i + 1]);
        }
    }
    float d = (W + G) - (M + S) - (lastSegment ? 0.4f : 0.0f);
    float spaceExtra = 0, charExtra = 0;
    if (p == 100) {
        // Spaces alone take up to 30 % of their own width, which leaves the letters unchanged; a
        // larger difference is spread over letters and spaces at one rate.
        if (std::fabs(d) <= 0.3f * S) {
            spaceExtra = SafeDiv(d, S);
        } else {
            charExtra = spaceExtra = SafeDiv(d, M + S);
        }
    } else {
        // The extent minus the scaled text: d -20, p 85 and M + S 100 give -20 + 15 = -5.
        float rest = d + (1.0f - p / 100.0f) * (M + S);
        if (N < 1)
            charExtra = SafeDiv(rest, M);
        else
            spaceExtra = SafeDiv(rest, S);
    }
    if (spaceExtra != 0 && N > 0 && charExtra == 0 && lastSpaced) {
        float spLast = 0;
        for (size_t i = seg.size(); i-- > 0;)
            if (seg[i]->m_iSpaceCount >= 1) {
                spLast = SpaceWidth(seg[i], pfn);
                break;
            }
        int cs = lastSpaced->m_iSpaceCount;
        // A correction this small goes into the last spaced gap alone. A total of -0.52 over one
        // space is cut to -0.5 and then lowered to -0.55.
        if (std::fabs(S * spaceExtra) <= 0.3f * cs * spLast) {
            for (CTextWord* w : seg)
                w->m_iCharScale = w->m_iSpaceScale = p;
            lastSpaced->m_fSpaceSpacing = RoundTo005(S * spaceExtra / cs);
            if (spaceExtra < 0)
                lastSpaced->m_fSpaceSpacing -= 0.05f;
            return true;
        }
    }
    // Without spaces no later pass can take up the rest, so the last word gets one more step when
    // text is tightened.
    float carry = CharacterPass(seg, p, charExtra, pfn, [&](CTextWord* w, size_t i, float&) {
        if (i + 1 == seg.size() && N == 0 && charExtra < 0)
            w->m_fCharSpacing -= 0.05f;
    });
    if (spaceExtra != 0)
        SpacePass(seg, seg.size() - 1, N, carry, spaceExtra, pfn, true);
    return true;
}

// Compares the page extent A with the measured width B and closes the difference by a scale, then
// character spacing, then space spacing. Run it once per analysed line, since it shifts tab
// positions in place and may split a word.
bool calcLineCompress(float lineRight, CTextLine& line, bool lastOfParagraph, CompressedFontList& list,
                      float blockLeft, GetStringWidthFunc pfn, bool nextStartsLatin, float tolerance, bool forWord)
{
    if (line.m_type == CTextBase::emTable)
        return true;
    std::vector<CTextWord*> ws = WordsOf(line);
    if (ws.empty())
        return true;
    float W = 0, M = 0, S = 0, G = 0, sT = 0;
    int N = 0;
    bool hasTabs = false;
    CTextWord* lastSpaced = nullptr;
    for (CTextWord* w : ws) {
        W += Width(w->m_layout);
        M += TextWidth(w, pfn);
    }
    for (size_t i = 0; i + 1 < ws.size(); ++i) {
        CTextWord* w = ws[i];
        int c = w->m_iSpaceCount;
        if (c > 0) {
            S += c * SpaceWidth(w, pfn);
            N += c;
            G += Gap(w, ws[i + 1]);
            lastSpaced = w;
        } else if (c == 0) {
            G += Gap(w, ws[i + 1]);
        } else {
            hasTabs = true;
        }
    }
    CTextWord* L = ws.back();
    if (lastOfParagraph) {
        L->m_iSpaceCount = 0;
    } else {
        // A line break stands for a space when Latin text follows, so the last word carries one
        // and the extent runs on to lineRight.
        if (nextStartsLatin && !IsCJKLast(L)) {
            L->m_iSpaceCount = 1;
            sT = SpaceWidth(L, pfn);
            S += sT;
        } else {
            L->m_iSpaceCount = 0;
        }
        G += lineRight - Right(L->m_layout);
    }
    // The trailing space counts in the line's width, but it is no gap inside the line, so the
    // adjustments divide by S1.
    float S1 = S - sT;

    // A line within the 30 % is scaled too when its only font is on the list, so lines in one font
    // are treated alike.
    bool compress = forWord && (line.m_bNeedCompress || (line.m_bSameFont && getShouldCompress(ws.front(), list)));
    float A = std::min(Width(line.m_layout), W + G);
    float B = M + S;
    float t = (lastOfParagraph ? 0.4f : 0.2f) - tolerance;
    float d = A - B - t;

    int p = 100;
    float spaceExtra = 0, charExtra = 0;
    if (compress && B > 0) {
        // Wider text rounds the percentage down and leaves a rest to add; narrower text rounds it
        // up and leaves a rest to take away. With B 100 and A - t 72.58, p is 73 and the rest
        // -0.42.
        if (d > 0)
            p = ClampScale(FloorPercent(A - t, B));
        else
            p = ClampScale(std::min(FloorPercent(A - t, B) + 1, 100));
        float rest = A - t - p / 100.0f * B;
        if (N > 0) {
            spaceExtra = SafeDiv(rest, S1);
        } else {
            charExtra = SafeDiv(rest, M);
        }
    } else if (!compress && N == 1) {
        spaceExtra = SpecialTightenSpace(0, line, 0, S, lastSpaced);
        charExtra = SafeDiv(d - spaceExtra * S, M);
    } else if (!compress || B <= 0) {
        bool small = d > 0 ? d <= 0.3f * S1 : d >= -0.3f * S1;
        if (small) {
            spaceExtra = SafeDiv(d, S1);
        } else {
            charExtra = spaceExtra = SafeDiv(d, M + S1);
        }
    }

    // Only p is used from above, as each segment works out its own spacing. The last word's count
    // is 0 or 1 by now, so a final segment remains for the call after the loop.
    if (hasTabs) {
        std::vector<CTextWord*> seg;
        for (CTextWord* w : ws) {
            seg.push_back(w);
            if (w->m_iSpaceCount < 0) {
                w->m_fTabPos -= blockLeft;
                calcWordsCompressBetweenTab(seg, p, false, pfn);
                seg.clear();
            }
        }
        calcWordsCompressBetweenTab(seg, p, true, pfn);
        return true;
    }

    if (spaceExtra != 0 && N > 0 && charExtra == 0 && lastSpaced) {
        int cs = lastSpaced->m_iSpaceCount;
        if (std::fabs(S1 * spaceExtra) <= 0.3f * cs * SpaceWidth(lastSpaced, pfn)) {
            for (CTextWord* w : ws)
                w->m_iCharScale = w->m_iSpaceScale = p;
            lastSpaced->m_fSpaceSpacing = RoundTo005(S1 * spaceExtra / cs);
            if (spaceExtra < 0)
                lastSpaced->m_fSpaceSpacing -= 0.1f;
            return true;
        }
    }

    float carry = CharacterPass(ws, p, charExtra, pfn, [&](CTextWord* w, size_t i, float& cr) {
        float n = static_cast<float>(w->m_strText.size());
        if (N == 0 && i + 1 == ws.size()) {
            if (w->m_strText.size() <= 3) {
                if (charExtra < 0)
                    w->m_fCharSpacing -= 0.05f;
            } else {
                // Spread the rounding leftover over a head of the word.
                float step = 0.05f;
                // A leftover of 0.12 is 2.4 steps of 0.05, so k is 3 characters with one more step
                // each. The step grows while k reaches the length minus 1 or more, which keeps k
                // in the range splitTextWord asks for.
                int k = static_cast<int>(std::floor(std::fabs(cr) / step)) + 1;
                while (k >= static_cast<int>(w->m_strText.size()) - 1) {
                    step += 0.05f;
                    k = static_cast<int>(std::floor(std::fabs(cr) / step)) + 1;
                }
                if (CTextWord* head = splitTextWord(w, &line, k, pfn))
                    head->m_fCharSpacing += charExtra < 0 ? -step : step;
            }
        } else if (charExtra < 0 && std::fabs(cr) > 0.025f * n) {
            // More than half a step per character is left, so one more step comes closer: 4
            // characters and a carry of -0.15 take another -0.2 and pass on 0.05.
            w->m_fCharSpacing -= 0.05f;
            cr += 0.05f * n;
        }
    });
    if (spaceExtra != 0)
        SpacePass(ws, ws.size() - 1, N, carry, spaceExtra, pfn, false);
    return true;
}

// Analyses and fits in one call, with the extent taken from the word boxes. At 90 and 270 degrees
// the text runs along the page's height, so box heights replace widths.
void calcTextboxCompress(CTextLine& line, int angle, GetStringWidthFunc pfn, bool forWord)
{
    std::vector<CTextWord*> ws = WordsOf(line);
    if (ws.empty())
        return;
    bool vertical = angle == 90 || angle == 270;
    float W = 0, M = 0;
    for (CTextWord* w : ws) {
        W += vertical ? Height(w->m_layout) : Width(w->m_layout);
        M += TextWidth(w, pfn);
        line.m_fMaxFontSize = std::max(line.m_fMaxFontSize, w->m_font.m_fSize);
    }
    float r = SafeDiv(W, M, 1.0f);
    float G = 0, S = 0;
    int N = 0;
    CTextWord* lastSpaced = nullptr;
    ws.back()->m_iSpaceCount = 0;
    for (size_t i = 0; i + 1 < ws.size(); ++i) {
        CTextWord* w = ws[i];
        CTextWord* nx = ws[i + 1];
        float gap;
        if (vertical) {
            // Vertical text may run down or up the page, so a negative gap is measured again the
            // other way round.
            gap = Top(nx->m_layout) - Bottom(w->m_layout);
            if (gap < 0)
                gap = Top(w->m_layout) - Bottom(nx->m_layout);
            if (!(gap > 0)) {
                w->m_iSpaceCount = 0;
                continue;
            }
        } else {
            gap = Gap(w, nx);
        }
        float sp = SpaceWidth(w, pfn);
        SpaceCount sc = CountSpaces(gap, sp, r);
        int n = sc.n;
        if (n < 0) {
            w->m_iSpaceCount = 0;
            continue;
        }
        if (n == 0) {
            if (sc.q > 0.35) {
                n = 1;
            } else {
                w->m_iSpaceCount = 0;
                continue;
            }
        }
        if (n >= 4 && !vertical) {
            w->m_iSpaceCount = -1;
            w->m_fTabPos = Left(nx->m_layout) - Left(line.m_layout);
            continue;
        }
        w->m_iSpaceCount = n;
        G += gap;
        S += n * sp;
        N += n;
        lastSpaced = w;
    }

    float B = M + S;
    float total = W + G;
    float d = total - B - 0.4f;
    bool compress = forWord;
    int p = 100;
    float spaceExtra = 0, charExtra = 0;
    if (d <= 0) {
        // Scaling starts only when the text is too wide by more than 30 % of its measured width;
        // smaller differences are left to the spacing.
        if (compress && d < -0.3f * (M + S) && B > 0) {
            p = ClampScale(std::min(FloorPercent(total - 0.4f, B) + 1, 100));
            float rest = d + (1.0f - p / 100.0f) * B;
            if (N > 0)
                spaceExtra = SafeDiv(rest, S);
            else
                charExtra = SafeDiv(rest, M);
        } else if (d >= -0.3f * S) {
            spaceExtra = SafeDiv(d, S);
        } else {
            charExtra = spaceExtra = SafeDiv(d, B);
        }
    } else {
        if (compress && d - 0.3f * M - 0.3f * S > 0 && B > 0) {
            p = ClampScale(FloorPercent(total, B));
            float rest = total - p / 100.0f * B - 0.4f;
            if (ws.size() < 2)
                charExtra = SafeDiv(rest, M);
            else
                spaceExtra = SafeDiv(rest, S);
        } else if (d - 0.3f * S > 0) {
            charExtra = spaceExtra = SafeDiv(d, B);
        } else {
            spaceExtra = SafeDiv(d, S);
        }
    }

    bool corrected = false;
    if (spaceExtra != 0 && N > 0 && charExtra == 0 && ws.size() >= 2 && lastSpaced) {
        // When c is above 0 this is the same word as lastSpaced, so the short cut is taken only if
        // the line's last gap holds spaces.
        CTextWord* before = ws[ws.size() - 2];
        int c = before->m_iSpaceCount;
        if (c > 0 && std::fabs(spaceExtra * S) <= 0.3f * c * SpaceWidth(before, pfn)) {
            for (CTextWord* w : ws)
                w->m_iCharScale = w->m_iSpaceScale = p;
            lastSpaced->m_fSpaceSpacing = RoundTo005(S * spaceExtra / lastSpaced->m_iSpaceCount);
            if (spaceExtra < 0)
                lastSpaced->m_fSpaceSpacing -= 0.05f;
            corrected = true;
        }
    }
    if (corrected)
        return;
    float carry = CharacterPass(ws, p, charExtra, pfn, [&](CTextWord* w, size_t, float& cr) {
        float n = static_cast<float>(w->m_strText.size());
        if (std::fabs(cr) > 0.025f * n) {
            if (charExtra > 0) {
                w->m_fCharSpacing += 0.05f;
                cr -= 0.05f * n;
            } else {
                w->m_fCharSpacing -= 0.05f;
                cr += 0.05f * n;
            }
        }
    });
    if (spaceExtra != 0)
        SpacePass(ws, ws.size() - 1, N, carry, spaceExtra, pfn, true);
}
