#pragma once
// The PowerPoint writer: one slide per converted page in a presentation
// package built from the "PptxRes" template tree and zipped into place.
#include <string>

#include "Common/BaseData/PDFData.h"

namespace PptxWriter {

// Copies the tree under source into destination (which must exist); a file
// named "temp.rels" arrives as ".rels". Symbolic links are not followed.
// False when anything could not be copied.
bool InitialPptxRes(const char* source, const char* destination);
bool InitialPptxResW(const std::wstring& source, const std::wstring& destination);
// Deletes every ".DS_Store" file in the tree under the folder.
void deletePptDS_StoreFiles(const char* folder);
void deletePptDS_StoreFilesW(const std::wstring& folder);

class CPptxWriter {
public:
    // Starts a job: a fresh package folder in the temporary folder with the
    // template copied into it. False (see error()) when the template is
    // missing or cannot be copied.
    bool initConvert(int pageCount, const std::wstring& outputPath, const std::wstring& resourceDir,
                     const std::wstring& tempDir, GetStringWidthFunc callback);
    // Adds slide `index` (1, 2, ... in conversion order). False when a part
    // or media file could not be written.
    bool writePage(const nsPDFData::CTextPage& page, int index);
    // Writes the package-level parts, zips the package into the output path
    // (a temporary file beside it, renamed into place) and removes the
    // package folder. `folder` is not used. False when anything failed; no
    // output is left then.
    bool createPptxFile(const std::wstring& folder);
    // Removes the package folder of a job that ends without a final call.
    void abandon();

    const std::string& error() const { return m_strError; }
    const std::wstring& packageDir() const { return m_strPackageDir; }

    // The three package-level parts for a number of slides and a slide size (points).
    static std::wstring ContentTypesXml(int slideCount);
    static std::wstring PresentationRelsXml(int slideCount);
    static std::wstring PresentationXml(int slideCount, float slideWidth, float slideHeight);
    // Where the template tree is inside the resource folder.
    static std::wstring TemplateFolderOf(const std::wstring& resourceDir);

private:
    bool createThumbnail(const nsPDFData::CTextPage& page);
    bool writeThirdpartyFiles();
    bool fail(const std::string& why);

    std::wstring m_strPackageDir;
    std::wstring m_strResourceDir;
    std::wstring m_strOutputPath;
    int m_nPageCount = 0;
    long m_nImageIndex = 0;
    long m_nShapeId = 0;
    float m_fSlideWidth = 0.0f;
    float m_fSlideHeight = 0.0f;
    GetStringWidthFunc m_pfnWidth = nullptr;
    int m_nWrittenSlides = 0;  // the slides the package-level parts list
    bool m_bPartsOk = true;
    std::string m_strError;
};

}  // namespace PptxWriter
