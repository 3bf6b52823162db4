// Whole-page rasters: the page pictures of image output and the document
// thumbnail (TIFF files drawn upright in the page's own rotation), and the
// OCR raster (a JPEG with the user's image areas cut out and blacked).
// The renderer keeps an engine context and document of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

struct fz_context;
struct fz_document;
struct fz_pixmap;

class CXpdfImageOutputDev {
public:
    CXpdfImageOutputDev();
    CXpdfImageOutputDev(const std::wstring& pdfPath, const std::string& password);
    ~CXpdfImageOutputDev();
    CXpdfImageOutputDev(const CXpdfImageOutputDev&) = delete;
    CXpdfImageOutputDev& operator=(const CXpdfImageOutputDev&) = delete;

    // True when the password is empty, else whether it unlocks the document.
    bool SetPassword();
    // The document's page count; 0 without a document, -4 when it stays locked.
    int GetPageCount();
    void SetTempFilePath(const std::wstring& path);
    void SetPageImageRotation(int degrees) { m_iRotation = degrees; }

    // Maps a box of the unrotated page into the page turned clockwise by
    // rotation (0, 90, 180, 270), in whole points.
    static void TransformImageLayout(const nsPDFData::CLayout& page, int rotation, nsPDFData::CLayout box, int& x0,
                                     int& y0, int& x1, int& y1);

    // OCR raster: the page at dpi (text painted), turned by the extra
    // rotation, with the page's image areas cut out as pictures (appended to
    // the page) and blacked out; written as a JPEG into the temporary folder.
    // Returns the file's path, or empty on failure.
    std::wstring Read(int page, int dpi, fz_context* ctx, fz_document* doc, int& width, int& height,
                      nsPDFData::CTextPage* textPage);
    // Image output: a TIFF of the page at value / 100 pixels per point.
    std::wstring Read(int page, int value, int& width, int& height, const std::vector<nsPDFData::CGrid*>* grids);
    // A TIFF thumbnail of the page at 0.75 pixels per point.
    std::wstring GetCoverImage(int page, int& width, int& height);

    // The page at value / 100 pixels per point as an RGB raster (CImage, three
    // bytes per pixel, rows top to bottom); null on failure.
    nsPDFData::CImage* GetImage(int page, int& width, int& height, float value);

    bool hasDocument() const { return m_pDocument != nullptr; }
    // Whether the page last drawn by Read or GetImage left out content that
    // could not be drawn (the picture holds the rest).
    bool lastPageCutShort() const { return m_bLastPageCutShort; }
    // ... and whether its budget ended the page there, the rest lost.
    bool lastPageEndedEarly() const { return m_bLastPageEndedEarly; }

private:
    std::string nextTempName(int page);
    // Draws the page upright at s pixels per point into the renderer's own
    // RGB buffer (kept from page to page, so large pages do not fault fresh
    // memory in every time); the pixmap borrows that buffer and must be
    // dropped before the next page is drawn. Null on failure.
    fz_pixmap* renderPage(int page, float s);
    fz_pixmap* drawPage(int page, float s);
    // Writes the pixmap as an uncompressed RGB TIFF straight from its samples,
    // stating dpi as its resolution.
    std::wstring writeTiff(fz_pixmap* pix, int page, uint32_t dpi);
    std::wstring readTiff(int page, float value, int& width, int& height);

    fz_context* m_pContext = nullptr;
    fz_document* m_pDocument = nullptr;
    std::wstring m_strTempPath;
    std::string m_strPassword;
    int m_iRotation = 0;
    int m_bLocked = 0;
    // Why the document did not open, so the count reports the same refusal
    // as the capture's own open does.
    int m_iOpenFailure = -5;
    int m_iPageCount = 0;
    unsigned int m_nNameCounter = 0;
    unsigned char* m_pRenderBuffer = nullptr;
    size_t m_nRenderBufferSize = 0;
    bool m_bLastPageCutShort = false;
    bool m_bLastPageEndedEarly = false;
};

namespace nsDvEngine {
// The process's private temporary folder (platform/TempDir), with
// a trailing "/". Used when the caller set no temporary folder.
const std::string& PrivateTempDir();
// Makes a new empty file with a unique name "<dir><stem><n><suffix>" (O_EXCL)
// and returns its path, or empty.
std::string CreateUniqueFile(const std::string& dir, const std::string& stem, const std::string& suffix);
}  // namespace nsDvEngine
