// Line measurements of the second-generation writer.
#include <algorithm>
#include <cmath>

#include "DocxLibOld/DocxGenerate/DocxWriter.h"
#include "DocxLibOld/DocxGenerate/SectionWriter.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {

GetStringWidthFunc WidthFunc() { return ConvertData::GetInstance()->m_pfnGetStringWidth; }

bool Measure(const std::wstring& text, const CTextWord& word, float& w, float& h) {
    w = h = 0.0f;
    GetStringWidthFunc f = WidthFunc();
    if (!f) return false;
    return f(text, word.m_font.m_strName, word.m_font.m_fSize, word.m_font.m_bBold, word.m_font.m_bItalic, w, h);
}

}  // namespace

float CSectionWriter::roundUpTwentieth(double value) {
    return static_cast<float>((std::floor(value * 20.0) + 1.0) / 20.0);
}

int CSectionWriter::gapSpaceCount(float ratio) {
    if (!std::isfinite(ratio)) return 0;
    int count = static_cast<int>(ratio);  // toward zero
    if (ratio > 0.5f && count < 1) count = 1;
    if (CDocxWriter::useLessWhitespace() && (count == 2 || count == 3)) count = 1;
    return count;
}

bool CSectionWriter::measureWithFallback(const std::wstring& text, CTextWord& word, float& width, float& height) {
    if (Measure(text, word, width, height)) return true;
    word.m_font.m_strName = L"Times New Roman";
    if (Measure(text, word, width, height)) return true;
    word.m_font.m_strName = L"Arial Unicode MS";
    return Measure(text, word, width, height);
}

float CSectionWriter::getLineHeight(const CTextLine& line) {
    if (line.m_type == CTextBase::emTable) return line.m_layout.siz.sy;
    if (line.m_lstTextWords.empty()) return -1.0f;
    float result = -1.0f;
    for (CTextBase* node : line.m_lstTextWords) {
        auto* word = static_cast<CTextWord*>(node);
        float w = 0.0f, h = 0.0f;
        if (!Measure(word->m_strText, *word, w, h)) {
            word->m_font.m_strName = L"Times New Roman";
            if (!Measure(word->m_strText, *word, w, h)) continue;
        }
        if (h > result) result = h;
    }
    return result;
}

float CSectionWriter::getLineMaxFontSize(const CTextLine& line) {
    float result = -1.0f;
    for (CTextBase* node : line.m_lstTextWords) {
        const float s = static_cast<CTextWord*>(node)->m_font.m_fSize;
        if (s > result) result = s;
    }
    return result;
}

float CSectionWriter::getLineEndPosWithModeValue(const CTextLine* line, float nextTop, float h, ELineMode& rule,
                                                 float& value, bool noParagraphAfterTable) {
    const float y = line->m_layout.pos.y;
    if (line->m_type == CTextBase::emTable) {
        rule = emLineExact;
        value = h;
        const double height = line->m_layout.siz.sy;
        double end = static_cast<double>(y) + height;
        if (!noParagraphAfterTable) end += height * 0.01;
        return static_cast<float>(end);
    }
    const float d = nextTop - y;
    // A line without a measurable height (no words, or none the callback
    // could measure) has no ratio to take: it keeps its own box height, so
    // that its paragraph never gets a negative exact height.
    if (!(h > 0.0f)) {
        rule = emLineExact;
        value = roundUpTwentieth(std::max(0.0f, line->m_layout.siz.sy));
        return y + value;
    }
    // A next top that is not below the line's top (the next flow of the page
    // may start higher up) gives no pitch: the line keeps its own height
    // instead of a negative spacing.
    if (d >= h || !(d > 0.0f)) {
        rule = emLineExact;
        value = roundUpTwentieth(h);
        return y + value;
    }
    if (1.1 * static_cast<double>(getLineMaxFontSize(*line)) > d) {
        rule = emLineMultiple;
        value = roundUpTwentieth(static_cast<double>(d) / h * 12.0);
        return y + value / 12.0f * h;
    }
    rule = emLineExact;
    value = roundUpTwentieth(d);
    return y + value;
}

bool CSectionWriter::calcLineCompress(float rightEdge, const CTextLine& line, int& scale) {
    double total = 0.0;
    CTextWord* prev = nullptr;
    for (CTextBase* node : line.m_lstTextWords) {
        auto* word = static_cast<CTextWord*>(node);
        float w = 0.0f, h = 0.0f;
        if (prev) {
            if (!measureWithFallback(L" ", *prev, w, h) || !(w > 0.0f)) return false;
            const float gap = word->m_layout.pos.x - (prev->m_layout.pos.x + prev->m_layout.siz.sx);
            total += static_cast<double>(w) * gapSpaceCount(gap / w);
        }
        if (!measureWithFallback(word->m_strText, *word, w, h)) return false;
        total += w;
        prev = word;
    }
    if (line.m_lstTextWords.empty()) return true;
    const double lineRight = static_cast<double>(line.m_layout.pos.x) + line.m_layout.siz.sx;
    const double room = line.m_layout.siz.sx + (rightEdge - lineRight) * 0.8;
    // No room at all (the line ends right of the edge by more than its own
    // width) or nothing measured: no scale would be valid in the document.
    if (!(total > 0.0) || !(room > 0.0)) return false;
    const double ratio = room / total;
    if (ratio > 0.995)
        scale = 100;
    else
        scale = static_cast<int>(ratio * 100.0);
    if (scale > 100) scale = 100;
    return true;
}

}  // namespace nsDocxWriterOld
