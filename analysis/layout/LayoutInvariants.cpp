/*
 * Walks the page's flows, then its text boxes, then the tables on its grids, as one tree, and only
 * reads it. The same walk serves two purposes: given a problem list it reports faults of
 * structure, given a text list it gathers the words in tree order. One set of visited nodes spans
 * the whole walk, so a node shared between a flow and a text box is noticed too. The search for
 * lost words compares texts gathered earlier with a fresh gathering.
 */
#include "analysis/layout/LayoutInvariants.h"

#include <set>
#include <unordered_set>


using namespace nsPDFData;

namespace {

// Either list may be null, which switches that output off. Use a new Walker for each page walk:
// seen is never cleared, so a second walk would report its nodes as repeats.
struct Walker {
    std::vector<std::string>* problems = nullptr;
    std::vector<std::wstring>* texts = nullptr;
    std::set<const void*> seen;

    void problem(const std::string& s)
    {
        if (problems)
            problems->push_back(s);
    }

    void node(const CTextBase* n, const std::string& where)
    {
        if (!n) {
            problem(where + ": null node");
            return;
        }
        // Stopping at a repeat also ends the recursion if the tree loops back on itself, and keeps
        // shared words from being gathered twice.
        if (!seen.insert(n).second) {
            problem(where + ": node reachable twice");
            return;
        }
        if (n->m_type == CTextBase::emWord) {
            problem(where + ": word outside a line");
            return;
        }
        const CTextLine* l = dynamic_cast<const CTextLine*>(n);
        if (!l) {
            problem(where + ": node of unknown class");
            return;
        }
        if (n->m_type == CTextBase::emLine) {
            if (!l->m_lstTextLines.empty())
                problem(where + ": line with child containers");
            for (const CTextBase* w : l->m_lstTextWords) {
                // The kind tag and the real class must both agree; the static_cast below relies on
                // it.
                if (!w || w->m_type != CTextBase::emWord || !dynamic_cast<const CTextWord*>(w)) {
                    problem(where + ": non-word in a line's word list");
                    continue;
                }
                if (!seen.insert(w).second) {
                    problem(where + ": word in two places");
                    continue;
                }
                if (texts)
                    texts->push_back(static_cast<const CTextWord*>(w)->m_strText);
            }
            return;
        }
        // These words are reported but not visited, so their texts are not gathered.
        if (!l->m_lstTextWords.empty())
            problem(where + ": container of kind " + std::to_string(n->m_type) + " holds words");
        // A table's content is reached through its cells, not its child lines. Cells that are null
        // or have no text are normal and pass silently.
        if (n->m_type == CTextBase::emTable) {
            const CLogicTable* t = dynamic_cast<const CLogicTable*>(n);
            if (t)
                for (const CLogicUnitCell* c : t->m_vecLogicCells)
                    if (c && c->m_pText)
                        node(c->m_pText, where + "/cell");
            return;
        }
        // The path counts children from zero: "flow 0/2/1" is the second child of the third child
        // of the first flow.
        int i = 0;
        for (const CTextBase* c : l->m_lstTextLines)
            node(c, where + "/" + std::to_string(i++));
    }
};

// False for null, so a null flow or child goes on to be reported.
bool IsBlank(const CTextBase* n)
{
    const CTextLine* l = dynamic_cast<const CTextLine*>(n);
    return l && l->m_type == CTextBase::emSection && l->m_bEmptyLine && l->m_lstTextLines.empty();
}

void WalkPage(const CTextPage* page, Walker& w)
{
    int fi = 0;
    for (const CTextBase* f : page->m_lstTextFlows) {
        std::string where = "flow " + std::to_string(fi++);
        if (IsBlank(f)) {
            w.node(f, where);
            continue;
        }
        const CTextLine* fl = dynamic_cast<const CTextLine*>(f);
        if (!fl || f->m_type != CTextBase::emFlow) {
            w.problem(where + ": not a flow");
            w.node(f, where);
            continue;
        }
        // Blank sections may stand between blocks but do not count as content: a flow holding
        // nothing else is reported.
        bool anyBlock = false;
        for (const CTextBase* b : fl->m_lstTextLines) {
            if (IsBlank(b))
                continue;
            anyBlock = true;
            const CTextLine* bl = dynamic_cast<const CTextLine*>(b);
            if (!bl || b->m_type != CTextBase::emBlock)
                w.problem(where + ": child that is not a block");
            else if (bl->m_lstTextLines.empty())
                w.problem(where + ": empty block");
        }
        if (!anyBlock)
            w.problem(where + ": flow without blocks");
        w.node(f, where);
    }
    int bi = 0;
    for (const CTextBox* box : page->m_vecTextBoxes) {
        std::string where = "text box " + std::to_string(bi++);
        if (!box || !box->m_pText) {
            w.problem(where + ": without content");
            continue;
        }
        w.node(box->m_pText, where);
    }
    for (const CGrid* g : page->m_vecTableGrids)
        if (g && g->m_pLogicTable)
            w.node(g->m_pLogicTable, "table area");
}

}  // namespace

std::vector<std::string> CheckLayoutInvariants(const CTextPage* page)
{
    std::vector<std::string> problems;
    if (!page)
        return problems;
    Walker w;
    w.problems = &problems;
    WalkPage(page, w);
    return problems;
}

std::vector<std::wstring> CollectWordTexts(const CTextPage* page)
{
    std::vector<std::wstring> texts;
    if (!page)
        return texts;
    Walker w;
    w.texts = &texts;
    WalkPage(page, w);
    return texts;
}

std::vector<std::wstring> FindLostWords(const std::vector<std::wstring>& before, const CTextPage* page)
{
    const std::vector<std::wstring> after = CollectWordTexts(page);
    // Joined without separators, so a word split into neighbouring pieces is still found: "foo"
    // and "bar" give "foobar".
    std::wstring all;
    for (const std::wstring& t : after)
        all += t;
    // Most words are still whole words of the page, and so in its text: only
    // the others are searched for, which over a crowded page's text would
    // take a scan of all of it for each.
    const std::unordered_set<std::wstring> whole(after.begin(), after.end());
    std::vector<std::wstring> lost;
    for (const std::wstring& t : before) {
        if (t.empty() || whole.count(t) != 0 || all.find(t) != std::wstring::npos)
            continue;
        // Without the size check a one-character text would shrink to an empty string, which find
        // always matches, and could never be lost.
        if (t.size() > 1 && all.find(t.substr(0, t.size() - 1)) != std::wstring::npos)
            continue;
        lost.push_back(t);
    }
    return lost;
}
