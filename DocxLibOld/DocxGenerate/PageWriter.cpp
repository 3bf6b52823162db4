/*
 * Turns one page model into the body XML of a Word document, or into plain text through the
 * current writer. Graphics and pictures are merged into one list ordered by sequence number,
 * written as shapes and, with the rotated text boxes, gathered in an anchor paragraph ahead of the
 * flowing text. The flows follow in list order, each after its vertical gap, and the lowest end
 * reached so far passes from one to the next. The relationship list and picture count belong to
 * the caller and carry on from page to page.
 */
#include "DocxLibOld/DocxGenerate/PageWriter.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "Common/WorkCancel.h"
#include "DocxLib/DocxGenerate/PageWriter.h"
#include "DocxLibOld/DocxGenerate/BlockWriter.h"
#include "DocxLibOld/DocxGenerate/DocxWriter.h"
#include "DocxLibOld/DocxGenerate/GraphWriter.h"
#include "DocxLibOld/DocxGenerate/ImageWriter.h"
#include "DocxLibOld/DocxGenerate/SectionWriter.h"
#include "DocxLibOld/DocxGenerate/TextboxWriter.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {

using nsDocxWriter::AnchorParagraph;
using nsDocxWriter::kPictureShapeType;

using nsDocxWriter::GraphicsImageObject;

// Callers pass exactly one non-null pointer; m_bGraphic records which one, and the drawing loop
// dereferences on its word alone.
GraphicsImageObject Entry(SeqNum seq, const CGraphicsLine* graphic, const CImage* image) {
    GraphicsImageObject o;
    o.m_iSeqNum = seq;
    o.m_bGraphic = graphic != nullptr;
    o.m_pGraphic = graphic;
    o.m_pImage = image;
    return o;
}

}  // namespace

bool CPageWriter::isCross(const CLayout& a, const CLayout& b) {
    return nsDocxWriter::CPageWriter::isCross(a, b);
}

std::wstring CPageWriter::getPageString(const CTextPage& page, RelationshipList& rels,
                                        const std::wstring& packageFolder, int& pictureCount, bool firstPage,
                                        bool lastPage, int k, EWordOption option) {
    // Every layout option gets the flowing body; the blank layout differs
    // only in its text colour, which the run writer applies.
    const CSize pageSize = page.m_layout.siz;

    const nsDocxWriter::CTextCover text(page);
    auto behindText = [&text](const CLayout& box) { return text.crosses(box); };

    std::vector<std::wstring> shapes;
    std::vector<GraphicsImageObject> order;
    for (const CGraphicsLine* g : page.m_vecGraphicsLines)
        if (g) order.push_back(Entry(g->m_iSeqNum, g, nullptr));
    for (const CImage* img : page.m_lstImages)
        if (img) order.push_back(Entry(img->m_iSeqNum, nullptr, img));
    // The shared shape type goes in once, ahead of the shapes, and only when the page has a
    // picture.
    if (std::any_of(order.begin(), order.end(), [](const GraphicsImageObject& e) { return !e.m_bGraphic; }))
        shapes.push_back(kPictureShapeType);
    std::sort(order.begin(), order.end(), [](const GraphicsImageObject& a, const GraphicsImageObject& b) {
        return a.m_iSeqNum < b.m_iSeqNum;
    });
    // Stopped by a cancel, the page is dropped (see CDocxWriter::writePage).
    for (const GraphicsImageObject& e : order) {
        if (nsCommon::WorkCancelled()) break;
        if (e.m_bGraphic) {
            shapes.push_back(CGraphWriter::writeGraph(*e.m_pGraphic, rels, behindText(e.m_pGraphic->m_layout)));
        } else {
            const bool behind = behindText(e.m_pImage->m_layout);
            // The count runs through the whole job, so indexes do not repeat: after three pictures
            // on page one, the next page starts at 3.
            const int index = pictureCount++;
            shapes.push_back(CImageWriter::writeImage(*e.m_pImage, index, rels, packageFolder, false, behind));
        }
    }
    for (const CTextBox* box : page.m_vecTextBoxes)
        if (box) shapes.push_back(CTextboxWriter::writeRotatedTextbox(rels, *box, k));
    std::wstring result = AnchorParagraph(shapes);

    // Flows: the gap above each one, then its paragraphs and section. The
    // previous bottom is the lowest end any flow of the page has reached.
    float previousBottom = 0.0f;
    const size_t flowCount = page.m_lstTextFlows.size();
    size_t i = 0;
    for (auto it = page.m_lstTextFlows.begin(); it != page.m_lstTextFlows.end(); ++it, ++i) {
        if (nsCommon::WorkCancelled()) break;
        const auto* flow = dynamic_cast<const CTextLine*>(*it);
        if (!flow) continue;
        // i also advances past skipped entries, so it stays comparable with flowCount. Only the
        // first flow of a later page is not continuous.
        const bool continuous = i > 0 || firstPage;
        const bool wrap = !(lastPage && i + 1 == flowCount);
        bool wrote = false;
        float rest = 0.0f;
        result += CFlowWriter::writeWhiteFlow(previousBottom, *flow, continuous, i == 0, pageSize, k, wrote, rest);
        // Space the gap could not take up is given to the flow: at y 100 with a rest of 4, its top
        // is 96.
        const float top = flow->m_layout.pos.y - rest;
        const auto next = std::next(it);
        // The last flow, or one before a null entry, is bounded by the page height.
        const float bottom = next != page.m_lstTextFlows.end() && *next ? (*next)->m_layout.pos.y : pageSize.sy;
        // Once the gap has written something, it has opened the page and was offered the bookmark,
        // so the flow is then continuous and gets none.
        result += CFlowWriter::writeFlow(*flow, top, bottom, previousBottom, continuous || wrote, wrap,
                                         i == 0 && !wrote, k, pageSize, rels);
    }
    if (page.m_lstTextFlows.empty()) result += CSectionWriter::writeGraphSect(pageSize, !lastPage, k);
    return result;
}

std::wstring CPageWriter::getPageTextString(const CTextPage& page, int k) {
    // The text is the same in both generations; the banner follows this
    // generation's switch.
    return nsDocxWriter::CPageWriter::getPageTextString(page, k, CDocxWriter::writePageNumber());
}

}  // namespace nsDocxWriterOld
