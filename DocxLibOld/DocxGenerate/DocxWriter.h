#pragma once
// The second-generation Word writer: OCR pages, plain text and the package
// road of image output.
#include <string>

#include "Common/BaseData/PDFData.h"

namespace nsDocxWriterOld {

class CDocxWriter {
public:
    // Fewer blanks between words (OCR jobs): a gap of two or three blanks is
    // written as one.
    static void setUseLessWhitespace(bool on) { m_bUseLessWhitespace = on; }
    static bool useLessWhitespace() { return m_bUseLessWhitespace; }
    static bool writePageNumber() { return m_bWritePageNumber; }

private:
    static bool m_bUseLessWhitespace;
    static bool m_bWritePageNumber;
};

}  // namespace nsDocxWriterOld
