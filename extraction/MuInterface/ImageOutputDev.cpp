#include "MuInterface/ImageOutputDev.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <mupdf/fitz.h>

#include "Jpeg/JPEGFilter.h"
#include "platform/TempDir.h"
#include "engine/BandedDraw.h"
#include "engine/EngineDoc.h"
#include "engine/PageWork.h"
#include "engine/EngineUtil.h"

namespace nsDvEngine {

const std::string& PrivateTempDir() {
    // The process's private folder (platform/TempDir), with a trailing "/".
    static const std::string dir = dv::TempDirPath().empty() ? std::string() : dv::TempDirPath() + "/";
    return dir;
}

std::string CreateUniqueFile(const std::string& dir, const std::string& stem, const std::string& suffix) {
    if (dir.empty()) return std::string();
    std::string d = dir;
    if (d.back() != '/') d += '/';
    static std::mutex m;
    static unsigned int counter = 0;
    std::lock_guard<std::mutex> lock(m);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string path = d + stem + std::to_string(getpid()) + "_" + std::to_string(++counter) + suffix;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

}  // namespace nsDvEngine

using namespace nsDvEngine;

CXpdfImageOutputDev::CXpdfImageOutputDev() = default;

CXpdfImageOutputDev::CXpdfImageOutputDev(const std::wstring& pdfPath, const std::string& password)
    : m_strPassword(password) {
    m_pContext = NewContext();
    if (!m_pContext) return;
    // The renderer opens the document without a password first, so that a
    // locked document is still counted and SetPassword can report the unlock.
    fz_document* doc = nullptr;
    int r = OpenPdf(m_pContext, ToUtf8(pdfPath), password, &doc);
    if (r == -4) {
        m_bLocked = 1;
        return;
    }
    if (r < 0) m_iOpenFailure = r;
    else m_iPageCount = r;
    m_pDocument = doc;
}

CXpdfImageOutputDev::~CXpdfImageOutputDev() {
    if (m_pContext) {
        fz_drop_document(m_pContext, m_pDocument);
        DropContext(m_pContext);
    }
    std::free(m_pRenderBuffer);
}

bool CXpdfImageOutputDev::SetPassword() {
    if (m_strPassword.empty()) return true;
    return m_pDocument != nullptr;
}

int CXpdfImageOutputDev::GetPageCount() {
    if (m_bLocked) return -4;
    if (!m_pDocument) return m_pContext ? m_iOpenFailure : -1;
    // The count the open checked: counted again, a page tree's negative
    // count would read as one of the refusal codes.
    return m_iPageCount;
}

void CXpdfImageOutputDev::SetTempFilePath(const std::wstring& path) { m_strTempPath = path; }

void CXpdfImageOutputDev::TransformImageLayout(const nsPDFData::CLayout& page, int rotation, nsPDFData::CLayout box,
                                               int& x0, int& y0, int& x1, int& y1) {
    const float W = page.siz.sx, H = page.siz.sy;
    int ax = (int)box.pos.x, ay = (int)box.pos.y;
    int bx = (int)(box.pos.x + box.siz.sx), by = (int)(box.pos.y + box.siz.sy);
    if (rotation == 0) {
        x0 = ax, y0 = ay, x1 = bx, y1 = by;
        return;
    }
    auto turn = [&](int x, int y, int& ox, int& oy) {
        if (rotation == 90) {
            ox = (int)(H - y), oy = x;
        } else if (rotation == 180) {
            ox = (int)(W - x), oy = (int)(H - y);
        } else {
            ox = y, oy = (int)(W - x);
        }
    };
    if (rotation != 90 && rotation != 180 && rotation != 270) {
        x0 = y0 = x1 = y1 = 0;
        return;
    }
    int px[2], py[2];
    turn(ax, ay, px[0], py[0]);
    turn(bx, by, px[1], py[1]);
    x0 = std::min(px[0], px[1]);
    x1 = std::max(px[0], px[1]);
    y0 = std::min(py[0], py[1]);
    y1 = std::max(py[0], py[1]);
}

std::string CXpdfImageOutputDev::nextTempName(int page) {
    std::string dir = ToUtf8(m_strTempPath);
    if (dir.empty()) dir = PrivateTempDir();
    return CreateUniqueFile(dir, std::to_string(++m_nNameCounter) + std::to_string(page) + "_", ".tmp");
}

nsPDFData::CImage* CXpdfImageOutputDev::GetImage(int page, int& width, int& height, float value) {
    width = height = 0;
    m_bLastPageCutShort = m_bLastPageEndedEarly = false;
    if (!m_pDocument || page < 1) return nullptr;
    const float s = value * 72.0f / 100.0f / 72.0f;
    fz_pixmap* pix = nullptr;
    {
        CPageWork work(m_pContext);
        pix = RenderPage(m_pContext, m_pDocument, page - 1, s, 0, 0, 1, &m_bLastPageCutShort);
        m_bLastPageEndedEarly = PageWorkEndedEarly();
    }
    if (!pix) return nullptr;
    nsPDFData::CImage* img = MakeRgbRaster(fz_pixmap_samples(m_pContext, pix), fz_pixmap_width(m_pContext, pix),
                                           fz_pixmap_height(m_pContext, pix), fz_pixmap_components(m_pContext, pix),
                                           (size_t)fz_pixmap_stride(m_pContext, pix));
    fz_drop_pixmap(m_pContext, pix);
    if (img) {
        width = (int)img->m_nPixelWidth;
        height = (int)img->m_nPixelHeight;
    }
    return img;
}

namespace {

// The header of a baseline little-endian TIFF holding one uncompressed 8-bit
// RGB image in a single strip that follows the header directly, with the
// resolution in dots per inch.
constexpr size_t kTiffHeaderSize = 192;

void PutU16(unsigned char* p, uint16_t v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

void PutU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)((v >> (8 * i)) & 0xFF);
}

void MakeTiffHeader(unsigned char* h, uint32_t width, uint32_t height, uint32_t dpi) {
    std::memset(h, 0, kTiffHeaderSize);
    h[0] = 'I';
    h[1] = 'I';
    PutU16(h + 2, 42);
    PutU32(h + 4, 8);
    // 13 entries at 8, the next-IFD link at 166, then the values that do not
    // fit an entry: bits per sample at 170, x and y resolution at 176 and 184.
    const uint16_t kShort = 3, kLong = 4, kRational = 5;
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    } entries[] = {
        {256, kLong, 1, width},                                 // image width
        {257, kLong, 1, height},                                // image length
        {258, kShort, 3, 170},                                  // bits per sample
        {259, kShort, 1, 1},                                    // no compression
        {262, kShort, 1, 2},                                    // RGB
        {273, kLong, 1, (uint32_t)kTiffHeaderSize},             // strip offset
        {277, kShort, 1, 3},                                    // samples per pixel
        {278, kLong, 1, height},                                // rows per strip
        {279, kLong, 1, width * height * 3},                    // strip bytes
        {282, kRational, 1, 176},                               // x resolution
        {283, kRational, 1, 184},                               // y resolution
        {284, kShort, 1, 1},                                    // chunky samples
        {296, kShort, 1, 2},                                    // inches
    };
    unsigned char* e = h + 8;
    PutU16(e, (uint16_t)(sizeof entries / sizeof entries[0]));
    e += 2;
    for (const Entry& en : entries) {
        PutU16(e, en.tag);
        PutU16(e + 2, en.type);
        PutU32(e + 4, en.count);
        if (en.type == kShort && en.count == 1)
            PutU16(e + 8, (uint16_t)en.value);
        else
            PutU32(e + 8, en.value);
        e += 12;
    }
    PutU32(e, 0);  // no further image
    for (int i = 0; i < 3; ++i) PutU16(h + 170 + 2 * i, 8);
    PutU32(h + 176, dpi);
    PutU32(h + 180, 1);
    PutU32(h + 184, dpi);
    PutU32(h + 188, 1);
}

bool WriteFully(int fd, struct iovec* iov, int count) {
    while (count > 0) {
        ssize_t n = ::writev(fd, iov, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        size_t done = (size_t)n;
        while (count > 0 && done >= iov->iov_len) {
            done -= iov->iov_len;
            ++iov;
            --count;
        }
        if (count > 0) {
            iov->iov_base = (char*)iov->iov_base + done;
            iov->iov_len -= done;
        }
    }
    return true;
}

// A page image of more pixels than this (a poster, a map, a page of absurd
// size or /UserUnit) is drawn at a lower resolution, the bound the capture
// lowers its rasters at, so the file converts instead of failing the page.
constexpr double kMaxPageImagePixels = 60.0 * 1000 * 1000;
// A cover shows the page at a glance, at 75 in the renderer's units (54 dpi)
// for pages of ordinary size; a poster's or a map's is made smaller, so that
// it is not a raster of 60 million pixels (which the writer that stores it
// decodes once more).
constexpr float kCoverValue = 75.0f;
constexpr double kMaxCoverPixels = 4.0 * 1000 * 1000;

}  // namespace

fz_pixmap* CXpdfImageOutputDev::renderPage(int page, float s) {
    m_bLastPageCutShort = m_bLastPageEndedEarly = false;
    if (!m_pDocument || page < 1 || !(s > 0) || !std::isfinite(s)) return nullptr;
    CPageWork work(m_pContext);
    fz_pixmap* pix = drawPage(page, s);
    m_bLastPageEndedEarly = PageWorkEndedEarly();
    return pix;
}

fz_pixmap* CXpdfImageOutputDev::drawPage(int page, float s) {
    fz_context* ctx = m_pContext;
    fz_page* volatile pg = nullptr;
    fz_pixmap* volatile pix = nullptr;
    fz_device* volatile dev = nullptr;
    fz_try(ctx) {
        pg = LoadPage(ctx, m_pDocument, page - 1);
        fz_rect bounds = fz_bound_page(ctx, pg);
        float drawScale = s;
        const double pixels = (double)(bounds.x1 - bounds.x0) * (bounds.y1 - bounds.y0) * s * s;
        const bool lowered = pixels > kMaxPageImagePixels;
        if (lowered) drawScale = (float)(s * std::sqrt(kMaxPageImagePixels / pixels));
        fz_rect tb = fz_transform_rect(bounds, fz_scale(drawScale, drawScale));
        // The picture's size is the scaled page rounded to the nearest pixel;
        // a lowered one is cut down instead, so rounding cannot carry it past
        // the bound.
        const float rounding = lowered ? 0.0f : 0.5f;
        fz_irect box;
        box.x0 = (int)std::floor(tb.x0);
        box.y0 = (int)std::floor(tb.y0);
        box.x1 = box.x0 + (int)((tb.x1 - tb.x0) + rounding);
        box.y1 = box.y0 + (int)((tb.y1 - tb.y0) + rounding);
        const long long w = (long long)box.x1 - box.x0, h = (long long)box.y1 - box.y0;
        // A page of more than 400 million pixels is refused rather than
        // allocated: no real page needs it and the byte counts would overflow.
        if (w <= 0 || h <= 0 || w * h > 400LL * 1000 * 1000) fz_throw(ctx, FZ_ERROR_GENERIC, "page raster too large");
        const size_t bytes = (size_t)w * (size_t)h * 3;
        if (bytes > m_nRenderBufferSize) {
            std::free(m_pRenderBuffer);
            m_nRenderBufferSize = 0;
            m_pRenderBuffer = (unsigned char*)std::malloc(bytes);
            if (!m_pRenderBuffer) fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory for the page raster");
            m_nRenderBufferSize = bytes;
        }
        pix = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_rgb(ctx), box, nullptr, 0, m_pRenderBuffer);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        dev = nsDvEngine::NewBandedDrawDevice(ctx, pix);
        if (!RunPageKeepingWhatWasDrawn(ctx, pg, dev, fz_scale(drawScale, drawScale), &m_bLastPageCutShort))
            fz_throw(ctx, FZ_ERROR_GENERIC, "rendering stopped");
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_page(ctx, pg);
    }
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, pix);
        return nullptr;
    }
    return pix;
}

std::wstring CXpdfImageOutputDev::writeTiff(fz_pixmap* pix, int page, uint32_t dpi) {
    if (!pix) return std::wstring();
    const int w = fz_pixmap_width(m_pContext, pix), h = fz_pixmap_height(m_pContext, pix);
    const size_t stride = (size_t)fz_pixmap_stride(m_pContext, pix);
    const size_t row = (size_t)w * 3;
    if (w <= 0 || h <= 0 || fz_pixmap_components(m_pContext, pix) != 3 || stride < row ||
        (unsigned long long)row * (unsigned long long)h > 0xFFFFFFFFull)
        return std::wstring();
    unsigned char header[kTiffHeaderSize];
    MakeTiffHeader(header, (uint32_t)w, (uint32_t)h, dpi);
    std::string path = nextTempName(page);
    if (path.empty()) return std::wstring();
    bool ok = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        const unsigned char* samples = fz_pixmap_samples(m_pContext, pix);
        if (stride == row) {
            // Rows are contiguous: the header and the whole raster in one go.
            struct iovec iov[2] = {{header, kTiffHeaderSize}, {(void*)samples, row * (size_t)h}};
            ok = WriteFully(fd, iov, 2);
        } else {
            struct iovec head = {header, kTiffHeaderSize};
            ok = WriteFully(fd, &head, 1);
            for (int y = 0; ok && y < h; ++y) {
                struct iovec line = {(void*)(samples + (size_t)y * stride), row};
                ok = WriteFully(fd, &line, 1);
            }
        }
        if (::close(fd) != 0) ok = false;
    }
    if (!ok) ::unlink(path.c_str());
    return ok ? FromUtf8(path) : std::wstring();
}

std::wstring CXpdfImageOutputDev::readTiff(int page, float value, int& width, int& height) {
    width = height = 0;
    const float s = value * 72.0f / 100.0f / 72.0f;
    fz_pixmap* pix = renderPage(page, s);
    if (!pix) return std::wstring();
    width = fz_pixmap_width(m_pContext, pix);
    height = fz_pixmap_height(m_pContext, pix);
    // The value is a resolution times 100/72, rounded down; the smallest whole
    // resolution that gives it is the one that was asked for, and the page
    // image carries it in its header.
    const uint32_t dpi = value > 0 ? (uint32_t)(((long long)value * 72 + 99) / 100) : 72;
    std::wstring path = writeTiff(pix, page, dpi);
    fz_drop_pixmap(m_pContext, pix);
    return path;
}

std::wstring CXpdfImageOutputDev::Read(int page, int value, int& width, int& height,
                                       const std::vector<nsPDFData::CGrid*>*) {
    return readTiff(page, (float)value, width, height);
}

std::wstring CXpdfImageOutputDev::GetCoverImage(int page, int& width, int& height) {
    float value = kCoverValue;
    fz_rect bounds;
    if (m_pDocument && page >= 1 && PageBounds(m_pContext, m_pDocument, page - 1, &bounds)) {
        const double s = value / 100.0;
        const double pixels = (double(bounds.x1) - bounds.x0) * (double(bounds.y1) - bounds.y0) * s * s;
        if (pixels > kMaxCoverPixels) value = float(value * std::sqrt(kMaxCoverPixels / pixels));
    }
    return readTiff(page, value, width, height);
}

std::wstring CXpdfImageOutputDev::Read(int page, int dpi, fz_context* ctx, fz_document* doc, int& width, int& height,
                                       nsPDFData::CTextPage* textPage) {
    width = height = 0;
    m_bLastPageCutShort = m_bLastPageEndedEarly = false;
    if (!ctx || !doc || page < 1 || dpi <= 0) return std::wstring();
    fz_rect bounds;
    if (!PageBounds(ctx, doc, page - 1, &bounds)) return std::wstring();
    fz_pixmap* pix = nullptr;
    {
        CPageWork work(ctx);
        pix = RenderPage(ctx, doc, page - 1, dpi / 72.0f, m_iRotation, 1, 0, &m_bLastPageCutShort);
        m_bLastPageEndedEarly = PageWorkEndedEarly();
    }
    if (!pix) return std::wstring();
    nsPDFData::CImage* raster =
        MakeRgbRaster(fz_pixmap_samples(ctx, pix), fz_pixmap_width(ctx, pix), fz_pixmap_height(ctx, pix),
                      fz_pixmap_components(ctx, pix), (size_t)fz_pixmap_stride(ctx, pix));
    fz_drop_pixmap(ctx, pix);
    if (!raster) return std::wstring();
    const int rw = (int)raster->m_nPixelWidth, rh = (int)raster->m_nPixelHeight;
    width = rw;
    height = rh;
    nsPDFData::CLayout pageBox(0, 0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
    if (textPage) {
        nsPDFData::SeqNum seq = 1;
        for (nsPDFData::CGrid* g : textPage->m_vecImageGrids) {
            if (!g) continue;
            int x0, y0, x1, y1;
            TransformImageLayout(pageBox, m_iRotation, g->m_layout, x0, y0, x1, y1);
            nsPDFData::CImage* pic = new nsPDFData::CImage();
            pic->m_layout = nsPDFData::CLayout((float)x0, (float)y0, (float)(x1 - x0), (float)(y1 - y0));
            pic->m_iSeqNum = seq++;
            CJPEGFilter filter;
            bool ok = filter.subImage(raster, pic, (float)dpi);
            pic->m_layout = nsPDFData::CLayout((float)x0, (float)y0, (float)(x1 - x0), (float)(y1 - y0));
            if (ok)
                textPage->m_lstImages.push_back(pic);
            else
                delete pic;
        }
        for (nsPDFData::CGrid* g : textPage->m_vecImageGrids) {
            if (!g) continue;
            int x0, y0, x1, y1;
            TransformImageLayout(pageBox, m_iRotation, g->m_layout, x0, y0, x1, y1);
            int left = x0 < 1 ? 0 : (int)(x0 * dpi / 72.0f);
            int top = y0 < 1 ? 0 : (int)(y0 * dpi / 72.0f);
            int right = std::min((int)(x1 * dpi / 72.0f), rw);
            int bottom = std::min((int)(y1 * dpi / 72.0f), rh);
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    unsigned char* p = raster->m_pData + ((size_t)y * rw + x) * 3;
                    p[0] = p[1] = p[2] = 1;
                }
        }
    }
    std::string path = nextTempName(page);
    bool ok = false;
    if (!path.empty()) {
        CJPEGFilter filter;
        filter.setTempFilePathName(path.c_str(), (int)path.size());
        ok = filter.transformImage(raster);
        if (!ok) ::unlink(path.c_str());
    }
    delete raster;
    return ok ? FromUtf8(path) : std::wstring();
}
