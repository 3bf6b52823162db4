/*
 * Gathers the XML of a job's pages in memory and in numbered spill files, then joins them into
 * word/document.xml and zips the package folder. A job runs in a fixed order: init builds the
 * folder and resets the counters, writePage is called per page, and writeDocxFile or abandon ends
 * the job and removes the folder. The page writer adds to the relationship list and picture count
 * held here, so numbering runs on across pages. Job options reach the page code through a
 * per-thread pointer that a scope object sets and restores.
 */
#include "DocxLib/DocxGenerate/DocxWriter.h"

#include <cerrno>
#include <cstdio>

#include "platform/PageImage.h"

#include <fstream>

#include "Common/FileHelper.h"
#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLib/DocxGenerate/PageWriter.h"

namespace nsDocxWriter {

namespace {

// Null outside any scope. It borrows the options and owns nothing, so the object it points to must
// outlive the scope that set it.
thread_local const SDocxJobOptions* t_pCurrentOptions = nullptr;

const int kPagesPerSpill = 50;
// The body text held before it goes to the next spill file however few
// pages made it: 16 MB as wide characters, a few dozen writes for a page
// of 64,000 shapes.
const size_t kSpillChars = size_t(1) << 22;

// Left is the name in the template folder, right the name in the package; the two differ only for
// temp.rels, stored as _rels/.rels. word/document.xml and its relationships are absent here
// because they are generated at the end of the job.
const wchar_t* const kTemplateFiles[][2] = {
    {L"[Content_Types].xml", L"[Content_Types].xml"},
    {L"_rels/temp.rels", L"_rels/.rels"},
    {L"docProps/app.xml", L"docProps/app.xml"},
    {L"docProps/core.xml", L"docProps/core.xml"},
    {L"docProps/thumbnail.jpeg", L"docProps/thumbnail.jpeg"},
    {L"word/styles.xml", L"word/styles.xml"},
    {L"word/settings.xml", L"word/settings.xml"},
    {L"word/webSettings.xml", L"word/webSettings.xml"},
    {L"word/fontTable.xml", L"word/fontTable.xml"},
    {L"word/theme/theme1.xml", L"word/theme/theme1.xml"},
};

// The last word of the type, such as "image" or "styles", is appended to this.
const wchar_t* const kRelBase = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// True means the stream accepted the bytes, which may still sit in its buffer. A full disk can
// show up only at the close, so writeHeader checks the stream again after closing it.
bool WriteUtf8(std::ofstream& out, const std::wstring& text) {
    const std::string bytes = ToUtf8(text);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Keeps the address and not a copy, and remembers the previous pointer so that scopes can nest.
CJobOptionsScope::CJobOptionsScope(const SDocxJobOptions& options) : m_pPrevious(t_pCurrentOptions) {
    t_pCurrentOptions = &options;
    nsPDFData::ConvertData* data = nsPDFData::ConvertData::GetInstance();
    data->m_wordOption = options.wordOption;
    data->m_pfnGetStringWidth = options.widthFunc;
}

CJobOptionsScope::~CJobOptionsScope() { t_pCurrentOptions = m_pPrevious; }

const SDocxJobOptions& CJobOptionsScope::current() {
    return t_pCurrentOptions ? *t_pCurrentOptions : defaults();
}

// One object per thread, made on first use with the struct's own initial values. init replaces it
// whole, so a switch set here before a job survives only if that job's options carry it.
SDocxJobOptions& CJobOptionsScope::defaults() {
    thread_local SDocxJobOptions options;
    return options;
}

std::wstring CDocxWriter::templateFolderOf(const std::wstring& resourceFolder) {
    // The templates live in "DocxRes" of the resources folder; a folder laid
    // out like an application bundle ("Resource/DocxRes") is accepted too.
    std::wstring bundled = resourceFolder + L"/Resource/DocxRes/";
    // The result ends in a slash because file names are appended to it directly. The second folder
    // is returned without a test; if it is absent, copying the templates reports the failure.
    if (fileExist(bundled)) return bundled;
    return resourceFolder + L"/DocxRes/";
}

// The old folder goes first, since anything left from an earlier job would be zipped into the new
// document.
bool CDocxWriter::preparePackageFolder(const std::wstring& packageDir, const std::wstring& templates) {
    deletePathDir(packageDir);
    bool ok = CreatePathDir(packageDir);
    // Parents come before their children in this list. The call stands left of "&& ok", so the
    // remaining folders are still tried after one fails, while the failure is kept.
    for (const wchar_t* sub : {L"_rels", L"docProps", L"word", L"word/_rels", L"word/theme", L"word/media",
                               L"word/media/image"})
        ok = CreatePathDir(packageDir + L"/" + sub) && ok;
    for (const auto& file : kTemplateFiles) ok = copyFile(templates + file[0], packageDir + L"/" + file[1]) && ok;
    return ok;
}

bool CDocxWriter::initConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::EWordOption option,
                              const std::wstring& outputPath, const std::wstring& resourceFolder,
                              const std::wstring& tempFolder, bool showPageNumber, GetStringWidthFunc callback) {
    SDocxJobOptions options;
    options.pageCount = pageCount;
    options.type = type;
    options.wordOption = option;
    options.outputPath = outputPath;
    options.resourceFolder = resourceFolder;
    options.tempFolder = tempFolder;
    options.showPageNumber = showPageNumber;
    // There is no parameter for this switch, so it is taken from the options in force on this
    // thread. Outside a writer call, setUseLessWhitespace must therefore run before initConvert.
    options.useLessWhitespace = CJobOptionsScope::current().useLessWhitespace;
    options.widthFunc = callback;
    return init(options);
}

bool CDocxWriter::init(const SDocxJobOptions& options) {
    m_options = options;
    // Page writers called outside this writer's calls (checks, the window's
    // previews) follow the job this thread started last.
    CJobOptionsScope::defaults() = options;
    // Built on the member copy and not on the argument, as in the later calls.
    CJobOptionsScope scope(m_options);
    m_nPageCount = options.pageCount;
    m_strPageXml.clear();
    m_fileType = options.type;
    m_wordOption = options.wordOption;
    m_vecRelationships.clear();
    m_nWrittenPages = 0;
    m_nSpillFiles = 0;
    m_nPictureCount = 0;

    m_strOutputPath = options.outputPath;
    m_strResourceDir = options.resourceFolder;

    m_strPackageDir = options.tempFolder;
    // The empty test must come first, because back() on an empty string is undefined. "/tmp/a" and
    // "/tmp/a/" both give "/tmp/a/QuibrixPDFTempDir".
    if (!m_strPackageDir.empty() && m_strPackageDir.back() != L'/') m_strPackageDir += L'/';
    m_strPackageDir += L"QuibrixPDFTempDir";

    return preparePackageFolder(m_strPackageDir, templateFolderOf(m_strResourceDir));
}

// Lies inside the package folder, so it must be deleted before zipping; writeHeader does that once
// the files are joined.
std::wstring CDocxWriter::spillFolder() const { return m_strPackageDir + L"/" + L"PagesFile/"; }

std::wstring CDocxWriter::spillFile(int n) const { return spillFolder() + ConvertIntToWstring(n, 10) + L".tmp"; }

bool CDocxWriter::storeThumbnail(const std::wstring& picture, const std::wstring& packageDir) {
    const std::string target = ToUtf8(packageDir + L"/docProps/thumbnail.jpeg");
    // Encoding goes to a neighbouring name and replaces the template's picture only by the final
    // rename, so a failed conversion leaves that picture whole.
    const std::string staged = target + ".new";
    constexpr int kJpeg = 2, kQuality = 90;
    // A JPEG already is what the part holds: copied as it is, not re-encoded.
    std::string head;
    if (std::FILE* f = std::fopen(ToUtf8(picture).c_str(), "rb")) {
        char b[3] = {0, 0, 0};
        // A file shorter than three bytes gives a shorter string, which cannot match the JPEG
        // signature below.
        head.assign(b, std::fread(b, 1, 3, f));
        std::fclose(f);
    }
    if (head == "\xFF\xD8\xFF") return copyFile(picture, FromUtf8(target));
    if (!nsPlatform::ConvertImageFile(ToUtf8(picture), staged, kJpeg, kQuality)) {
        std::remove(staged.c_str());
        return false;
    }
    return std::rename(staged.c_str(), target.c_str()) == 0;
}

bool CDocxWriter::writePage(const nsPDFData::CTextPage& page, int k) {
    if (m_fileType != nsPDFData::emDocx) return true;  // the job runner hands this generation Word jobs only
    CJobOptionsScope scope(m_options);
    // The result is ignored on purpose of the flow: a page is still written when its thumbnail
    // cannot be made.
    if (k == 1 && !page.m_strImagePath.empty() && fileExist(page.m_strImagePath))
        storeThumbnail(page.m_strImagePath, m_strPackageDir);
    CSpillingBody body(*this);
    if (!CPageWriter::writePageBody(page, m_vecRelationships, m_strPackageDir, m_nPictureCount, k == 1,
                                    k == m_nPageCount, k, static_cast<nsPDFData::EWordOption>(m_wordOption), body))
        return false;
    ++m_nWrittenPages;
    // Counts pages written, not k. After page 49 the remainder is 49 and nothing is moved; after
    // page 50 it is 0 and spill decides the result.
    return m_nWrittenPages % kPagesPerSpill != 0 || spill();
}

bool CDocxWriter::CSpillingBody::add(std::wstring&& xml) {
    // The size is tested after appending, so a piece is never split, however large. A spill may
    // fall in the middle of a page, which is harmless because the files are later joined byte for
    // byte in order.
    AppendMoved(m_writer.m_strPageXml, std::move(xml));
    return m_writer.m_strPageXml.size() < kSpillChars || m_writer.spill();
}

bool CDocxWriter::spill() {
    // Nothing held uses up no number, which keeps the numbering without gaps and avoids empty
    // files.
    if (m_strPageXml.empty()) return true;
    if (m_nSpillFiles == 0 && !CreatePathDir(spillFolder())) return false;
    ++m_nSpillFiles;
    // On failure the text stays in memory and false travels back through writePage. The file's
    // bytes are later copied unconverted into a document declared as UTF-8.
    if (!fileFromString(spillFile(m_nSpillFiles), m_strPageXml)) return false;
    m_strPageXml.clear();
    // clear alone usually keeps the capacity, so this asks for the large buffer to be released.
    m_strPageXml.shrink_to_fit();
    return true;
}

// Prefixes used in the page XML have to be declared here or within that XML, otherwise the
// document is not well-formed.
std::wstring CDocxWriter::getDocumentHead() {
    return L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           L"<w:document"
           L" xmlns:ve=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
           L" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
           L" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
           L" xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
           L" xmlns:v=\"urn:schemas-microsoft-com:vml\""
           L" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           L" xmlns:w10=\"urn:schemas-microsoft-com:office:word\""
           L" xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
           L" xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\""
           L" xml:space=\"preserve\">\n"
           L"<w:body>";
}

std::wstring CDocxWriter::getDocumentTail() { return L"\n</w:body>\n</w:document>"; }

// Writes the whole of document.xml: head, spill files, text still held, tail. Any false makes
// writeDocxFile withhold the package.
bool CDocxWriter::writeHeader() {
    std::string path;
    WideStringToMultiBytesString(m_strPackageDir + L"/word/document.xml", path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    bool ok = WriteUtf8(out, getDocumentHead());
    // Spill files are numbered 1 .. m_nSpillFiles without gaps; a missing or
    // unreadable one is a failure, never a silent loss of pages.
    for (int n = 1; ok && n <= m_nSpillFiles; ++n) {
        if (nsCommon::WorkCancelled()) return false;
        std::string spill;
        WideStringToMultiBytesString(spillFile(n), spill);
        std::ifstream in(spill, std::ios::binary);
        if (!in) {
            ok = false;
            break;
        }
        // Inserting an empty file would set the stream's fail bit; spill never writes empty text,
        // so a failure here is a real one.
        out << in.rdbuf();
        if (!out) ok = false;
    }
    if (!ok) return false;
    deletePathDir(spillFolder());
    // The held text is newer than every spill file, so it must follow them to keep page order.
    if (!m_strPageXml.empty()) ok = WriteUtf8(out, m_strPageXml);
    ok = ok && WriteUtf8(out, getDocumentTail());
    // Closing flushes the buffer and sets the fail bit if that fails, so the check has to come
    // after it.
    out.close();
    return ok && !out.fail();
}

std::wstring CDocxWriter::getRelationshipsXml(const RelationshipList& rels,
                                              std::wstring (*webTarget)(const std::wstring& escaped)) {
    std::wstring entries;
    for (size_t i = 0; i < rels.size(); ++i) {
        // Ids follow the list position, after the fixed rId1 to rId6: entry 0 is rId7 and, if a
        // picture, media/image/7.jpeg. The page XML must use the same offset, and reordering the
        // list would break its references.
        const std::wstring id = L"rId" + ConvertIntToWstring(static_cast<long>(i) + 7, 10);
        const unsigned long kind = rels[i].first;
        // A kind handled by neither branch writes no entry but still uses its number, so later ids
        // do not shift.
        if (kind == emRelPicture) {
            entries += L"\n\t<Relationship Id=\"" + id + L"\" Type=\"" + kRelBase + L"image\" Target=\"media/image/" +
                       ConvertIntToWstring(static_cast<long>(i) + 7, 10) + L".jpeg\" />";
        } else if (kind == emRelWebLink || kind == emRelMailLink) {
            std::wstring target;
            // Escaped because the target lands inside an XML attribute, where a bare "&" from a
            // web address would break the part.
            ConvertSpecialChar(rels[i].second, target);
            if (kind == emRelMailLink && !(target.size() >= 8 && target.compare(0, 7, L"mailto:") == 0))
                target = L"mailto:" + target;
            if (kind == emRelWebLink && webTarget) target = webTarget(target);
            entries += L"\n\t<Relationship Id=\"" + id + L"\" Type=\"" + kRelBase + L"hyperlink\" Target=\"" + target +
                       L"\" TargetMode=\"External\" />";
        }
    }
    // The footnotes and endnotes parts are never written, so the package
    // relates to neither of them (rId4 and rId5 stay unused).
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> ";
    xml += L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    xml += L"\n\t<Relationship Id=\"rId1\" Type=\"" + std::wstring(kRelBase) + L"styles\" Target=\"styles.xml\"/> ";
    xml += L"\n\t<Relationship Id=\"rId2\" Type=\"" + std::wstring(kRelBase) + L"settings\" Target=\"settings.xml\"/>";
    xml += L"\n\t<Relationship Id=\"rId3\" Type=\"" + std::wstring(kRelBase) +
           L"webSettings\" Target=\"webSettings.xml\"/>";
    xml += L"\n\t<Relationship Id=\"rId6\" Type=\"" + std::wstring(kRelBase) + L"theme\" Target=\"theme/theme1.xml\"/> ";
    xml += entries;
    xml += L"\n</Relationships>";
    return xml;
}

int CDocxWriter::writeDocxFile(const std::wstring& ignored) {
    CJobOptionsScope scope(m_options);
    // Other job types have no package to zip and count as success; the folder is removed except
    // for image jobs.
    if (m_fileType != nsPDFData::emDocx) {
        if (m_fileType != nsPDFData::emImage) deletePathDir(m_strPackageDir);
        return 1;
    }
    // The error number must be read straight after this call, since the file work in finishPackage
    // could overwrite it.
    const bool documentOk = writeHeader();
    // The stream keeps no note of its cause; the runner reads it here.
    if (!documentOk) NoteWriteError(errno);
    // Called even when the document failed, because this step also removes the package folder.
    const EPackageEnd end =
        finishPackage(m_strPackageDir, m_strOutputPath, getRelationshipsXml(m_vecRelationships), documentOk);
    m_bFailedInTemp = end == EPackageEnd::PackageFolderFailed;
    return end == EPackageEnd::Written ? 1 : 0;
}

CDocxWriter::EPackageEnd CDocxWriter::finishPackage(const std::wstring& packageDir, const std::wstring& outputPath,
                                                    const std::wstring& relationshipsXml, bool documentOk) {
    const bool relsOk = fileFromString(packageDir + L"/word/_rels/document.xml.rels", relationshipsXml);
    // Finder may leave these files in the folder, and they are not parts of the document.
    deleteDS_StoreFiles(packageDir);
    // A package without its document or relationships is not handed out.
    const bool zipOk = documentOk && relsOk && writeZipFile(packageDir, outputPath, outputPath);
    deletePathDir(packageDir);
    // Tested before zipOk, which is also false in these cases and would wrongly blame the output.
    if (!documentOk || !relsOk) return EPackageEnd::PackageFolderFailed;
    return zipOk ? EPackageEnd::Written : EPackageEnd::OutputFailed;
}

void CDocxWriter::abandon() {
    // Before init the path is empty and there is nothing to delete. The spill files lie inside
    // this folder, so their count returns to zero with it.
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    m_strPageXml.clear();
    m_strPageXml.shrink_to_fit();
    m_nSpillFiles = 0;
}

bool CDocxWriter::writeTxtFile(const std::wstring& ignored) {
    // With no text held, the output is left untouched.
    if (m_strPageXml.empty()) return false;
    // Written whole under a work name and renamed onto the reserved name: an
    // open by name at the end of a long job would follow a link planted there
    // meanwhile, or add to a file someone else made.
    std::string bytes, error;
    WideStringToMultiBytesString(m_strPageXml, bytes);
    return dvout::PublishTextFile(dvout::PathBytes(m_strOutputPath), bytes, error);
}

}  // namespace nsDocxWriter
