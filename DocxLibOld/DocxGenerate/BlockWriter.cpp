// Flows and blocks of the second-generation writer.
#include "DocxLibOld/DocxGenerate/BlockWriter.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "Common/WorkCancel.h"
#include "DocxLibOld/DocxGenerate/SectionWriter.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {

// Height of the paragraph that changes to the next column.
const float kColumnShift = 0.95f;
const float kLargestPage = 1584.0f;

// The block's lines in order. A child that is itself a container of lines
// (a section, as the paragraph formatter makes them for cells) hands on its
// own lines, so that no text is lost under it.
void CollectLines(const CTextLine& node, std::vector<CTextLine*>& lines) {
    for (CTextBase* child : node.m_lstTextLines) {
        auto* line = dynamic_cast<CTextLine*>(child);
        if (!line) continue;
        const bool container = line->m_type == CTextBase::emSection || line->m_type == CTextBase::emBlock ||
                               line->m_type == CTextBase::emFlow;
        if (container && line->m_lstTextWords.empty() && !line->m_lstTextLines.empty())
            CollectLines(*line, lines);
        else
            lines.push_back(line);
    }
}

}  // namespace

std::wstring CFlowWriter::writeWhiteFlow(float previousBottom, const CTextLine& flow, bool continuous, bool bookmark,
                                         CSize pageSize, int pageNumber, bool& wrote, float& rest) {
    return CSectionWriter::writeWhiteParagraph(previousBottom, flow, continuous, bookmark, pageSize, pageNumber, wrote,
                                               rest);
}

float CFlowWriter::getBlockLineWhiteSpace(std::list<CTextBase*>::const_iterator block, int index, int count,
                                          CSize pageSize) {
    if (index < 1) return 0.0f;
    const CTextBase* current = *block;
    const CTextBase* previous = *std::prev(block);
    if (!current || !previous) return 0.0f;
    const CTextLine* prevBlock = dynamic_cast<const CTextLine*>(previous);
    const CTextBase* lastLine = previous;
    if (prevBlock && !prevBlock->m_lstTextLines.empty() && prevBlock->m_lstTextLines.back())
        lastLine = prevBlock->m_lstTextLines.back();
    const float base = index == 1 ? 0.0f : previous->m_layout.pos.x;
    const CTextBase* following = index + 1 < count ? *std::next(block) : nullptr;
    const float nextX = following ? following->m_layout.pos.x : pageSize.sx;
    const float room = nextX - current->m_layout.pos.x;
    const float indent = lastLine->m_layout.pos.x - base;
    return indent < room ? indent : 0.0f;
}

std::wstring CFlowWriter::writeFlow(const CTextLine& flow, float top, float bottom, float& lowestEnd, bool continuous,
                                    bool wrap, bool bookmark, int pageNumber, CSize pageSize, RelationshipList& rels) {
    if (flow.m_lstTextLines.empty()) return std::wstring();
    float end = 0.0f;
    const int n = static_cast<int>(flow.m_lstTextLines.size());
    const bool several = n != 1;
    if (several) bottom -= kColumnShift;
    std::wstring result;
    int i = 0;
    for (auto it = flow.m_lstTextLines.begin(); it != flow.m_lstTextLines.end(); ++it, ++i) {
        // Stopped by a cancel, the page is dropped: what is written so far is enough.
        if (nsCommon::WorkCancelled()) break;
        const CTextLine* block = dynamic_cast<const CTextLine*>(*it);
        if (!block) continue;
        const CTextBase* following = i + 1 < n ? *std::next(it) : nullptr;
        const float right = following ? following->m_layout.pos.x : pageSize.sx;
        if (i == 0)
            result += CBlockWriter::writeBlock(*block, 0.0f, top, right, bottom, end, 0.0f, true, rels, bookmark,
                                               pageNumber, false, several);
        else
            result += CBlockWriter::writeBlock(*block, block->m_layout.pos.x, top, right, bottom, end,
                                               getBlockLineWhiteSpace(it, i, n, pageSize), false, rels, false,
                                               pageNumber, false, several);
        if (several && i + 1 < n) end += kColumnShift;
        if (end > lowestEnd) lowestEnd = end;
    }
    result += CSectionWriter::writeSection(pageSize, flow, continuous, wrap);
    return result;
}

std::wstring CBlockWriter::writeBlock(const CTextLine& block, float left, float top, float right, float bottom,
                                      float& end, float shift, bool firstBlock, RelationshipList& rels, bool bookmark,
                                      int pageNumber, bool inTextBox, bool severalBlocks) {
    std::vector<CTextLine*> lines;
    CollectLines(block, lines);
    // A line or table handed over directly (text boxes, some cells) is its
    // own only line. The lines are laid out in place: their boxes move to
    // where the paragraphs put them.
    if (block.m_lstTextLines.empty()) lines.push_back(const_cast<CTextLine*>(&block));

    ELineMode rule = emLineDefault;
    float value = 1.0f;
    float reference = top;
    const float blankIndent = block.m_layout.pos.x - left;
    std::wstring result;
    for (size_t j = 0; j < lines.size() && !nsCommon::WorkCancelled(); ++j) {
        CTextLine& line = *lines[j];
        const CTextLine* next = j + 1 < lines.size() ? lines[j + 1] : nullptr;
        const bool isTable = line.m_type == CTextBase::emTable;
        const bool first = j == 0;
        CLayout& box = line.m_layout;

        // 1. A box taller than its text keeps its bottom and shrinks.
        const float h = CSectionWriter::getLineHeight(line);
        if (h > 0.0f && box.siz.sy > h + 2.0f) {
            box.pos.y += box.siz.sy - h;
            box.siz.sy = h;
        }
        // 2. The gap above the line; a later column starts below its
        // column-change paragraph.
        float ref = reference;
        if (first && !firstBlock) ref += kColumnShift;
        float gap = box.pos.y - ref;
        float spaceBefore = -1.0f;
        if (!isTable) {
            // 3. An overlap with the line before is absorbed.
            if (gap < 0.0f) {
                box.pos.y = ref;
                box.siz.sy += gap;
                gap = 0.0f;
            } else if (gap > 0.0f) {
                // 4. Gaps go in twentieths of a point, rounded up.
                const float g = CSectionWriter::roundUpTwentieth(gap);
                if (g > gap) {
                    box.pos.y += g - gap;
                    box.siz.sy -= g - gap;
                    gap = g;
                }
            }
        }
        if (gap > 0.0f && gap <= 4.0f) {
            spaceBefore = gap;
            gap = 0.0f;
        }
        // 5. The paragraph that moves to this block's column.
        if (first && !firstBlock) result += CSectionWriter::writeLineShift(shift, kColumnShift);
        // 6. Spacing rule and value of the line, and where it ends.
        end = CSectionWriter::getLineEndPosWithModeValue(&line, next ? next->m_layout.pos.y : bottom, h, rule, value,
                                                         severalBlocks);
        reference = end;
        // 7. A larger gap becomes blank paragraphs, none of them 20 points tall.
        if (gap > 0.0f) {
            // No page is taller than Word's largest (1584 pt): a wilder
            // coordinate must not turn into millions of paragraphs.
            gap = std::min(gap, kLargestPage);
            const int t = static_cast<int>(gap) / 10;
            if (t <= 1) {
                result += CSectionWriter::writeBlackSection(gap, 1, blankIndent, false, pageNumber);
            } else {
                result += CSectionWriter::writeBlackSection(10.0f, t - 1, blankIndent, false, pageNumber);
                result += CSectionWriter::writeBlackSection(gap - 10.0f * static_cast<float>(t - 1), 1, blankIndent,
                                                            false, pageNumber);
            }
        }
        // 8. The line's own paragraph.
        result += CSectionWriter::writeParagraph(left, right, line, rels, bookmark && first, pageNumber, rule, value,
                                                 spaceBefore, inTextBox, severalBlocks);
    }
    return result;
}

std::wstring CBlockWriter::writeTextbox(const CTextLine& content, float top, RelationshipList& rels, int angle) {
    return CSectionWriter::writeTextboxPara(content, top, rels, angle);
}

}  // namespace nsDocxWriterOld
