/*
 * Turns a flow of the page model into Word body XML: the paragraphs of its blocks in order, then
 * the section properties that close it. Flows and blocks are written piece by piece to an IBodyOut
 * or, through the same code, gathered into one string. A refused piece or a cancel ends the work
 * at once, and what was already handed over is then incomplete. Position flags passed down let
 * only the first child of the first block take the bookmark.
 */
#include "DocxLib/DocxGenerate/BlockWriter.h"

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"

namespace nsDocxWriter {

std::wstring CFlowWriter::writeFlow(const nsPDFData::CTextLine& flow, bool continuous, bool wrap, bool bookmark,
                                    int pageNumber, nsPDFData::CSize pageSize, RelationshipList& rels) {
    CBodyText text;
    // A flow cut short gives empty text, so the caller does not get half a flow without its
    // section properties.
    if (!writeFlowTo(flow, continuous, wrap, bookmark, pageNumber, pageSize, rels, text)) return {};
    return std::move(text.text());
}

bool CFlowWriter::writeFlowTo(const nsPDFData::CTextLine& flow, bool continuous, bool wrap, bool bookmark,
                              int pageNumber, nsPDFData::CSize pageSize, RelationshipList& rels, IBodyOut& out) {
    if (flow.m_lstTextLines.empty()) return true;
    const bool several = flow.m_lstTextLines.size() != 1;
    size_t i = 0;
    for (const nsPDFData::CTextBase* child : flow.m_lstTextLines) {
        if (nsCommon::WorkCancelled()) return false;
        const nsPDFData::CTextLine* block = dynamic_cast<const nsPDFData::CTextLine*>(child);
        // A child that is not a text line is passed over but still counted, so a block after it is
        // not the first and gets no bookmark.
        if (block && !CBlockWriter::writeBlockTo(*block, several, i == 0, bookmark && i == 0, pageNumber, false, rels,
                                                 out))
            return false;
        ++i;
    }
    // Word applies section properties to the content ahead of them, so they must follow the last
    // block.
    return out.add(CSectionWriter::writeSection(pageSize, flow, continuous, wrap));
}

std::wstring CBlockWriter::writeBlock(const nsPDFData::CTextLine& block, bool severalBlocks, bool firstBlock,
                                      bool bookmark, int pageNumber, bool inTextBox, RelationshipList& rels) {
    CBodyText text;
    writeBlockTo(block, severalBlocks, firstBlock, bookmark, pageNumber, inTextBox, rels, text);
    return std::move(text.text());
}

bool CBlockWriter::writeBlockTo(const nsPDFData::CTextLine& block, bool severalBlocks, bool firstBlock, bool bookmark,
                                int pageNumber, bool inTextBox, RelationshipList& rels, IBodyOut& out) {
    // A block without children gives no paragraphs; the page model never
    // hands one over, but it must not stop the conversion.
    bool first = true;
    for (const nsPDFData::CTextBase* child : block.m_lstTextLines) {
        const nsPDFData::CTextLine* node = dynamic_cast<const nsPDFData::CTextLine*>(child);
        if (!node) {
            // Even a skipped child uses up the first place; the paragraph after it gets no
            // bookmark.
            first = false;
            continue;
        }
        // A blank line is told it comes first only in a later block, a paragraph only when the
        // flow has several blocks.
        const bool written =
            node->m_bEmptyLine
                ? out.add(CSectionWriter::writeBlackSection(node->m_fLineSpace, node->m_fLeftIndent,
                                                            first && !firstBlock, first && bookmark, pageNumber))
                : CSectionWriter::writeParagraphLinesTo(node, first && severalBlocks, firstBlock, first && bookmark,
                                                        pageNumber, inTextBox, rels, out);
        if (!written) return false;
        first = false;
    }
    return true;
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
