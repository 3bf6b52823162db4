// Image output: the page raster re-encoded as PNG, JPEG, GIF, BMP or TIFF.
#include <leptonica/allheaders.h>

#include "Common/StringHelper.h"
#include "jobs/ConvertSeams.h"
#include "jobs/OutputNaming.h"

namespace dvjobs {

namespace {

class CLeptonicaImageSaver : public IPageImageSaver {
public:
    bool save(const std::wstring& rasterPath, const std::string& outputPath, int imageFormat, int quality,
              std::string& error) override {
        std::string in = ToUtf8(rasterPath);
        PIX* pix = pixRead(in.c_str());
        if (!pix) {
            error = "the page raster cannot be read";
            return false;
        }
        int rc = 1;
        switch (imageFormat) {
        case kImagePng: rc = pixWrite(outputPath.c_str(), pix, IFF_PNG); break;
        case kImageJpeg: {
            int q = quality <= 0 ? 75 : (quality > 100 ? 100 : quality);
            rc = pixWriteJpeg(outputPath.c_str(), pix, q, 0);
            break;
        }
        case kImageGif: rc = pixWrite(outputPath.c_str(), pix, IFF_GIF); break;
        case kImageBmp: rc = pixWrite(outputPath.c_str(), pix, IFF_BMP); break;
        case kImageTiff: rc = pixWrite(outputPath.c_str(), pix, IFF_TIFF); break;  // uncompressed
        default: error = "unknown image format"; break;
        }
        pixDestroy(&pix);
        if (rc != 0 && error.empty()) error = "the image cannot be written";
        return rc == 0;
    }
};

}  // namespace

std::unique_ptr<IPageImageSaver> MakePageImageSaver() { return std::make_unique<CLeptonicaImageSaver>(); }

}  // namespace dvjobs
