/*
 * Comparison, ordering and clean-up for the spreadsheet grid. Formats are equal when fill, border
 * and alignment match, which lets lists of them be searched for duplicates. Sorting reads the far
 * edges of the texts, so m_pText must be set on both operands.
 */
#include "spreadsheet/XlsxCellModel.h"

namespace nsPDFData {

bool CCellBorderAttr::operator==(const CCellBorderAttr& o) const {
    return m_leftColor == o.m_leftColor && m_rightColor == o.m_rightColor && m_topColor == o.m_topColor &&
           m_bottomColor == o.m_bottomColor && m_iLeftStyle == o.m_iLeftStyle && m_iRightStyle == o.m_iRightStyle &&
           m_iTopStyle == o.m_iTopStyle && m_iBottomStyle == o.m_iBottomStyle;
}

CCellFmt::CCellFmt() {
    // The default format's font: empty names, size 0, no flags, an
    // underline colour of all zero components.
    m_font.m_underlineColor = CColor(0.0, 0.0, 0.0, 0.0);
}

bool CCellFmt::operator==(const CCellFmt& o) const {
    return m_fillAttr.m_color == o.m_fillAttr.m_color && m_fillAttr.m_iPattern == o.m_fillAttr.m_iPattern &&
           m_borderAttr == o.m_borderAttr && m_alignment == o.m_alignment;
}

void CTable::ReleaseContents() {
    for (CShowCell* c : m_vecShowCells) delete c;
    m_vecShowCells.clear();
    // Slots are deleted one by one, so a slot pointer may stand in the grid only once.
    for (auto& row : m_vecExcelCells)
        for (CExcelCell* s : row) delete s;
    m_vecExcelCells.clear();
}

bool CSortCell::operator<(const CSortCell& o) const {
    const CLayout& a = m_pText->m_layout;
    const CLayout& b = o.m_pText->m_layout;
    // The right edge is position plus width: a text at x 10 that is 30 wide sorts by 40.
    if (m_iSortType != 0) return a.pos.x + a.siz.sx < b.pos.x + b.siz.sx;
    return a.pos.y + a.siz.sy < b.pos.y + b.siz.sy;
}

}  // namespace nsPDFData
