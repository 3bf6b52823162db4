// Word takes pages up to 22 inches on a side; a larger PDF page is written
// at that size with its content scaled to match.
#pragma once

#include "Common/BaseData/PDFData.h"

namespace nsPageScale {

// The largest page side Word opens: 22 inches, 31,680 twips.
constexpr float kMaxWordPagePoints = 22.0f * 72.0f;
// A scaled run keeps at least this size: Word and LibreOffice take no
// smaller type, and the text stays in the document.
constexpr float kMinScaledFontPoints = 1.0f;

// The factor that brings the page's larger side down to `largestSide`
// points: 1 for every page within it (and for a side that is no number).
float PageScaleToFit(const nsPDFData::CSize& pageSize, float largestSide);
// The same for the largest Word page: 1 for every page Word takes as it is.
float WordPageScale(const nsPDFData::CSize& pageSize);

// Multiplies every position, size, indent, spacing and font size of the
// page model by `factor` (0 < factor <= 1), so the page writes as the same
// layout on a smaller sheet.
void ScalePageModel(nsPDFData::CTextPage& page, float factor);

}  // namespace nsPageScale
