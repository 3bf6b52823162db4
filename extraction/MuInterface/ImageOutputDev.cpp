#include "MuInterface/ImageOutputDev.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <leptonica/allheaders.h>
#include <mupdf/fitz.h>

#include "Jpeg/JPEGFilter.h"
#include "platform/TempDir.h"
#include "engine/EngineDoc.h"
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
    m_pDocument = doc;
}

CXpdfImageOutputDev::~CXpdfImageOutputDev() {
    if (m_pContext) {
        fz_drop_document(m_pContext, m_pDocument);
        fz_drop_context(m_pContext);
    }
}

bool CXpdfImageOutputDev::SetPassword() {
    if (m_strPassword.empty()) return true;
    return m_pDocument != nullptr;
}

int CXpdfImageOutputDev::GetPageCount() {
    if (m_bLocked) return -4;
    if (!m_pDocument) return m_pContext ? -5 : -1;
    int n = 0;
    fz_try(m_pContext) n = fz_count_pages(m_pContext, m_pDocument);
    fz_catch(m_pContext) n = -5;
    return n;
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
    if (!m_pDocument || page < 1) return nullptr;
    const float s = value * 72.0f / 100.0f / 72.0f;
    fz_pixmap* pix = RenderPage(m_pContext, m_pDocument, page - 1, s, 0, 0, 1);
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

std::wstring CXpdfImageOutputDev::writeTiff(nsPDFData::CImage* image, int page) {
    if (!image) return std::wstring();
    const int w = (int)image->m_nPixelWidth, h = (int)image->m_nPixelHeight;
    PIX* pix = pixCreate(w, h, 32);
    if (!pix) return std::wstring();
    pixSetResolution(pix, 72, 72);
    l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    const unsigned char* src = image->m_pData;
    for (int y = 0; y < h; ++y) {
        l_uint32* line = data + (size_t)y * wpl;
        for (int x = 0; x < w; ++x, src += 3)
            line[x] = ((l_uint32)src[0] << 24) | ((l_uint32)src[1] << 16) | ((l_uint32)src[2] << 8) | 0xFF;
    }
    l_uint8* bytes = nullptr;
    size_t size = 0;
    int bad = pixWriteMem(&bytes, &size, pix, IFF_TIFF);
    pixDestroy(&pix);
    if (bad || !bytes) return std::wstring();
    std::string path = nextTempName(page);
    bool ok = false;
    if (!path.empty()) {
        int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            size_t done = 0;
            while (done < size) {
                ssize_t n = ::write(fd, bytes + done, size - done);
                if (n <= 0) break;
                done += (size_t)n;
            }
            ok = done == size;
            if (::close(fd) != 0) ok = false;
        }
        if (!ok) ::unlink(path.c_str());
    }
    lept_free(bytes);
    return ok ? FromUtf8(path) : std::wstring();
}

std::wstring CXpdfImageOutputDev::Read(int page, int value, int& width, int& height,
                                       const std::vector<nsPDFData::CGrid*>*) {
    nsPDFData::CImage* img = GetImage(page, width, height, (float)value);
    std::wstring path = writeTiff(img, page);
    delete img;
    return path;
}

std::wstring CXpdfImageOutputDev::GetCoverImage(int page, int& width, int& height) {
    nsPDFData::CImage* img = GetImage(page, width, height, 75.0f);
    std::wstring path = writeTiff(img, page);
    delete img;
    return path;
}

std::wstring CXpdfImageOutputDev::Read(int page, int dpi, fz_context* ctx, fz_document* doc, int& width, int& height,
                                       nsPDFData::CTextPage* textPage) {
    width = height = 0;
    if (!ctx || !doc || page < 1 || dpi <= 0) return std::wstring();
    fz_rect bounds;
    if (!PageBounds(ctx, doc, page - 1, &bounds)) return std::wstring();
    fz_pixmap* pix = RenderPage(ctx, doc, page - 1, dpi / 72.0f, m_iRotation, 1, 0);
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
