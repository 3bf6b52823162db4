#pragma once
// Text-box shapes: every sf:shape of a sheet, the text boxes that carry page
// text and the shapes made from vector graphics, and the sf:text element
// that holds a text box's text storage.
#include <string>

#include "Common/BaseData/PDFBaseTypes.h"
#include "numbers/XmlHelper.h"

namespace nsNumbersWriter {

enum class ShapeKind { TextBox, Graphic };

// One shape: its box on the sheet (points), the outline's extent, and for a
// graphic its own path and style. A text box is outlined by its rectangle
// and uses the text-box style.
struct ShapeElementInput {
    float x = 0.0f, y = 0.0f;
    float width = 0.0f, height = 0.0f;
    float pathWidth = 0.0f, pathHeight = 0.0f;
    std::wstring content;
    ShapeKind kind = ShapeKind::TextBox;
    std::wstring path;
    std::wstring styleId;
    int shapeNumber = 0;
    float angle = 0.0f;  // degrees; written for a text box above 0
    int geometryNumber = 0;
};

class CNumbersTextHelper : public CXmlHelper {
public:
    CNumbersTextHelper() = default;
    explicit CNumbersTextHelper(GetStringWidthFunc widthFunc) : m_pfnGetWidth(widthFunc) {}

    std::wstring GetTextBoxElements(const ShapeElementInput& shape) const;
    std::wstring GetTextBoxLayoutElements(const std::wstring& content, const std::wstring& layoutStyleId,
                                          int number) const;
    // The outline of a text box: its rectangle from the lower-left corner.
    std::wstring GetTextBoxOutline(float width, float height) const;
    GetStringWidthFunc WidthFunc() const { return m_pfnGetWidth; }

private:
    GetStringWidthFunc m_pfnGetWidth = nullptr;
};

}  // namespace nsNumbersWriter
