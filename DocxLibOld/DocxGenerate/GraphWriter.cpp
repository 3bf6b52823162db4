#include "DocxLibOld/DocxGenerate/GraphWriter.h"

#include "DocxLib/DocxGenerate/GraphWriter.h"

namespace nsDocxWriterOld {

std::wstring CGraphWriter::writeGraph(const nsPDFData::CGraphicsLine& graphic, RelationshipList& rels, bool behind) {
    // The shape is the current writer's; only its stacking differs: a
    // graphic clear of the text lies in front of it.
    std::wstring xml = nsDocxWriter::CGraphWriter::writeGraph(graphic, rels, behind);
    if (!behind) {
        static const std::wstring kBehind = L"z-index:-10\"";
        const size_t at = xml.find(kBehind);
        if (at != std::wstring::npos) xml.replace(at, kBehind.size(), L"z-index:0\"");
    }
    return xml;
}

std::wstring CGraphWriter::writeLine(const nsPDFData::CLineObject& segment, const std::pair<float, float>& origin,
                                     bool first) {
    return nsDocxWriter::CGraphWriter::writeLine(segment, origin, first);
}

}  // namespace nsDocxWriterOld
