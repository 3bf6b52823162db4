#include "DocxLib/DocxGenerate/BlockWriter.h"

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"

namespace nsDocxWriter {

std::wstring CFlowWriter::writeFlow(const nsPDFData::CTextLine& flow, bool continuous, bool wrap, bool bookmark,
                                    int pageNumber, nsPDFData::CSize pageSize, RelationshipList& rels) {
    if (flow.m_lstTextLines.empty()) return std::wstring();
    const bool several = flow.m_lstTextLines.size() != 1;
    std::wstring result;
    size_t i = 0;
    for (const nsPDFData::CTextBase* child : flow.m_lstTextLines) {
        const nsPDFData::CTextLine* block = dynamic_cast<const nsPDFData::CTextLine*>(child);
        if (block)
            AppendMoved(result, CBlockWriter::writeBlock(*block, several, i == 0, bookmark && i == 0, pageNumber, false, rels));
        ++i;
    }
    result += CSectionWriter::writeSection(pageSize, flow, continuous, wrap);
    return result;
}

std::wstring CBlockWriter::writeBlock(const nsPDFData::CTextLine& block, bool severalBlocks, bool firstBlock,
                                      bool bookmark, int pageNumber, bool inTextBox, RelationshipList& rels) {
    // A block without children gives no paragraphs; the page model never
    // hands one over, but it must not stop the conversion.
    std::wstring result;
    bool first = true;
    for (const nsPDFData::CTextBase* child : block.m_lstTextLines) {
        const nsPDFData::CTextLine* node = dynamic_cast<const nsPDFData::CTextLine*>(child);
        if (!node) {
            first = false;
            continue;
        }
        if (node->m_bEmptyLine)
            result += CSectionWriter::writeBlackSection(node->m_fLineSpace, node->m_fLeftIndent, first && !firstBlock,
                                                        first && bookmark, pageNumber);
        else
            result += CSectionWriter::writeParagraphLines(node, first && severalBlocks, firstBlock, first && bookmark,
                                                          pageNumber, inTextBox, rels);
        first = false;
    }
    return result;
}

std::wstring CBlockWriter::writeRotatedBlock(const nsPDFData::CTextLine& block, int pageNumber,
                                             RelationshipList& rels) {
    std::wstring result;
    for (const nsPDFData::CTextBase* child : block.m_lstTextLines) {
        const nsPDFData::CTextLine* node = dynamic_cast<const nsPDFData::CTextLine*>(child);
        if (node) result += CSectionWriter::writeRotatedParagraphLines(node, false, true, false, pageNumber, true, rels);
    }
    return result;
}

}  // namespace nsDocxWriter
