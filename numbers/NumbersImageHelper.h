#pragma once
// The sf:media element of one picture of a sheet, naming its JPEG copy in
// the package.
#include <string>

#include "numbers/XmlHelper.h"

namespace nsNumbersWriter {

struct ImageElementInput {
    float x = 0.0f, y = 0.0f;                         // top-left corner on the sheet
    float naturalWidth = 0.0f, naturalHeight = 0.0f;  // the picture's pixel size
    float width = 0.0f, height = 0.0f;                // its box, points
    std::wstring styleRef;
    std::wstring fileName;                            // bare name inside the package
    int pictureNumber = 0;
    int geometryNumber = 0;
};

class CNumbersImageHelper {
public:
    std::wstring GetImageElement(const ImageElementInput& picture) const;

private:
    CXmlHelper m_xml;
};

}  // namespace nsNumbersWriter
