#pragma once
// What one page contributes to a Word document: its body XML (graphics and
// pictures in drawing order, rotated text boxes, then its flows as
// sections), and its plain text.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/BoxIndex.h"
#include "DocxLib/DocxGenerate/BodyOut.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

// One paragraph of 1 pt exact height whose runs hold the page's positioned
// shapes (see CAnchorParagraph); empty without shapes.
std::wstring AnchorParagraph(const std::vector<std::wstring>& shapes);
// The picture shape type every picture refers to, written once per page
// that has pictures.
extern const wchar_t* const kPictureShapeType;

// One entry of the page's merged drawing order.
struct GraphicsImageObject {
    nsPDFData::SeqNum m_iSeqNum = 0;
    bool m_bGraphic = false;
    const nsPDFData::CImage* m_pImage = nullptr;
    const nsPDFData::CGraphicsLine* m_pGraphic = nullptr;
};

// The boxes of a page's text (the children of its flows' blocks), asked
// whether a shape lies behind the text: whether it strictly overlaps one of
// them. A form's thousands of rules each asked every line of text.
class CTextCover {
public:
    explicit CTextCover(const nsPDFData::CTextPage& page);
    bool crosses(const nsPDFData::CLayout& box) const;

private:
    std::vector<nsPDFData::CLayout> m_boxes;
    nsCommon::CBoxIndex m_index;
};

class CPageWriter {
public:
    // The page's body XML. pictureCount is raised once per picture.
    static std::wstring getPageString(const nsPDFData::CTextPage& page, RelationshipList& rels,
                                      const std::wstring& packageFolder, int& pictureCount, bool firstPage,
                                      bool lastPage, int k, nsPDFData::EWordOption option);
    // The same body handed to `out` piece by piece. False when `out` could
    // not keep a piece, or when the job was cancelled (the page is then
    // incomplete and is not to be used).
    static bool writePageBody(const nsPDFData::CTextPage& page, RelationshipList& rels,
                              const std::wstring& packageFolder, int& pictureCount, bool firstPage, bool lastPage,
                              int k, nsPDFData::EWordOption option, IBodyOut& out);
    // The page's plain text (an optional banner line, one line per block,
    // an empty line after each flow, then the text boxes), CR LF line ends.
    static std::wstring getPageTextString(const nsPDFData::CTextPage& page, int k, bool writePageNumber);
    // The same with the banner switch of the current writer generation.
    static std::wstring getPageTextString(const nsPDFData::CTextPage& page, int k);

    // Strict overlap of two rectangles (touching edges do not overlap).
    static bool isCross(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);

private:
    // The anchor paragraph of the page's graphics, pictures and text boxes.
    static bool writePageShapes(const nsPDFData::CTextPage& page, RelationshipList& rels,
                                const std::wstring& packageFolder, int& pictureCount, int k, IBodyOut& out);
};

}  // namespace nsDocxWriter
