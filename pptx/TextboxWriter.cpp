#include "pptx/TextboxWriter.h"

#include <cstdlib>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "pptx/PptxTable.h"
#include "pptx/SectionWriter.h"

namespace PptxWriter {

namespace {

using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;

// An angle this close (degrees, exclusive) to a quarter turn is that turn.
constexpr int kAngleSnap = 2;
constexpr int kQuarterTurn = 90, kHalfTurn = 180, kThreeQuarterTurn = 270, kFullTurn = 360;
// DrawingML angles are sixty-thousandths of a degree.
constexpr int kAngleUnit = 60000;
// Points added to a one-line box so that the viewer's own metrics never
// wrap its last word; boxes of several lines keep one point of play.
constexpr float kOneLinePlay = 10.0f;
constexpr float kManyLinesPlay = 1.0f;
// Turned boxes move this far right and up so their text stays on its line.
constexpr float kTurnedShift = 5.0f;
// The fewest edges that make one row or one column.
constexpr std::size_t kFewestEdges = 2;

std::wstring Tabs(int depth) { return L"\n" + std::wstring(std::size_t(depth), L'\t'); }

const CTextLine* AsContainer(const CTextBase* node) {
    if (!node || node->m_type == CTextBase::emWord) return nullptr;
    return dynamic_cast<const CTextLine*>(node);
}

const CTextBase* FirstChild(const CTextBase* node) {
    const CTextLine* container = AsContainer(node);
    if (!container || container->m_type == CTextBase::emTable || container->m_lstTextLines.empty()) return nullptr;
    return container->m_lstTextLines.front();
}

// A block whose first child is a table.
const nsPDFData::CLogicTable* TableOfBlock(const CTextBase& block) {
    const CTextBase* child = FirstChild(&block);
    if (child && child->m_type == CTextBase::emTable) return dynamic_cast<const nsPDFData::CLogicTable*>(child);
    return nullptr;
}

}  // namespace

int CTextboxWriter::SnapAngle(int angle) {
    if (std::abs(angle - kQuarterTurn) < kAngleSnap) return kQuarterTurn;
    if (std::abs(angle - kHalfTurn) < kAngleSnap) return kHalfTurn;
    if (std::abs(angle - kThreeQuarterTurn) < kAngleSnap) return kThreeQuarterTurn;
    if (std::abs(angle - kFullTurn) < kAngleSnap || std::abs(angle) <= 1) return 0;
    return angle;
}

const nsPDFData::CLogicTable* CTextboxWriter::TableOf(const CTextBase& content) {
    if (content.m_type == CTextBase::emTable) return dynamic_cast<const nsPDFData::CLogicTable*>(&content);
    // Pages read by OCR wrap a table in a block of its own, with no section.
    const CTextBase* child = FirstChild(&content);
    if (child && child->m_type == CTextBase::emTable) return dynamic_cast<const nsPDFData::CLogicTable*>(child);
    const CTextBase* inner = FirstChild(child);
    if (inner && inner->m_type == CTextBase::emTable) return dynamic_cast<const nsPDFData::CLogicTable*>(inner);
    return nullptr;
}

std::wstring CTextboxWriter::writeRotatedTextbox(const nsPDFData::CTextBox& textBox, long shapeId,
                                                 RelationshipList& relationships) {
    if (!textBox.m_pText) return {};
    TextboxOptions options;
    options.source = TextboxSource::PageTextBox;
    options.angle = SnapAngle(textBox.m_iAngle);
    return writeTextbox(textBox.m_pText->m_layout, *textBox.m_pText, shapeId, relationships, options);
}

std::wstring CTextboxWriter::writeTextbox(const CLayout& box, const CTextBase& content, long shapeId,
                                          RelationshipList& relationships, const TextboxOptions& options) {
    // A flow block holds a table only on pages read by OCR (a table alone in
    // its block); without OCR every table comes in a page text box.
    const nsPDFData::CLogicTable* table = options.source == TextboxSource::PageTextBox
                                              ? TableOf(content)
                                              : (content.m_type == CTextBase::emBlock ? TableOfBlock(content) : nullptr);
    std::wstring paragraphs;
    bool singleLine = false;
    if (!table) {
        paragraphs = CBlockWriter(m_context).writeBlock(content, ParagraphBox(content), relationships, LeadingBlanks::Drop);
        if (options.source == TextboxSource::PageTextBox) {
            singleLine = true;
        } else if (const CTextLine* block = AsContainer(&content)) {
            const CTextLine* only = block->m_lstTextLines.size() == 1 ? AsContainer(block->m_lstTextLines.front()) : nullptr;
            // A line child is a paragraph of one line (pages read by OCR).
            singleLine = only && (only->m_type == CTextBase::emLine ||
                                  (only->m_type != CTextBase::emTable && only->m_lstTextLines.size() == 1));
        }
    }

    const float left = box.pos.x, top = box.pos.y, width = box.siz.sx, height = box.siz.sy;
    float frameLeft = left, frameTop = top, frameWidth = width, frameHeight = height;
    const int angle = options.angle;
    if (angle == kQuarterTurn || angle == kThreeQuarterTurn) {
        frameLeft = left + width / 2 - height / 2 + kTurnedShift;
        frameTop = top + height / 2 - width / 2 - kTurnedShift;
        if (angle == kQuarterTurn) {
            frameWidth = height + kOneLinePlay;
            frameHeight = width;
        } else {
            frameWidth = height;
            frameHeight = singleLine ? width + kOneLinePlay : width;
        }
    } else if (angle == kHalfTurn) {
        frameLeft = left - kOneLinePlay;
        frameWidth = width + kOneLinePlay;
    } else {
        frameWidth = table ? width : (singleLine ? width + kOneLinePlay : width + kManyLinesPlay);
    }
    const CLayout frame(frameLeft, frameTop, frameWidth, frameHeight);
    if (table) return writeTable(*table, frame, relationships);

    std::wstring rotation;
    if (angle != 0) rotation = L" rot=\"" + ConvertLongToWstring(long(kFullTurn - angle) * kAngleUnit, 10) + L"\"";
    const std::wstring id = ConvertLongToWstring(shapeId, 10);
    std::wstring sp;
    sp += Tabs(3) + L"<p:sp>";
    sp += Tabs(4) + L"<p:nvSpPr>";
    sp += Tabs(5) + L"<p:cNvPr id=\"" + id + L"\" name=\"TextBox " + id + L"\"/>";
    sp += Tabs(5) + L"<p:cNvSpPr txBox=\"1\"/>";
    sp += Tabs(5) + L"<p:nvPr/>";
    sp += Tabs(4) + L"</p:nvSpPr>";
    sp += Tabs(4) + L"<p:spPr>";
    sp += Tabs(5) + L"<a:xfrm" + rotation + L">";
    sp += Tabs(6) + L"<a:off x=\"" + POUNDS_TO_UNIT(frameLeft) + L"\" y=\"" + POUNDS_TO_UNIT(frameTop) + L"\"/>";
    sp += Tabs(6) + L"<a:ext cx=\"" + POUNDS_TO_UNIT(frameWidth) + L"\" cy=\"" + POUNDS_TO_UNIT(frameHeight) + L"\"/>";
    sp += Tabs(5) + L"</a:xfrm>";
    sp += Tabs(5) + L"<a:prstGeom prst=\"rect\">";
    sp += Tabs(6) + L"<a:avLst/>";
    sp += Tabs(5) + L"</a:prstGeom>";
    sp += Tabs(5) + L"<a:noFill/>";
    sp += Tabs(4) + L"</p:spPr>";
    sp += Tabs(4) + L"<p:txBody>";
    sp += Tabs(5) + L"<a:bodyPr wrap=\"square\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" rtlCol=\"0\">";
    sp += Tabs(6) + L"<a:spAutoFit/>";
    sp += Tabs(5) + L"</a:bodyPr>";
    sp += Tabs(5) + L"<a:lstStyle/>";
    sp += Tabs(5);
    // A text body needs at least one paragraph.
    if (paragraphs.empty()) paragraphs = L"<a:p><a:pPr/></a:p>";
    // The paragraphs of a crowded page run to hundreds of megabytes: the
    // shape is put around them rather than copied together with them.
    paragraphs.insert(0, sp);
    paragraphs += Tabs(4) + L"</p:txBody>";
    paragraphs += Tabs(3) + L"</p:sp>";
    return paragraphs;
}

std::wstring CTextboxWriter::writeTable(const nsPDFData::CLogicTable& table, const CLayout& frame,
                                        RelationshipList& relationships) {
    // A grid needs one row and one column at least; without them there is
    // nothing a reader could show.
    if (table.m_vecRowPos.size() < kFewestEdges || table.m_vecColPos.size() < kFewestEdges) return {};
    const int rows = int(table.m_vecRowPos.size()) - 1, columns = int(table.m_vecColPos.size()) - 1;
    CPptxTable grid(rows, columns, table.m_vecRowPos);
    CSectionWriter cells(m_context);
    for (const nsPDFData::CLogicUnitCell* cell : table.m_vecLogicCells) {
        // A cancelled slide is dropped whole: its table may stop short.
        if (nsCommon::WorkCancelled()) break;
        if (!cell) continue;
        grid.SetLogicCellStrInVec(cell, cells.writeLogicUnitCell(cell, relationships), columns, table.m_vecRowPos);
    }
    if (nsCommon::WorkCancelled()) return {};
    const std::wstring tbl = grid.GetTableStr(table.m_vecColPos);
    const std::wstring n = ConvertLongToWstring(m_context.tableIndex, 10);
    std::wstring frameXml;
    frameXml += Tabs(3) + L"<p:graphicFrame>";
    frameXml += Tabs(4) + L"<p:nvGraphicFramePr>";
    frameXml += Tabs(5) + L"<p:cNvPr id=\"" + n + L"\" name=\"object " + n + L"\"/>";
    frameXml += Tabs(5) + L"<p:cNvGraphicFramePr>";
    frameXml += Tabs(6) + L"<a:graphicFrameLocks noGrp=\"1\"/>";
    frameXml += Tabs(5) + L"</p:cNvGraphicFramePr>";
    frameXml += Tabs(5) + L"<p:nvPr/>";
    frameXml += Tabs(4) + L"</p:nvGraphicFramePr>";
    frameXml += Tabs(4) + L"<p:xfrm>";
    frameXml += Tabs(5) + L"<a:off x=\"" + POUNDS_TO_UNIT(frame.pos.x) + L"\" y=\"" + POUNDS_TO_UNIT(frame.pos.y) + L"\"/>";
    frameXml += Tabs(5) + L"<a:ext cx=\"" + POUNDS_TO_UNIT(frame.siz.sx) + L"\" cy=\"" + POUNDS_TO_UNIT(frame.siz.sy) + L"\"/>";
    frameXml += Tabs(4) + L"</p:xfrm>";
    frameXml += Tabs(4) + L"<a:graphic>";
    frameXml += Tabs(5) + L"<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\">" + tbl;
    frameXml += Tabs(5) + L"</a:graphicData>";
    frameXml += Tabs(4) + L"</a:graphic>";
    frameXml += Tabs(3) + L"</p:graphicFrame>";
    ++m_context.tableIndex;
    return frameXml;
}

}  // namespace PptxWriter
