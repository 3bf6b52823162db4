#pragma once
// What one page contributes to the second-generation Word document (its
// body XML) and to plain text output (its text).
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLibOld/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

class CPageWriter {
public:
    // The page's body XML: graphics and pictures in drawing order and the
    // rotated text boxes (anchored in the page's first paragraph), then each
    // flow as the gap above it and its own section. pictureCount is raised
    // once per picture.
    static std::wstring getPageString(const nsPDFData::CTextPage& page, RelationshipList& rels,
                                      const std::wstring& packageFolder, int& pictureCount, bool firstPage,
                                      bool lastPage, int k, nsPDFData::EWordOption option);
    // The page's plain text: an optional banner numbered k, one line per
    // block, an empty line after each flow, then the text boxes; CR LF ends.
    static std::wstring getPageTextString(const nsPDFData::CTextPage& page, int k);

    // Strict overlap of two rectangles (touching edges do not overlap).
    static bool isCross(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);
};

}  // namespace nsDocxWriterOld
