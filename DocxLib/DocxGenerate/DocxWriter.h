#pragma once
// The current Word writer: turns the pages of one job into a .docx package.
//
// Per job: initConvert lays out the package folder "QuibrixPDFTempDir" in
// the temporary folder from the "DocxRes" templates; writePage appends each
// page's body XML (moving it to a spill file every 50 pages, and sooner
// whenever it has grown large); writeDocxFile
// streams word/document.xml from the spill files and the rest, writes the
// relationships, zips the folder into the output path and removes it.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/BodyOut.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

// The choices of one job, handed to the writer at init and read by the page
// writers while that writer's calls run.
struct SDocxJobOptions {
    int pageCount = 0;
    nsPDFData::EFileType type = nsPDFData::emDocx;
    nsPDFData::EWordOption wordOption = nsPDFData::emFlowLayout;
    std::wstring outputPath;
    std::wstring resourceFolder;
    std::wstring tempFolder;
    bool showPageNumber = false;     // plain text: a banner line before each page
    bool useLessWhitespace = false;  // OCR pages: a gap of two or three blanks is written as one
    GetStringWidthFunc widthFunc = nullptr;
};

// Makes a writer's job options the ones its page writers read, on this
// thread, for as long as the scope lives; the earlier ones come back after.
// The shared page record (ConvertData) is set from them too.
class CJobOptionsScope {
public:
    explicit CJobOptionsScope(const SDocxJobOptions& options);
    ~CJobOptionsScope();
    CJobOptionsScope(const CJobOptionsScope&) = delete;
    CJobOptionsScope& operator=(const CJobOptionsScope&) = delete;
    // The options of the writer call in progress on this thread, or outside
    // any call the thread's defaults: those of the job it started last.
    static const SDocxJobOptions& current();
    static SDocxJobOptions& defaults();

private:
    const SDocxJobOptions* m_pPrevious;
};

class CDocxWriter {
public:
    CDocxWriter() = default;
    ~CDocxWriter() = default;
    CDocxWriter(const CDocxWriter&) = delete;
    CDocxWriter& operator=(const CDocxWriter&) = delete;

    // tempFolder is the private temporary folder (a "/" is put between it
    // and the package folder's name when it does not end with one). False
    // when the package folder or one of its templates cannot be written.
    bool init(const SDocxJobOptions& options);
    bool initConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::EWordOption option,
                     const std::wstring& outputPath, const std::wstring& resourceFolder,
                     const std::wstring& tempFolder, bool showPageNumber, GetStringWidthFunc callback);
    // k: the page's running number among the converted pages, from 1. False
    // when a spill file cannot be written.
    bool writePage(const nsPDFData::CTextPage& page, int k);
    // 1 when document.xml, the relationships and the zip were all written,
    // 0 otherwise. The argument is not used: the output path of init is.
    int writeDocxFile(const std::wstring& ignored);
    // The last writeDocxFile failed in the package folder, not at the
    // output: the temporary folder is where room must be made. The folder
    // is gone by then, so its file system no longer shows it full.
    bool failedInTempFolder() const { return m_bFailedInTemp; }
    // Plain text collected by writePage (appended with a byte-order mark).
    bool writeTxtFile(const std::wstring& ignored);
    // The job ends without its final write (a cancel, a failure): the
    // package folder and the body gathered so far go.
    void abandon();

    // The switches of the job being written on this thread (its options);
    // outside a writer call, the thread's defaults (its last job's, changed
    // by set).
    static void setUseLessWhitespace(bool on) { CJobOptionsScope::defaults().useLessWhitespace = on; }
    static bool useLessWhitespace() { return CJobOptionsScope::current().useLessWhitespace; }
    static bool writePageNumber() { return CJobOptionsScope::current().showPageNumber; }
    const SDocxJobOptions& options() const { return m_options; }

    // Inspection for callers and checks.
    const std::wstring& packageDir() const { return m_strPackageDir; }
    // The body text held, not yet moved to a spill file.
    size_t heldBodyChars() const { return m_strPageXml.size(); }
    const RelationshipList& relationships() const { return m_vecRelationships; }
    // The relationships part (word/_rels/document.xml.rels) for the list.
    // webTarget, when given, rewrites the escaped target of a web link (the
    // second generation puts a scheme in front of some targets).
    static std::wstring getRelationshipsXml(const RelationshipList& rels,
                                            std::wstring (*webTarget)(const std::wstring& escaped) = nullptr);
    // Lays out an empty package folder (removed first when it exists) with
    // its sub-folders and the template parts of templateFolder. False when a
    // folder or a template part could not be made.
    static bool preparePackageFolder(const std::wstring& packageDir, const std::wstring& templateFolder);
    // The template folder inside the resources folder.
    static std::wstring templateFolderOf(const std::wstring& resourceFolder);
    // Stores the first page's picture as the package's thumbnail, encoded as
    // the JPEG the part's name and content type promise (the extractor's
    // thumbnail is a TIFF). False, with the template's thumbnail left in
    // place, when the picture cannot be read.
    static bool storeThumbnail(const std::wstring& picture, const std::wstring& packageDir);
    // How the final write of a package ended: whole, or failed in the
    // package folder (in the temporary folder) or at the output.
    enum class EPackageEnd { Written, PackageFolderFailed, OutputFailed };
    // Writes the relationships part (given as XML), zips the package folder into the output
    // and removes the folder; Written when all of it (and the document, which the
    // caller wrote) succeeded, else no package is handed out.
    static EPackageEnd finishPackage(const std::wstring& packageDir, const std::wstring& outputPath,
                                     const std::wstring& relationshipsXml, bool documentOk);
    // The text before and after the pages' body in word/document.xml.
    static std::wstring getDocumentHead();
    static std::wstring getDocumentTail();

private:
    // The body as the page writer hands it over: held in m_strPageXml and
    // moved to the next spill file once it is large.
    class CSpillingBody final : public IBodyOut {
    public:
        explicit CSpillingBody(CDocxWriter& writer) : m_writer(writer) {}
        bool add(std::wstring&& xml) override;

    private:
        CDocxWriter& m_writer;
    };
    // Moves the body held so far to the next spill file; false when it
    // cannot be written.
    bool spill();
    bool writeHeader();
    std::wstring spillFolder() const;
    std::wstring spillFile(int n) const;

    SDocxJobOptions m_options;
    std::wstring m_strPageXml;
    std::wstring m_strPackageDir;
    std::wstring m_strResourceDir;
    std::wstring m_strOutputPath;
    int m_nPageCount = 0;
    bool m_bFailedInTemp = false;
    int m_fileType = 0;
    int m_wordOption = 0;
    RelationshipList m_vecRelationships;
    // Pages added and spill files written since init: spills follow the
    // pages actually written, so that a page the extractor could not read
    // never leaves a gap in the numbering of the spill files.
    int m_nWrittenPages = 0;
    int m_nSpillFiles = 0;
    int m_nPictureCount = 0;
};

}  // namespace nsDocxWriter
