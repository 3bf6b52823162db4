#include "platform/PageImage.h"

#include <leptonica/allheaders.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace nsPlatform {

namespace {

// Leptonica refuses larger images anyway; checking first keeps a bogus size
// from turning into a huge allocation.
constexpr int64_t kMaxSide = 1000000;
constexpr int64_t kMaxPixels = int64_t(1) << 29;

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A regular file whose header Leptonica recognises. Checked before reading
// so that a wrong file fails quietly instead of through the library's
// error messages on standard error.
bool IsImageFile(const std::string& path) {
    if (!IsRegularFile(path)) return false;
    l_int32 format = IFF_UNKNOWN;
    return findFileFormat(path.c_str(), &format) == 0 && format != IFF_UNKNOWN;
}

struct CPixDeleter {
    void operator()(PIX* p) const {
        if (p) pixDestroy(&p);
    }
};
using PixPtr = std::unique_ptr<PIX, CPixDeleter>;

int ClampQuality(int quality) {
    // The encoder's factor is quality / 100; the JPEG library takes it back
    // as a percentage.
    const float factor = static_cast<float>(quality) / 100.0f;
    int q = static_cast<int>(factor * 100.0f + 0.5f);
    if (q < 1) q = 1;
    if (q > 100) q = 100;
    return q;
}

PixPtr PixFromRaster(const CRasterView& r, std::string* error) {
    if (!r.pixels || r.width <= 0 || r.height <= 0 || (r.channels != 3 && r.channels != 4)) {
        SetError(error, "invalid raster");
        return nullptr;
    }
    if (r.width > kMaxSide || r.height > kMaxSide ||
        static_cast<int64_t>(r.width) * static_cast<int64_t>(r.height) > kMaxPixels) {
        SetError(error, "raster too large");
        return nullptr;
    }
    if (static_cast<int64_t>(r.stride) < static_cast<int64_t>(r.width) * r.channels) {
        SetError(error, "raster stride shorter than a row");
        return nullptr;
    }
    PixPtr pix(pixCreate(r.width, r.height, 32));
    if (!pix) {
        SetError(error, "out of memory for the raster");
        return nullptr;
    }
    const bool alpha = r.channels == 4 && r.alpha;
    pixSetSpp(pix.get(), alpha ? 4 : 3);
    l_uint32* data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    for (int y = 0; y < r.height; ++y) {
        const unsigned char* src = r.pixels + static_cast<size_t>(y) * static_cast<size_t>(r.stride);
        l_uint32* dst = data + static_cast<size_t>(y) * static_cast<size_t>(wpl);
        for (int x = 0; x < r.width; ++x, src += r.channels) {
            const l_uint32 a = alpha ? src[3] : 255u;
            dst[x] = (l_uint32(src[0]) << L_RED_SHIFT) | (l_uint32(src[1]) << L_GREEN_SHIFT) |
                     (l_uint32(src[2]) << L_BLUE_SHIFT) | (a << L_ALPHA_SHIFT);
        }
    }
    if (r.dpi > 0) pixSetResolution(pix.get(), r.dpi, r.dpi);
    return pix;
}

// Encodes into memory; the caller frees *data with lept_free.
bool Encode(PIX* pix, int format, int quality, l_uint8** data, size_t* size, std::string* error) {
    *data = nullptr;
    *size = 0;
    l_ok rc = 1;
    switch (format) {
        case emPageImagePng:
            rc = pixWriteMem(data, size, pix, IFF_PNG);
            break;
        case emPageImageJpeg: {
            // JPEG has no alpha; write the colour only.
            PIX* rgb = pixGetSpp(pix) == 4 ? pixCopy(nullptr, pix) : pixClone(pix);
            if (!rgb) break;
            pixSetSpp(rgb, 3);
            rc = pixWriteMemJpeg(data, size, rgb, ClampQuality(quality), 0);
            pixDestroy(&rgb);
            break;
        }
        case emPageImageGif:
        case emPageImageBmp: {
            PIX* rgb = pixGetSpp(pix) == 4 ? pixCopy(nullptr, pix) : pixClone(pix);
            if (!rgb) break;
            pixSetSpp(rgb, 3);
            rc = pixWriteMem(data, size, rgb, format == emPageImageGif ? IFF_GIF : IFF_BMP);
            pixDestroy(&rgb);
            break;
        }
        case emPageImageTiff:
            rc = pixWriteMem(data, size, pix, IFF_TIFF);  // uncompressed
            break;
        default:
            SetError(error, "unknown image format");
            return false;
    }
    if (rc != 0 || !*data || *size == 0) {
        if (*data) lept_free(*data);
        *data = nullptr;
        SetError(error, "the image could not be encoded");
        return false;
    }
    return true;
}

bool WriteAll(int fd, const l_uint8* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes bytes to a fresh file beside path (created exclusively, so nothing
// that is already there is followed or overwritten) and renames it into
// place.
bool WriteFileReplacing(const std::string& path, const l_uint8* data, size_t size, std::string* error) {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(gen()));
        temp = path + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error, "cannot create " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, data, size);
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, "cannot write " + path + ": " + std::strerror(savedErrno));
    }
    return ok;
}

bool WritePix(const std::string& path, PIX* pix, int format, int quality, std::string* error) {
    l_uint8* data = nullptr;
    size_t size = 0;
    if (!Encode(pix, format, quality, &data, &size, error)) return false;
    bool ok = WriteFileReplacing(path, data, size, error);
    lept_free(data);
    return ok;
}

int FormatFromLeptonica(l_int32 iff) {
    switch (iff) {
        case IFF_PNG: return emPageImagePng;
        case IFF_JFIF_JPEG: return emPageImageJpeg;
        case IFF_GIF: return emPageImageGif;
        case IFF_BMP: return emPageImageBmp;
        case IFF_TIFF:
        case IFF_TIFF_PACKBITS:
        case IFF_TIFF_RLE:
        case IFF_TIFF_G3:
        case IFF_TIFF_G4:
        case IFF_TIFF_LZW:
        case IFF_TIFF_ZIP:
        case IFF_TIFF_JPEG: return emPageImageTiff;
        default: return emPageImageNone;
    }
}

}  // namespace

std::string PageImageExtension(int format) {
    switch (format) {
        case emPageImagePng: return "png";
        case emPageImageJpeg: return "jpg";
        case emPageImageGif: return "gif";
        case emPageImageBmp: return "bmp";
        case emPageImageTiff: return "tiff";
        default: return std::string();
    }
}

std::string PageImageFileName(int format, int k) {
    std::string ext = PageImageExtension(format);
    if (ext.empty()) return ext;
    return std::to_string(k) + "." + ext;
}

bool WritePageImage(const std::string& path, const CRasterView& raster, int format, int quality,
                    std::string* error) {
    if (PageImageExtension(format).empty()) {
        SetError(error, "unknown image format");
        return false;
    }
    PixPtr pix = PixFromRaster(raster, error);
    if (!pix) return false;
    return WritePix(path, pix.get(), format, quality, error);
}

bool ConvertImageFile(const std::string& sourcePath, const std::string& path, int format, int quality,
                      std::string* error) {
    if (PageImageExtension(format).empty()) {
        SetError(error, "unknown image format");
        return false;
    }
    if (!IsImageFile(sourcePath)) {
        SetError(error, "not a readable image: " + sourcePath);
        return false;
    }
    PixPtr pix(pixRead(sourcePath.c_str()));
    if (!pix) {
        SetError(error, "not a readable image: " + sourcePath);
        return false;
    }
    if (pixGetDepth(pix.get()) != 32) {
        // Palette, grey and bilevel rasters are written as colour, like the
        // page rasters they stand for.
        PixPtr rgb(pixConvertTo32(pix.get()));
        if (!rgb) {
            SetError(error, "cannot convert " + sourcePath);
            return false;
        }
        pixCopyResolution(rgb.get(), pix.get());
        pix = std::move(rgb);
    }
    return WritePix(path, pix.get(), format, quality, error);
}

bool ReadImageInfo(const std::string& path, CImageInfo& info) {
    info = CImageInfo();
    if (!IsImageFile(path)) return false;
    l_int32 iff = IFF_UNKNOWN, w = 0, h = 0, bps = 0, spp = 0, cmap = 0;
    if (pixReadHeader(path.c_str(), &iff, &w, &h, &bps, &spp, &cmap) != 0) return false;
    PixPtr pix(pixRead(path.c_str()));
    if (!pix) return false;
    info.width = pixGetWidth(pix.get());
    info.height = pixGetHeight(pix.get());
    info.format = FormatFromLeptonica(iff);
    info.samplesPerPixel = spp;
    info.bitsPerSample = bps;
    info.colormap = cmap != 0;
    info.xdpi = pixGetXRes(pix.get());
    info.ydpi = pixGetYRes(pix.get());
    return true;
}

bool ReadImageRgb(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb) {
    width = height = 0;
    rgb.clear();
    if (!IsImageFile(path)) return false;
    PixPtr pix(pixRead(path.c_str()));
    if (!pix) return false;
    PixPtr full(pixConvertTo32(pix.get()));
    if (!full) return false;
    width = pixGetWidth(full.get());
    height = pixGetHeight(full.get());
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const l_uint32* data = pixGetData(full.get());
    const int wpl = pixGetWpl(full.get());
    unsigned char* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const l_uint32* row = data + static_cast<size_t>(y) * static_cast<size_t>(wpl);
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<unsigned char>((row[x] >> L_RED_SHIFT) & 0xFF);
            *out++ = static_cast<unsigned char>((row[x] >> L_GREEN_SHIFT) & 0xFF);
            *out++ = static_cast<unsigned char>((row[x] >> L_BLUE_SHIFT) & 0xFF);
        }
    }
    return true;
}

}  // namespace nsPlatform
