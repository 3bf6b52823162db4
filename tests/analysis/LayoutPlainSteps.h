// The plain computations that faster layout steps replaced, kept to show
// that the steps still give exactly their results, and a dump of a page
// that shows every box bit for bit, every field and every word's place.
#pragma once

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/layout/LayoutFilters.h"
#include "analysis/layout/LayoutGeometry.h"
#include "analysis/layout/LayoutTree.h"

namespace plainsteps {

using namespace nsPDFData;
using namespace nsLayoutGeo;
using nsLayoutTree::AsLine;
using nsLayoutTree::AsWord;
using nsLayoutTree::FirstWord;
using nsLayoutTree::IsTable;
using nsLayoutTree::LastWord;
using nsLayoutTree::NodeList;

// ---- The dump ----

inline void Bits(std::string& out, float v)
{
    // Eight hex digits, a space and the terminator take 10 of the 16 bytes. Printing the bit
    // pattern keeps apart values that decimal output could blur, such as 0 and -0; 1.0f comes out
    // as "3f800000 ".
    char b[16];
    std::snprintf(b, sizeof b, "%08x ", std::bit_cast<unsigned>(v));
    out += b;
}

inline void Box(std::string& out, const CLayout& r)
{
    out += '[';
    Bits(out, r.pos.x);
    Bits(out, r.pos.y);
    Bits(out, r.siz.sx);
    Bits(out, r.siz.sy);
    out += ']';
}

// Writes one node on its own line and then its children one level deeper, so a shift in nesting
// shows as a shift in indentation. Words end the recursion; a node that is neither word nor line
// prints "?".
inline void DumpNode(std::string& out, const CTextBase* n, int depth)
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
    if (!n) {
        out += "null\n";
        return;
    }
    out += "type " + std::to_string(n->m_type) + ' ';
    Box(out, n->m_layout);
    // The branch follows the object's real class, not m_type, which was printed above only as a
    // number. A node whose type number disagrees with its class is therefore still dumped with its
    // class's fields.
    if (const CTextWord* w = dynamic_cast<const CTextWord*>(n)) {
        out += " '";
        // Characters from 128 up become '?', which keeps one output character for each one in the
        // word.
        for (wchar_t c : w->m_strText)
            out += static_cast<char>(c < 128 ? c : '?');
        out += "' seq " + std::to_string(w->m_iSeqNum) + " font " + std::to_string(w->m_font.m_strName.size()) + ' ';
        Bits(out, w->m_font.m_fSize);
        Bits(out, w->m_fCharSpacing);
        Bits(out, w->m_fSpaceSpacing);
        Bits(out, w->m_fTabPos);
        Bits(out, w->m_sizeText.sx);
        Bits(out, w->m_sizeText.sy);
        out += std::to_string(w->m_iCharScale) + ' ' + std::to_string(w->m_iSpaceScale) + ' ' +
               std::to_string(w->m_iSpaceCount);
        for (const CLayout& c : w->m_vecCharLayouts)
            Box(out, c);
        out += '\n';
        return;
    }
    const CTextLine* l = dynamic_cast<const CTextLine*>(n);
    if (!l) {
        out += "?\n";
        return;
    }
    Box(out, l->m_paraLayout);
    // The four flags stand side by side as digits in the order empty, compress, same font, list
    // item: "0010" is a line with only m_bSameFont set.
    out += " seq " + std::to_string(l->m_iSeqNum) + " flags " + std::to_string(l->m_bEmptyLine) +
           std::to_string(l->m_bNeedCompress) + std::to_string(l->m_bSameFont) + std::to_string(l->m_bListItem) +
           " mode " + std::to_string(l->m_lineMode) + ' ';
    for (float v : {l->m_fBaseline, l->m_fSpaceBefore, l->m_fSpaceAfter, l->m_fLeftIndent, l->m_fRightIndent,
                    l->m_fFirstIndent, l->m_fSectionRight, l->m_fLineSpace, l->m_fMaxFontSize})
        Bits(out, v);
    out += " gaps";
    for (const CLayout* g : l->m_vecWhiteSpaces)
        Box(out, *g);
    out += '\n';
    // Children follow in list order, words before lines, so two trees with the same nodes in a
    // different order give different dumps.
    for (const CTextBase* w : l->m_lstTextWords)
        DumpNode(out, w, depth + 1);
    for (const CTextBase* c : l->m_lstTextLines)
        DumpNode(out, c, depth + 1);
    // A null cell is skipped, but a cell whose text is null still leaves a "null" line through
    // DumpNode.
    if (const CLogicTable* t = dynamic_cast<const CLogicTable*>(n))
        for (const CLogicUnitCell* cell : t->m_vecLogicCells)
            if (cell)
                DumpNode(out, cell->m_pText, depth + 1);
}

// Flows come first, then text boxes, then images. A line moved from a flow into a text box thus
// changes place in the string, and comparing two pages comes down to comparing two strings.
inline std::string DumpPage(const CTextPage* page)
{
    std::string out;
    for (const CTextBase* f : page->m_lstTextFlows)
        DumpNode(out, f, 0);
    for (const CTextBox* b : page->m_vecTextBoxes) {
        out += "box " + std::to_string(b->m_iAngle) + ' ';
        Box(out, b->m_layout);
        out += '\n';
        DumpNode(out, b->m_pText, 1);
    }
    for (const CImage* i : page->m_lstImages) {
        out += "image " + std::to_string(i->m_iSeqNum) + ' ';
        Box(out, i->m_layout);
        out += '\n';
    }
    return out;
}

// ---- Colliding lines in blocks: the whole block re-united after every loss ----

inline void SubColumnPhase1(CTextPage* page, CTextLine* block)
{
    // A reference, so each erase below changes the block itself.
    NodeList& ls = block->m_lstTextLines;
    // The loop compares neighbours only, so the lines must stand in vertical order first.
    SortNodesByYPos(ls);
    if (ls.size() < 2)
        return;
    auto iq = ls.begin();
    auto ip = std::next(iq);
    // iq stays the element directly before ip through every branch. Erasing one of them leaves the
    // other iterator valid because the nodes are in a linked list, and q and p keep the pointers
    // after their entries are gone.
    while (ip != ls.end()) {
        CTextBase* q = *iq;
        CTextBase* p = *ip;
        float ov = VOverlap(q->m_layout, p->m_layout);
        double m = std::min(Height(q->m_layout), Height(p->m_layout));
        // An overlap of up to a fifth of the lower line counts as no collision: with heights 10
        // and 12 the limit is 2. The comparison is made in double, so changing it to float could
        // flip cases right at the limit.
        if (static_cast<double>(ov) <= 0.2 * m) {
            iq = ip;
            ++ip;
        } else if (IsTable(q)) {
            // When both lines are tables this branch wins, so the upper one in sort order leaves
            // the block and the lower one stays.
            ls.erase(iq);
            nsLayoutTree::PutInTextBox(page, q);
            CombineSubRect(block);
            iq = ip;
            ++ip;
        } else if (IsTable(p)) {
            ip = ls.erase(ip);
            nsLayoutTree::PutInTextBox(page, p);
            CombineSubRect(block);
        } else if (static_cast<double>(ov) > 0.8 * m) {
            // More than 80% overlap means the two share a row. If one is over 2.5 times as tall as
            // the other, such as 30 against 10, the taller goes to a text box; at 24 against 10
            // they are merged into one line.
            float hq = Height(q->m_layout), hp = Height(p->m_layout);
            float tall = std::max(hq, hp), low = std::min(hq, hp);
            if (tall > 2.5f * low) {
                if (hq > hp) {
                    ls.erase(iq);
                    nsLayoutTree::PutInTextBox(page, q);
                    iq = ip;
                    ++ip;
                } else {
                    // iq stays where it is, so q is next compared with the line that followed p.
                    ip = ls.erase(ip);
                    nsLayoutTree::PutInTextBox(page, p);
                }
                CombineSubRect(block);
            } else {
                // The words of p go as one run before or after those of q, chosen by the left
                // edges alone; they are not interleaved. Both nodes have to be lines here, since
                // the results of AsLine are used without a check.
                CTextLine* ql = AsLine(q);
                CTextLine* pl = AsLine(p);
                if (Left(q->m_layout) > Left(p->m_layout))
                    ql->m_lstTextWords.splice(ql->m_lstTextWords.begin(), pl->m_lstTextWords);
                else
                    ql->m_lstTextWords.splice(ql->m_lstTextWords.end(), pl->m_lstTextWords);
                ql->m_layout = Union(ql->m_layout, pl->m_layout);
                // The splice has already emptied p's word list, so the words now belong to q's
                // list alone when p goes. q remains the upper line of the next pair, with its
                // enlarged rectangle.
                delete p;
                ip = ls.erase(ip);
            }
        } else {
            // Overlaps between 20% and 80% are left in place here; phase 2 collects such lines
            // into runs.
            iq = ip;
            ++ip;
        }
    }
}

inline void SubColumnPhase2(CTextPage* page, CTextLine* block)
{
    NodeList& ls = block->m_lstTextLines;
    SortNodesByYPos(ls);
    if (ls.empty())
        return;
    // run gathers successive lines with no vertical gap between them, open tells whether a run is
    // under way, and top is the upper edge of the band passed on with it.
    std::list<CTextLine*> run;
    bool open = false;
    float top = 0;
    // The same line can be offered twice, once as p and again as q of the next pair. The check
    // against the last entry keeps it in the run once.
    auto add = [&](CTextBase* n) {
        CTextLine* l = AsLine(n);
        if (l && (run.empty() || run.back() != l))
            run.push_back(l);
    };
    auto close = [&]() {
        run.clear();
        open = false;
    };
    for (auto iq = ls.begin(); iq != ls.end() && std::next(iq) != ls.end(); ++iq) {
        CTextBase* q = *iq;
        CTextBase* p = *std::next(iq);
        // Only a negative overlap, a real gap, ends a run. Lines that just touch, with an overlap
        // of 0, stay in the same run.
        if (VOverlap(q->m_layout, p->m_layout) < 0) {
            if (open) {
                // q is the last line before the gap and has not been added as a q yet, so it must
                // join before the run is handed over.
                add(q);
                HandleCrossedLinesInBlock(run, top, Bottom(q->m_layout), page->m_pfnGetStringWidth);
                close();
            }
        } else if (IsTable(q)) {
            if (!open) {
                open = true;
                run.clear();
            }
            // Below a table the band starts at the table's bottom edge, and the line after it is
            // the first candidate.
            top = Bottom(q->m_layout);
            add(p);
        } else if (IsTable(p)) {
            if (!open) {
                open = true;
                run.clear();
            }
            // A table below ends the run at q. If the run was opened just above, it holds at most
            // one line, so the size check also keeps top from being used before this run has set
            // it.
            add(q);
            if (run.size() >= 2)
                HandleCrossedLinesInBlock(run, top, Bottom(q->m_layout), page->m_pfnGetStringWidth);
            close();
        } else {
            // top is fixed when the run opens and is not moved by later lines. Only q is added; p
            // follows when it becomes q itself, or after the loop if it is the last.
            if (!open) {
                open = true;
                run.clear();
                top = Top(q->m_layout);
            }
            add(q);
        }
    }
    // The loop works on pairs and never has the last line as q, so a run still open here lacks it.
    // A block of one line opens no run and passes untouched.
    if (open) {
        CTextBase* last = ls.back();
        add(last);
        HandleCrossedLinesInBlock(run, top, Bottom(last->m_layout), page->m_pfnGetStringWidth);
        close();
    }
}

inline void SubColumnByYPos(CTextPage* page)
{
    for (CTextBase* f : page->m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow)
            continue;
        // Phase 1 finishes for all blocks of the flow before phase 2 starts on the first one.
        for (CTextBase* b : flow->m_lstTextLines)
            if (CTextLine* block = AsLine(b))
                SubColumnPhase1(page, block);
        for (CTextBase* b : flow->m_lstTextLines)
            if (CTextLine* block = AsLine(b))
                SubColumnPhase2(page, block);
        // The flow's rectangle is united last, because both phases can change the blocks inside
        // it.
        CombineSubRect(flow);
    }
}

// ---- Paragraphs of a block: the scan walks on from every paragraph ----

inline bool InFont(const CTextWord* w, const wchar_t* name) { return w && w->m_font.m_strName == name; }
// A missing or empty word gives 0, which matches none of the characters tested below, so callers
// need no check of their own.
inline wchar_t FirstChar(const CTextWord* w) { return (w && !w->m_strText.empty()) ? w->m_strText.front() : 0; }
inline wchar_t LastChar(const CTextWord* w) { return (w && !w->m_strText.empty()) ? w->m_strText.back() : 0; }
inline wchar_t FirstCharOfLine(CTextBase* n)
{
    CTextLine* l = AsLine(n);
    if (!l || IsTable(l))
        return 0;
    return FirstChar(FirstWord(l));
}
// Returns the first of the two sizes that CalculateWordSpaceSize fills in, and 0 for a missing
// word.
inline float SpaceW(CTextWord* w, GetStringWidthFunc pfn)
{
    float a = 0, b = 0;
    if (w)
        CalculateWordSpaceSize(w, a, b, pfn);
    return a;
}
// A container that is a CTextLineCopy gets sections of that same class with its m_bOwnWords
// setting, so parent and child agree on who owns the words. The caller takes over the new object.
inline CTextLine* NewSectionLike(CTextLine* container)
{
    if (CTextLineCopy* copy = dynamic_cast<CTextLineCopy*>(container)) {
        CTextLine proto(CTextBase::emSection);
        CTextLineCopy* s = new CTextLineCopy(&proto);
        s->m_bOwnWords = copy->m_bOwnWords;
        return s;
    }
    return new CTextLine(CTextBase::emSection);
}

// Regroups the lines of K into sections in four steps: a scan on gaps, edges and bullets proposes
// the last line e, a fit test on the right edge may shorten that, extra rules check two-line
// results, and the section is appended to K. Every line lands in exactly one section, in its old
// order. Rl is the right limit of the text, and Bl stands for the top of what follows the last
// line, with a negative value meaning none.
inline void linesToSection(CTextLine* K, float Rl, float Bl, CompressedFontList& list, GetStringWidthFunc pfn)
{
    if (!K || K->m_lstTextLines.empty())
        return;
    std::vector<CTextLine*> lines;
    for (CTextBase* c : K->m_lstTextLines)
        lines.push_back(AsLine(c));
    // The pointers are saved in lines first; K's list is then empty and gets filled again with
    // sections.
    K->m_lstTextLines.clear();
    const int n = static_cast<int>(lines.size());
    std::vector<float> h(n), r(n, 1.0f);
    std::vector<bool> done(n, false);
    bool tabFlag = false;
    for (int i = 0; i < n; ++i)
        h[i] = getLineHeight(*lines[i], pfn);
    // Each line's ratio is worked out at most once per index; tables keep 1. tabFlag is shared by
    // all these calls, so a call that finds the line done leaves it as the last real call did. The
    // order of calls therefore matters.
    auto analyse = [&](int i) {
        if (IsTable(lines[i]) || done[i])
            return;
        r[i] = preCalculateLineCompress(*lines[i], tabFlag, 0.0f, list, pfn);
        done[i] = true;
    };
    if (n == 1 && !IsTable(lines[0]))
        preCalculateLineCompress(*lines[0], tabFlag, 0.0f, list, pfn);

    int start = 0;
    while (start < n) {
        CTextLine* cur = lines[start];
        analyse(start);
        // e is the last line accepted so far. Breaking out before e = j leaves line j to the next
        // section.
        int e = start;
        for (int j = start; j < n; ++j) {
            if (IsTable(lines[j]))
                break;
            if (j == start) {
                if (InFont(FirstWord(cur), L"Symbol"))
                    break;
                continue;
            }
            CTextLine* prev = lines[j - 1];
            CTextLine* ln = lines[j];
            float gap = Top(ln->m_layout) - Bottom(prev->m_layout);
            // A gap of more than 2.1 line heights, such as 22 between lines of height 10, throws
            // away the whole scan, not just line j. The fallback after the loop may then still
            // propose the first two lines.
            if (gap > 2.1f * std::max(h[j - 1], h[j])) {
                e = start;
                break;
            }
            // Only from the third line on must left edges agree within 3, which leaves room for a
            // first line with its own indent.
            if (j >= start + 2 && std::fabs(Left(prev->m_layout) - Left(ln->m_layout)) > 3)
                break;
            CTextWord* fw = FirstWord(ln);
            wchar_t fc = FirstChar(fw);
            // A line that opens with one of these marks, or in a symbol font, starts a section of
            // its own.
            if (fc == L'&' || fc == L'-' || fc == L'.' || fc == L'<' || fc == L'>' || fc == 0x2022 ||
                InFont(fw, L"Wingdings") || InFont(fw, L"Symbol"))
                break;
            if (j < n - 1) {
                CTextLine* next = lines[j + 1];
                // Applies to the second line only: if it differs in height from the first but
                // matches the third, while its box differs from the third's, the first line is
                // left alone.
                if (j == start + 1 && std::fabs(h[j - 1] - h[j]) > 1 && std::fabs(h[j] - h[j + 1]) < 1 &&
                    std::fabs(Height(ln->m_layout) - Height(next->m_layout)) > 1)
                    break;
                float gap2 = Top(next->m_layout) - Bottom(ln->m_layout);
                float d = std::fabs(gap - gap2);
                // The gaps above and below line j count as uneven if they differ by more than 3
                // and by more than 30% of the smaller. Here j stays in the section as its last
                // line.
                if (d > 3 && d > 0.3f * std::min(gap, gap2)) {
                    if (std::fabs(h[j - 1] - h[j]) >= 1 || std::fabs(h[j] - h[j + 1]) >= 1) {
                        e = j;
                        break;
                    }
                    // p1 and p2 are the distances between bottom edges, p3 and p4 between top
                    // edges. Both pairs must differ by over 10% to cut. With heights of 10 and
                    // gaps of 2 and 8, each pair is 12 against 18, a third apart, so the section
                    // ends at j.
                    float p1 = gap + Height(ln->m_layout), p2 = Height(next->m_layout) + gap2;
                    float m12 = std::max(p1, p2);
                    if (m12 > 0 && std::fabs(p1 - p2) / m12 > 0.1f) {
                        float p3 = gap + Height(prev->m_layout), p4 = Height(ln->m_layout) + gap2;
                        float m34 = std::max(p3, p4);
                        if (m34 > 0 && std::fabs(p3 - p4) / m34 > 0.1f) {
                            e = j;
                            break;
                        }
                    }
                }
            }
            e = j;
        }
        // Two plain lines are always put to the later tests, even when the scan stopped at once,
        // so a rejection in the scan is not final for a pair.
        if (e == start && start < n - 1 && !IsTable(cur) && !IsTable(lines[start + 1]) &&
            !InFont(FirstWord(cur), L"Symbol") && !InFont(FirstWord(lines[start + 1]), L"Symbol"))
            e = start + 1;

        int end = e;
        if (e != start && !IsTable(cur)) {
            // This line was analysed at the top of the loop, so nothing runs again and tabFlag
            // still holds what that call left.
            analyse(start);
            if (tabFlag) {
                end = start;
            } else {
                // Fit test: the next line's first word must not have fitted
                // at the end of the line before it.
                float A = 0, Bmin = 10000;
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
                    // Lowering e to k lets this pass finish and then stops the loop, and it is why
                    // the exits below take the smaller of e and their own index.
                    if (f->m_strText.find(static_cast<wchar_t>(0x2022)) != std::wstring::npos)
                        e = k;
                    float sp = SpaceW(w, pfn);
                    analyse(k + 1);
                    float rr = r[k + 1];
                    if (k == start)
                        A = Right(w->m_layout) + (cjk ? 0.0f : sp);
                    else if (lines[k]->m_bListItem) {
                        // A list item after the first line must open its own section, so the cut
                        // falls before line k.
                        end = k - 1;
                        finished = true;
                        break;
                    }
                    float X;
                    // Next to a CJK character no space is added. If the next line begins with one,
                    // a break could fall after that single character, so only its width is
                    // measured, and it counts as 0 without a width function.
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
                        // The space is clipped at the right limit: a word ending at 498 with a
                        // space of 5 and Rl at 500 keeps 2.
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
                    // The trailing space counts only if another line of the candidate follows
                    // without CJK at the break. Testing k + 1 < e first also keeps lines[k + 2]
                    // within the vector.
                    if (k + 1 < e && !isCJKCharacter(FirstCharOfLine(lines[k + 2])) && !isCJKCharacter(LastChar(u)))
                        s2 = SpaceW(u, pfn);
                    float E = std::min(Right(u->m_layout) + s2, Rl);
                    if (E > A) {
                        A = E;
                        // Line k + 1 reaches past a point where an earlier line still had room, so
                        // it is left for the next section.
                        if (E > Bmin - 0.5f) {
                            end = std::min(e, k);
                            finished = true;
                            break;
                        }
                    }
                    if (tabFlag) {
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
        // The section must hold at least line start, or the outer loop would not move on.
        if (end < start)
            end = start;

        // A list item at the end cuts the section back to its first line, not just by one; the
        // lines between are scanned again from start + 1.
        if (end != start && lines[end]->m_bListItem)
            end = start;
        if (end == start + 1 && (IsTable(cur) || IsTable(lines[end]) || cur->m_lstTextWords.size() < 2))
            end = start;
        // Two lines give weak evidence, so a pair must pass all the tests that follow.
        if (end == start + 1) {
            CTextLine* ln = lines[end];
            float hs = h[start], he = h[end];
            if (std::fabs(hs - he) > 1 && Top(ln->m_layout) - Top(cur->m_layout) > 1.3f * hs)
                end = start;
            else if (Top(ln->m_layout) - Bottom(cur->m_layout) > 2.5f * hs)
                end = start;
            else {
                // The gap before the second line is weighed against the one after it, each
                // relative to a line height. With heights of 10, gaps of 4 and 2 give 0.4 > 0.2:
                // the second line sits closer to what follows, and the pair is split.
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
            // With left edges more than 3 apart the pair is split unless one of the patterns below
            // is found.
            if (end == start + 1 && std::fabs(Left(cur->m_layout) - Left(ln->m_layout)) > 3) {
                bool join = false;
                CTextWord* f = FirstWord(ln);
                CTextWord* cw = FirstWord(cur);
                if (InFont(cw, L"Wingdings")) {
                    if (cur->m_lstTextWords.size() >= 2 && f && !f->m_vecCharLayouts.empty()) {
                        CTextBase* second = *std::next(cur->m_lstTextWords.begin());
                        // After a Wingdings mark the second line must start under the first line's
                        // second word, within a fifth of its own first character's width: 2 for a
                        // character 10 wide.
                        join = std::fabs(Left(ln->m_layout) - Left(second->m_layout)) <=
                               0.2f * Width(f->m_vecCharLayouts[0]);
                    }
                } else if (f && f->m_strText.size() >= 2) {
                    // Accepts a first line indented by about two characters, measured on the first
                    // two characters of the line below.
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

        CTextLine* S = NewSectionLike(K);
        // Only pointers move, so the lines themselves are the same objects as before.
        for (int i = start; i <= end; ++i)
            S->m_lstTextLines.push_back(lines[i]);
        S->m_layout = CombineSubRect(S);
        K->m_lstTextLines.push_back(S);
        start = end + 1;
    }
}


}  // namespace plainsteps
