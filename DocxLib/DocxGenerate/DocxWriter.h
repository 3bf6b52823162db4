#pragma once
// The current Word writer: turns the pages of one job into a .docx package.
//
// Per job: initConvert lays out the package folder "QuibrixPDFTempDir" in
// the temporary folder from the "DocxRes" templates; writePage appends each
// page's body XML (moving it to a spill file every 50 pages); writeDocxFile
// streams word/document.xml from the spill files and the rest, writes the
// relationships, zips the folder into the output path and removes it.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

class CDocxWriter {
public:
    CDocxWriter() = default;
    ~CDocxWriter() = default;
    CDocxWriter(const CDocxWriter&) = delete;
    CDocxWriter& operator=(const CDocxWriter&) = delete;

    // tempFolder is the private temporary folder (a "/" is put between it
    // and the package folder's name when it does not end with one).
    void initConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::EWordOption option,
                     const std::wstring& outputPath, const std::wstring& resourceFolder,
                     const std::wstring& tempFolder, bool showPageNumber, GetStringWidthFunc callback);
    // k: the page's running number among the converted pages, from 1.
    void writePage(const nsPDFData::CTextPage& page, int k);
    // 1 when document.xml, the relationships and the zip were all written,
    // 0 otherwise. The argument is not used: the output path of init is.
    int writeDocxFile(const std::wstring& ignored);
    // Plain text collected by writePage (appended with a byte-order mark).
    bool writeTxtFile(const std::wstring& ignored);

    static void setUseLessWhitespace(bool on) { m_bUseLessWhitespace = on; }
    static bool useLessWhitespace() { return m_bUseLessWhitespace; }
    static bool writePageNumber() { return m_bWritePageNumber; }

    // Inspection for callers and checks.
    const std::wstring& packageDir() const { return m_strPackageDir; }
    const RelationshipList& relationships() const { return m_vecRelationships; }
    // The relationships part (word/_rels/document.xml.rels) for the list.
    // webTarget, when given, rewrites the escaped target of a web link (the
    // second generation puts a scheme in front of some targets).
    static std::wstring getRelationshipsXml(const RelationshipList& rels,
                                            std::wstring (*webTarget)(const std::wstring& escaped) = nullptr);
    // Lays out an empty package folder (removed first when it exists) with
    // its sub-folders and the template parts of templateFolder.
    static void preparePackageFolder(const std::wstring& packageDir, const std::wstring& templateFolder);
    // The template folder inside the resources folder.
    static std::wstring templateFolderOf(const std::wstring& resourceFolder);
    // Stores the first page's picture as the package's thumbnail, encoded as
    // the JPEG the part's name and content type promise (the extractor's
    // thumbnail is a TIFF). False, with the template's thumbnail left in
    // place, when the picture cannot be read.
    static bool storeThumbnail(const std::wstring& picture, const std::wstring& packageDir);
    // Writes the relationships part (given as XML), zips the package folder into the output
    // and removes the folder; 1 when all of it (and the document, which the
    // caller wrote) succeeded, else 0 and no package is handed out.
    static int finishPackage(const std::wstring& packageDir, const std::wstring& outputPath,
                             const std::wstring& relationshipsXml, bool documentOk);
    // The text before and after the pages' body in word/document.xml.
    static std::wstring getDocumentHead();
    static std::wstring getDocumentTail();

private:
    bool writeHeader();
    std::wstring spillFolder() const;
    std::wstring spillFile(int n) const;

    std::wstring m_strPageXml;
    std::wstring m_strPackageDir;
    std::wstring m_strResourceDir;
    std::wstring m_strOutputPath;
    int m_nPageCount = 0;
    int m_fileType = 0;
    int m_wordOption = 0;
    RelationshipList m_vecRelationships;
    // Pages added and spill files written since init: spills follow the
    // pages actually written, so that a page the extractor could not read
    // never leaves a gap in the numbering of the spill files.
    int m_nWrittenPages = 0;
    int m_nSpillFiles = 0;
    int m_nPictureCount = 0;

    static bool m_bUseLessWhitespace;
    static bool m_bWritePageNumber;
};

}  // namespace nsDocxWriter
