#pragma once
// The XML string toolkit of the OCR-pages writer: the toolkit shared by the
// iWork writers, plus the few forms this writer writes differently.
#include <string>

#include "pages/XmlHelper.h"

namespace nsPagesWriterOld {

using nsPagesWriter::NodeForm;
using nsPagesWriter::XmlAttribute;

class CXmlHelper : public nsPagesWriter::CXmlHelper {
public:
    // The declaration this writer's documents start with.
    std::wstring GetXmlHeadInfoWStr() const { return L"<?xml version=\"1.0\" ?>"; }
    // Upper-case hexadecimal of the value cut to a whole number, at least
    // two digits; negative and NaN values count as 0.
    static std::wstring GetHexadecimal(double value);
    static std::wstring GetHexColorWstring(double component) { return GetHexadecimal(component); }
};

}  // namespace nsPagesWriterOld
