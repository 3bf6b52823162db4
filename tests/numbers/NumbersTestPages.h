#pragma once
// Page-model pieces for the Numbers writer tests: graphics from segments,
// pictures with a file or bytes only, and a pass-through width callback.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace numbers_test {

struct Segment {
    nsPDFData::CPoint start, end, control1, control2;
    bool curve = false;
};

inline nsPDFData::CLineObject* MakeSegment(const Segment& s, nsPDFData::CColor stroke, float width = 1.0f,
                                           int dash = 0) {
    auto* line = new nsPDFData::CLineObject(s.start, s.control1, s.control2, s.end, s.curve);
    line->m_strokeColor = stroke;
    line->m_fWidth = width;
    line->m_iDashType = dash;
    return line;
}

// A graphic whose box is the given one; segments in drawing order.
inline nsPDFData::CGraphicsLine* MakeGraphic(long long seq, nsPDFData::CLayout box, const std::vector<Segment>& path,
                                             nsPDFData::CColor stroke, bool filled = false,
                                             nsPDFData::CColor fill = nsPDFData::CColor(0, 0, 0, 0)) {
    auto* g = new nsPDFData::CGraphicsLine();
    g->m_iSeqNum = seq;
    g->m_layout = box;
    g->m_bFill = filled;
    g->m_fillColor = fill;
    for (const Segment& s : path) g->m_vecLineObjects.push_back(MakeSegment(s, stroke));
    return g;
}

inline Segment Straight(float x0, float y0, float x1, float y1) {
    Segment s;
    s.start = {x0, y0};
    s.end = {x1, y1};
    s.control1 = s.start;
    s.control2 = s.end;
    return s;
}

inline nsPDFData::CImage* MakePicture(long long seq, nsPDFData::CLayout box, const std::string& file,
                                      const std::string& bytes = {}) {
    auto* im = new nsPDFData::CImage();
    im->m_iSeqNum = seq;
    im->m_layout = box;
    im->m_nPixelWidth = 16;
    im->m_nPixelHeight = 12;
    im->m_strFilePath = file;
    if (!bytes.empty()) {
        im->m_pData = new unsigned char[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), im->m_pData);
        im->m_nDataLen = long(bytes.size());
    }
    return im;
}

// Half the size per character wide and 1.2 times the size high, so that
// every measure in a test is exact.
inline bool FixedWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width,
                       float& height) {
    width = 0.5f * size * float(text.size());
    height = 1.2f * size;
    return width >= 0.1f && height >= 0.1f;
}

}  // namespace numbers_test
