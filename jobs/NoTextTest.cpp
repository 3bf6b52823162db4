/*
 * Walks a page's node tree to answer two different questions: whether the page shows something
 * laid out as text, and whether it holds real words. PageShowsText goes down by flow, block and
 * child and accepts a line without reading its characters. PageHoldsWords recurses through
 * NodeHoldsWords and needs one character that is not blank. Both stop at the first hit and leave
 * the page unchanged.
 */
#include "jobs/NoTextTest.h"

#include <algorithm>

namespace dvjobs {

namespace {

using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

// A cell counts as soon as m_pText is set, even if its words are blank. A null node or one that is
// no table gives false.
bool TableHasText(const CTextBase* node) {
    const auto* table = dynamic_cast<const CLogicTable*>(node);
    if (!table) return false;
    for (const auto* cell : table->m_vecLogicCells)
        if (cell && cell->m_pText) return true;
    return false;
}

// Whatever is neither a table nor a section counts as text unread, so a newly added node type
// would count too unless it is handled here.
bool ChildShowsText(const CTextBase* child) {
    if (!child) return false;
    if (child->m_type == CTextBase::emTable) return TableHasText(child);
    if (child->m_type == CTextBase::emSection) {
        const auto* section = dynamic_cast<const CTextLine*>(child);
        if (!section) return false;
        for (const auto* inner : section->m_lstTextLines) {
            if (!inner) continue;
            if (inner->m_type != CTextBase::emTable || TableHasText(inner)) return true;
        }
        return false;
    }
    return true;
}

// A blank is a space, a tab or a line break, or a space that does not break.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\u00A0'; }

bool NodeHoldsWords(const CTextBase* node) {
    if (!node) return false;
    if (const auto* word = dynamic_cast<const CTextWord*>(node))
        return !std::all_of(word->m_strText.begin(), word->m_strText.end(), IsBlank);
    // A table without words in its cells does not end the search; it goes on to the container test
    // below.
    if (const auto* table = dynamic_cast<const CLogicTable*>(node)) {
        for (const auto* cell : table->m_vecLogicCells)
            if (cell && NodeHoldsWords(cell->m_pText)) return true;
    }
    const auto* container = dynamic_cast<const CTextLine*>(node);
    if (!container) return false;
    auto holds = [](const std::list<CTextBase*>& nodes) {
        return std::any_of(nodes.begin(), nodes.end(), NodeHoldsWords);
    };
    return holds(container->m_lstTextWords) || holds(container->m_lstTextLines);
}

}  // namespace

// Text boxes hang on the page itself and not in its flows, so they need a pass of their own.
bool PageHoldsWords(const nsPDFData::CTextPage& page) {
    if (std::any_of(page.m_lstTextFlows.begin(), page.m_lstTextFlows.end(), NodeHoldsWords)) return true;
    return std::any_of(page.m_vecTextBoxes.begin(), page.m_vecTextBoxes.end(),
                       [](const nsPDFData::CTextBox* box) { return box && NodeHoldsWords(box->m_pText); });
}

bool PageShowsText(const nsPDFData::CTextPage& page) {
    for (const auto* flowNode : page.m_lstTextFlows) {
        const auto* flow = dynamic_cast<const CTextLine*>(flowNode);
        if (!flow) continue;
        for (const auto* blockNode : flow->m_lstTextLines) {
            const auto* block = dynamic_cast<const CTextLine*>(blockNode);
            if (!block) continue;
            for (const auto* child : block->m_lstTextLines)
                if (ChildShowsText(child)) return true;
        }
    }
    return false;
}

}  // namespace dvjobs
