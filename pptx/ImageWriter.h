#pragma once
// A picture of the page as a picture shape of the slide, with its JPEG as a
// media part of the package.
#include <string>

#include "pptx/PptxCommon.h"

namespace PptxWriter {

class CImageWriter {
public:
    struct ImageInputObj {
        long long m_nShapeId = 0;
        long long m_nImageIndex = 0;  // n of "ppt/media/<n>image.jpeg"
    };

    // The picture shape; writes the media file into the package folder.
    // `written` turns false when the media file could not be written.
    static std::wstring writeImage(const nsPDFData::CImage& picture, ImageInputObj ids,
                                   RelationshipList& relationships, const std::wstring& packageDir,
                                   const SlideContext& context, bool& written);
};

}  // namespace PptxWriter
