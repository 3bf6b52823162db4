#pragma once
// The slide element around a page's drawables and style sheet, and the two
// pieces of the main document around the slide list: the presentation size
// and the document tail.
#include <string>

#include "keynote/KeynoteXmlHelper.h"

namespace nsKeynoteWriter {

class CKeynotSlideHelper {
public:
    // The whole key:slide of slide number `slide`, sheet number `sheet`.
    std::wstring GetSlideStr(int slide, const std::wstring& drawables, const std::wstring& styleSheet,
                             int sheet) const;
    std::wstring GetSlideHeaderInfo(const std::wstring& content, int slide) const;
    std::wstring GetDefaultTitlePlaceHolderElement(int slide, int sheet) const;
    std::wstring GetDefaultBodyPlaceHoldeElement(int slide, int sheet) const;
    std::wstring GetDefaultObjectPlaceHolderElement(int slide) const;
    std::wstring GetDefaultSlideNumberPlaceHolderElement(int slide) const;
    std::wstring GetPageElement(int slide, const std::wstring& drawables) const;
    std::wstring GetLayersElement(int slide, const std::wstring& drawables) const;
    std::wstring GetLayerElement(bool background, const std::wstring& drawables, int slide) const;
    std::wstring GetThumbnailsElement(int slide, int sheet) const;
    std::wstring GetKeynotePageSize(float width, float height) const;
    std::wstring GetKeynoteUIState() const;

private:
    std::wstring PlaceholderGeometry(int slide, int number) const;
    CXmlHelper m_xml;
};

}  // namespace nsKeynoteWriter
