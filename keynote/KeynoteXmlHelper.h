#pragma once
// The Keynote writer's name for the iWork string toolkit.
#include "Common/IWorkXml.h"

namespace nsKeynoteWriter {

class CXmlHelper : public nsIWork::CXmlHelper {};

// Decimal text of an int, the form every per-slide id uses.
inline std::wstring Num(int value) { return std::to_wstring(value); }

}  // namespace nsKeynoteWriter
