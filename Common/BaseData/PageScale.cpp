/*
 * Shrinks a page model in place by one factor. PageScaleToFit derives the factor from the larger
 * side, and ScalePageModel walks text flows, text boxes, images and graphics lines, with ScaleNode
 * descending through nested text. Values are multiplied where they stand, so a second call shrinks
 * the page again, and a node reached by two paths is scaled twice.
 */
#include "Common/BaseData/PageScale.h"

#include <algorithm>
#include <cmath>

namespace nsPageScale {

using namespace nsPDFData;

namespace {

void Scale(CLayout& l, float k) {
    l.pos.x *= k;
    l.pos.y *= k;
    l.siz.sx *= k;
    l.siz.sy *= k;
}

void Scale(CPoint& p, float k) {
    p.x *= k;
    p.y *= k;
}

// The floor never enlarges type: at k = 0.05 a size of 10 gives 0.5 and is held at 1, while a size
// of 0.8 stays 0.8. Zero and negative sizes are left alone.
void ScaleFont(float& size, float k) {
    if (size > 0.0f) size = std::max(size * k, std::min(size, kMinScaledFontPoints));
}

void ScaleNode(CTextBase* node, float k);

void ScaleWord(CTextWord& w, float k) {
    for (CLayout& c : w.m_vecCharLayouts) Scale(c, k);
    ScaleFont(w.m_font.m_fSize, k);
    w.m_sizeText.sx *= k;
    w.m_sizeText.sy *= k;
    w.m_sizeSpace.sx *= k;
    w.m_sizeSpace.sy *= k;
    w.m_fCharSpacing *= k;
    w.m_fSpaceSpacing *= k;
    w.m_fTabPos *= k;
}

void ScaleLine(CTextLine& l, float k) {
    for (CTextBase* w : l.m_lstTextWords) ScaleNode(w, k);
    for (CTextBase* c : l.m_lstTextLines) ScaleNode(c, k);
    for (CLayout* s : l.m_vecWhiteSpaces)
        if (s) Scale(*s, k);
    for (float* v : {&l.m_fBaseline, &l.m_fSpaceBefore, &l.m_fSpaceAfter, &l.m_fLeftIndent, &l.m_fRightIndent,
                     &l.m_fFirstIndent, &l.m_fSectionRight, &l.m_fLineSpace})
        *v *= k;
    ScaleFont(l.m_fMaxFontSize, k);
    Scale(l.m_paraLayout, k);
    // A table is a line with more to scale; its cells' text goes back through ScaleNode, so tables
    // inside cells are reached too.
    if (auto* table = dynamic_cast<CLogicTable*>(&l)) {
        for (float& y : table->m_vecRowPos) y *= k;
        for (float& x : table->m_vecColPos) x *= k;
        table->m_fBottomBorderHeight *= k;
        for (CLogicUnitCell* cell : table->m_vecLogicCells)
            if (cell) ScaleNode(cell->m_pText, k);
    }
}

// Scales m_layout here for every kind of node, so ScaleWord and ScaleLine must not scale it again.
void ScaleNode(CTextBase* node, float k) {
    if (!node) return;
    Scale(node->m_layout, k);
    if (auto* w = dynamic_cast<CTextWord*>(node)) ScaleWord(*w, k);
    else if (auto* l = dynamic_cast<CTextLine*>(node)) ScaleLine(*l, k);
}

}  // namespace

float PageScaleToFit(const CSize& pageSize, float largestSide) {
    const float side = std::max(pageSize.sx, pageSize.sy);
    // Written as a negated test so that a NaN side also gives 1. A side of 3168 against a limit of
    // 1584 gives 0.5.
    if (!(side > largestSide) || !std::isfinite(side)) return 1.0f;
    return largestSide / side;
}

float WordPageScale(const CSize& pageSize) { return PageScaleToFit(pageSize, kMaxWordPagePoints); }

void ScalePageModel(CTextPage& page, float k) {
    // A NaN factor fails the first test and leaves the page untouched.
    if (!(k > 0.0f) || k >= 1.0f) return;
    Scale(page.m_layout, k);
    Scale(page.m_textLayout, k);
    for (CTextBase* flow : page.m_lstTextFlows) ScaleNode(flow, k);
    for (CTextBox* box : page.m_vecTextBoxes) {
        if (!box) continue;
        Scale(box->m_layout, k);
        ScaleNode(box->m_pText, k);
    }
    for (CImage* image : page.m_lstImages) {
        if (!image) continue;
        Scale(image->m_layout, k);
        image->m_matrix.e *= k;
        image->m_matrix.f *= k;
    }
    for (CGraphicsLine* g : page.m_vecGraphicsLines) {
        if (!g) continue;
        Scale(g->m_layout, k);
        Scale(g->m_clipLayout, k);
        for (CLineObject* s : g->m_vecLineObjects) {
            if (!s) continue;
            for (CPoint* p : {&s->m_ptStart, &s->m_ptEnd, &s->m_ptControl1, &s->m_ptControl2}) Scale(*p, k);
            Scale(s->m_layout, k);
            Scale(s->m_tableLine.m_ruleLayout, k);
            s->m_fWidth *= k;
        }
    }
}

}  // namespace nsPageScale
