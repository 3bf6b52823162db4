#pragma once
// Flows and blocks of the current Word writer: a flow becomes the
// paragraphs of its blocks followed by its section properties; a block
// hands each child to the paragraph writer (or the blank-paragraph writer).
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/BodyOut.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

class CFlowWriter {
public:
    static std::wstring writeFlow(const nsPDFData::CTextLine& flow, bool continuous, bool wrap, bool bookmark,
                                  int pageNumber, nsPDFData::CSize pageSize, RelationshipList& rels);
    // The same handed to `out` block by block; false when `out` could not
    // keep a piece or the job was cancelled.
    static bool writeFlowTo(const nsPDFData::CTextLine& flow, bool continuous, bool wrap, bool bookmark,
                            int pageNumber, nsPDFData::CSize pageSize, RelationshipList& rels, IBodyOut& out);
};

class CBlockWriter {
public:
    static std::wstring writeBlock(const nsPDFData::CTextLine& block, bool severalBlocks, bool firstBlock,
                                   bool bookmark, int pageNumber, bool inTextBox, RelationshipList& rels);
    // The same handed to `out` paragraph by paragraph (a table row by row).
    static bool writeBlockTo(const nsPDFData::CTextLine& block, bool severalBlocks, bool firstBlock, bool bookmark,
                             int pageNumber, bool inTextBox, RelationshipList& rels, IBodyOut& out);
    static std::wstring writeRotatedBlock(const nsPDFData::CTextLine& block, int pageNumber, RelationshipList& rels);
};

}  // namespace nsDocxWriter
