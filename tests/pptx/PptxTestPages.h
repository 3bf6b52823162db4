#pragma once
// Page-model building blocks for the PowerPoint writer tests (shared with the Word
// writer tests) and a deterministic width callback.
#include <string>

#include "DocxLib/DocxTestPages.h"
#include "Common/StringHelper.h"
#include "pptx/PptxCommon.h"

namespace pptxtest {

using namespace docxtest;

// Half the font size per character, the font size as height: "again," at
// 10 points measures 30 points.
inline bool FakeWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width,
                      float& height) {
    width = static_cast<float>(text.size()) * size * 0.5f;
    height = size;
    return !text.empty();
}

inline bool StartsWith(const std::wstring& text, const std::wstring& head) { return text.rfind(head, 0) == 0; }

inline PptxWriter::SlideContext Context(int slides = 10) {
    PptxWriter::SlideContext c;
    c.widthFunc = &FakeWidth;
    c.slideCount = slides;
    return c;
}

inline CTextWord* Linked(CTextWord* w, int kind, const std::wstring& target) {
    w->m_link.m_iLinkType = kind;
    w->m_link.m_strLinkTarget = target;
    return w;
}

}  // namespace pptxtest
