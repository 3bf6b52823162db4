#pragma once
// The built-in theme: its style sheet, the fourteen master slides and their
// order. The same for every document but for its size.
#include <string>

#include "keynote/KeynoteXmlHelper.h"

namespace nsKeynoteWriter {

class CKeynoeteHelper {
public:
    // The theme list and the master order for a presentation of that size.
    std::wstring GetThemeDefaultStr(float width, float height) const;

private:
    CXmlHelper m_xml;
};

}  // namespace nsKeynoteWriter
