#pragma once
// The second-generation Word writer: OCR pages, plain text and the package
// road of image output.
//
// Per job: initConvert lays out the package folder "QuibrixPDFTempDir" in
// the temporary folder from the "DocxRes" templates (the current writer's
// package code); writePage collects each page's body XML (type 1) or plain
// text (type 5) in memory, or nothing (type 8); writeDocxFile writes
// word/document.xml and its relationships and zips the package into the
// output path; writeTxtFile writes the text with a byte-order mark under a
// work name beside the output path and renames it onto that name.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxLibOld/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

class CDocxWriter {
public:
    CDocxWriter() = default;
    ~CDocxWriter() = default;
    CDocxWriter(const CDocxWriter&) = delete;
    CDocxWriter& operator=(const CDocxWriter&) = delete;

    // type: 1 (Word), 5 (plain text) or 8 (image output: the package folder
    // is laid out and left alone). A "/" is put between tempFolder and the
    // package folder's name unless tempFolder ends with one.
    // False when a Word job's package folder cannot be laid out.
    bool init(const nsDocxWriter::SDocxJobOptions& options);
    bool initConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::EWordOption option,
                     const std::wstring& outputPath, const std::wstring& resourceFolder,
                     const std::wstring& tempFolder, bool showPageNumber, GetStringWidthFunc callback);
    // k: the page's running number among the converted pages, from 1.
    bool writePage(const nsPDFData::CTextPage& page, int k);
    // Type 1: 1 when document.xml, the relationships and the zip were all
    // written, 0 otherwise. Type 8 leaves the package folder in place, any
    // other type removes it; both give 1. The argument is not used.
    int writeDocxFile(const std::wstring& ignored);
    // The last writeDocxFile failed in the package folder, not at the
    // output (as in the first generation).
    bool failedInTempFolder() const { return m_bFailedInTemp; }
    // Plain text: appends EF BB BF and the collected text to the output
    // path. False when there is no text (no file is made) or the write failed.
    bool writeTxtFile(const std::wstring& ignored);
    // The job ends without its final write: the package folder and the
    // text gathered so far go.
    void abandon();

    // Fewer blanks between words (OCR jobs): a gap of two or three blanks is
    // written as one.
    // Both are the job's (its options) while one of its writer calls runs
    // on this thread; outside a call, the thread's defaults, which set changes.
    static void setUseLessWhitespace(bool on) {
        nsDocxWriter::CJobOptionsScope::defaults().useLessWhitespace = on;
    }
    static bool useLessWhitespace() { return nsDocxWriter::CJobOptionsScope::current().useLessWhitespace; }
    // The page banner of plain text.
    static bool writePageNumber() { return nsDocxWriter::CJobOptionsScope::current().showPageNumber; }

    // Inspection for callers and checks.
    const std::wstring& packageDir() const { return m_strPackageDir; }
    const RelationshipList& relationships() const { return m_vecRelationships; }
    const std::wstring& collected() const { return m_strPageXml; }
    // The relationships part for the list: web links without a scheme get
    // "http://" in front.
    static std::wstring getRelationshipsXml(const RelationshipList& rels);
    // True when the link target names its scheme ("https://...", "mailto:...").
    static bool hasScheme(const std::wstring& target);

private:
    bool writeHeader();

    nsDocxWriter::SDocxJobOptions m_options;
    std::wstring m_strPageXml;
    std::wstring m_strPackageDir;
    std::wstring m_strResourceDir;
    std::wstring m_strOutputPath;
    int m_nPageCount = 0;
    bool m_bFailedInTemp = false;
    int m_fileType = 0;
    int m_wordOption = 0;
    RelationshipList m_vecRelationships;
    int m_nPictureCount = 0;
    // Lays out the package folder from the templates; nothing is written
    // through it.
    nsDocxWriter::CDocxWriter m_packageLayout;
};

}  // namespace nsDocxWriterOld
