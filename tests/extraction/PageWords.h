// The words of a read page in reading order: flows, their lines' blocks,
// their lines, their words.
#pragma once

#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace dvtest {

inline std::vector<nsPDFData::CTextWord*> PageWords(nsPDFData::CTextPage* p) {
    using nsPDFData::CTextBase;
    using nsPDFData::CTextLine;
    std::vector<nsPDFData::CTextWord*> out;
    for (CTextBase* f : p->m_lstTextFlows)
        for (CTextBase* b : ((CTextLine*)f)->m_lstTextLines)
            for (CTextBase* l : ((CTextLine*)b)->m_lstTextLines)
                for (CTextBase* w : ((CTextLine*)l)->m_lstTextWords) out.push_back((nsPDFData::CTextWord*)w);
    return out;
}

inline bool HasWordIn(nsPDFData::CTextPage* p, const std::wstring& text) {
    for (const nsPDFData::CTextWord* w : PageWords(p))
        if (w->m_strText == text) return true;
    return false;
}

// Whether the page holds `text` as one of its words.
inline bool HasWord(const nsPDFData::CTextPage* p, const std::wstring& text) {
    return HasWordIn(const_cast<nsPDFData::CTextPage*>(p), text);
}

}  // namespace dvtest
