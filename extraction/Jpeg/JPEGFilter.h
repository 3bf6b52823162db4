// Crops of a page raster and their JPEG encoding (libjpeg-turbo), into memory
// and optionally into a file.
#pragma once

#include <cstddef>
#include <string>

#include "Common/BaseData/PDFData.h"

class CJPEGFilter {
public:
    CJPEGFilter();

    // Cuts the picture's box (points) out of the raster (an RGB CImage whose
    // m_layout size is its pixel size) at dpi, then encodes it. The box grows
    // outwards to whole pixels and is clipped to the raster. False when the
    // crop is empty (the picture is then left as it was) or encoding failed.
    bool subImage(const nsPDFData::CImage* raster, nsPDFData::CImage* picture, float dpi);

    // Encodes the picture's RGB bytes (m_nPixelWidth x m_nPixelHeight, rows
    // top to bottom) as a baseline JPEG, quality 100, 72 dpi in its header.
    // On success m_pData holds exactly the JPEG bytes (and the file, when a
    // path is set, the same bytes). On failure the picture holds no bytes and
    // no partial file is left: raw pixels are never passed on as a JPEG.
    bool transformImage(nsPDFData::CImage* picture);

    // The output file (UTF-8). Empty: memory only. False (and no path) when
    // the path does not fit.
    bool setTempFilePathName(const char* path, int length);

    const char* errorText() const { return m_szError; }
    // Whether the last transformImage wrote its file (a file that could not
    // be created leaves the JPEG in memory only).
    bool fileWritten() const { return m_bFileWritten; }

    static constexpr int kPathCapacity = 512;

private:
    char m_szPath[kPathCapacity];
    char m_szError[kPathCapacity];
    bool m_bFileWritten = false;
};

// Converts a raster of RGBA or RGB pixels (rows top to bottom, `stride` bytes
// apart) into a new CImage raster holding width x height x 3 bytes, with
// m_layout (0, 0, width, height). Null when the size is unreasonable or the
// memory cannot be had.
nsPDFData::CImage* MakeRgbRaster(const unsigned char* samples, int width, int height, int components,
                                 size_t stride);
