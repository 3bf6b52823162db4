#pragma once
// Hand-built pages and a predictable width callback for the checks of the
// second-generation Word writer.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLibOld/DocxGenerate/DocxWriter.h"

namespace oldtest {

// Every character is CharWidth() points wide and as tall as the font size;
// a font named "Missing" cannot be measured.
inline float& CharWidth() {
    static float w = 5.0f;
    return w;
}

inline bool FakeWidth(const std::wstring& text, const std::wstring& font, float size, bool, bool, float& w, float& h) {
    w = h = 0.0f;
    if (font == L"Missing") return false;
    w = CharWidth() * static_cast<float>(text.size());
    h = size;
    return true;
}

// Installs the fake callback and the blank-light switch for one check.
struct MetricsScope {
    explicit MetricsScope(bool lessWhitespace = false) {
        nsPDFData::ConvertData::GetInstance()->m_pfnGetStringWidth = FakeWidth;
        nsPDFData::ConvertData::GetInstance()->m_wordOption = nsPDFData::emFlowLayout;
        nsDocxWriterOld::CDocxWriter::setUseLessWhitespace(lessWhitespace);
    }
    ~MetricsScope() {
        nsPDFData::ConvertData::GetInstance()->m_pfnGetStringWidth = nullptr;
        CharWidth() = 5.0f;
        nsDocxWriterOld::CDocxWriter::setUseLessWhitespace(false);
    }
};

inline nsPDFData::CTextWord* Word(const std::wstring& text, float x, float y, float w, float size = 12,
                                  const wchar_t* font = L"Arial") {
    auto* word = new nsPDFData::CTextWord();
    word->m_strText = text;
    word->m_layout = nsPDFData::CLayout(x, y, w, size);
    word->m_font.m_strName = font;
    word->m_font.m_strFullName = L"Full " + std::wstring(font);
    word->m_font.m_fSize = size;
    return word;
}

// A line of one word per text, each word CharWidth() * length wide, words
// `gap` points apart, starting at x.
inline nsPDFData::CTextLine* Line(std::initializer_list<const wchar_t*> words, float x, float y, float size = 12,
                                  float gap = 5) {
    auto* line = new nsPDFData::CTextLine(nsPDFData::CTextBase::emLine);
    float cx = x;
    for (const wchar_t* t : words) {
        const float w = CharWidth() * static_cast<float>(std::wstring(t).size());
        line->m_lstTextWords.push_back(Word(t, cx, y, w, size));
        cx += w + gap;
    }
    line->m_layout = nsPDFData::CLayout(x, y, cx - gap - x, size);
    return line;
}

inline nsPDFData::CTextLine* Container(int type, float x, float y, float w, float h) {
    auto* c = new nsPDFData::CTextLine(type);
    c->m_layout = nsPDFData::CLayout(x, y, w, h);
    return c;
}

// Number of non-overlapping occurrences of needle in hay.
inline int Count(const std::wstring& hay, const std::wstring& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::wstring::npos; at = hay.find(needle, at + needle.size())) ++n;
    return n;
}

}  // namespace oldtest
