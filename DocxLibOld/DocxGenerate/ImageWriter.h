#pragma once
// Pictures of the second-generation writer: the same positioned VML picture
// and stored JPEG as the current writer's.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLibOld/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

class CImageWriter {
public:
    static std::wstring writeImage(const nsPDFData::CImage& image, int index, RelationshipList& rels,
                                   const std::wstring& packageFolder, bool isInline, bool behind);
};

}  // namespace nsDocxWriterOld
