#pragma once
// Reading the text tree for the border-based spreadsheet writer: which
// children of a block are lines and tables, which lines a table cell holds
// and which words a line holds. Containers nested inside a block or a cell
// (a section the layout stage left in place) are opened up, so their text is
// written instead of being lost.
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsXlsxBorders {

inline nsPDFData::CTextLine* AsContainer(nsPDFData::CTextBase* node) {
    return dynamic_cast<nsPDFData::CTextLine*>(node);
}

// A line of words: an emLine node, or any container that holds words and no children.
inline bool IsTextLine(const nsPDFData::CTextLine* node) {
    return node->m_type == nsPDFData::CTextBase::emLine ||
           (node->m_lstTextLines.empty() && !node->m_lstTextWords.empty());
}

constexpr int kMaxTreeDepth = 16;

// The children of a block in reading order: tables and lines.
inline void CollectBlockChildren(const nsPDFData::CTextLine& block, std::vector<nsPDFData::CTextBase*>& out,
                                 int depth = 0) {
    for (nsPDFData::CTextBase* child : block.m_lstTextLines) {
        nsPDFData::CTextLine* node = AsContainer(child);
        if (!node) continue;
        if (node->m_type == nsPDFData::CTextBase::emTable || IsTextLine(node) || node->m_lstTextLines.empty() ||
            depth >= kMaxTreeDepth)
            out.push_back(node);
        else
            CollectBlockChildren(*node, out, depth + 1);
    }
}

// The lines of a table cell's content in reading order (tables nested in a
// cell are not written).
inline void CollectCellLines(const nsPDFData::CTextLine& content, std::vector<nsPDFData::CTextLine*>& out,
                             int depth = 0) {
    if (depth == 0 && IsTextLine(&content) && content.m_lstTextLines.empty()) {
        out.push_back(const_cast<nsPDFData::CTextLine*>(&content));
        return;
    }
    for (nsPDFData::CTextBase* child : content.m_lstTextLines) {
        nsPDFData::CTextLine* node = AsContainer(child);
        if (!node || node->m_type == nsPDFData::CTextBase::emTable) continue;
        if (IsTextLine(node) || node->m_lstTextLines.empty() || depth >= kMaxTreeDepth)
            out.push_back(node);
        else
            CollectCellLines(*node, out, depth + 1);
    }
}

inline void CollectWords(const nsPDFData::CTextLine& line, std::vector<nsPDFData::CTextWord*>& out) {
    for (nsPDFData::CTextBase* node : line.m_lstTextWords)
        if (auto* word = dynamic_cast<nsPDFData::CTextWord*>(node)) out.push_back(word);
}

}  // namespace nsXlsxBorders
