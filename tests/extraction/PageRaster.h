// Looking at a page raster a read drew (three bytes a pixel, rows from the
// top): whether something dark lies in a box of the page's points.
#pragma once

#include <algorithm>
#include <cstddef>

#include <mupdf/fitz.h>

#include "Common/BaseData/PDFData.h"
#include "Common/StringHelper.h"

namespace dvtest {

// Red of the raster's pixel.
inline int RedAt(const nsPDFData::CImage& raster, int x, int y) {
    return raster.m_pData[(static_cast<size_t>(y) * static_cast<size_t>(raster.m_nPixelWidth) + x) * 3];
}

// Whether anything dark was drawn in the raster's box of points (from the
// page's top left) at `dpi`.
inline bool DarkWithin(const nsPDFData::CImage& raster, float dpi, fz_rect points) {
    constexpr int kDark = 128;
    const float s = dpi / 72;
    const int x1 = std::min(TruncToInt(points.x1 * s), static_cast<int>(raster.m_nPixelWidth));
    const int y1 = std::min(TruncToInt(points.y1 * s), static_cast<int>(raster.m_nPixelHeight));
    for (int y = std::max(TruncToInt(points.y0 * s), 0); y < y1; ++y)
        for (int x = std::max(TruncToInt(points.x0 * s), 0); x < x1; ++x)
            if (RedAt(raster, x, y) < kDark) return true;
    return false;
}

}  // namespace dvtest
