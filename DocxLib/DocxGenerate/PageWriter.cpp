/*
 * Builds a page's body XML and its plain text from the analysed page. writePageBody sends the
 * positioned shapes to the output first, then the flows one after another, each with its section;
 * getPageString does the same into memory. Whether a picture goes behind the text is decided by
 * CTextCover, which gathers the text boxes once per page and is then asked for each shape.
 * Relationships and the picture count are shared with the caller and grow as shapes are written. A
 * false result from any step stops the page at once.
 */
#include "DocxLib/DocxGenerate/PageWriter.h"

#include <algorithm>
#include <vector>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLib/DocxGenerate/BodyOut.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxLib/DocxGenerate/GraphWriter.h"
#include "DocxLib/DocxGenerate/ImageWriter.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxLib/DocxGenerate/TextboxWriter.h"

namespace nsDocxWriter {

// The shapes are gathered into a text of its own. The paragraph must be closed before that text is
// moved out, or its end would be missing.
std::wstring AnchorParagraph(const std::vector<std::wstring>& shapes) {
    CBodyText text;
    CAnchorParagraph anchor(text);
    for (const std::wstring& s : shapes) anchor.add(std::wstring(s));
    anchor.close();
    return std::move(text.text());
}

// The picture shape type the pictures refer to. Without its definition
// readers fall back to the plain VML shape, which draws a black outline
// around every picture.
extern const wchar_t* const kPictureShapeType;
// This text has to keep ending in the closing w:pict tag exactly as it stands: writePageShapes
// counts back the length of that tag to insert a second shape type in front of it.
const wchar_t* const kPictureShapeType =
    L"\n\t<w:pict>\n\t\t<v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\" o:spt=\"75\" "
    L"o:preferrelative=\"t\" path=\"m@4@5l@4@11@9@11@9@5xe\" filled=\"f\" stroked=\"f\">"
    L"\n\t\t\t<v:stroke joinstyle=\"miter\"/>\n\t\t\t<v:formulas>"
    L"<v:f eqn=\"if lineDrawn pixelLineWidth 0\"/><v:f eqn=\"sum @0 1 0\"/><v:f eqn=\"sum 0 0 @1\"/>"
    L"<v:f eqn=\"prod @2 1 2\"/><v:f eqn=\"prod @3 21600 pixelWidth\"/><v:f eqn=\"prod @3 21600 pixelHeight\"/>"
    L"<v:f eqn=\"sum @0 0 1\"/><v:f eqn=\"prod @6 1 2\"/><v:f eqn=\"prod @7 21600 pixelWidth\"/>"
    L"<v:f eqn=\"sum @8 21600 0\"/><v:f eqn=\"prod @7 21600 pixelHeight\"/><v:f eqn=\"sum @10 21600 0\"/>"
    L"</v:formulas>\n\t\t\t<v:path o:extrusionok=\"f\" gradientshapeok=\"t\" o:connecttype=\"rect\"/>"
    L"\n\t\t\t<o:lock v:ext=\"edit\" aspectratio=\"t\"/>\n\t\t</v:shapetype>\n\t</w:pict>";



// Walks three levels down: flows, their blocks, and the children whose boxes are kept. A
// dynamic_cast of a null pointer gives null, so one test skips both empty entries and entries of
// another type.
CTextCover::CTextCover(const nsPDFData::CTextPage& page) {
    for (const nsPDFData::CTextBase* flow : page.m_lstTextFlows) {
        const nsPDFData::CTextLine* f = dynamic_cast<const nsPDFData::CTextLine*>(flow);
        if (!f) continue;
        for (const nsPDFData::CTextBase* block : f->m_lstTextLines) {
            const nsPDFData::CTextLine* b = dynamic_cast<const nsPDFData::CTextLine*>(block);
            if (!b) continue;
            for (const nsPDFData::CTextBase* child : b->m_lstTextLines)
                if (child) m_boxes.push_back(child->m_layout);
        }
    }
    // The index answers with positions in m_boxes, so it is built once the list is complete, and
    // the list must not change afterwards.
    m_index = nsCommon::CBoxIndex(m_boxes);
}

bool CTextCover::crosses(const nsPDFData::CLayout& box) const {
    // Every box the strict test accepts meets the shape's own region.
    const bool none = m_index.ForEach(nsCommon::RegionOf(box),
                                      [&](uint32_t i) { return !CPageWriter::isCross(box, m_boxes[i]); });
    return !none;
}

// The overlap is the smaller far edge minus the larger near edge, on each axis. Spans 0 to 10 and
// 8 to 20 give 2, while 0 to 10 and 10 to 20 give 0 and do not count. A box without width or
// height, such as a hairline rule, therefore crosses nothing.
bool CPageWriter::isCross(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b) {
    const float w = std::min(a.pos.x + a.siz.sx, b.pos.x + b.siz.sx) - std::max(a.pos.x, b.pos.x);
    const float h = std::min(a.pos.y + a.siz.sy, b.pos.y + b.siz.sy) - std::max(a.pos.y, b.pos.y);
    return w > 0.0f && h > 0.0f;
}

std::wstring CPageWriter::getPageString(const nsPDFData::CTextPage& page, RelationshipList& rels,
                                        const std::wstring& packageFolder, int& pictureCount, bool firstPage,
                                        bool lastPage, int k, nsPDFData::EWordOption option) {
    CBodyText text;
    // An unfinished page gives an empty string, but entries already added to rels and the raised
    // pictureCount stay as they are.
    if (!writePageBody(page, rels, packageFolder, pictureCount, firstPage, lastPage, k, option, text)) return {};
    return std::move(text.text());
}

bool CPageWriter::writePageBody(const nsPDFData::CTextPage& page, RelationshipList& rels,
                                const std::wstring& packageFolder, int& pictureCount, bool firstPage, bool lastPage,
                                int k, nsPDFData::EWordOption option, IBodyOut& out) {
    // Every layout option gets the flowing body: the blank layout differs
    // only in its text colour, which the run writer applies.
    const nsPDFData::CLayout& tl = page.m_textLayout;
    const nsPDFData::CSize pageSize = page.m_layout.siz;
    // The right and bottom margins are what the page leaves over: on a page 600 wide, text that
    // starts at 50 and is 500 wide leaves 600 - 550 = 50.
    CSectionWriter::setPageTextMargin(tl.pos.x, tl.pos.y, pageSize.sx - (tl.pos.x + tl.siz.sx),
                                      pageSize.sy - (tl.pos.y + tl.siz.sy));
    // A section's properties apply to the paragraphs before them, so the anchor paragraph, written
    // ahead of the flows, belongs to the page's first section.
    if (!writePageShapes(page, rels, packageFolder, pictureCount, k, out)) return false;

    size_t i = 0;
    const size_t flowCount = page.m_lstTextFlows.size();
    for (const nsPDFData::CTextBase* node : page.m_lstTextFlows) {
        if (nsCommon::WorkCancelled()) return false;
        const nsPDFData::CTextLine* flow = dynamic_cast<const nsPDFData::CTextLine*>(node);
        // Only the first entry opens a new page and carries the page's bookmark; those after it
        // continue on the same page.
        const bool continuous = i > 0;
        const bool bookmark = !continuous;
        // WordprocessingML keeps the properties of the last section directly in the body and those
        // of earlier sections inside a paragraph. Only the last flow of the last page therefore
        // goes unwrapped.
        const bool wrap = !(lastPage && i + 1 == flowCount);
        // Raised before the null test, so that i stays in step with flowCount when an entry is
        // skipped.
        ++i;
        if (!flow) continue;
        const bool written =
            flow->m_bEmptyLine
                ? out.add(CSectionWriter::writeWhiteParagraph(flow->m_fLineSpace, flow->m_fLeftIndent, continuous,
                                                              bookmark, pageSize, k))
                : CFlowWriter::writeFlowTo(*flow, continuous, wrap, bookmark, k, pageSize, rels, out);
        if (!written) return false;
    }
    // A page without flows still needs a section of its own, or its size, its bookmark and its
    // place in the page order would be lost.
    if (page.m_lstTextFlows.empty()) return out.add(CSectionWriter::writeGraphSect(pageSize, !lastPage, k));
    return true;
}

bool CPageWriter::writePageShapes(const nsPDFData::CTextPage& page, RelationshipList& rels,
                                  const std::wstring& packageFolder, int& pictureCount, int k, IBodyOut& out) {
    const CTextCover text(page);
    auto behindText = [&text](const nsPDFData::CLayout& box) { return text.crosses(box); };
    CAnchorParagraph anchor(out);
    if (!page.m_vecGraphicsLines.empty() || !page.m_lstImages.empty()) {
        // Graphics and pictures come in separate lists but were painted in one sequence. They are
        // merged here so that m_iSeqNum can restore which of them covers which.
        std::vector<GraphicsImageObject> order;
        for (const nsPDFData::CGraphicsLine* g : page.m_vecGraphicsLines) {
            if (!g) continue;
            GraphicsImageObject o;
            o.m_iSeqNum = g->m_iSeqNum;
            o.m_bGraphic = true;
            o.m_pGraphic = g;
            order.push_back(o);
        }
        for (const nsPDFData::CImage* img : page.m_lstImages) {
            if (!img) continue;
            GraphicsImageObject o;
            o.m_iSeqNum = img->m_iSeqNum;
            o.m_pImage = img;
            order.push_back(o);
        }
        // The shape types go in ahead of the shapes, since every picture written below refers to
        // the picture type by its id.
        if (!page.m_lstImages.empty()) {
            std::wstring types = kPictureShapeType;
            // LibreOffice never draws the first text box that follows the
            // picture shape type when that box brings its own definition of
            // the text-box type: a rotated cell kept only its highlight.
            // Defined here beside the picture type, the boxes are all drawn;
            // each still carries its own definition for other readers.
            if (!page.m_vecTextBoxes.empty()) {
                static const std::wstring pictEnd = L"\n\t</w:pict>";
                // The position is that of the closing tag, so both shape types end up inside the
                // same w:pict.
                types.insert(types.size() - pictEnd.size(), kTextBoxShapeType);
            }
            if (!anchor.add(std::move(types))) return false;
        }
        // std::sort promises no order among equal elements, so the drawing order is fixed only
        // between different sequence numbers.
        std::sort(order.begin(), order.end(),
                  [](const GraphicsImageObject& a, const GraphicsImageObject& b) { return a.m_iSeqNum < b.m_iSeqNum; });
        for (const GraphicsImageObject& o : order) {
            if (nsCommon::WorkCancelled()) return false;
            std::wstring shape;
            if (o.m_bGraphic) {
                shape = CGraphWriter::writeGraph(*o.m_pGraphic, rels, behindText(o.m_pGraphic->m_layout));
            } else {
                const bool behind = behindText(o.m_pImage->m_layout);
                // The count goes up even when writeImage then leaves the picture out.
                const int index = pictureCount++;
                shape = CImageWriter::writeImage(*o.m_pImage, index, rels, packageFolder, false, behind);
            }
            if (!anchor.add(std::move(shape))) return false;
        }
    }
    // Text boxes come after all graphics and pictures, outside the sequence order.
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes) {
        if (nsCommon::WorkCancelled()) return false;
        if (box && !anchor.add(CTextboxWriter::writeRotatedTextbox(rels, *box, k))) return false;
    }
    return anchor.close();
}

std::wstring CPageWriter::getPageTextString(const nsPDFData::CTextPage& page, int k) {
    return getPageTextString(page, k, CDocxWriter::writePageNumber());
}

// The text follows the same flow, block, child and word levels as the page model. A block whose
// children hold the words "a", "b" and "c", "d" gives the single line "a b c d".
std::wstring CPageWriter::getPageTextString(const nsPDFData::CTextPage& page, int k, bool writePageNumber) {
    std::wstring text;
    if (writePageNumber)
        text += L"**************************** Page " + ConvertIntToWstring(k, 10) +
                L"****************************\r\n";
    for (const nsPDFData::CTextBase* node : page.m_lstTextFlows) {
        const nsPDFData::CTextLine* flow = dynamic_cast<const nsPDFData::CTextLine*>(node);
        if (!flow) continue;
        for (const nsPDFData::CTextBase* bnode : flow->m_lstTextLines) {
            const nsPDFData::CTextLine* block = dynamic_cast<const nsPDFData::CTextLine*>(bnode);
            if (!block) continue;
            bool firstChild = true;
            for (const nsPDFData::CTextBase* cnode : block->m_lstTextLines) {
                // The space is added before the child's type is known, so a child of another type
                // still leaves its separator. Words are tested first, and a skipped one leaves
                // nothing.
                if (!firstChild) text += L" ";
                firstChild = false;
                const nsPDFData::CTextLine* child = dynamic_cast<const nsPDFData::CTextLine*>(cnode);
                if (!child) continue;
                bool firstWord = true;
                for (const nsPDFData::CTextBase* w : child->m_lstTextWords) {
                    const nsPDFData::CTextWord* word = dynamic_cast<const nsPDFData::CTextWord*>(w);
                    if (!word) continue;
                    if (!firstWord) text += L" ";
                    firstWord = false;
                    text += word->m_strText;
                }
            }
            text += L"\r\n";
        }
        text += L"\r\n";
    }
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes) {
        const nsPDFData::CTextLine* content = box ? dynamic_cast<const nsPDFData::CTextLine*>(box->m_pText) : nullptr;
        if (content) {
            bool firstWord = true;
            for (const nsPDFData::CTextBase* w : content->m_lstTextWords) {
                const nsPDFData::CTextWord* word = dynamic_cast<const nsPDFData::CTextWord*>(w);
                if (!word) continue;
                if (!firstWord) text += L" ";
                firstWord = false;
                text += word->m_strText;
            }
        }
        // Stands outside the test for content, so every entry of the list gives one line, if only
        // an empty one.
        text += L"\r\n";
    }
    return text;
}

}  // namespace nsDocxWriter
