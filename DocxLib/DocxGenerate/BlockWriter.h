#pragma once
// Flows and blocks of the current Word writer: a flow becomes the
// paragraphs of its blocks followed by its section properties; a block
// hands each child to the paragraph writer (or the blank-paragraph writer).
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

class CFlowWriter {
public:
    static std::wstring writeFlow(const nsPDFData::CTextLine& flow, bool continuous, bool wrap, bool bookmark,
                                  int pageNumber, nsPDFData::CSize pageSize, RelationshipList& rels);
};

class CBlockWriter {
public:
    static std::wstring writeBlock(const nsPDFData::CTextLine& block, bool severalBlocks, bool firstBlock,
                                   bool bookmark, int pageNumber, bool inTextBox, RelationshipList& rels);
    static std::wstring writeRotatedBlock(const nsPDFData::CTextLine& block, int pageNumber, RelationshipList& rels);
};

}  // namespace nsDocxWriter
