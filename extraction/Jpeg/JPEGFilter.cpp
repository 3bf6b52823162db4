/*
 * Cuts boxes out of a page raster and turns RGB pixels into JPEG bytes that replace the pixels in
 * the same picture. MakeRgbRaster supplies a raster, subImage copies a crop out of one and hands
 * it to transformImage, and that runs libjpeg through compress. The output collects in a small
 * staging buffer and goes from there to memory and, when a path was set beforehand, to the file. A
 * libjpeg error jumps back into compress, so the buffers and the descriptor belong to its caller.
 */
#include "Jpeg/JPEGFilter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace {

// Largest raster side we accept; beyond it the byte counts stop being sane.
constexpr long long kMaxPixels = 400LL * 1000 * 1000;

// Destination manager: a 4096-byte staging buffer flushed into a memory
// buffer that grows as needed, and into the output file when there is one.
struct CxFileJpg {
    // Must stay the first member: libjpeg hands the callbacks only this struct's address, and they
    // cast it to the whole CxFileJpg.
    jpeg_destination_mgr pub;
    int fd = -1;
    bool writeFailed = false;
    std::vector<unsigned char>* memory = nullptr;
    unsigned char staging[4096];

    static void InitDestination(j_compress_ptr cinfo) {
        CxFileJpg* d = reinterpret_cast<CxFileJpg*>(cinfo->dest);
        d->pub.next_output_byte = d->staging;
        d->pub.free_in_buffer = sizeof(d->staging);
    }

    static void flush(j_compress_ptr cinfo, size_t n) {
        CxFileJpg* d = reinterpret_cast<CxFileJpg*>(cinfo->dest);
        if (n == 0) return;
        if (d->fd >= 0) {
            size_t done = 0;
            while (done < n) {
                // write may take fewer bytes than asked, so the loop resumes where it stopped.
                // ERREXIT does not return, so a failed block never reaches memory.
                ssize_t w = ::write(d->fd, d->staging + done, n - done);
                if (w <= 0) {
                    d->writeFailed = true;
                    ERREXIT(cinfo, JERR_FILE_WRITE);
                }
                done += (size_t)w;
            }
        }
        d->memory->insert(d->memory->end(), d->staging, d->staging + n);
    }

    static boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
        CxFileJpg* d = reinterpret_cast<CxFileJpg*>(cinfo->dest);
        // libjpeg calls this when the buffer is full, so the whole staging buffer goes out
        // whatever the two counters say.
        flush(cinfo, sizeof(d->staging));
        d->pub.next_output_byte = d->staging;
        d->pub.free_in_buffer = sizeof(d->staging);
        return TRUE;
    }

    static void TermDestination(j_compress_ptr cinfo) {
        CxFileJpg* d = reinterpret_cast<CxFileJpg*>(cinfo->dest);
        // Flushes only the used part: with 1000 bytes still free, 3096 go out.
        flush(cinfo, sizeof(d->staging) - d->pub.free_in_buffer);
    }
};

// pub comes first so that cinfo->err can be cast back to this struct; text must have room for
// kPathCapacity bytes.
struct sJpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char* text;
};

// Takes the place of libjpeg's default handler, which ends the process. It must not return, so it
// saves the message and makes setjmp in compress return 1.
void ima_jpeg_error_exit(j_common_ptr cinfo) {
    sJpegError* e = reinterpret_cast<sJpegError*>(cinfo->err);
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    std::snprintf(e->text, CJPEGFilter::kPathCapacity, "%s", buffer);
    longjmp(e->jump, 1);
}

void clearPicture(nsPDFData::CImage* p) {
    delete[] p->m_pData;
    p->m_pData = nullptr;
    p->m_nDataLen = 0;
}

// The setjmp frame holds no object with a destructor: everything the error
// path must release lives in the caller.
bool compress(CxFileJpg* dest, sJpegError* err, const unsigned char* rgb, int width, int height) {
    jpeg_compress_struct cinfo;
    // Zeroed ahead of setjmp, so that jpeg_destroy_compress finds null pointers if creating the
    // compressor is what fails.
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err->pub);
    err->pub.error_exit = ima_jpeg_error_exit;
    if (setjmp(err->jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest->pub.init_destination = CxFileJpg::InitDestination;
    dest->pub.empty_output_buffer = CxFileJpg::EmptyOutputBuffer;
    dest->pub.term_destination = CxFileJpg::TermDestination;
    cinfo.dest = &dest->pub;
    cinfo.image_width = (JDIMENSION)width;
    cinfo.image_height = (JDIMENSION)height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the density, which is why the 72 dpi
    // follow it.
    jpeg_set_defaults(&cinfo);
    cinfo.density_unit = 1;
    cinfo.X_density = 72;
    cinfo.Y_density = 72;
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = (size_t)width * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg advances next_scanline itself, so the row address is derived from it on every
        // turn. The cast only suits the parameter type; the pixels are read, not changed.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + (size_t)cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last partial block through TermDestination; before this the JPEG in memory is
    // incomplete.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

CJPEGFilter::CJPEGFilter() {
    std::memset(m_szPath, 0, sizeof(m_szPath));
    std::memset(m_szError, 0, sizeof(m_szError));
}

bool CJPEGFilter::setTempFilePathName(const char* path, int length) {
    std::memset(m_szPath, 0, sizeof(m_szPath));
    // The longest path is 511 bytes, as the terminator needs the last one. The earlier path is
    // already cleared, so a refused one means memory only.
    if (!path || length < 0 || length >= kPathCapacity) return false;
    std::memcpy(m_szPath, path, (size_t)length);
    m_szPath[length] = 0;
    return true;
}

bool CJPEGFilter::transformImage(nsPDFData::CImage* picture) {
    m_bFileWritten = false;
    if (!picture) return false;
    const int width = (int)picture->m_nPixelWidth;
    const int height = (int)picture->m_nPixelHeight;
    // Negative sides count as 0 here, because cast to size_t they would become huge. A picture of
    // 100 x 50 pixels needs 15000 bytes.
    const size_t need = (size_t)(width > 0 ? width : 0) * (size_t)(height > 0 ? height : 0) * 3;
    // 65500 is libjpeg's own limit for a side. A picture refused here loses its bytes too, so a
    // caller cannot take raw pixels for a JPEG.
    if (width <= 0 || height <= 0 || width > 65500 || height > 65500 || !picture->m_pData ||
        picture->m_nDataLen < 0 || (size_t)picture->m_nDataLen < need) {
        std::snprintf(m_szError, sizeof(m_szError), "no pixels to encode");
        clearPicture(picture);
        return false;
    }
    std::vector<unsigned char> memory;
    memory.reserve(std::max<size_t>(need / 4, 10240));
    CxFileJpg* dest = new CxFileJpg();
    dest->memory = &memory;
    // A symbolic link at the path is not followed. If the open fails, fd stays -1 and the encoding
    // goes on in memory.
    if (m_szPath[0]) dest->fd = ::open(m_szPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    sJpegError err;
    err.text = m_szError;
    bool ok = compress(dest, &err, picture->m_pData, width, height);
    if (dest->fd >= 0) {
        // A delayed write error may show up only at close, so it counts as a failed encoding and
        // the file is removed.
        if (::close(dest->fd) != 0) ok = false;
        if (!ok)
            ::unlink(m_szPath);
        else
            m_bFileWritten = true;
    }
    delete dest;
    if (!ok) {
        clearPicture(picture);
        return false;
    }
    // The picture owns a new[] array that is released with delete[], so the vector's bytes have to
    // be copied out.
    unsigned char* bytes = new (std::nothrow) unsigned char[memory.size()];
    if (!bytes) {
        clearPicture(picture);
        return false;
    }
    std::memcpy(bytes, memory.data(), memory.size());
    delete[] picture->m_pData;
    picture->m_pData = bytes;
    picture->m_nDataLen = (long)memory.size();
    return true;
}

bool CJPEGFilter::subImage(const nsPDFData::CImage* raster, nsPDFData::CImage* picture, float dpi) {
    if (!raster || !picture || !raster->m_pData || raster->m_nDataLen <= 0 || dpi <= 0) return false;
    const int rw = (int)raster->m_layout.siz.sx;
    const int rh = (int)raster->m_layout.siz.sy;
    // The raster's size comes from its m_layout, in pixels. The product is taken in long long so
    // that large rasters do not overflow int.
    if (rw <= 0 || rh <= 0 || (long long)rw * rh * 3 > raster->m_nDataLen) return false;
    const float s = dpi / 72.0f;
    const nsPDFData::CLayout& b = picture->m_layout;
    if (!std::isfinite(b.pos.x) || !std::isfinite(b.pos.y) || !std::isfinite(b.siz.sx) || !std::isfinite(b.siz.sy))
        return false;
    if (!(b.siz.sx > 0) || !(b.siz.sy > 0)) return false;
    // At 144 dpi s is 2: a box at x 10.3, 20.1 wide, runs from 20.6 to 60.8 and becomes pixels 20
    // to 61, so 41 columns.
    double l = std::trunc((double)(b.pos.x * s)), t = std::trunc((double)(b.pos.y * s));
    double r = std::ceil((double)((b.pos.x + b.siz.sx) * s)), bo = std::ceil((double)((b.pos.y + b.siz.sy) * s));
    if (r > rw) r = rw;
    if (bo > rh) bo = rh;
    if (l < 0) l = 0;
    if (t < 0) t = 0;
    // A box wholly outside the raster gives a negative size after clipping: left 1200 against a
    // right edge cut to 1000 is -200.
    const long long width = (long long)r - (long long)l;
    const long long height = (long long)bo - (long long)t;
    if (width <= 0 || height <= 0) return false;
    const int left = (int)l, top = (int)t;
    const size_t bytes = (size_t)width * (size_t)height * 3;
    unsigned char* data = new (std::nothrow) unsigned char[bytes];
    if (!data) return false;
    const size_t rowBytes = (size_t)width * 3;
    for (long long y = 0; y < height; ++y)
        std::memcpy(data + (size_t)y * rowBytes, raster->m_pData + ((size_t)(top + y) * rw + left) * 3, rowBytes);
    // The picture changes only from here on, once the crop is complete; the returns above leave it
    // untouched.
    delete[] picture->m_pData;
    picture->m_pData = data;
    picture->m_nDataLen = (long)bytes;
    picture->m_nPixelWidth = (float)width;
    picture->m_nPixelHeight = (float)height;
    // Back to points, from the whole pixels really cut: in the example above x becomes 10 and the
    // width 20.5.
    picture->m_layout = nsPDFData::CLayout(left / s, top / s, (float)width / s, (float)height / s);
    return transformImage(picture);
}

nsPDFData::CImage* MakeRgbRaster(const unsigned char* samples, int width, int height, int components,
                                 size_t stride) {
    if (!samples || width <= 0 || height <= 0 || (long long)width * height > kMaxPixels ||
        (components != 3 && components != 4))
        return nullptr;
    const size_t bytes = (size_t)width * (size_t)height * 3;
    unsigned char* data = new (std::nothrow) unsigned char[bytes];
    if (!data) return nullptr;
    unsigned char* o = data;
    const size_t rowBytes = (size_t)width * 3;
    for (int y = 0; y < height; ++y) {
        // Rows are found by stride, so padding at their ends is skipped.
        const unsigned char* p = samples + (size_t)y * stride;
        // Rows without alpha are already what the picture holds: one copy a
        // row rather than a loop over a page's million pixels.
        if (components == 3) {
            std::memcpy(o, p, rowBytes);
            o += rowBytes;
            continue;
        }
        // The fourth component is dropped, not blended into the colours.
        for (int x = 0; x < width; ++x, p += components) {
            *o++ = p[0];
            *o++ = p[1];
            *o++ = p[2];
        }
    }
    nsPDFData::CImage* img = new nsPDFData::CImage();
    img->m_pData = data;
    img->m_nDataLen = (long)bytes;
    img->m_nPixelWidth = (float)width;
    img->m_nPixelHeight = (float)height;
    // The layout is in pixels here, which is what subImage expects of its raster. The caller owns
    // the returned picture.
    img->m_layout = nsPDFData::CLayout(0, 0, (float)width, (float)height);
    return img;
}
