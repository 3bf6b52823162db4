/*
 * Wraps shapes into runs of one shared paragraph, begun only by the first shape that is not empty;
 * close() must follow the last add(), or a begun paragraph is left without its end tag.
 */
#include "DocxLib/DocxGenerate/BodyOut.h"

namespace nsDocxWriter {

bool CAnchorParagraph::add(std::wstring&& shape) {
    if (shape.empty()) return true;
    if (!m_bOpen) {
        m_bOpen = true;
        if (!m_out.add(L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
                       L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"0\" w:right=\"0\"/>\n\t\t</w:pPr>"))
            return false;
    }
    shape.insert(0, L"\n\t\t<w:r>");
    shape += L"\n\t\t</w:r>";
    return m_out.add(std::move(shape));
}

bool CAnchorParagraph::close() {
    if (!m_bOpen) return true;
    m_bOpen = false;
    return m_out.add(L"\n\t</w:p>");
}

}  // namespace nsDocxWriter
