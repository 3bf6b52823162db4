/*
 * Turns each page's model of flows, blocks, sections, lines and words into RTF text and hands it
 * to the job's converter, which writes the finished document at the end. A job starts with
 * initConvert, takes its pages through writePage, and ends in writeRTFFile or abandon, both of
 * which drop the converter. Within a page the text is built top down, from flows through blocks
 * and sections to lines and words, and a table cell leads back to the section level. Words and
 * cells put their fonts and colours into the converter's tables as they are turned into text, so
 * the order of the calls decides the order of the entries. Drawings go to a store of their own and
 * are merged in through a mark left in the text.
 */
#include "RtfLib/RTFWriter.h"

#include <algorithm>
#include <cwchar>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "RtfLib/RTFTextHelper.h"

namespace nsRtf {

using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

// Emplacing the converter destroys the one of an earlier job, so a job that was never finished
// leaves no text in the new document. The shape numbers are left alone: a sequence set by
// setShapeNumbers stays in force and runs on from job to job.
void CRTFWriter::initConvert(int, nsPDFData::EWordOption, const std::wstring& outputPath, const std::wstring&,
                             const std::wstring& tempFolder, GetStringWidthFunc widthCallback) {
    m_pRTFConvert.emplace(RtfDocumentOptions{}, tempFolder);
    m_pRTFConvert->SetConvertFileName(outputPath);
    m_pfnGetStringWidth = widthCallback;
    m_fPageHeight = m_fPageWidth = 0.0f;
    m_iPageIndex = 0;
    m_bMultiColumns = false;
    m_create.RealseStructTextAttri();
    m_bDrawingsPending = false;
    m_error.clear();
}

// m_error is kept, so the reason for a failed page can still be read after the job is dropped.
void CRTFWriter::abandon() {
    m_pRTFConvert.reset();
    m_create.RealseStructTextAttri();
}

// The converter is dropped whether or not the write succeeds, so a second call without a new job
// fails with the error below. The folder argument is ignored: the path was fixed in initConvert.
bool CRTFWriter::writeRTFFile(const std::wstring&) {
    if (!m_pRTFConvert) {
        m_error = "no RTF document was started";
        return false;
    }
    m_error.clear();
    const bool ok = m_pRTFConvert->WriteInFile(m_error);
    m_pRTFConvert.reset();
    return ok;
}

// Needs a started job, as the converter is used unchecked. The number that comes back for an
// unknown name is also the one its new table entry is made with, so the words and the entry agree.
int CRTFWriter::GetFontTblIndex(const CTextWord& word) {
    bool found = false;
    const int number = m_pRTFConvert->GetFontNamesIndex(word.m_font.m_strName, found);
    if (!found) m_pRTFConvert->SetFontTableStr(RTFCreate::CreateFontTableStr(number, word.m_font.m_strName));
    return number;
}

// The components are looked up as they come, together with the scale flag, and only a new entry is
// multiplied by kColorScale. Word text colours are passed with scale set; borders, fills,
// highlights and underlines without it.
int CRTFWriter::GetColorTblIndex(double red, double green, double blue, bool scale) {
    bool found = false;
    const int position = m_pRTFConvert->GetColorInTblIndex(red, green, blue, found, scale);
    if (!found) {
        const double scaleFactor = scale ? kColorScale : 1;
        m_pRTFConvert->SetColorTableStr(
            RTFCreate::CreateColorTableStr(red * scaleFactor, green * scaleFactor, blue * scaleFactor));
    }
    return position;
}

// Only the first page sets the document's paper size; later pages give their size to the section
// they open. The result is that of the lookup made before this, and writePage calls the method for
// its effect alone.
bool CRTFWriter::HasSamePageInfo(const CTextPage& page, int pageIndex) {
    bool found = false;
    m_pRTFConvert->GetPaperInfoInTblIndex(page.m_layout.siz.sx, page.m_layout.siz.sy, found);
    if (pageIndex == kFirstPage)
        m_pRTFConvert->SetPagerInfoStr(RTFCreate::CreatePaperInfoStr(page.m_layout.siz.sx, page.m_layout.siz.sy));
    return found;
}

// The tab stops stay empty here; GetPdfTextLinesStr adds them for paragraphs with text.
ParagraphFormat CRTFWriter::FormatOf(const CTextLine& node, bool inTable) {
    return ParagraphFormat{node.m_fSpaceBefore, node.m_fSpaceAfter, node.m_fLeftIndent, node.m_fRightIndent,
                           node.m_fFirstIndent, node.m_fLineSpace,  node.m_lineMode,    inTable, {}};
}

// Returns false on cancellation as well as on a failed write, and a cancellation sets no error
// text. Text reaches the work file only at the end, once the flows have been built, so a page
// cancelled before that adds none of its text.
bool CRTFWriter::writePage(const CTextPage& page, int pageIndex) {
    if (!m_pRTFConvert) initConvert(0, nsPDFData::emFlowLayout, L" ", L"", L"", nullptr);
    m_create.RealseStructTextAttri();
    m_fPageHeight = page.m_layout.siz.sy;
    m_fPageWidth = page.m_layout.siz.sx;
    m_iPageIndex = pageIndex;
    HasSamePageInfo(page, pageIndex);

    // The shapes, then the pictures, then the text-box frames take their
    // shape numbers in this order, and the frames' words come into the font
    // and colour tables before the page's text.
    PageDrawings drawings(m_pRTFConvert->WorkFolder());
    const bool drawn = m_graphics.ForEachPageGraphic(page.m_vecGraphicsLines, m_shapeNumbers, [&](std::wstring&& shape) {
        return !nsCommon::WorkCancelled() && drawings.Add(shape, m_error);
    });
    if (!drawn) return false;
    // Numbering goes on after the shapes, and null pictures or boxes use up no number. With three
    // shapes and two pictures, the pictures get 3 and 4 and the first text box gets 5.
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
        // The three writes belong together in this order: the head leaves the picture's group
        // open, the hex digits fill it, and the brace closes it ahead of the shape's tail.
        if (!drawings.Add(head, m_error) || !drawings.AddHex(image->m_pData, image->m_nDataLen, m_error) ||
            !drawings.Add(std::wstring(L"}") + nsRtf::RTFGraphics::kPictureShapeTail, m_error))
            return false;
    }
    std::wstring boxes;
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes) {
        if (!box) continue;
        if (nsCommon::WorkCancelled()) return false;
        std::wstring content;
        if (box->m_pText && box->m_pText->m_type == CTextBase::emBlock)
            content = GetPdfTextSectionsStr(static_cast<const CTextLine&>(*box->m_pText), TextPlace{false, true});
        // The turned flag is set only for an angle above zero, while the angle itself is passed on
        // in either case.
        const auto& area = box->m_layout;
        boxes += m_graphics.GetImageFrameStr(area.pos.x, area.pos.y, area.pos.x + area.siz.sx, area.pos.y + area.siz.sy,
                                             content, FrameTextFlow{box->m_iAngle > 0, box->m_iAngle}, number++,
                                             m_shapeNumbers);
    }
    bool ok = true;
    if (!page.m_lstTextFlows.empty()) {
        // Pictures and fills are pictures behind the text (RTFGraphics), and
        // a reader makes a paragraph of its own for a picture met before a
        // paragraph's head, which moves the whole page down: the first
        // paragraph outside a table takes them in after its head. The
        // text-box frames stand right after the page's break word, and so do
        // the pictures when no paragraph took them.
        m_bDrawingsPending = !drawings.Empty();
        const std::wstring text = GetPdfTextFlowsStr(page, pageIndex);
        if (nsCommon::WorkCancelled()) return false;
        // Still set means that no paragraph took the drawings, so they go in with the boxes.
        // Clearing it here keeps the request from reaching the next page.
        const bool unplaced = std::exchange(m_bDrawingsPending, false);
        const wchar_t* breakWord = pageIndex == kFirstPage ? L"\\sbknone" : L"\\sbkpage";
        // The first match counts, since later flows on the page bring their own "\sbknone". A
        // break word found at 12 gives 12 + 8 = 20, the place right after it; without one the
        // frames go to the very start of the text.
        size_t at = text.find(breakWord);
        at = at == std::wstring::npos ? 0 : at + std::wcslen(breakWord);
        const size_t taken = text.find(kDrawingsMark);
        std::vector<PagePiece> pieces{{at, &boxes, unplaced}};
        if (taken != std::wstring::npos) pieces.push_back({taken, nullptr, true});
        ok = WritePageText(text, pieces, drawings);
    } else {
        // Without flows the page still needs a section of its own, and with no drawings or boxes
        // either it gets one empty paragraph as its content.
        ok = m_pRTFConvert->SetContentStr(RTFCreate::CreateSectStr(pageIndex, m_fPageWidth, m_fPageHeight), m_error);
        if (drawings.Empty() && boxes.empty())
            ok = ok && m_pRTFConvert->SetContentStr(L"\\pard\\par", m_error);
        else
            ok = ok && m_pRTFConvert->AddDrawings(drawings, m_error) && m_pRTFConvert->SetContentStr(boxes, m_error);
    }
    m_create.RealseStructTextAttri();
    return ok && !nsCommon::WorkCancelled();
}

// Writes the text in slices with the pieces between them. With frames at 20 and the mark at 50, it
// writes characters 0 to 19, the frames, 20 to 49, the drawings, and then the rest from 51. The
// sort matters: a piece lying before `from` would make the slice length wrap around.
bool CRTFWriter::WritePageText(const std::wstring& text, std::vector<PagePiece> pieces, const PageDrawings& drawings) {
    // The mark of the drawings is no text of the page; the text-box frames
    // go before it where both stand at one place, as they were inserted
    // after it was.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const PagePiece& a, const PagePiece& b) { return a.at < b.at; });
    size_t from = 0;
    for (const PagePiece& piece : pieces) {
        if (!m_pRTFConvert->SetContentStr(std::wstring_view(text).substr(from, piece.at - from), m_error)) return false;
        from = piece.at;
        if (!piece.text) ++from;  // the mark itself
        if (piece.drawings && !m_pRTFConvert->AddDrawings(drawings, m_error)) return false;
        if (piece.text && !m_pRTFConvert->SetContentStr(*piece.text, m_error)) return false;
    }
    return m_pRTFConvert->SetContentStr(std::wstring_view(text).substr(from), m_error);
}

// The first flow that is not null opens the page's section; each later one starts a continuous
// section on the same page, so it can have its own columns.
std::wstring CRTFWriter::GetPdfTextFlowsStr(const CTextPage& page, int pageIndex) {
    std::wstring out;
    bool firstFlow = true;
    for (const CTextBase* node : page.m_lstTextFlows) {
        if (!node) continue;
        out += firstFlow ? RTFCreate::CreateSectStr(pageIndex, page.m_layout.siz.sx, page.m_layout.siz.sy)
                         : std::wstring(L"\\sect\\sectd\\sbknone");
        firstFlow = false;
        const auto& flow = static_cast<const CTextLine&>(*node);
        if (node->m_type == CTextBase::emWord) continue;  // a flow is a container; a word here has no place
        out += flow.m_bEmptyLine ? BlankParagraph(FormatOf(flow, false)) : GetPdfTextBlocksStr(flow);
    }
    return out;
}

std::wstring CRTFWriter::GetPdfTextBlocksStr(const CTextLine& flow) {
    const int blockCount = static_cast<int>(flow.m_lstTextLines.size());
    // Must run before m_bMultiColumns is overwritten below, because it needs the state the
    // previous flow left. That flow may belong to the page before, as writePage does not clear the
    // flag.
    std::wstring reset =
        RTFTextHelper::GetResetColumnAttributeStr(m_iPageIndex, blockCount, m_bMultiColumns, m_fPageWidth);
    std::wstring columns, body;
    m_bMultiColumns = RTFTextHelper::HasMultiColumns(blockCount, columns);
    int column = 1;
    float prevRight = 0.0f;
    size_t position = 0;
    for (const CTextBase* node : flow.m_lstTextLines) {
        ++position;
        if (!node) continue;
        // The last argument is the gap to the block on the left. Blocks 200 wide at x 50 and x 270
        // give 50 - 0 = 50 for the first and 270 - 250 = 20 for the second.
        if (m_bMultiColumns)
            columns += RTFCreate::CreateColumnsStr(column, node->m_layout.siz.sx, node->m_layout.pos.x - prevRight);
        if (node->m_type != CTextBase::emWord)
            body += GetPdfTextSectionsStr(static_cast<const CTextLine&>(*node), TextPlace{});
        if (m_bMultiColumns && position != flow.m_lstTextLines.size()) body += L"\\column";
        prevRight = node->m_layout.pos.x + node->m_layout.siz.sx;
        ++column;
    }
    return reset + columns + body;
}

// Serves blocks, text boxes and table cells alike; `place` travels down to nested tables and
// paragraphs. Only blank lines outside both tables and boxes go through BlankParagraph, so the
// page's drawings cannot end up inside a cell or a frame.
std::wstring CRTFWriter::GetPdfTextSectionsStr(const CTextLine& container, TextPlace place) {
    std::wstring out;
    size_t position = 0;
    for (const CTextBase* node : container.m_lstTextLines) {
        ++position;
        if (!node || node->m_type == CTextBase::emWord) continue;
        const auto& child = static_cast<const CTextLine&>(*node);
        if (child.m_bEmptyLine)
            out += place.inTable || place.inTextBox ? m_create.CreateEmptyLineStr(FormatOf(child, place.inTable))
                                                    : BlankParagraph(FormatOf(child, false));
        else
            out += GetPdfTextLinesStr(child, place, position == container.m_lstTextLines.size());
    }
    return out;
}

// The rows are set up first, then each cell brings its text and colours, and the string is put
// together last. Cell text may hold further tables, which come back here with an RTFTable of their
// own. A table without a grid leaves only the paragraph reset.
std::wstring CRTFWriter::GetPDFTextTableStr(const CLogicTable& table, bool inTextBox, float originX, float originY) {
    RTFTable rtfTable(RtfFlavor::current());
    rtfTable.GetTableAllRowsStr(table, originY, inTextBox);
    if (!RTFTable::HasGrid(table)) return L"\\pard";
    for (const nsPDFData::CLogicUnitCell* cell : table.m_vecLogicCells) {
        if (!cell) continue;
        const auto& attrs = cell->m_attributes;
        CellColors colors;
        // The cell colours are passed one higher than the position in the lookup, so position 4
        // goes out as 5. They are registered before the cell's text, whose words add their own
        // colours after them.
        colors.left = GetColorTblIndex(attrs.m_leftColor.r, attrs.m_leftColor.g, attrs.m_leftColor.b, false) + 1;
        colors.top = GetColorTblIndex(attrs.m_topColor.r, attrs.m_topColor.g, attrs.m_topColor.b, false) + 1;
        colors.right = GetColorTblIndex(attrs.m_rightColor.r, attrs.m_rightColor.g, attrs.m_rightColor.b, false) + 1;
        colors.bottom =
            GetColorTblIndex(attrs.m_bottomColor.r, attrs.m_bottomColor.g, attrs.m_bottomColor.b, false) + 1;
        colors.fill = GetColorTblIndex(attrs.m_fillColor.r, attrs.m_fillColor.g, attrs.m_fillColor.b, false) + 1;
        std::wstring text;
        if (cell->m_pText && cell->m_pText->m_type != CTextBase::emWord)
            text = GetPdfTextSectionsStr(static_cast<const CTextLine&>(*cell->m_pText), TextPlace{true, inTextBox});
        rtfTable.GetLogicCellStr(*cell, table.m_vecColPos, text, colors, originX);
    }
    return rtfTable.GetTableStr() + L"\\pard";
}

// The mark has to stand between the head and "\par", so that the drawings belong to this
// paragraph.
std::wstring CRTFWriter::BlankParagraph(const ParagraphFormat& format) {
    return m_create.CreateParagraphInfoStrWithoutEndParFlag(format) + TakePendingDrawings() + L"\\par";
}

// Stops are gathered from all lines up to the first table, because those lines share one paragraph
// head. They keep the order of the words and may repeat: tab positions 0, 120, 300 and 120 give
// 120, 300, 120.
std::vector<float> CRTFWriter::GetSectionTabStops(const CTextLine& section) {
    std::vector<float> stops;
    for (const CTextBase* node : section.m_lstTextLines) {
        if (!node || node->m_type == CTextBase::emWord) continue;
        // A table ends the paragraph the head starts.
        if (node->m_type == CTextBase::emTable) break;
        for (const CTextBase* item : static_cast<const CTextLine&>(*node).m_lstTextWords)
            if (item && item->m_type == CTextBase::emWord) {
                const float position = static_cast<const CTextWord&>(*item).m_fTabPos;
                if (position > 0) stops.push_back(position);
            }
    }
    return stops;
}

// Outside a cell the lines run on into one paragraph, closed by a single "\par" after the last
// line. In a cell every line gets its own, except in the cell's last section, since the end of an
// RTF cell closes its paragraph and a "\par" would leave a blank one. A section of three lines
// thus gets one, three or no "\par".
std::wstring CRTFWriter::GetPdfTextLinesStr(const CTextLine& section, TextPlace place, bool lastChild) {
    const bool inTable = place.inTable;
    const bool inTextBox = place.inTextBox;
    ParagraphFormat head = FormatOf(section, inTable);
    head.tabStops = GetSectionTabStops(section);
    std::wstring out = m_create.CreateParagraphInfoStrWithoutEndParFlag(head);
    // A head that a table follows starts no paragraph of text to hold the drawings.
    const bool startsWithLine = !section.m_lstTextLines.empty() && section.m_lstTextLines.front() &&
                                section.m_lstTextLines.front()->m_type != CTextBase::emTable;
    if (!inTable && !inTextBox && startsWithLine) out += TakePendingDrawings();
    size_t position = 0;
    for (const CTextBase* node : section.m_lstTextLines) {
        ++position;
        if (!node) continue;
        const bool lastLine = position == section.m_lstTextLines.size();
        if (node->m_type == CTextBase::emTable) {
            const auto& table = static_cast<const CLogicTable&>(*node);
            // Inside a text box the table's own position is its origin; elsewhere the origin is
            // zero.
            const float tx = inTextBox ? table.m_layout.pos.x : 0.0f;
            const float ty = inTextBox ? table.m_layout.pos.y : 0.0f;
            out += GetPDFTextTableStr(table, inTextBox, tx, ty);
            out += L"\\pard";
        } else if (node->m_type != CTextBase::emWord) {
            out += GetPdfCurrentLineStr(static_cast<const CTextLine&>(*node));
            if (!inTable) {
                if (lastLine) out += L"\\par";
            } else if (!lastChild) {
                out += L"\\par";
            }
        }
    }
    return out;
}

// The words are gone over twice because each run is told how many the line has. Both loops must
// skip the same nodes: a count too high would leave the line's groups open, as no run would be the
// last.
std::wstring CRTFWriter::GetPdfCurrentLineStr(const CTextLine& line) {
    std::wstring out;
    // The last run closes the line's groups, so only real words count.
    int count = 0;
    for (const CTextBase* node : line.m_lstTextWords)
        if (node && node->m_type == CTextBase::emWord) ++count;
    for (const CTextBase* node : line.m_lstTextWords) {
        if (!node || node->m_type != CTextBase::emWord) continue;
        out += GetTextWordStr(static_cast<const CTextWord&>(*node), count);
    }
    m_create.RealseStructTextAttri();
    return out;
}

// Gathers what one run needs and registers its font and colours on the way. Highlight and
// underline colours enter the table even when the word uses neither, so making this conditional
// would shift later colour positions.
std::wstring CRTFWriter::GetTextWordStr(const CTextWord& word, int wordCount) {
    TextAttri attrs;
    attrs.m_iFontIndex = GetFontTblIndex(word);
    // The text colour is passed on at its plain position, unlike the highlight and underline
    // colours, which are raised by one.
    attrs.m_iColorIndex = GetColorTblIndex(word.m_color.r, word.m_color.g, word.m_color.b, true);
    const std::wstring text = RTFTextHelper::TranslateRtfText(word.m_strText);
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
    // Only web and mail links become fields; for other types the target stays empty, though the
    // type is still passed on.
    attrs.m_bLink = attrs.m_iLinkType == kWebLink || attrs.m_iLinkType == kMailLink;
    if (attrs.m_bLink) attrs.m_strLinkTarget = RTFTextHelper::TranslateLinkTarget(word.m_link.m_strLinkTarget);
    RunSpacing sp;
    sp.wordCount = wordCount;
    sp.spaceCount = word.m_iSpaceCount;
    sp.tabPos = word.m_fTabPos;
    sp.charScale = word.m_iCharScale;
    sp.spaceScale = word.m_iSpaceScale;
    sp.charSpacing = word.m_fCharSpacing;
    sp.spaceSpacing = word.m_fSpaceSpacing;
    return m_create.CreateTextStr(text, attrs, sp);
}

}  // namespace nsRtf
