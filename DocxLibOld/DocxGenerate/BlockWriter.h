#pragma once
// Flows and blocks of the second-generation Word writer. The blocks of OCR
// pages hold plain lines, so the block writer lays them out itself: it
// measures every line, turns the vertical gap above a line into space before
// its paragraph or into blank paragraphs of exact height, and forces each
// later column with a column-change paragraph.
#include <list>
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLibOld/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

class CFlowWriter {
public:
    // The flow's paragraphs and its section. top and bottom bound its lines;
    // lowestEnd is raised to the lowest end any of its blocks reached.
    static std::wstring writeFlow(const nsPDFData::CTextLine& flow, float top, float bottom, float& lowestEnd,
                                  bool continuous, bool wrap, bool bookmark, int pageNumber,
                                  nsPDFData::CSize pageSize, RelationshipList& rels);
    // The vertical gap above the flow (see CSectionWriter::writeWhiteParagraph).
    static std::wstring writeWhiteFlow(float previousBottom, const nsPDFData::CTextLine& flow, bool continuous,
                                       bool bookmark, nsPDFData::CSize pageSize, int pageNumber, bool& wrote,
                                       float& rest);
    // Indent of the column-change paragraph in front of block `index` (>= 1):
    // the indent of the previous block's last line when it fits the column.
    static float getBlockLineWhiteSpace(std::list<nsPDFData::CTextBase*>::const_iterator block, int index, int count,
                                        nsPDFData::CSize pageSize);
};

class CBlockWriter {
public:
    // The block's lines as paragraphs; a block without children is its own
    // only line. end receives the end of the last line.
    static std::wstring writeBlock(const nsPDFData::CTextLine& block, float left, float top, float right, float bottom,
                                   float& end, float shift, bool firstBlock, RelationshipList& rels, bool bookmark,
                                   int pageNumber, bool inTextBox, bool severalBlocks);
    // The paragraph of a text box rotated by 90 or 270 degrees.
    static std::wstring writeTextbox(const nsPDFData::CTextLine& content, float top, RelationshipList& rels,
                                     int angle);
};

}  // namespace nsDocxWriterOld
