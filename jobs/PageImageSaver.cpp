// Image output: the page raster re-encoded as PNG, JPEG, GIF, BMP or TIFF.
#include "Common/StringHelper.h"
#include "jobs/ConvertSeams.h"
#include "platform/PageImage.h"

namespace dvjobs {

namespace {

class CPageImageSaver : public IPageImageSaver {
public:
    bool save(const std::wstring& rasterPath, const std::string& outputPath, int imageFormat, int quality,
              std::string& error) override {
        return nsPlatform::ConvertImageFile(ToUtf8(rasterPath), outputPath, imageFormat, quality, &error);
    }
};

}  // namespace

std::unique_ptr<IPageImageSaver> MakePageImageSaver() { return std::make_unique<CPageImageSaver>(); }

}  // namespace dvjobs
