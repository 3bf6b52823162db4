#pragma once
// OCR-like pages (flows of blocks of lines) and a fixed width callback for
// the OCR-page RTF writer tests.
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "RtfLib/RtfUnits.h"

namespace ocrrtftest {

using namespace nsPDFData;

// Every character is half the size wide; every word is 1.2 times the size high.
inline bool FakeWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width,
                      float& height) {
    width = 0.5f * size * static_cast<float>(text.size());
    height = 1.2f * size;
    return !text.empty();
}

inline CTextWord* Word(const std::wstring& text, float x, float y, float size = 10.0f) {
    auto* w = new CTextWord();
    w->m_strText = text;
    w->m_font.m_strName = L"Arial";
    w->m_font.m_fSize = size;
    w->m_color = CColor(0, 0, 0, 1);
    w->m_layout = CLayout(x, y, 0.5f * size * static_cast<float>(text.size()), 1.2f * size);
    return w;
}

// A line whose box starts at the first word and ends at the last.
inline CTextLine* Line(std::vector<CTextWord*> words) {
    auto* l = new CTextLine(CTextBase::emLine);
    float right = 0.0f;
    for (CTextWord* w : words) {
        l->m_lstTextWords.push_back(w);
        right = w->m_layout.pos.x + w->m_layout.siz.sx;
    }
    const CLayout& first = words.front()->m_layout;
    l->m_layout = CLayout(first.pos.x, first.pos.y, right - first.pos.x, first.siz.sy);
    return l;
}

inline CTextLine* Container(int type, std::vector<CTextBase*> children, CLayout box) {
    auto* c = new CTextLine(type);
    c->m_layout = box;
    for (CTextBase* ch : children) c->m_lstTextLines.push_back(ch);
    return c;
}

inline std::unique_ptr<CTextPage> Page(float width = 612, float height = 792) {
    auto p = std::make_unique<CTextPage>();
    p->m_layout = CLayout(0, 0, width, height);
    return p;
}

inline nsRtf::CShapeNumbers Counting() {
    auto next = std::make_shared<int>(1000);
    return nsRtf::CShapeNumbers([next] { return (*next)++; });
}

inline size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

inline std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

inline std::wstring Repeat(const std::wstring& s, int n) {
    std::wstring out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace ocrrtftest
