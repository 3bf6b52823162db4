/*
 * Writes OCR pages as RTF by walking each page's tree from flows to blocks, lines and words.
 * writePage gathers the drawings and frames, then the text; table cells and text frames go back
 * into the same line code as the page body. For each line the runs are made first, because the
 * head needs their measured height, width and tab stops. Rounding errors, the rest kept in
 * m_create, the following node and the lowest column end pass between the methods as members, so
 * the order of calls matters. A document runs from initConvert through writePage to writeRTFFile,
 * which closes it.
 */
#include "RtfLibOld/RTFWriterOld.h"

#include <algorithm>
#include <cwchar>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "RtfLib/RTFCreate.h"
#include "RtfLib/RTFTable.h"
#include "RtfLib/RTFTextHelper.h"

namespace nsRtfOld {

using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using nsRtf::RTFTextHelper;

namespace {

// The 0.7 pt paragraph after a page's drawings and after a table that ends
// its flow: it holds the anchors of the page's frames and keeps the text
// below them in its place.
constexpr const wchar_t* kSeparatorHead = L"\\pard\\sl-14\\slmult0";
constexpr const wchar_t* kSeparator = L"\\pard\\sl-14\\slmult0\\par";
// Share of the free width to the right that a line may use before its
// characters are narrowed: 70 % beside a block, 80 % in a table cell.
constexpr float kFreeShareInFlow = 0.7f;
constexpr float kFreeShareInCell = 0.8f;
// Twelve twelfths are one single line in proportional spacing.
constexpr float kSingleLine = 12.0f;
// Narrower than this no reader shows text usefully; a block reaching over
// its neighbour would otherwise give a scale of 0 or below.
constexpr int kFewestCharScale = 10;

// Leaves out null entries, so a child's position here can differ from its position in the list;
// the tests for a last child therefore compare against the list itself.
std::vector<const CTextBase*> Children(const CTextLine& container) {
    std::vector<const CTextBase*> out;
    for (const CTextBase* node : container.m_lstTextLines)
        if (node) out.push_back(node);
    return out;
}

// Tested before a node is cast to CTextLine or CLogicTable. A null pointer counts as no container,
// so callers need no check of their own.
bool IsContainer(const CTextBase* node) { return node && node->m_type != CTextBase::emWord; }

}  // namespace

// Starts a new document and replaces one still in progress. All state carried between lines goes
// back to its start values. Without a width callback the writer falls back to the boxes of the
// words.
void CRTFWriterOld::initConvert(int, nsPDFData::EWordOption, const std::wstring& outputPath, const std::wstring&,
                                const std::wstring& tempFolder, GetStringWidthFunc widthCallback) {
    m_pRTFConvert.emplace(nsRtf::RtfDocumentOptions{false}, tempFolder);
    m_pRTFConvert->SetConvertFileName(outputPath);
    m_pfnGetStringWidth = widthCallback;
    m_fPageHeight = m_fPageWidth = 0.0f;
    m_iPageIndex = 0;
    m_bMultiColumns = false;
    m_fColumnBottom = m_fErrorValue = 0.0f;
    m_pNextLine = nullptr;
    m_create = RTFCreateOld();
    m_error.clear();
}

// Drops the document without writing it; a later writeRTFFile then reports that none was started.
void CRTFWriterOld::abandon() {
    m_pRTFConvert.reset();
    m_create = RTFCreateOld();
}

bool CRTFWriterOld::writeRTFFile(const std::wstring&) {
    if (!m_pRTFConvert) {
        m_error = "no RTF document was started";
        return false;
    }
    m_error.clear();
    const bool ok = m_pRTFConvert->WriteInFile(m_error);
    // The document is released after a failed write too, so a second attempt has to start again
    // with initConvert and all the pages.
    m_pRTFConvert.reset();
    return ok;
}

int CRTFWriterOld::GetFontTblIndex(const CTextWord& word) {
    bool found = false;
    const int number = m_pRTFConvert->GetFontNamesIndex(word.m_font.m_strName, found);
    // A font met for the first time gets its table entry right away, under the same number that
    // the runs will use in \f.
    if (!found) m_pRTFConvert->SetFontTableStr(nsRtf::RTFCreate::CreateFontTableStr(number, word.m_font.m_strName));
    return number;
}

// Looks the colour up and adds its table entry when it is new. The same scale flag has to steer
// the lookup and the entry, so that both speak of the same colour. Callers that need the number as
// written in the file add 1 to the result.
int CRTFWriterOld::GetColorTblIndex(double red, double green, double blue, bool scale) {
    bool found = false;
    const int position = m_pRTFConvert->GetColorInTblIndex(red, green, blue, found, scale);
    if (!found) {
        const double scaleFactor = scale ? nsRtf::kColorScale : 1;
        m_pRTFConvert->SetColorTableStr(
            nsRtf::RTFCreate::CreateColorTableStr(red * scaleFactor, green * scaleFactor, blue * scaleFactor));
    }
    return position;
}

void CRTFWriterOld::HasSamePageInfo(const CTextPage& page, int pageIndex) {
    bool found = false;
    m_pRTFConvert->GetPaperInfoInTblIndex(page.m_layout.siz.sx, page.m_layout.siz.sy, found);
    // The document head carries one paper size, that of the first page; later pages state theirs
    // in CreateSectStr.
    if (pageIndex == nsRtf::kFirstPage)
        m_pRTFConvert->SetPagerInfoStr(RTFCreateOld::CreatePaperInfoStr(page.m_layout.siz.sx, page.m_layout.siz.sy));
}

// With blank set, measures a single space in the word's font instead of its text. On false the
// caller must use values of its own; without a callback both sizes are 0.
bool CRTFWriterOld::GetStringWidth(const CTextWord& word, bool blank, float& width, float& height) const {
    width = height = 0.0f;
    if (!m_pfnGetStringWidth) return false;
    const auto& font = word.m_font;
    return m_pfnGetStringWidth(blank ? std::wstring(L" ") : word.m_strText, font.m_strName, font.m_fSize, font.m_bBold,
                               font.m_bItalic, width, height);
}

// Chooses the line spacing from the distance to the next line (pitch), the tallest word and that
// word's font size. With pitch 14 and tallest 12 the line gets an exact 12 pt, and 2 pt are left
// for below. With pitch 10, tallest 12 and size 11 it gets 12 * 10 / 12 = 10 twelfths of a line.
// With pitch 11, tallest 12 and size 10 it gets an exact 11 pt.
LineRange CRTFWriterOld::GetLineRangeValue(float pitch, float tallest, float size) {
    // A pitch above the tallest word leaves the rest to empty lines below,
    // whatever the difference (also exactly 4 pt).
    if (pitch > tallest) return LineRange{tallest, false};
    if (size > pitch) return LineRange{kSingleLine * pitch / tallest, true};
    return LineRange{pitch, false};
}

// Example: 200 pt of text with 150 pt available gives 75 percent. Text that fits stays at 100, as
// the scale never widens. An available width of 0 or below ends at the lower limit.
int CRTFWriterOld::GetLineZoomPercent(float written, float available) {
    if (!(written > available)) return 100;
    const int scale = static_cast<int>(available / written * 100.0f);
    return std::max(scale, kFewestCharScale);
}

bool CRTFWriterOld::writePage(const CTextPage& page, int pageIndex) {
    if (!m_pRTFConvert) initConvert(0, nsPDFData::emFlowLayout, L" ", L"", L"", m_pfnGetStringWidth);
    // Each page starts with fresh line state: a rest or a rounding error from the page before
    // would shift this page's first line.
    m_create = RTFCreateOld();
    m_fErrorValue = 0.0f;
    // The node after a line points into the page being written; nothing of
    // an earlier page may be read through it.
    m_pNextLine = nullptr;
    m_fPageHeight = page.m_layout.siz.sy;
    m_fPageWidth = page.m_layout.siz.sx;
    m_iPageIndex = pageIndex;
    HasSamePageInfo(page, pageIndex);

    // Shapes, pictures and then frames take their shape numbers in this
    // order, and the frames' words come into the tables before the text's.
    nsRtf::PageDrawings shapes(m_pRTFConvert->WorkFolder());
    // The callback answers false when the work is cancelled or a shape cannot be stored, and the
    // page is then given up.
    const bool drawn = m_graphics.ForEachPageGraphic(page.m_vecGraphicsLines, m_shapeNumbers, [&](std::wstring&& shape) {
        return !nsCommon::WorkCancelled() && shapes.Add(shape, m_error);
    });
    if (!drawn) return false;
    // Pictures and frames share one running number that starts at the count of page graphics:
    // after 5 graphics the first picture gets 5. Null entries use up no number.
    int number = static_cast<int>(page.m_vecGraphicsLines.size());
    for (const nsPDFData::CImage* image : page.m_lstImages) {
        if (!image) continue;
        if (nsCommon::WorkCancelled()) return false;
        const auto& area = image->m_layout;
        // A picture is written as it is turned into text: a page picture
        // of megabytes is never held as a wide string, let alone twice.
        const std::wstring head =
            m_graphics.GetPictureShapeHead(area.pos.x, area.pos.y, area.pos.x + area.siz.sx, area.pos.y + area.siz.sy,
                                           number++, m_shapeNumbers) +
            m_image.GetImageObjectHead(*image);
        // Head, picture bytes and tail must follow each other directly. The brace closes the group
        // that the picture's head opened, before the tail ends the shape around it.
        if (!shapes.Add(head, m_error) || !shapes.AddHex(image->m_pData, image->m_nDataLen, m_error) ||
            !shapes.Add(std::wstring(L"}") + nsRtf::RTFGraphics::kPictureShapeTail, m_error))
            return false;
    }
    std::wstring drawings;
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes) {
        if (!box) continue;
        if (nsCommon::WorkCancelled()) return false;
        // The frame's text is made with the same m_create and m_fErrorValue as the body, so what a
        // frame leaves there is still present when the body starts.
        const std::wstring content = TextBoxContent(*box);
        const auto& area = box->m_layout;
        drawings += m_graphics.GetImageFrameStr(
            area.pos.x, area.pos.y, area.pos.x + area.siz.sx, area.pos.y + area.siz.sy, content,
            nsRtf::FrameTextFlow{box->m_iAngle > 0, box->m_iAngle}, number++, m_shapeNumbers);
    }

    bool ok = true;
    if (!page.m_lstTextFlows.empty()) {
        const std::wstring text = GetPdfTextFlowsStr(page, pageIndex);
        if (nsCommon::WorkCancelled()) return false;
        const wchar_t* key = pageIndex == nsRtf::kFirstPage ? L"\\sbknone" : L"\\sbkpage";
        // Splits the text right after the first section's break word, so that the drawings land
        // inside this page's section and not at the end of the one before. If the word is not
        // found, the split is at 0 and the drawings come before all the text.
        size_t at = text.find(key);
        at = at == std::wstring::npos ? 0 : at + std::wcslen(key);
        // The shapes and pictures inside the separator, after its head:
        // they are pictures behind the text (fills too, see RTFGraphics),
        // and a reader makes a paragraph of its own for a picture met before
        // a paragraph's head.
        const std::wstring_view all(text);
        ok = m_pRTFConvert->SetContentStr(all.substr(0, at), m_error) &&
             m_pRTFConvert->SetContentStr(drawings + kSeparatorHead, m_error) &&
             m_pRTFConvert->AddDrawings(shapes, m_error) && m_pRTFConvert->SetContentStr(L"\\par", m_error) &&
             m_pRTFConvert->SetContentStr(all.substr(at), m_error);
    } else {
        ok = m_pRTFConvert->SetContentStr(RTFCreateOld::CreateSectStr(pageIndex, m_fPageWidth, m_fPageHeight), m_error);
        // A page with neither text nor drawings still gets one empty paragraph, so that its
        // section has content.
        if (shapes.Empty() && drawings.empty())
            ok = ok && m_pRTFConvert->SetContentStr(L"\\pard\\par", m_error);
        else
            ok = ok && m_pRTFConvert->AddDrawings(shapes, m_error) && m_pRTFConvert->SetContentStr(drawings, m_error);
    }
    m_fErrorValue = 0.0f;
    // The pointer leads into the caller's page and must not outlive this call.
    m_pNextLine = nullptr;
    m_create = RTFCreateOld();
    return ok && !nsCommon::WorkCancelled();
}

// A block is laid out like a column, a table like a table in the flow, and a single line by a
// method of its own. Any other content, or none, gives an empty frame.
std::wstring CRTFWriterOld::TextBoxContent(const nsPDFData::CTextBox& box) {
    const CTextBase* content = box.m_pText;
    if (!content) return {};
    const auto& frame = box.m_layout;
    switch (content->m_type) {
    case CTextBase::emBlock: {
        const auto& block = static_cast<const CTextLine&>(*content);
        LinePlacement place;
        place.top = frame.pos.y;
        place.referenceX = frame.pos.x;
        // The free width between the block's right edge and the frame's. It is negative when the
        // block reaches beyond the frame, which then narrows the characters.
        place.rightSpace = (frame.pos.x + frame.siz.sx) - (block.m_layout.pos.x + block.m_layout.siz.sx);
        place.bottom = frame.pos.y + frame.siz.sy;
        return GetPdfTextLinesStr(block, place);
    }
    case CTextBase::emTable: {
        // The correction matters for the space below a table in the flow; here it is not used.
        int top = 0;
        return GetPDFTextTableStr(static_cast<const CLogicTable&>(*content), true, frame.pos.x, frame.pos.y, top);
    }
    case CTextBase::emLine: return GetTextBoxContentStr(static_cast<const CTextLine&>(*content), box);
    default: return {};
    }
}

// Makes one section per flow: the first opens the page, and the others continue on the same page
// with \sbknone. Entries that are words are left out before counting, so that flowIndex 0 is the
// first flow really written.
std::wstring CRTFWriterOld::GetPdfTextFlowsStr(const CTextPage& page, int pageIndex) {
    std::vector<const CTextBase*> flows;
    for (const CTextBase* candidate : page.m_lstTextFlows)
        if (IsContainer(candidate)) flows.push_back(candidate);
    std::wstring out;
    for (size_t flowIndex = 0; flowIndex < flows.size(); ++flowIndex) {
        out += flowIndex == 0 ? RTFCreateOld::CreateSectStr(pageIndex, page.m_layout.siz.sx, page.m_layout.siz.sy)
                              : std::wstring(L"\\sect\\sectd\\sbknone");
        const CTextBase* next = flowIndex + 1 < flows.size() ? flows[flowIndex + 1] : nullptr;
        // A flow below others starts its empty lines at its own top; the
        // page's first flow at the page's top edge.
        const float top = flows.size() != 1 && flowIndex != 0 ? flows[flowIndex]->m_layout.pos.y : 0.0f;
        out += GetPdfTextBlocksStr(static_cast<const CTextLine&>(*flows[flowIndex]), next, top);
    }
    return out;
}

// Writes one flow, each of its blocks being a column. The result is put together as reset, column
// definitions, column texts, then the gap below the columns. The definitions are collected in the
// same loop as the texts but have to stand before them.
std::wstring CRTFWriterOld::GetPdfTextBlocksStr(const CTextLine& flow, const CTextBase* nextFlow, float top) {
    const auto blocks = Children(flow);
    const int blockCount = static_cast<int>(blocks.size());
    // Starts at the flow's own lower edge; in a flow of several columns, a last line or table that
    // reaches further down raises it.
    m_fColumnBottom = flow.m_layout.pos.y + flow.m_layout.siz.sy;
    // Must come before m_bMultiColumns is set anew: it needs the value the previous flow left, to
    // know whether column settings have to be undone.
    const std::wstring reset =
        RTFTextHelper::GetResetColumnAttributeStr(m_iPageIndex, blockCount, m_bMultiColumns, m_fPageWidth);
    std::wstring columns, body;
    m_bMultiColumns = RTFTextHelper::HasMultiColumns(blockCount, columns);
    for (int column = 0; column < blockCount; ++column) {
        const CTextBase& block = *blocks[column];
        const CTextBase* nextBlock = column + 1 < blockCount ? blocks[column + 1] : nullptr;
        const auto& bl = block.m_layout;
        const float right = (nextBlock ? nextBlock->m_layout.pos.x : m_fPageWidth) - (bl.pos.x + bl.siz.sx);
        const float left = column == 0 ? bl.pos.x : 0.0f;
        // Each width reaches up to the next block, and the first also takes in the space to its
        // left, since the page margins are 0. On a page 600 wide, blocks at 50 (200 wide) and 300
        // (250 wide) give 50 + 200 + 50 = 300 and 250 + 50 = 300.
        if (m_bMultiColumns) columns += RTFCreateOld::CreateColumnsStr(column + 1, left + bl.siz.sx + right);
        if (IsContainer(&block)) {
            LinePlacement place;
            place.nextFlow = nextFlow;
            place.top = top;
            // Indents and tab stops count from the column's left edge: the page edge for the first
            // column, the block's own edge for the later ones, just as the widths above divide the
            // page.
            place.referenceX = m_bMultiColumns && column > 0 ? bl.pos.x : 0.0f;
            place.rightSpace = right;
            place.bottom = m_fPageHeight;
            body += GetPdfTextLinesStr(static_cast<const CTextLine&>(block), place);
        }
        if (m_bMultiColumns && column + 1 < blockCount) body += L"\\column";
    }
    // The gap reaches down to the next flow. The node after the last line
    // cannot tell: a column that ends in a table leaves it at the table's
    // last cell, which has none.
    std::wstring gapText;
    if (m_bMultiColumns && nextFlow) {
        const float gap = nextFlow->m_layout.pos.y - m_fColumnBottom;
        // The gap needs a section of its own with a single column, as empty lines inside the last
        // column would lengthen only that column. Less than 1 pt is not worth a section.
        if (static_cast<int>(gap) > 0) {
            gapText =
                L"\\sect\\sectd\\sbknone\\cols1\\colno1\\colw" + ConvertIntToWstring(POUNDS_TO_T(m_fPageWidth), 10);
            gapText += m_create.CreateGapEmptyLinesStr(gap, m_fErrorValue, false);
            // Keeps what truncating the gap to whole twips lost, for the first line of the next
            // flow.
            m_fErrorValue = RTFCreateOld::GetErrorValue(0.0f, gap);
        }
    }
    m_fColumnBottom = 0.0f;
    return reset + columns + body + gapText;
}

// Writes the children of a block, cell or frame from top to bottom. Each child fills the space
// down to the next one, so every line starts where the one before it left off.
std::wstring CRTFWriterOld::GetPdfTextLinesStr(const CTextLine& container, const LinePlacement& place) {
    const auto children = Children(container);
    std::wstring out;
    for (size_t position = 0; position < children.size(); ++position) {
        const CTextBase& node = *children[position];
        // After the last child the next flow, if one was given, takes the place of the next node,
        // so that the space between the two flows gets filled as well.
        const CTextBase* next = position + 1 < children.size() ? children[position + 1] : place.nextFlow;
        // GetPdfCurrentLineStr reads this to decide whether anything has to be filled in below its
        // line.
        m_pNextLine = next;
        const float posY = node.m_layout.pos.y;
        // From this child's top to the top of the next, or to the bottom of the area when none
        // follows: tops at 100 and 114 give a pitch of 14.
        const float pitch = (next ? next->m_layout.pos.y : place.bottom) - posY;
        // The space above the first child belongs to no line, so it is filled here, starting from
        // the top of the area.
        if (position == 0) {
            out += m_create.CreateEmptyLinesStr(posY, place.top, m_fErrorValue, place.inTable);
            m_fErrorValue = RTFCreateOld::GetErrorValue(place.top, posY);
        }
        if (node.m_type == CTextBase::emTable) {
            // Must come before the table: a rest still waiting would otherwise turn up as space
            // before the first line inside a cell.
            out += m_create.CreateBeforeTblSurplusLines();
            int top = 0;
            out += GetPDFTextTableStr(static_cast<const CLogicTable&>(node), false, 0, 0, top);
            // The cells' lines moved the record on; the table's own next node stands.
            m_pNextLine = next;
            if (next)
                out += GetSurplusLines(pitch, static_cast<float>(top) + node.m_layout.siz.sy, node, container);
            else
                out += kSeparator;
        } else if (IsContainer(&node)) {
            out += GetPdfCurrentLineStr(static_cast<const CTextLine&>(node), container, pitch, place);
        }
    }
    return out;
}

// Fills the space between a table's lower edge and the next node. In a flow of several columns the
// last child writes nothing and just reports how far down it reaches; GetPdfTextBlocksStr then
// fills the gap below all the columns at once.
std::wstring CRTFWriterOld::GetSurplusLines(float pitch, float height, const CTextBase& node,
                                            const CTextLine& container) {
    const float posY = node.m_layout.pos.y;
    const bool lastChild = !container.m_lstTextLines.empty() && container.m_lstTextLines.back() == &node;
    if (m_bMultiColumns && lastChild) {
        m_fColumnBottom = std::max(m_fColumnBottom, posY + height);
        return {};
    }
    std::wstring out = m_create.CreateEmptyLinesStr(posY + pitch, posY + height, m_fErrorValue, false);
    m_fErrorValue = RTFCreateOld::GetErrorValue(posY + height, posY + pitch);
    return out;
}

// Writes one line as head, runs, paragraph end and the empty lines below it. Example with no
// carried error: pitch 20 and tallest word 12 give a line of exactly 12 pt and, below it, an empty
// line of 8 pt (\sl-160). With pitch 14 the 2 pt left over are below 4 pt and wait for the next
// line's \sb.
std::wstring CRTFWriterOld::GetPdfCurrentLineStr(const CTextLine& line, const CTextLine& container, float pitch,
                                                 const LinePlacement& place) {
    // Has to run before CreateCurrentLineInfo, which states and clears the tab stops these runs
    // collect.
    const LineRuns runs = GetPdfCurrentLineWordsStr(line, line.m_layout.pos.x, place.referenceX);
    LineRange range = GetLineRangeValue(pitch, runs.tallest, runs.tallestSize);
    // The twip fraction lost by the previous length is added here, and what this one loses is kept
    // again below. Without that, the losses would add up and the text would drift upwards down the
    // page.
    float spacing = range.spacing + m_fErrorValue;
    const float ownWidth = place.inTable ? container.m_layout.siz.sx : line.m_layout.siz.sx;
    const float available = ownWidth + (place.inTable ? kFreeShareInCell : kFreeShareInFlow) * place.rightSpace;
    LineHeadFormat head;
    head.multiple = range.multiple;
    head.scale = GetLineZoomPercent(runs.writtenWidth, available);
    head.lineX = line.m_layout.pos.x;
    head.referenceX = place.referenceX;
    head.inTable = place.inTable;
    std::wstring out = m_create.CreateCurrentLineInfo(spacing, head);
    m_fErrorValue = RTFCreateOld::GetErrorValue(0.0f, spacing);

    std::wstring below;
    if (m_pNextLine) {
        // Proportional spacing is held in twelfths of a line and is no length. Such a line fills
        // its whole pitch, so the pitch stands in and nothing but the carried error is left below.
        if (range.multiple) spacing = pitch;
        const bool lastChild = !container.m_lstTextLines.empty() && container.m_lstTextLines.back() == &line;
        const float posY = line.m_layout.pos.y;
        if (m_bMultiColumns && lastChild) {
            // The columns end at different heights; the lowest end counts for the gap to the next
            // flow.
            m_fColumnBottom = std::max(m_fColumnBottom, posY + spacing);
        } else {
            below = m_create.CreateSurPlusEmptyLineStr(posY, pitch, spacing, m_fErrorValue, place.inTable);
            m_fErrorValue = RTFCreateOld::GetErrorValue(spacing + posY, pitch + posY);
        }
    }
    out += runs.text;
    const bool lastInCell =
        place.inTable && !container.m_lstTextLines.empty() && container.m_lstTextLines.back() == &line;
    // The end of the cell also ends its last paragraph; a \par here would add an empty line at the
    // bottom of the cell.
    if (!lastInCell) out += L"\\par";
    out += below;
    // Forgets the last run, so that the next line states its full formatting again and its first
    // word gets no gap before it.
    m_create.RealseStructTextAttri();
    return out;
}

// Turns the words of a line into runs and measures them on the way: the written width for the
// character scale, the tallest word for the spacing, and the first word's distance from startX for
// text frames.
LineRuns CRTFWriterOld::GetPdfCurrentLineWordsStr(const CTextLine& line, float startX, float referenceX) {
    LineRuns runs;
    std::vector<const CTextWord*> words;
    for (const CTextBase* node : line.m_lstTextWords)
        if (node && node->m_type == CTextBase::emWord) words.push_back(static_cast<const CTextWord*>(node));
    // Counted before the loop, after nulls and non-words are gone, because CreateTextStr closes
    // the open groups when it reaches this number.
    const int count = static_cast<int>(words.size());
    const CTextWord* prev = nullptr;
    for (size_t position = 0; position < words.size(); ++position) {
        const CTextWord& word = *words[position];
        if (!prev) prev = &word;
        nsRtf::TextAttri attrs;
        attrs.m_iFontIndex = GetFontTblIndex(word);
        attrs.m_iColorIndex = GetColorTblIndex(word.m_color.r, word.m_color.g, word.m_color.b, true);
        float width = 0.0f, height = 0.0f;
        // Without a measured size the word's box on the page has to do.
        if (!GetStringWidth(word, false, width, height)) {
            width = word.m_layout.siz.sx;
            height = word.m_layout.siz.sy;
        }
        float blank = 0.0f, blankHeight = 0.0f;
        // The gap before a word is judged by a blank in the font of the word before it; the first
        // word stands in for its own predecessor. A blank that cannot be measured stays 0, which
        // makes any gap a tab.
        if (!GetStringWidth(*prev, true, blank, blankHeight)) blank = 0.0f;
        const std::wstring text = RTFTextHelper::TranslateRtfText(word.m_strText);
        // Highlight and underline colours are entered in the table even if the word uses neither.
        // They already get their 1 here, while CreateTextStr adds it for the text colour.
        attrs.m_iHighlightColor =
            GetColorTblIndex(word.m_highlightColor.r, word.m_highlightColor.g, word.m_highlightColor.b, false) + 1;
        const auto& font = word.m_font;
        attrs.m_iUnderlineColor =
            GetColorTblIndex(font.m_underlineColor.r, font.m_underlineColor.g, font.m_underlineColor.b, false) + 1;
        attrs.m_fFontSize = font.m_fSize;
        attrs.m_bBold = font.m_bBold;
        attrs.m_bItalic = font.m_bItalic;
        attrs.m_bUnderline = font.m_bUnderline;
        attrs.m_iUnderlineType = font.m_iUnderlineType;
        attrs.m_bStrike = font.m_bStrike;
        attrs.m_iStrikeType = font.m_iStrikeType;
        attrs.m_bHighlight = word.m_bHighlight;
        attrs.m_iLinkType = word.m_link.m_iLinkType;
        attrs.m_bLink = attrs.m_iLinkType == nsRtf::kWebLink || attrs.m_iLinkType == nsRtf::kMailLink;
        if (attrs.m_bLink) attrs.m_strLinkTarget = RTFTextHelper::TranslateLinkTarget(word.m_link.m_strLinkTarget);
        WordPlacement place{word.m_layout.pos.x, word.m_layout.siz.sx, blank, referenceX};
        // Has to start at 0 for each word, because CreateTextStr leaves it alone when the word
        // touches or overlaps the one before.
        float gap = 0.0f;
        runs.text += m_create.CreateTextStr(text, attrs, place, count, gap);
        runs.writtenWidth += width + gap;
        // Of several words equally tall the first one counts, and its font size goes with it into
        // GetLineRangeValue.
        if (height > runs.tallest) {
            runs.tallest = height;
            runs.tallestSize = font.m_fSize;
        }
        if (position == 0) runs.firstWordOffset = word.m_layout.pos.x - startX;
        prev = &word;
    }
    return runs;
}

// Builds the table in two steps: the rows first, then each cell with its colours and text, which
// comes from the same line code as the page body. Without a usable grid the result is a bare
// \pard.
std::wstring CRTFWriterOld::GetPDFTextTableStr(const CLogicTable& table, bool inTextBox, float posX, float posY,
                                               int& topCorrection) {
    nsRtf::RTFTable rtfTable(nsRtf::RtfFlavor::second());
    rtfTable.GetTableAllRowsStr(table, posY, inTextBox);
    if (!nsRtf::RTFTable::HasGrid(table)) return L"\\pard";
    const auto& rows = table.m_vecRowPos;
    const auto& cols = table.m_vecColPos;
    for (const nsPDFData::CLogicUnitCell* cell : table.m_vecLogicCells) {
        if (!cell) continue;
        const auto& attrs = cell->m_attributes;
        nsRtf::CellColors colors;
        // The colours are looked up before the grid test below, so a cell that is then skipped
        // still leaves its colours in the table.
        colors.left = GetColorTblIndex(attrs.m_leftColor.r, attrs.m_leftColor.g, attrs.m_leftColor.b, false) + 1;
        colors.top = GetColorTblIndex(attrs.m_topColor.r, attrs.m_topColor.g, attrs.m_topColor.b, false) + 1;
        colors.right = GetColorTblIndex(attrs.m_rightColor.r, attrs.m_rightColor.g, attrs.m_rightColor.b, false) + 1;
        colors.bottom =
            GetColorTblIndex(attrs.m_bottomColor.r, attrs.m_bottomColor.g, attrs.m_bottomColor.b, false) + 1;
        colors.fill = GetColorTblIndex(attrs.m_fillColor.r, attrs.m_fillColor.g, attrs.m_fillColor.b, false) + 1;
        // Rows and columns count from 1, while the position lists start with the outer edge at 0.
        // A cell over rows 2 to 3 therefore reaches from rows[1] to rows[3].
        const int r0 = cell->m_startUnitCell.m_iRowNum, r1 = cell->m_endUnitCell.m_iRowNum;
        const int c0 = cell->m_startUnitCell.m_iColNum, c1 = cell->m_endUnitCell.m_iColNum;
        // Cells outside the grid are skipped, as the table builder skips them.
        const bool inGrid = r0 >= 1 && c0 >= 1 && r1 >= r0 && c1 >= c0 && static_cast<size_t>(r1) < rows.size() &&
                            static_cast<size_t>(c1) < cols.size();
        if (!inGrid) continue;
        std::wstring text;
        if (IsContainer(cell->m_pText)) {
            const auto& content = static_cast<const CTextLine&>(*cell->m_pText);
            LinePlacement place;
            // The text area starts below the cell's top line, so the width of that line is not
            // filled with empty lines again.
            place.top = rows[static_cast<size_t>(r0 - 1)] + attrs.m_fTopWidth;
            place.referenceX = cols[static_cast<size_t>(c0 - 1)];
            // The cell's width less the width of its content; GetPdfCurrentLineStr lets a line use
            // 80 percent of it.
            place.rightSpace = cols[static_cast<size_t>(c1)] - place.referenceX - content.m_layout.siz.sx;
            place.inTable = true;
            place.bottom = rows[static_cast<size_t>(r1)];
            text = GetPdfTextLinesStr(content, place);
            // Cut to whole points, and the last cell with text decides. The caller adds it to the
            // table's height when it works out the space below.
            topCorrection = static_cast<int>(attrs.m_fTopWidth);
        }
        // Cells without text are passed on as well, since their borders and fill still have to be
        // drawn.
        rtfTable.GetLogicCellStr(*cell, cols, text, colors, posX);
    }
    // The closing \pard ends the table's paragraph settings, so that the text after it is not
    // taken for a part of the table.
    return rtfTable.GetTableStr() + L"\\pard";
}

// Writes a frame that holds a single line, with the frame's height as the pitch. As in the page
// body, the runs come first, so that the head can state their tab stops.
std::wstring CRTFWriterOld::GetTextBoxContentStr(const CTextLine& line, const nsPDFData::CTextBox& box) {
    const auto& frame = box.m_layout;
    const LineRuns runs = GetPdfCurrentLineWordsStr(line, frame.pos.x, frame.pos.x);
    // A rest below 4 pt is not lost: it waits in m_create, and the line head made below states it
    // as \sb.
    std::wstring out = m_create.CreateEmptyLinesStr(line.m_layout.pos.y, frame.pos.y, 0.0f, false);
    const LineRange range = GetLineRangeValue(frame.siz.sy, runs.tallest, runs.tallestSize);
    // The fraction lost on the way down to the line goes straight into its spacing; m_fErrorValue
    // is neither read nor changed here.
    const float spacing = range.spacing + RTFCreateOld::GetErrorValue(frame.pos.y, line.m_layout.pos.y);
    LineHeadFormat head;
    head.multiple = range.multiple;
    head.scale = GetLineZoomPercent(runs.writtenWidth + runs.firstWordOffset,
                                    line.m_layout.siz.sx + kFreeShareInCell * (frame.siz.sx - line.m_layout.siz.sx));
    head.lineX = line.m_layout.pos.x;
    head.referenceX = frame.pos.x;
    out += m_create.CreateCurrentLineInfo(spacing, head);
    out += runs.text;
    out += L"\\par";
    m_create.RealseStructTextAttri();
    return out;
}

}  // namespace nsRtfOld
