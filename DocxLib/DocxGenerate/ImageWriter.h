#pragma once
// Pictures of the Word writers: an absolutely placed VML picture whose image
// data is a JPEG file stored in the package under its relationship number.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

class CImageWriter {
public:
    // Stores packageFolder + "/word/media/image/<n>.jpeg" and appends the
    // relationship entry n; index and isInline are accepted for the page
    // writer's sake and carry nothing. Empty, with no entry, when the file
    // cannot be stored.
    static std::wstring writeImage(const nsPDFData::CImage& image, int index, RelationshipList& rels,
                                   const std::wstring& packageFolder, bool isInline, bool behind);
};

}  // namespace nsDocxWriter
