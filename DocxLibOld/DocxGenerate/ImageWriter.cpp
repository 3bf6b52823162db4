/*
 * Hands the picture, its index, the relationship list and the stacking flag unchanged to the
 * current writer and returns that writer's markup as is.
 */
#include "DocxLibOld/DocxGenerate/ImageWriter.h"

#include "DocxLib/DocxGenerate/ImageWriter.h"

namespace nsDocxWriterOld {

std::wstring CImageWriter::writeImage(const nsPDFData::CImage& image, int index, RelationshipList& rels,
                                      const std::wstring& packageFolder, bool isInline, bool behind) {
    return nsDocxWriter::CImageWriter::writeImage(image, index, rels, packageFolder, isInline, behind);
}

}  // namespace nsDocxWriterOld
