// Picture files for image output: one page raster written as PNG, JPEG,
// GIF, BMP or TIFF through Leptonica, and read back.
#pragma once

#include <string>
#include <vector>

namespace nsPlatform {

// The page-image formats, numbered as the image option sheet numbers them.
enum EPageImageFormat {
    emPageImageNone = 0,
    emPageImagePng = 1,
    emPageImageJpeg = 2,
    emPageImageGif = 3,
    emPageImageBmp = 4,
    emPageImageTiff = 5,
};

// An 8-bit raster in memory, rows top to bottom. With 4 channels the fourth
// byte is alpha when `alpha` is set, and ignored (padding) otherwise.
struct CRasterView {
    int width = 0;
    int height = 0;
    int stride = 0;                       // bytes per row, at least width * channels
    int channels = 3;                     // 3 (RGB) or 4 (RGBA / RGBX)
    bool alpha = false;
    const unsigned char* pixels = nullptr;
    int dpi = 0;                          // stored in the file where the format can; 0 stores none
};

// "png", "jpg", "gif", "bmp" or "tiff"; empty for an unknown format.
std::string PageImageExtension(int format);

// The name of the k-th page image of a job: "1.png", "2.jpg", ...; empty for
// an unknown format.
std::string PageImageFileName(int format, int k);

// Writes the raster to path in the format. Quality (0..100, the option
// sheet's 50, 80 or 100) sets the JPEG quality and has no effect on the
// lossless formats; GIF is quantised to a 256-colour palette. Alpha is kept
// by PNG and TIFF only; TIFF is uncompressed. The file appears whole or not
// at all: the data goes to a new file beside path that is renamed over it.
// False (and a reason in *error when given) on any failure.
bool WritePageImage(const std::string& path, const CRasterView& raster, int format, int quality,
                    std::string* error = nullptr);

// Reads an image file (any format Leptonica reads, such as the page's TIFF
// raster) and writes it to path as WritePageImage does; the resolution
// stored in the source is kept.
bool ConvertImageFile(const std::string& sourcePath, const std::string& path, int format, int quality,
                      std::string* error = nullptr);

struct CImageInfo {
    int width = 0;
    int height = 0;
    int format = emPageImageNone;  // an EPageImageFormat; none for other kinds of file
    int samplesPerPixel = 0;       // 1 for palette or grey, 3 RGB, 4 RGBA
    int bitsPerSample = 0;
    bool colormap = false;
    int xdpi = 0;                  // 0 when the file stores none
    int ydpi = 0;
};

// Size, kind and resolution of an image file; false when it is missing or
// not a readable image.
bool ReadImageInfo(const std::string& path, CImageInfo& info);

// The pixels of an image file as tightly packed 8-bit RGB rows (palette,
// grey and alpha images are converted); false when it cannot be read.
bool ReadImageRgb(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb);

}  // namespace nsPlatform
