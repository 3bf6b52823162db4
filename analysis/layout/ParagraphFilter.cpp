/*
 * Turns the loose lines of blocks and table cells into paragraph sections and gives each its line
 * spacing, indents and the space above it. A first pass goes down the page flow by flow: lines are
 * grouped, each section is placed below the bottom computed for the one before, and larger gaps
 * are filled with blank sections. The second pass fits the text of the lines, because it needs the
 * section edges and the font list that the first pass leaves behind. Table cells go through both
 * steps at once, inside the formatting of their table. Text boxes come last and are wrapped in a
 * block and a section of their own.
 */
#include "analysis/layout/ParagraphFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/WorkCancel.h"
#include "analysis/LayoutHelpers.h"
#include "analysis/layout/LayoutGeometry.h"
#include "analysis/layout/LayoutTree.h"
#include "analysis/layout/TextMarks.h"

using namespace nsPDFData;
using namespace nsLayoutGeo;
using namespace nsLayoutTree;

typedef std::list<CTextBase*> NodeList;

void valueForTipOffset(float& v) { v = std::trunc(v * 20.0f) / 20.0f; }

// Returns -1 for a line without words.
float getLineMaxFontSize(const CTextLine& line)
{
    float m = -1.0f;
    for (CTextBase* b : line.m_lstTextWords)
        if (CTextWord* w = AsWord(b))
            m = std::max(m, w->m_font.m_fSize);
    return m;
}

namespace {

float Round20(float v)
{
    if (!std::isfinite(v))
        return 0.0f;
    return std::trunc(v * 20.0f) / 20.0f;
}

// The results are factors for line spacing, so a value that is not finite becomes 1, not 0.
// Multiplied by 12, a step of 1/240 is a step of 0.05.
float Round240(float v)
{
    if (!std::isfinite(v))
        return 1.0f;
    return std::trunc(v * 240.0f) / 240.0f;
}

bool InFont(const CTextWord* w, const wchar_t* name) { return w && w->m_font.m_strName == name; }

wchar_t FirstChar(const CTextWord* w) { return (w && !w->m_strText.empty()) ? w->m_strText.front() : 0; }
wchar_t LastChar(const CTextWord* w) { return (w && !w->m_strText.empty()) ? w->m_strText.back() : 0; }

// Returns 0 for a table or a line without words, so callers that need a real character have to
// test for it.
wchar_t FirstCharOfLine(CTextBase* n)
{
    CTextLine* l = AsLine(n);
    if (!l || IsTable(l))
        return 0;
    return FirstChar(FirstWord(l));
}

float SpaceW(CTextWord* w, GetStringWidthFunc pfn)
{
    float a = 0, b = 0;
    if (w)
        CalculateWordSpaceSize(w, a, b, pfn);
    return a;
}

// The section takes over the container's class and its m_bOwnWords, so both follow the same
// setting for who owns the words.
CTextLine* NewSectionLike(CTextLine* container)
{
    if (CTextLineCopy* copy = dynamic_cast<CTextLineCopy*>(container)) {
        CTextLine proto(CTextBase::emSection);
        CTextLineCopy* s = new CTextLineCopy(&proto);
        s->m_bOwnWords = copy->m_bOwnWords;
        return s;
    }
    return new CTextLine(CTextBase::emSection);
}

// Recognises the fillers made by writeBlackSection; they hold no lines and must be kept out of
// indents and compression.
bool IsBlankSection(const CTextBase* n)
{
    const CTextLine* l = dynamic_cast<const CTextLine*>(n);
    return l && l->m_type == CTextBase::emSection && l->m_bEmptyLine && l->m_lstTextLines.empty();
}

std::vector<CTextLine*> RealSections(CTextLine* block)
{
    std::vector<CTextLine*> v;
    for (CTextBase* c : block->m_lstTextLines)
        if (c->m_type == CTextBase::emSection && !IsBlankSection(c))
            v.push_back(AsLine(c));
    return v;
}

// The scan for the last line of a paragraph that begins at a line: it
// meets each later line with one step, taking it, stopping before it,
// stopping at it, or giving the paragraph up (a gap too tall for one).
// From the paragraph's third line on, a line's step no longer depends on
// where the paragraph began, and the boxes the steps read do not change
// until a paragraph has passed them: the steps are found once, and every
// scan goes straight to the first line that does not take, instead of
// walking a long block again from each of its paragraphs.
class CParagraphScan {
public:
    // Walks backwards so that each entry can take over the answer of the line below it. Step gets
    // j - 2 as the start, which selects the rules for a paragraph's third and later lines. The
    // extra last entry of m_nextStop means that no line stops the scan. m_n has to stay declared
    // before m_nextStop, which is initialised from it.
    CParagraphScan(const std::vector<CTextLine*>& lines, const std::vector<float>& heights)
        : m_lines(lines), m_h(heights), m_n(static_cast<int>(lines.size())), m_later(lines.size(), kTake),
          m_nextStop(lines.size() + 1, m_n)
    {
        for (int j = m_n - 1; j >= 2; --j) {
            m_later[j] = Step(j, j - 2);
            m_nextStop[j] = m_later[j] != kTake ? j : m_nextStop[j + 1];
        }
    }

    // The last line of the paragraph that begins at `start`.
    int End(int start) const
    {
        // A table, a line that begins in the Symbol font and the last line form a paragraph of
        // their own.
        if (IsTable(m_lines[start]) || InFont(FirstWord(m_lines[start]), L"Symbol") || start + 1 >= m_n)
            return start;
        // The second line's step depends on where the paragraph starts, so it is worked out here
        // and not looked up.
        switch (Step(start + 1, start)) {
        case kStopBefore:
        case kStopAlone:
            return start;
        case kStopAt:
            return start + 1;
        case kTake:
            break;
        }
        int j = start + 2 < m_n ? m_nextStop[start + 2] : m_n;
        if (j >= m_n)
            return m_n - 1;
        switch (m_later[j]) {
        case kStopBefore:
            return j - 1;
        case kStopAlone:
            return start;
        case kStopAt:
        case kTake:
            break;
        }
        return j;
    }

private:
    enum EStep { kTake, kStopBefore, kStopAt, kStopAlone };

    EStep Step(int j, int start) const
    {
        const std::vector<float>& h = m_h;
        if (IsTable(m_lines[j]))
            return kStopBefore;
        CTextLine* prev = m_lines[j - 1];
        CTextLine* ln = m_lines[j];
        float gap = Top(ln->m_layout) - Bottom(prev->m_layout);
        if (gap > 2.1f * std::max(h[j - 1], h[j]))
            return kStopAlone;
        // The second line may start elsewhere than the first because of a first-line or hanging
        // indent; from the third line on, left edges must agree within 3.
        if (j >= start + 2 && std::fabs(Left(prev->m_layout) - Left(ln->m_layout)) > 3)
            return kStopBefore;
        CTextWord* fw = FirstWord(ln);
        wchar_t fc = FirstChar(fw);
        // These characters and symbol fonts are treated as bullets, which begin a new paragraph.
        if (fc == L'&' || fc == L'-' || fc == L'.' || fc == L'<' || fc == L'>' || fc == 0x2022 ||
            InFont(fw, L"Wingdings") || InFont(fw, L"Symbol"))
            return kStopBefore;
        if (j < m_n - 1) {
            CTextLine* next = m_lines[j + 1];
            // A first line of another height than the two below it is split off, provided that the
            // boxes of those two differ in height as well.
            if (j == start + 1 && std::fabs(h[j - 1] - h[j]) > 1 && std::fabs(h[j] - h[j + 1]) < 1 &&
                std::fabs(Height(ln->m_layout) - Height(next->m_layout)) > 1)
                return kStopBefore;
            float gap2 = Top(next->m_layout) - Bottom(ln->m_layout);
            float d = std::fabs(gap - gap2);
            // The gap below differs clearly from the gap above, so this line may be the last. With
            // gaps of 4 and 10 and boxes 12 high, d is 6 and the line distances are 16 and 22, or
            // 27 % apart. That passes the 10 % limit in both comparisons, and the paragraph stops
            // at this line.
            if (d > 3 && d > 0.3f * std::min(gap, gap2)) {
                if (std::fabs(h[j - 1] - h[j]) >= 1 || std::fabs(h[j] - h[j + 1]) >= 1)
                    return kStopAt;
                float p1 = gap + Height(ln->m_layout), p2 = Height(next->m_layout) + gap2;
                float m12 = std::max(p1, p2);
                if (m12 > 0 && std::fabs(p1 - p2) / m12 > 0.1f) {
                    float p3 = gap + Height(prev->m_layout), p4 = Height(ln->m_layout) + gap2;
                    float m34 = std::max(p3, p4);
                    if (m34 > 0 && std::fabs(p3 - p4) / m34 > 0.1f)
                        return kStopAt;
                }
            }
        }
        return kTake;
    }

    // Both vectors are held by reference and have to outlive the scan.
    const std::vector<CTextLine*>& m_lines;
    const std::vector<float>& m_h;
    const int m_n;
    std::vector<EStep> m_later;    // the step of each line from a paragraph's third line on
    std::vector<int> m_nextStop;   // the first line j >= i whose later step is no kTake
};

}  // namespace

// Inserts the blanks in front of position, which stays valid because the container is a list. A
// gap of 47.33 gives three blanks of 10 and one of 17.3, and 0.03 is returned as the part that no
// blank holds. The caller has to account for that rest.
float writeBlackSection(CTextLine* node, float gap, NodeList& list, NodeList::iterator& position)
{
    auto blank = [&](float value) {
        CTextLine* s = NewSectionLike(node);
        s->m_bEmptyLine = true;
        s->m_lineMode = emLineExact;
        s->m_fLineSpace = value;
        list.insert(position, s);
    };
    if (!std::isfinite(gap))
        return 0.0f;
    // No gap on a real page is taller than the largest page a word processor
    // takes (22 in); beyond it a float no longer shrinks by 10 and the loop
    // below would never end.
    constexpr float kMaxBlankGap = 1584.0f;
    if (gap > kMaxBlankGap)
        gap = kMaxBlankGap;
    while (gap >= 20) {
        blank(10.0f);
        gap -= 10;
    }
    float v = Round20(gap);
    blank(v);
    return gap - v;
}

// Covers the distance from top to the section's first line. More than 4 becomes blank sections,
// and up to 4 becomes space before the paragraph. A table gets no space before: its gap is written
// as blanks from 0.7 up, and a smaller one is returned to the caller whole. The result is the part
// of the gap that was not written.
float writeBlackSpaceForSection(float top, CTextLine* S, NodeList& list, NodeList::iterator& position)
{
    if (!S || S->m_lstTextLines.empty())
        return 0.0f;
    CTextBase* c = S->m_lstTextLines.front();
    float gap = Top(c->m_layout) - top;
    if (gap > 4 || IsTable(c)) {
        if (gap > 0.7f)
            return writeBlackSection(S, gap, list, position);
        return gap;
    }
    if (gap >= 0) {
        S->m_fSpaceBefore = Round20(gap);
        return gap - S->m_fSpaceBefore;
    }
    // The line begins above the space left for it, so the section and the line lose the overlap at
    // the top and keep their bottom edges.
    float o = -gap;
    S->m_layout.pos.y += o;
    S->m_layout.siz.sy -= o;
    c->m_layout.pos.y += o;
    c->m_layout.siz.sy -= o;
    return 0.0f;
}

// Regroups the lines of K into sections, in order and with each line in one section. The list of K
// is emptied first, so from here on the local vector is the only place that holds the lines until
// they are pushed into a section. A possible end comes from CParagraphScan, is shortened by the
// fit test, and is checked more strictly when just two lines are left.
void linesToSection(CTextLine* K, float Rl, float Bl, CompressedFontList& list, GetStringWidthFunc pfn)
{
    if (!K || K->m_lstTextLines.empty())
        return;
    std::vector<CTextLine*> lines;
    for (CTextBase* c : K->m_lstTextLines)
        lines.push_back(AsLine(c));
    K->m_lstTextLines.clear();
    const int n = static_cast<int>(lines.size());
    std::vector<float> h(n), r(n, 1.0f);
    std::vector<bool> done(n, false);
    bool tabFlag = false;
    for (int i = 0; i < n; ++i)
        h[i] = getLineHeight(*lines[i], pfn);
    // Lines are analysed when the loop first needs them, and the ratio is kept in r for the fit
    // test. A table keeps the ratio 1.
    auto analyse = [&](int i) {
        if (IsTable(lines[i]) || done[i])
            return;
        r[i] = preCalculateLineCompress(*lines[i], tabFlag, 0.0f, list, pfn);
        done[i] = true;
    };
    if (n == 1 && !IsTable(lines[0]))
        preCalculateLineCompress(*lines[0], tabFlag, 0.0f, list, pfn);

    const CParagraphScan scan(lines, h);
    int start = 0;
    while (start < n) {
        if (nsCommon::WorkCancelled()) {
            // The page is dropped: the lines left keep one section, so
            // that every line stays owned.
            CTextLine* rest = NewSectionLike(K);
            for (int i = start; i < n; ++i)
                rest->m_lstTextLines.push_back(lines[i]);
            K->m_lstTextLines.push_back(rest);
            return;
        }
        CTextLine* cur = lines[start];
        analyse(start);
        int e = scan.End(start);
        // The scan kept the line alone, but the pair is still put to the fit test and to the
        // stricter checks for two lines below.
        if (e == start && start < n - 1 && !IsTable(cur) && !IsTable(lines[start + 1]) &&
            !InFont(FirstWord(cur), L"Symbol") && !InFont(FirstWord(lines[start + 1]), L"Symbol"))
            e = start + 1;

        int end = e;
        if (e != start && !IsTable(cur)) {
            analyse(start);
            // A line with a tab stop forms a paragraph of its own.
            if (tabFlag) {
                end = start;
            } else {
                // Fit test: the next line's first word must not have fitted
                // at the end of the line before it.
                float A = 0, Bmin = 10000;
                // A is the furthest right edge reached so far, and Bmin the nearest point where a
                // line would have ended with the next line's first word added. While A stays 0.5
                // or more below Bmin, the breaks can be explained by lack of room. If the lines
                // reach 500 and one ends at 300, a space of 3 and a next word of 40 give X 343:
                // the word would have fitted, so the paragraph ends there.
                int k = start;
                bool finished = false;
                while (k < e) {
                    CTextLine* nx = lines[k + 1];
                    if (IsTable(nx)) {
                        end = k;
                        finished = true;
                        break;
                    }
                    CTextWord* w = LastWord(lines[k]);
                    CTextWord* f = FirstWord(nx);
                    if (!w || !f) {
                        end = k;
                        finished = true;
                        break;
                    }
                    wchar_t lc = LastChar(w), fc = FirstChar(f);
                    if (lc == 0x201C || lc == L'$' || lc == L'%' || lc == L'&' || lc == 0x00B7 || fc == L'$' ||
                        fc == L'%' || fc == 0x00B7 || fc == 0x2026 || fc == 0xFF1A || fc == 0xFF1B) {
                        end = k;
                        finished = true;
                        break;
                    }
                    bool cjk = isCJKCharacter(fc) || isCJKCharacter(lc);
                    // A bullet in the next line's first word makes this line the last one
                    // considered.
                    if (f->m_strText.find(static_cast<wchar_t>(0x2022)) != std::wstring::npos)
                        e = k;
                    float sp = SpaceW(w, pfn);
                    analyse(k + 1);
                    float rr = r[k + 1];
                    if (k == start)
                        A = Right(w->m_layout) + (cjk ? 0.0f : sp);
                    else if (lines[k]->m_bListItem) {
                        // Line k was analysed in the round before and turned out to begin a list
                        // item, so the paragraph ends on the line above it.
                        end = k - 1;
                        finished = true;
                        break;
                    }
                    float X;
                    // CJK text can break between characters and has no space at the break, so a
                    // single character is enough to test. The ratio rr brings the measured width
                    // to the scale of the page.
                    if (cjk) {
                        float Wn;
                        if (!isCJKCharacter(fc)) {
                            Wn = GetNextWordWidth(nx, pfn);
                        } else {
                            float a = 0, b = 0;
                            if (pfn)
                                pfn(std::wstring(1, fc), f->m_font.m_strName, f->m_font.m_fSize, f->m_font.m_bBold,
                                    f->m_font.m_bItalic, a, b);
                            Wn = a;
                        }
                        X = Right(w->m_layout) + rr * Wn;
                    } else {
                        // The space may not reach past the right limit, or X would come out too
                        // large.
                        if (Right(w->m_layout) + sp > Rl)
                            sp = Rl - Right(w->m_layout);
                        X = Right(w->m_layout) + sp + rr * GetNextWordWidth(nx, pfn);
                    }
                    if (X < Bmin) {
                        Bmin = X;
                        if (A > X - 0.5f) {
                            end = std::min(e, k);
                            finished = true;
                            break;
                        }
                    }
                    CTextWord* u = LastWord(nx);
                    float s2 = 0;
                    // The trailing space counts only when another line of the paragraph follows
                    // and Latin text stands on both sides of the break. The test k + 1 < e also
                    // makes sure that line k + 2 exists.
                    if (k + 1 < e && !isCJKCharacter(FirstCharOfLine(lines[k + 2])) && !isCJKCharacter(LastChar(u)))
                        s2 = SpaceW(u, pfn);
                    float E = std::min(Right(u->m_layout) + s2, Rl);
                    // The next line reaches further than any before it. If it passes Bmin, an
                    // earlier line had room for the word that follows it, and the paragraph ends
                    // at k.
                    if (E > A) {
                        A = E;
                        if (E > Bmin - 0.5f) {
                            end = std::min(e, k);
                            finished = true;
                            break;
                        }
                    }
                    if (tabFlag) {
                        // The next line holds a tab stop; it may still close the paragraph, but
                        // nothing is added after it.
                        end = std::min(e, k + 1);
                        finished = true;
                        break;
                    }
                    ++k;
                }
                if (!finished)
                    end = e;
            }
        }
        if (end < start)
            end = start;

        // When the paragraph would end on a list item, it falls back to its first line, and the
        // lines after that are examined again from the top of the loop.
        if (end != start && lines[end]->m_bListItem)
            end = start;
        // Two lines show little of a paragraph's pattern, so a pair has to pass the further checks
        // below. A first line of a single word is not joined at all.
        if (end == start + 1 && (IsTable(cur) || IsTable(lines[end]) || cur->m_lstTextWords.size() < 2))
            end = start;
        if (end == start + 1) {
            CTextLine* ln = lines[end];
            float hs = h[start], he = h[end];
            if (std::fabs(hs - he) > 1 && Top(ln->m_layout) - Top(cur->m_layout) > 1.3f * hs)
                end = start;
            else if (Top(ln->m_layout) - Bottom(cur->m_layout) > 2.5f * hs)
                end = start;
            else {
                // The second line belongs to whichever neighbour is nearer, with the gaps taken
                // relative to the line heights. With heights of 12, a gap of 6 above and 3 below
                // give 0.5 against 0.25, so the pair is split. For the last line the lower limit
                // Bl takes the place of a following line.
                float before = SafeDiv(Top(ln->m_layout) - Bottom(cur->m_layout), hs);
                bool cut = false;
                float after = 0;
                if (end + 1 < n) {
                    after = SafeDiv(Top(lines[end + 1]->m_layout) - Bottom(ln->m_layout), he);
                } else if (Bl < 0) {
                    cut = true;
                } else {
                    after = SafeDiv(Bl - Bottom(ln->m_layout), he);
                }
                if (cut || before > after)
                    end = start;
            }
            if (end == start + 1) {
                CTextWord* f = FirstWord(ln);
                wchar_t fc = FirstChar(f);
                if (InFont(f, L"Wingdings") || fc == 0xFF1A || fc == 0xFF1B)
                    end = start;
            }
            // Left edges more than 3 apart need a reason. After a Wingdings bullet the second line
            // has to align with the text behind the bullet. Otherwise the end of its second
            // character has to lie below the start of the first line, as with an indent of two
            // characters.
            if (end == start + 1 && std::fabs(Left(cur->m_layout) - Left(ln->m_layout)) > 3) {
                bool join = false;
                CTextWord* f = FirstWord(ln);
                CTextWord* cw = FirstWord(cur);
                if (InFont(cw, L"Wingdings")) {
                    if (cur->m_lstTextWords.size() >= 2 && f && !f->m_vecCharLayouts.empty()) {
                        CTextBase* second = *std::next(cur->m_lstTextWords.begin());
                        join = std::fabs(Left(ln->m_layout) - Left(second->m_layout)) <=
                               0.2f * Width(f->m_vecCharLayouts[0]);
                    }
                } else if (f && f->m_strText.size() >= 2) {
                    if (f->m_vecCharLayouts.size() >= 2)
                        join = std::fabs(Right(f->m_vecCharLayouts[1]) - Left(cur->m_layout)) <= 3;
                } else if (ln->m_lstTextWords.size() >= 2 && f) {
                    if (f->m_iSpaceCount != -1 && f->m_iSpaceCount != 0) {
                        join = true;
                    } else if (f->m_iSpaceCount == 0) {
                        CTextWord* w2 = AsWord(*std::next(ln->m_lstTextWords.begin()));
                        if (w2 && !w2->m_vecCharLayouts.empty())
                            join = std::fabs(Right(w2->m_vecCharLayouts[0]) - Left(cur->m_layout)) >= 2;
                    }
                }
                if (!join)
                    end = start;
            }
        }

        // The new section's box is needed by the callers, which use its top as the lower limit for
        // the section before it.
        CTextLine* S = NewSectionLike(K);
        for (int i = start; i <= end; ++i)
            S->m_lstTextLines.push_back(lines[i]);
        S->m_layout = CombineSubRect(S);
        K->m_lstTextLines.push_back(S);
        start = end + 1;
    }
}

// Declared ahead because sections and tables call each other: a section may hold a table, whose
// cells hold sections.
float calculateTableFormat(CLogicTable* table, CompressedFontList& list, bool forWord, GetStringWidthFunc pfn,
                           bool forPpt, bool forPages);

// Places one section between T and Bm, and between L and R. It may enlarge the line boxes within
// these limits so that the line spacing does not become too tight for the font. It returns the top
// of the first line and hands back the right edge and the bottom that the output will reach.
// linesToSection has to run first, since its analysis raises m_fMaxFontSize, which is read here.
float calculateSectionFormat(CTextLine* S, NodeList& container, NodeList::iterator& position, float L, float T,
                             float R, float Bm, float& outRight, float& outBottom, float pageHeight, bool,
                             CompressedFontList& list, bool forWord, GetStringWidthFunc pfn, bool forPpt,
                             bool forPages)
{
    outRight = 0;
    outBottom = 0;
    if (!S || S->m_lstTextLines.empty())
        return T;
    // The space above a container's first section is left to the caller, because it is known only
    // when the blocks beside it are placed. The test works as long as no blank has been put in
    // front of that section.
    const bool isFirst = position == container.begin();
    const bool narrow = forPpt || forPages;

    if (S->m_lstTextLines.size() == 1 && IsTable(S->m_lstTextLines.front())) {
        CLogicTable* t = static_cast<CLogicTable*>(S->m_lstTextLines.front());
        // What the blank sections could not hold goes to the table, which starts that much higher
        // and keeps its bottom edge.
        float rem = isFirst ? 0.0f : writeBlackSpaceForSection(T, S, container, position);
        t->m_layout.pos.y -= rem;
        t->m_layout.siz.sy += rem;
        S->m_lineMode = emLineExact;
        S->m_fLineSpace = t->m_layout.siz.sy;
        outBottom = calculateTableFormat(t, list, forWord, pfn, forPpt, forPages);
        S->m_fLeftIndent = Left(t->m_layout) - L;
        outRight = R;
        if (Right(t->m_layout) > R)
            t->m_layout.siz.sx = R - Left(t->m_layout);
        S->m_fRightIndent = 0;
        return Top(S->m_lstTextLines.front()->m_layout);
    }

    if (S->m_lstTextLines.size() == 1) {
        CTextLine* ln = AsLine(S->m_lstTextLines.front());
        float H = getLineHeight(*ln, pfn);
        ln->m_fBaseline = H;
        // The line is cut to end 1 above the page's bottom edge, and the limit for the later steps
        // moves with it. A pageHeight of 0 or less turns this off, as for table cells.
        if (pageHeight > 0 && Bottom(ln->m_layout) > pageHeight - 1) {
            ln->m_layout.siz.sy = pageHeight - 1 - Top(ln->m_layout);
            Bm = pageHeight - 1;
        }
        if (Bottom(ln->m_layout) > Bm)
            ln->m_layout.siz.sy = Bm - Top(ln->m_layout);
        int mode;
        float value;
        if (!(H > 0)) {
            // A line that measures nothing is set single-spaced at its place.
            mode = emLineDefault;
            value = 12;
            outBottom = Bottom(ln->m_layout);
        } else if (std::fabs(Height(ln->m_layout) - H) < 0.1f) {
            mode = emLineDefault;
            value = 12;
            outBottom = Top(ln->m_layout) + H;
        } else {
            // F is the least height the line should get: 1.3 times the font size, held between 0.7
            // H and H. With H 14, a size of 10 gives 13, and a size of 6 gives 7.8, raised to 9.8.
            float F = 1.3f * ln->m_fMaxFontSize;
            if (F < 0.7f * H)
                F = 0.7f * H;
            if (F > H)
                F = H;
            if (InFont(FirstWord(ln), L"Symbol")) {
                mode = emLineExact;
                value = Round20(Height(ln->m_layout));
                outBottom = Top(ln->m_layout) + value;
            } else {
                float k;
                // The line is tall enough, so its own height sets the spacing: a height of 21 with
                // H 14 gives k 1.5 and a line space of 18, where 12 stands for single spacing.
                if (Height(ln->m_layout) > F) {
                    k = Round240(Height(ln->m_layout) / H);
                    ln->m_layout.siz.sy = H * k;
                } else {
                    // The line is too low by x. With room on both sides it grows to about F,
                    // moving its top up by x / d1 and leaving the rest of the growth to the
                    // bottom.
                    float x = F - Height(ln->m_layout);
                    float d1 = narrow ? 2.0f : 4.0f;
                    float d2 = narrow ? 2.0f : 12.0f;
                    if (Top(ln->m_layout) - T > x / d1 && Bm - Bottom(ln->m_layout) > x / d2) {
                        ln->m_layout.pos.y -= x / d1;
                        k = Round240(F / H);
                        ln->m_layout.siz.sy = H * k;
                    } else if (Bm - T > F) {
                        // There is room for F, but not where the line stands. It keeps its bottom
                        // edge if F then still starts below T, and otherwise begins at T.
                        float bottom = Bottom(ln->m_layout);
                        ln->m_layout.pos.y = (T + F < bottom) ? bottom - F : T;
                        k = Round240(F / H);
                        ln->m_layout.siz.sy = H * k;
                    } else {
                        // Even the whole space is lower than F, so the line gets everything
                        // between T and Bm and a smaller k.
                        ln->m_layout.pos.y = T;
                        k = Round240((Bm - T) / H);
                        ln->m_layout.siz.sy = H * k;
                    }
                }
                mode = emLineMultiple;
                value = 12 * k;
                outBottom = Top(ln->m_layout) + Height(ln->m_layout);
            }
        }
        S->m_lineMode = mode;
        S->m_fLineSpace = value;
        // Done only now, because the steps above may have moved the line's top and with it the gap
        // to be filled.
        if (!isFirst)
            writeBlackSpaceForSection(T, S, container, position);
        S->m_paraLayout = ln->m_layout;
        S->m_fLeftIndent = Left(ln->m_layout) - L;
        outRight = R;
        if (Right(ln->m_layout) > R)
            ln->m_layout.siz.sx = R - Left(ln->m_layout);
        S->m_fRightIndent = 0;
        return Top(ln->m_layout);
    }

    // Two or more lines.
    std::vector<CTextLine*> ls;
    for (CTextBase* c : S->m_lstTextLines)
        ls.push_back(AsLine(c));
    const size_t n = ls.size();
    std::vector<float> H(n);
    float sumH = 0, f = 0, minX = R;
    for (size_t i = 0; i < n; ++i) {
        H[i] = getLineHeight(*ls[i], pfn);
        if (H[i] < 0)
            H[i] = 0;
        sumH += H[i];
        // The least line spacing as a share of the measured height, never below 0.7. The line that
        // needs the most decides for the whole section, since a section has one line space.
        float fi = H[i] > 0 ? std::max(0.7f, 1.15f * ls[i]->m_fMaxFontSize / H[i]) : 0.7f;
        f = std::max(f, fi);
        minX = std::min(minX, Left(ls[i]->m_layout));
    }
    if (pageHeight > 0 && Bm > pageHeight - 1)
        Bm = pageHeight - 1;
    CTextLine* first = ls.front();
    CTextLine* last = ls.back();
    float extent = Bottom(last->m_layout) - Top(first->m_layout);
    float up, down;
    // The lines stand closer than that share allows. With f 0.9, sumH 100 and an extent of 80, 10
    // is missing and 5 goes to each side. If only 3 is free above, up becomes 3 and down at most
    // 7. When the section starts above T, up is negative and moves the first line down to T.
    if (sumH > 0 && f > extent / sumH) {
        float need = f * sumH - extent, half = need / 2;
        float above = Top(first->m_layout) - T, below = Bm - Bottom(last->m_layout);
        if (half > above) {
            up = above;
            down = std::min(need - above, below);
        } else {
            up = half;
            down = std::min(half, below);
        }
    } else {
        CTextLine* second = ls[1];
        CTextLine* prev = ls[n - 2];
        float a = SafeDiv(Height(first->m_layout), Height(second->m_layout) + Height(first->m_layout)) *
                  (Top(second->m_layout) - Bottom(first->m_layout));
        float b = SafeDiv(Height(last->m_layout), Height(prev->m_layout) + Height(last->m_layout)) *
                      (Top(last->m_layout) - Bottom(prev->m_layout)) +
                  a;
        // The part of b that goes above the first line: the whole for pages, up to a when that
        // line is lower than measured, and otherwise nothing. The remainder goes below the last
        // line.
        float hs;
        if (forPages)
            hs = b;
        else if (Height(first->m_layout) < H[0])
            hs = forPpt ? a : std::min(a, 0.25f * (H[0] - Height(first->m_layout)));
        else
            hs = 0;
        up = std::min(Top(first->m_layout) - T, hs);
        down = std::min(b - up, Bm - Bottom(last->m_layout));
    }
    first->m_layout.pos.y -= up;
    first->m_layout.siz.sy += up;
    last->m_layout.siz.sy += down;
    float extent2 = Bottom(last->m_layout) - Top(first->m_layout);
    int mode;
    float value;
    // A difference of less than 0.1 per line counts as single spacing.
    if (!(sumH > 0) || (extent2 - sumH > 0 && extent2 - sumH < 0.1f * n)) {
        mode = emLineDefault;
        value = 12;
        outBottom = Top(first->m_layout) + sumH;
    } else {
        float k = Round240(extent2 / sumH);
        mode = emLineMultiple;
        value = 12 * k;
        float s = 0;
        for (float hh : H)
            s += hh * k;
        outBottom = Top(first->m_layout) + s;
    }
    S->m_lineMode = mode;
    S->m_fLineSpace = value;
    if (!isFirst)
        writeBlackSpaceForSection(T, S, container, position);
    S->m_fLeftIndent = minX - L;
    float runY = Top(first->m_layout);
    for (size_t i = 0; i < n; ++i) {
        CTextLine* ln = ls[i];
        // Moves lines and words onto the even grid that the chosen spacing produces, so that their
        // boxes agree with the output.
        if (forPages) {
            float hh = H[i] * value / 12.0f;
            ln->m_layout.pos.y = runY;
            ln->m_layout.siz.sy = hh;
            for (CTextBase* w : ln->m_lstTextWords) {
                w->m_layout.pos.y = runY;
                w->m_layout.siz.sy = hh;
            }
            runY += hh;
        }
        float sp = 0;
        // A line that is followed by Latin text is widened by its trailing space, as far as R
        // allows. CompressSection later passes this right edge to calcLineCompress, which counts
        // the same space.
        if (i + 1 < n) {
            CTextWord* lw = LastWord(ln);
            if (!isCJKCharacter(LastChar(lw)) && !isCJKCharacter(FirstCharOfLine(ls[i + 1])))
                sp = SpaceW(lw, pfn);
        }
        float right = std::min(R, Right(ln->m_layout) + sp);
        outRight = std::max(outRight, right);
        ln->m_layout.siz.sx = right - Left(ln->m_layout);
    }
    // Negative for a hanging indent, and the left indent is then raised by the same amount. With
    // line starts at 50 and 70 and L 40, the first indent is -20 and the left indent 10 + 20 = 30,
    // which puts the first line back at 40 + 30 - 20 = 50.
    S->m_fFirstIndent = Left(ls[0]->m_layout) - Left(ls[1]->m_layout);
    if (S->m_fFirstIndent < 0)
        S->m_fLeftIndent -= S->m_fFirstIndent;
    S->m_fRightIndent = R - outRight;
    S->m_paraLayout = CLayout(minX, Top(first->m_layout), outRight - minX, Bottom(last->m_layout) - Top(first->m_layout));
    return Top(S->m_lstTextLines.front()->m_layout);
}

namespace {

// A line that reaches the section's right edge gets a negative value, which calcLineCompress turns
// into a wider margin, 0.5 in place of 0.2 within a paragraph. A line that ends more than 3 short
// of the edge has room to spare and gets a positive value.
float Tolerance(float sectionRight, float right)
{
    if (sectionRight - 3 > right)
        return 0.3f;
    if (sectionRight - 0.4f < right)
        return -0.3f;
    return 0.0f;
}

// Needs m_fSectionRight and the line widths that calculateSectionFormat has set. A line followed
// by Latin text is marked as such, so that its trailing space is counted.
void CompressSection(CTextLine* S, float left, CompressedFontList& list, GetStringWidthFunc pfn, bool forWord,
                     float toleranceShift)
{
    std::vector<CTextLine*> ls;
    for (CTextBase* c : S->m_lstTextLines)
        ls.push_back(AsLine(c));
    for (size_t i = 0; i < ls.size(); ++i) {
        CTextLine* ln = ls[i];
        if (!ln)
            continue;
        float right = Right(ln->m_layout);
        bool nextLatin = false;
        if (i + 1 < ls.size()) {
            wchar_t c = FirstCharOfLine(ls[i + 1]);
            nextLatin = c != 0 && !isCJKCharacter(c);
        }
        float tol = Tolerance(S->m_fSectionRight, right) - toleranceShift;
        calcLineCompress(right, *ln, i + 1 == ls.size(), list, left, pfn, nextLatin, tol, forWord);
    }
}

}  // namespace

// Formats the content of each cell in the same order as a page: group the lines, place the
// sections, compress the text. The compression runs here because the second pass of
// ParagraphFilter leaves tables alone. The result is the table's bottom including its bottom
// border.
float calculateTableFormat(CLogicTable* table, CompressedFontList& list, bool forWord, GetStringWidthFunc pfn,
                           bool forPpt, bool forPages)
{
    if (!table)
        return 0.0f;
    const auto& cols = table->m_vecColPos;
    const auto& rows = table->m_vecRowPos;
    for (CLogicUnitCell* cell : table->m_vecLogicCells) {
        if (!cell)
            continue;
        if (nsCommon::WorkCancelled())
            break;
        CTextLine* content = AsLine(cell->m_pText);
        if (!content || content->m_lstTextLines.empty())
            continue;
        int c0 = cell->m_startUnitCell.m_iColNum, c1 = cell->m_endUnitCell.m_iColNum;
        int r0 = cell->m_startUnitCell.m_iRowNum, r1 = cell->m_endUnitCell.m_iRowNum;
        // Cell numbers start at 1, so the cell runs from entry c0 - 1 to entry c1 of the column
        // positions. A cell with numbers outside the grid is skipped.
        if (c0 < 1 || r0 < 1 || c1 < c0 || r1 < r0 || static_cast<size_t>(c1) >= cols.size() ||
            static_cast<size_t>(r1) >= rows.size())
            continue;
        const CUnitCellAttributes& at = cell->m_attributes;
        float left = cols[c0 - 1] + at.m_fLeftWidth;
        float top = rows[r0 - 1] + at.m_fTopWidth;
        float right = cols[c1];
        float bottom = rows[r1];
        linesToSection(content, Right(content->m_layout), bottom, list, pfn);
        float T = top;
        // Blank sections are inserted into the list during the loop below. The iterators taken
        // beforehand stay valid and lead only to the sections that hold lines.
        std::vector<NodeList::iterator> pos;
        for (auto it = content->m_lstTextLines.begin(); it != content->m_lstTextLines.end(); ++it)
            pos.push_back(it);
        for (size_t i = 0; i < pos.size(); ++i) {
            CTextLine* S = AsLine(*pos[i]);
            float nextY = i + 1 < pos.size() ? Top((*pos[i + 1])->m_layout) : bottom;
            float oR = 0, oB = 0;
            calculateSectionFormat(S, content->m_lstTextLines, pos[i], left, T, right, nextY, oR, oB, -1, false,
                                   list, forWord, pfn, forPpt, forPages);
            if (i == 0) {
                // calculateSectionFormat leaves out the space above the first section, so it is
                // written here, with the cell's inner top as the start. The unwritten rest makes
                // the content end that much higher, and T follows it.
                float rem = writeBlackSpaceForSection(T, S, content->m_lstTextLines, pos[i]);
                T = oB - rem;
            } else {
                T = oB;
            }
            S->m_fSectionRight = oR;
            // CompressSection takes the section's left edge off each tab position. Adding the
            // indent first makes the stop count from the cell: for a cell at 100, a section at 110
            // and a stop at 160, the result is 160 + 10 - 110 = 60.
            if (S->m_fLeftIndent > 0)
                for (CTextBase* l : S->m_lstTextLines)
                    if (CTextLine* ln = AsLine(l))
                        for (CTextBase* b : ln->m_lstTextWords)
                            if (CTextWord* w = AsWord(b))
                                if (w->m_iSpaceCount < 0)
                                    w->m_fTabPos += S->m_fLeftIndent;
        }
        content->m_paraLayout = CLayout(left, top, right - left, bottom - top);
        // Half the sum of the side borders is taken off the tolerance, which makes the text that
        // much narrower.
        float shift = 0;
        if (at.m_fLeftWidth > 0 && at.m_fRightWidth != 0)
            shift = (at.m_fLeftWidth + at.m_fRightWidth) / 2;
        for (CTextBase* s : content->m_lstTextLines) {
            CTextLine* S = AsLine(s);
            if (!S || IsBlankSection(S) || S->m_type != CTextBase::emSection)
                continue;
            CompressSection(S, Left(S->m_layout), list, pfn, forWord, shift);
        }
    }
    return Top(table->m_layout) + Height(table->m_layout) + table->m_fBottomBorderHeight;
}

// Leaves the box with a block that holds a section that holds the line or table, the same nesting
// as in a flow. A box without usable content is returned as it was.
void calculateTextboxFormat(CTextBox* box, CompressedFontList& list, bool forWord, GetStringWidthFunc pfn, bool forPpt,
                            bool forPages)
{
    if (!box || !box->m_pText)
        return;
    CTextBase* c = box->m_pText;
    // A content already wrapped in a block of its own (OCR tables) is unwrapped.
    if (c->m_type == CTextBase::emBlock) {
        CTextLine* wrap = AsLine(c);
        if (!wrap || wrap->m_lstTextLines.size() != 1)
            return;
        c = wrap->m_lstTextLines.front();
        // The list is emptied before the delete, so that the wrapper cannot take its content with
        // it.
        wrap->m_lstTextLines.clear();
        delete wrap;
        box->m_pText = c;
    }
    CTextLine* cl = AsLine(c);
    if (!cl)
        return;
    CTextLine* section = new CTextLine(CTextBase::emSection);
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    section->m_lstTextLines.push_back(c);
    block->m_lstTextLines.push_back(section);
    section->m_layout = c->m_layout;
    block->m_layout = c->m_layout;
    block->m_paraLayout = c->m_layout;
    box->m_pText = block;
    if (IsTable(c)) {
        section->m_lineMode = emLineExact;
        section->m_fLineSpace = c->m_layout.siz.sy;
        calculateTableFormat(static_cast<CLogicTable*>(c), list, forWord, pfn, forPpt, forPages);
        return;
    }
    float H = getLineHeight(*cl, pfn);
    cl->m_fBaseline = H;
    cl->m_fMaxFontSize = getLineMaxFontSize(*cl);
    // In vertical text the line's thickness is its width, so e is compared with the measured
    // height H in both directions.
    bool vertical = box->m_iAngle == 90 || box->m_iAngle == 270;
    float e = vertical ? Width(cl->m_layout) : Height(cl->m_layout);
    if (!(H > 0) || std::fabs(e - H) < 0.1f) {
        section->m_lineMode = emLineDefault;
        section->m_fLineSpace = 12;
    } else if (e < H) {
        // The line is thinner than its font needs and grows to H. With H 14 and e 10 it moves by
        // 1, a quarter of the shortfall, or by 2 when the target is a presentation or pages. The
        // section and the block take over the new box.
        float x = (H - e) / ((forPpt || forPages) ? 2.0f : 4.0f);
        if (vertical) {
            cl->m_layout.pos.x -= x;
            cl->m_layout.siz.sx = H;
        } else {
            cl->m_layout.pos.y -= x;
            cl->m_layout.siz.sy = H;
        }
        section->m_layout = cl->m_layout;
        block->m_layout = cl->m_layout;
        section->m_lineMode = emLineDefault;
        section->m_fLineSpace = 12;
    } else {
        section->m_lineMode = emLineMultiple;
        section->m_fLineSpace = e / H * 12;
    }
    calcTextboxCompress(*cl, box->m_iAngle, pfn, forWord);
}

// Runs three passes over the page, and their order matters: the compression needs the section
// edges and the complete font list from the first pass. P carries the bottom reached in the output
// from one flow to the next. When the work is cancelled the function returns early with the page
// half formatted.
void ParagraphFilter(CTextPage* page, bool firstFlag, bool forWord, bool forPpt, bool forPages)
{
    if (!page)
        return;
    GetStringWidthFunc pfn = page->m_pfnGetStringWidth;
    CompressedFontList list;
    const float pageW = page->m_layout.siz.sx;
    const float pageH = page->m_layout.siz.sy;
    NodeList& flows = page->m_lstTextFlows;

    // Collected beforehand, since blank sections are inserted between the flows during the loop.
    std::vector<NodeList::iterator> flowPos;
    for (auto it = flows.begin(); it != flows.end(); ++it)
        if ((*it)->m_type == CTextBase::emFlow)
            flowPos.push_back(it);

    // Cancelled, the page is dropped: the filter stops between two
    // sections, where every node is owned once.
    using nsCommon::WorkCancelled;
    float P = 0;
    for (size_t fi = 0; fi < flowPos.size(); ++fi) {
        if (WorkCancelled())
            return;
        CTextLine* F = AsLine(*flowPos[fi]);
        bool lastFlow = fi + 1 == flowPos.size();
        float D = lastFlow ? pageH : Top((*flowPos[fi + 1])->m_layout);
        float linesBottom = lastFlow ? pageH - 1 : D;
        float minTop = Top(F->m_layout);
        float R = 0, B = P;
        std::vector<CTextLine*> blocks;
        for (CTextBase* b : F->m_lstTextLines)
            if (b->m_type == CTextBase::emBlock)
                blocks.push_back(AsLine(b));
        for (size_t bi = 0; bi < blocks.size(); ++bi) {
            CTextLine* K = blocks[bi];
            bool lastBlock = bi + 1 == blocks.size();
            // The first block begins at the page's left edge, so its indents and tab stops count
            // from there; the blocks to its right begin at their own left edge and end where the
            // next one starts.
            float L = bi == 0 ? 0.0f : Left(K->m_layout);
            float Rl = lastBlock ? pageW : Left(blocks[bi + 1]->m_layout);
            linesToSection(K, Rl, linesBottom, list, pfn);
            if (WorkCancelled())
                return;
            std::vector<NodeList::iterator> spos;
            for (auto it = K->m_lstTextLines.begin(); it != K->m_lstTextLines.end(); ++it)
                spos.push_back(it);
            float blockRight = L, blockBottom = P, prevBottom = 0;
            for (size_t si = 0; si < spos.size(); ++si) {
                if (WorkCancelled())
                    return;
                CTextLine* S = AsLine(*spos[si]);
                // Later sections start where the one before ends in the output, not on the page,
                // so that small differences do not add up down the block.
                float T = si == 0 ? (P + ((firstFlag && bi > 0) ? 0.05f : 0.0f)) : prevBottom;
                float bl = si + 1 < spos.size() ? Top((*spos[si + 1])->m_layout) : D;
                float oR = 0, oB = 0;
                float top = calculateSectionFormat(S, K->m_lstTextLines, spos[si], L, T, Rl, bl, oR, oB, pageH, false,
                                                   list, forWord, pfn, forPpt, forPages);
                S->m_fSectionRight = oR;
                if (forPages) {
                    // A table section has no paragraph rectangle; it is placed
                    // by the table's own box, so that the block and the flow
                    // do not move to the top of the page.
                    const bool tableSection = S->m_lstTextLines.size() == 1 && IsTable(S->m_lstTextLines.front());
                    const CLayout& pl = tableSection ? S->m_lstTextLines.front()->m_layout : S->m_paraLayout;
                    S->m_layout.pos.y = pl.pos.y;
                    S->m_layout.siz.sy = pl.siz.sy;
                }
                minTop = std::min(minTop, top);
                if (si == 0) {
                    if (forPages) {
                        if (Top(K->m_layout) > Top(S->m_layout)) {
                            float bottom = Bottom(K->m_layout);
                            K->m_layout.pos.y = Top(S->m_layout);
                            K->m_layout.siz.sy = bottom - K->m_layout.pos.y;
                        }
                        if (Top(F->m_layout) > minTop) {
                            float bottom = Bottom(F->m_layout);
                            F->m_layout.pos.y = Top(S->m_layout);
                            F->m_layout.siz.sy = bottom - F->m_layout.pos.y;
                        }
                    }
                    // The block's paragraph box begins as that of the first section; later
                    // sections widen it, and the last one sets its bottom.
                    K->m_paraLayout = S->m_paraLayout;
                } else {
                    if (si + 1 == spos.size())
                        K->m_paraLayout.siz.sy = Bottom(S->m_paraLayout) - Top(K->m_paraLayout);
                    float l = std::min(Left(K->m_paraLayout), Left(S->m_paraLayout));
                    float r = std::max(Right(K->m_paraLayout), Right(S->m_paraLayout));
                    K->m_paraLayout.pos.x = l;
                    K->m_paraLayout.siz.sx = r - l;
                }
                blockRight = std::max(blockRight, oR);
                blockBottom = std::max(blockBottom, oB);
                prevBottom = oB;
            }
            // Right indents were measured against Rl, but the block is narrowed to blockRight
            // below. With Rl 300, blockRight 280 and a section ending at 270, the indent of 30
            // becomes 10. The last block keeps the page's right edge and has no slack.
            float slack = lastBlock ? 0.0f : Rl - blockRight;
            for (CTextLine* S : RealSections(K)) {
                if (blocks.size() < 2) {
                    if (S->m_fRightIndent < 0)
                        S->m_fRightIndent = 0;
                } else {
                    S->m_fRightIndent -= slack;
                }
                // A single line needs no right indent, and leaving it at 0 keeps the line from
                // wrapping early.
                if (S->m_lstTextLines.size() == 1)
                    S->m_fRightIndent = 0;
            }
            K->m_layout.pos.x = L;
            K->m_layout.siz.sx = (lastBlock ? pageW : blockRight) - L;
            K->m_layout.siz.sy = blockBottom - Top(K->m_layout);
            if (firstFlag && blockBottom > B)
                B = blockBottom + (bi == 0 ? 0.0f : 0.05f);
            else
                B = std::max(B, blockBottom);
            R = std::max(R, blockRight);
        }
        // Known only now, because minTop is the highest line of all blocks side by side. A gap
        // above 4 becomes blank sections in front of the flow, and rem is what they could not
        // hold. A smaller gap stays in rem as a whole.
        float gap = minTop - P;
        float rem = gap;
        if (gap > 4)
            rem = writeBlackSection(F, gap, flows, flowPos[fi]);
        for (CTextLine* K : blocks) {
            if (K->m_lstTextLines.empty())
                continue;
            // Writes the space above each block's first section, which calculateSectionFormat left
            // out. It counts from minTop - rem, so a gap of 3 above the flow reaches the highest
            // block as a space before of 3, and a block that starts lower gets its own difference
            // on top.
            auto it = K->m_lstTextLines.begin();
            writeBlackSpaceForSection(minTop - rem, AsLine(*it), K->m_lstTextLines, it);
        }
        F->m_layout.siz.sx = R - Left(F->m_layout);
        F->m_layout.siz.sy = B - Top(F->m_layout);
        P = B;
    }

    // Pass 2: the line compression.
    for (CTextBase* f : flows) {
        CTextLine* F = AsLine(f);
        // The list now also holds the blank sections written between the flows, and these are
        // passed over.
        if (!F || F->m_type != CTextBase::emFlow)
            continue;
        for (CTextBase* b : F->m_lstTextLines) {
            CTextLine* K = AsLine(b);
            if (!K || K->m_type != CTextBase::emBlock)
                continue;
            for (CTextLine* S : RealSections(K)) {
                if (WorkCancelled())
                    return;
                // The left edge is the one set in the first pass, so tab positions become relative
                // to the block. Table sections pass through unchanged, since calcLineCompress
                // returns at once for a table.
                CompressSection(S, Left(K->m_layout), list, pfn, forWord, 0.0f);
            }
        }
    }

    // Pass 3: text boxes.
    for (CTextBox* box : page->m_vecTextBoxes) {
        if (WorkCancelled())
            return;
        // Text boxes stand outside the flows and do not move P. Their lines are analysed and
        // fitted in a single call, and only tables inside them use the font list.
        calculateTextboxFormat(box, list, forWord, pfn, forPpt, forPages);
    }
}
