#include "platform/PageImage.h"

#include <leptonica/allheaders.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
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

// Encodes the picture into the stream; the output is what the same
// Leptonica writer puts into memory, without growing a buffer for it.
bool EncodeTo(FILE* fp, PIX* pix, int format, int quality) {
    l_ok rc = 1;
    switch (format) {
        case emPageImagePng:
            rc = pixWriteStreamPng(fp, pix, 0.0f);
            break;
        case emPageImageJpeg:
        case emPageImageGif:
        case emPageImageBmp: {
            // JPEG, GIF and BMP take no alpha; write the colour only.
            PIX* rgb = pixGetSpp(pix) == 4 ? pixCopy(nullptr, pix) : pixClone(pix);
            if (!rgb) break;
            pixSetSpp(rgb, 3);
            if (format == emPageImageJpeg)
                rc = pixWriteStreamJpeg(fp, rgb, ClampQuality(quality), 0);
            else if (format == emPageImageGif)
                rc = pixWriteStreamGif(fp, rgb);
            else
                rc = pixWriteStreamBmp(fp, rgb);
            pixDestroy(&rgb);
            break;
        }
        case emPageImageTiff:
            rc = pixWriteStreamTiff(fp, pix, IFF_TIFF);  // uncompressed
            break;
        default:
            return false;
    }
    return rc == 0;
}

// Encodes the picture into a fresh file beside path (created exclusively,
// so nothing that is already there is followed or overwritten) and renames
// it into place.
bool WritePix(const std::string& path, PIX* pix, int format, int quality, std::string* error) {
    if (PageImageExtension(format).empty()) {
        SetError(error, "unknown image format");
        return false;
    }
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(gen()));
        temp = path + suffix;
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error, "cannot create " + path + ": " + std::strerror(errno));
        return false;
    }
    FILE* fp = ::fdopen(fd, "w+b");
    if (!fp) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        SetError(error, "cannot write " + path + ": " + std::strerror(e));
        return false;
    }
    errno = 0;
    const bool encoded = EncodeTo(fp, pix, format, quality);
    int savedErrno = errno;
    bool ioError = std::ferror(fp) != 0;
    if (std::fflush(fp) != 0 && !ioError) {
        ioError = true;
        savedErrno = errno;
    }
    const bool empty = std::ftell(fp) <= 0;
    if (std::fclose(fp) != 0 && !ioError) {
        ioError = true;
        savedErrno = errno;
    }
    bool ok = encoded && !ioError && !empty;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        ioError = true;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        if (ioError)
            SetError(error, "cannot write " + path + ": " + std::strerror(savedErrno ? savedErrno : EIO));
        else
            SetError(error, "the image could not be encoded");
    }
    return ok;
}

// The page rasters handed over by the renderer are large uncompressed RGB
// TIFFs. Reading them through the general TIFF reader means a fresh 32-bit
// buffer for every page plus a scanline copy; the layout below is read
// straight into a buffer that stays with the thread from page to page.
// Anything else (compression, tiles, other layouts, odd resolutions) goes
// through pixRead.
class CRasterBuffer {
public:
    ~CRasterBuffer() { std::free(m_data); }
    l_uint32* get(size_t words) {
        if (words > m_words) {
            std::free(m_data);
            m_words = 0;
            m_data = static_cast<l_uint32*>(std::malloc(words * sizeof(l_uint32)));
            if (!m_data) return nullptr;
            m_words = words;
        }
        return m_data;
    }
    // Whether a PIX uses the buffer: then it is in use until that PIX goes.
    bool owns(const l_uint32* p) const { return p && p == m_data; }

private:
    l_uint32* m_data = nullptr;
    size_t m_words = 0;
};

thread_local CRasterBuffer t_rasterBuffer;
thread_local bool t_rasterBufferBusy = false;

// A PIX whose pixels may live in the thread's raster buffer: the buffer is
// taken off the PIX before Leptonica frees it.
struct CBorrowedPixDeleter {
    void operator()(PIX* p) const {
        if (!p) return;
        if (t_rasterBuffer.owns(pixGetData(p))) {
            pixSetData(p, nullptr);
            t_rasterBufferBusy = false;
        }
        pixDestroy(&p);
    }
};
using BorrowedPixPtr = std::unique_ptr<PIX, CBorrowedPixDeleter>;

bool ReadAt(int fd, void* buffer, size_t size, off_t offset) {
    unsigned char* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        offset += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

uint16_t GetU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads a little-endian, single-image, single-strip, uncompressed 8-bit RGB
// TIFF into a 32-bit PIX as pixRead would make it (colour in the top three
// bytes, the fourth byte 0, three samples per pixel, the stored resolution).
// Null when the file is not of that plain kind.
BorrowedPixPtr ReadPlainRgbTiff(const std::string& path) {
    if (t_rasterBufferBusy) return nullptr;
    CFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return nullptr;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    unsigned char head[8];
    if (fileSize < 8 || !ReadAt(fd.get(), head, 8, 0)) return nullptr;
    if (head[0] != 'I' || head[1] != 'I' || GetU16(head + 2) != 42) return nullptr;
    const uint32_t ifd = GetU32(head + 4);
    unsigned char countBytes[2];
    if (ifd < 8 || uint64_t(ifd) + 2 > fileSize || !ReadAt(fd.get(), countBytes, 2, ifd)) return nullptr;
    const uint16_t count = GetU16(countBytes);
    if (count == 0 || count > 64 || uint64_t(ifd) + 2 + count * 12u + 4 > fileSize) return nullptr;
    unsigned char entries[64 * 12 + 4];
    if (!ReadAt(fd.get(), entries, count * 12u + 4, ifd + 2)) return nullptr;
    if (GetU32(entries + count * 12u) != 0) return nullptr;  // more than one image

    uint32_t width = 0, height = 0, stripOffset = 0, stripBytes = 0;
    uint32_t rowsPerStrip = 0xFFFFFFFFu, xres = 0, yres = 0;
    bool haveWidth = false, haveHeight = false, haveOffset = false, haveBytes = false, rgb = false;
    bool threeSamples = false, eightBits = false;
    int resolutions = 0;
    auto rational = [&](uint32_t offset, uint32_t& value) {
        unsigned char r[8];
        if (uint64_t(offset) + 8 > fileSize || !ReadAt(fd.get(), r, 8, offset)) return false;
        // Only whole dots per inch: anything else is left to the general
        // reader's rounding.
        if (GetU32(r + 4) != 1 || GetU32(r) > (1u << 20)) return false;
        value = GetU32(r);
        return true;
    };
    for (uint16_t i = 0; i < count; ++i) {
        const unsigned char* e = entries + i * 12u;
        const uint16_t tag = GetU16(e), type = GetU16(e + 2);
        const uint32_t n = GetU32(e + 4);
        uint32_t scalar = 0;
        bool isScalar = false;
        if (n == 1 && type == 3) {
            scalar = GetU16(e + 8);
            isScalar = true;
        } else if (n == 1 && type == 4) {
            scalar = GetU32(e + 8);
            isScalar = true;
        }
        switch (tag) {
            case 254:  // new subfile type: a plain image only
                if (!isScalar || scalar != 0) return nullptr;
                break;
            case 256:
                if (!isScalar) return nullptr;
                width = scalar, haveWidth = true;
                break;
            case 257:
                if (!isScalar) return nullptr;
                height = scalar, haveHeight = true;
                break;
            case 258:
                if (type != 3) return nullptr;
                if (n == 1) {
                    eightBits = GetU16(e + 8) == 8;
                } else if (n == 3) {
                    unsigned char b[6];
                    const uint32_t at = GetU32(e + 8);
                    if (uint64_t(at) + 6 > fileSize || !ReadAt(fd.get(), b, 6, at)) return nullptr;
                    eightBits = GetU16(b) == 8 && GetU16(b + 2) == 8 && GetU16(b + 4) == 8;
                } else {
                    return nullptr;
                }
                break;
            case 259:
                if (!isScalar || scalar != 1) return nullptr;
                break;
            case 262:
                if (!isScalar || scalar != 2) return nullptr;
                rgb = true;
                break;
            case 273:
                if (!isScalar) return nullptr;
                stripOffset = scalar, haveOffset = true;
                break;
            case 274:  // orientation: top-left only
                if (!isScalar || scalar != 1) return nullptr;
                break;
            case 277:
                if (!isScalar || scalar != 3) return nullptr;
                threeSamples = true;
                break;
            case 278:
                if (!isScalar) return nullptr;
                rowsPerStrip = scalar;
                break;
            case 279:
                if (!isScalar) return nullptr;
                stripBytes = scalar, haveBytes = true;
                break;
            case 282:
            case 283:
                if (type != 5 || n != 1 || !rational(GetU32(e + 8), tag == 282 ? xres : yres)) return nullptr;
                ++resolutions;
                break;
            case 284:  // samples interleaved
                if (!isScalar || scalar != 1) return nullptr;
                break;
            case 296:  // resolution in inches
                if (!isScalar || scalar != 2) return nullptr;
                break;
            case 339:  // sample format: unsigned integers
                if (!isScalar || scalar != 1) return nullptr;
                break;
            default:
                // Tags that only describe the file (software, date and the
                // like) do not change the pixels; anything that shapes the
                // pixels or adds text to the image is left to pixRead.
                if (tag == 269 || tag == 305 || tag == 306 || tag == 315 || tag == 316) break;
                return nullptr;
        }
    }
    if (!haveWidth || !haveHeight || !haveOffset || !haveBytes || !rgb || !threeSamples || !eightBits ||
        (resolutions != 0 && resolutions != 2))
        return nullptr;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        int64_t(width) * int64_t(height) > kMaxPixels || rowsPerStrip < height)
        return nullptr;
    const uint64_t pixels = uint64_t(width) * height;
    const uint64_t dataBytes = pixels * 3;
    if (stripBytes < dataBytes || uint64_t(stripOffset) + dataBytes > fileSize) return nullptr;

    l_uint32* data = t_rasterBuffer.get(static_cast<size_t>(pixels));
    if (!data) return nullptr;
    // The samples go to the last three quarters of the buffer and are spread
    // out front to back: pixel i is read from byte N + 3i before its word at
    // byte 4i is written, and 4i + 3 < N + 3(i + 1) for every i < N.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(data);
    const unsigned char* src = bytes + pixels;
    if (!ReadAt(fd.get(), bytes + pixels, static_cast<size_t>(dataBytes), stripOffset)) return nullptr;
    for (uint64_t i = 0; i < pixels; ++i, src += 3)
        data[i] = (l_uint32(src[0]) << L_RED_SHIFT) | (l_uint32(src[1]) << L_GREEN_SHIFT) |
                  (l_uint32(src[2]) << L_BLUE_SHIFT);

    PIX* pix = pixCreateHeader(static_cast<l_int32>(width), static_cast<l_int32>(height), 32);
    if (!pix) return nullptr;
    pixSetData(pix, data);
    t_rasterBufferBusy = true;
    BorrowedPixPtr out(pix);
    pixSetSpp(pix, 3);
    pixSetInputFormat(pix, IFF_TIFF);
    if (resolutions == 2) pixSetResolution(pix, static_cast<l_int32>(xres), static_cast<l_int32>(yres));
    return out;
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
    if (BorrowedPixPtr plain = ReadPlainRgbTiff(sourcePath)) return WritePix(path, plain.get(), format, quality, error);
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
