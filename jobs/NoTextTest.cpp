#include "jobs/NoTextTest.h"

namespace dvjobs {

namespace {

using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;

bool TableHasText(const CTextBase* node) {
    const auto* table = dynamic_cast<const CLogicTable*>(node);
    if (!table) return false;
    for (const auto* cell : table->m_vecLogicCells)
        if (cell && cell->m_pText) return true;
    return false;
}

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

}  // namespace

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
