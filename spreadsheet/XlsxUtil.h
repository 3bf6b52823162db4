#pragma once
// Small helpers of the data-based spreadsheet writer.
#include <cmath>
#include <limits>
#include <list>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace XlsxGenerator {

// The spreadsheet package's XML declaration and namespaces.
inline constexpr const wchar_t* kXmlHead = L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
inline constexpr const wchar_t* kMainNs = L"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const wchar_t* kRelNs = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Truncation toward zero into an int without undefined behaviour: NaN is 0,
// values beyond the range are clamped.
inline int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Spaces and line breaks that stand for distances are capped: a degenerate
// font size or coordinate must not turn one gap into millions of characters.
constexpr int kMaxFillerRun = 1000;

inline nsPDFData::CTextLine* AsLine(nsPDFData::CTextBase* node) { return dynamic_cast<nsPDFData::CTextLine*>(node); }
inline const nsPDFData::CTextWord* AsWord(const nsPDFData::CTextBase* node) {
    return dynamic_cast<const nsPDFData::CTextWord*>(node);
}

// The lines of a cell's node in reading order: its children, with a child
// that holds lines of its own (a section inside a block) opened up, so that
// text two levels down is not lost.
inline void CollectLeafLines(const nsPDFData::CTextLine& node, std::vector<const nsPDFData::CTextLine*>& out,
                             int depth = 0) {
    for (nsPDFData::CTextBase* child : node.m_lstTextLines) {
        const nsPDFData::CTextLine* line = AsLine(child);
        if (!line) continue;
        if (!line->m_lstTextLines.empty() && depth < 16)
            CollectLeafLines(*line, out, depth + 1);
        else
            out.push_back(line);
    }
}

}  // namespace XlsxGenerator
