// The second-generation Word package writer.
#include "DocxLibOld/DocxGenerate/DocxWriterOld.h"

#include <cctype>
#include <fstream>

#include "Common/FileHelper.h"
#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLibOld/DocxGenerate/PageWriter.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {


namespace {

// The cover picture goes into the package only when it really is a JPEG:
// OCR pages name their page raster (a TIFF) in the same field.
bool IsJpegFile(const std::wstring& path) {
    std::string narrow;
    WideStringToMultiBytesString(path, narrow);
    std::ifstream in(narrow, std::ios::binary);
    unsigned char head[3] = {0, 0, 0};
    in.read(reinterpret_cast<char*>(head), 3);
    return in.gcount() == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

}  // namespace

bool CDocxWriter::initConvert(int pageCount, EFileType type, EWordOption option, const std::wstring& outputPath,
                              const std::wstring& resourceFolder, const std::wstring& tempFolder, bool showPageNumber,
                              GetStringWidthFunc callback) {
    nsDocxWriter::SDocxJobOptions options;
    options.pageCount = pageCount;
    options.type = type;
    options.wordOption = option;
    options.outputPath = outputPath;
    options.resourceFolder = resourceFolder;
    options.tempFolder = tempFolder;
    options.showPageNumber = showPageNumber;
    options.useLessWhitespace = nsDocxWriter::CJobOptionsScope::current().useLessWhitespace;
    options.widthFunc = callback;
    return init(options);
}

bool CDocxWriter::init(const nsDocxWriter::SDocxJobOptions& options) {
    m_options = options;
    nsDocxWriter::CJobOptionsScope scope(m_options);
    m_nPageCount = options.pageCount;
    m_strPageXml.clear();
    m_fileType = options.type;
    m_wordOption = options.wordOption;
    m_vecRelationships.clear();
    m_nPictureCount = 0;
    m_strOutputPath = options.outputPath;
    m_strResourceDir = options.resourceFolder;

    // Plain text is written from the page strings alone; copying the Word
    // templates for it would cost a text job more than its page.
    if (m_fileType == emTxt) {
        // As the layout would: page writers called outside this writer's
        // calls follow the job this thread started last.
        nsDocxWriter::CJobOptionsScope::defaults() = options;
        m_strPackageDir.clear();
        return true;
    }
    // The package folder and its templates are laid out exactly as for the
    // current writer (same folder name, sub-folders and template files).
    nsDocxWriter::SDocxJobOptions layout = options;
    layout.type = emDocx;
    const bool laidOut = m_packageLayout.init(layout);
    m_strPackageDir = m_packageLayout.packageDir();
    // Only a Word package is made from that folder.
    return laidOut || m_fileType != emDocx;
}

bool CDocxWriter::writePage(const CTextPage& page, int k) {
    nsDocxWriter::CJobOptionsScope scope(m_options);
    switch (m_fileType) {
        case emDocx:
            if (k == 1 && !page.m_strImagePath.empty() && IsJpegFile(page.m_strImagePath))
                nsDocxWriter::CDocxWriter::storeThumbnail(page.m_strImagePath, m_strPackageDir);
            m_strPageXml += CPageWriter::getPageString(page, m_vecRelationships, m_strPackageDir, m_nPictureCount,
                                                       k == 1, k == m_nPageCount, k, static_cast<EWordOption>(m_wordOption));
            break;
        case emTxt:
            m_strPageXml += CPageWriter::getPageTextString(page, k);
            break;
        default:  // image output: the job runner writes the page images
            break;
    }
    // A page cut short by a cancel is not whole: the job drops it.
    return !nsCommon::WorkCancelled();
}

bool CDocxWriter::hasScheme(const std::wstring& target) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then "://"; or a
    // mail address with its "mailto:".
    if (target.size() >= 7) {
        std::wstring head = target.substr(0, 7);
        for (wchar_t& c : head)
            if (c < 128) c = static_cast<wchar_t>(std::tolower(static_cast<int>(c)));
        if (head == L"mailto:") return true;
    }
    if (target.empty() || target[0] >= 128 || !std::isalpha(static_cast<int>(target[0]))) return false;
    for (size_t i = 1; i < target.size(); ++i) {
        const wchar_t c = target[i];
        if (c == L':') return target.compare(i, 3, L"://") == 0;
        if (c >= 128 || !(std::isalnum(static_cast<int>(c)) || c == L'+' || c == L'-' || c == L'.')) return false;
    }
    return false;
}

std::wstring CDocxWriter::getRelationshipsXml(const RelationshipList& rels) {
    // The part is the current writer's; only web links differ: a bare
    // address ("www.example.com") becomes an http link.
    RelationshipList written = rels;
    for (auto& entry : written)
        if (entry.first == emRelWebLink && !hasScheme(entry.second)) entry.second = L"http://" + entry.second;
    return nsDocxWriter::CDocxWriter::getRelationshipsXml(written);
}

bool CDocxWriter::writeHeader() {
    m_strPageXml = nsDocxWriter::CDocxWriter::getDocumentHead() + m_strPageXml +
                   nsDocxWriter::CDocxWriter::getDocumentTail();
    return true;
}

int CDocxWriter::writeDocxFile(const std::wstring& ignored) {
    nsDocxWriter::CJobOptionsScope scope(m_options);
    if (m_fileType != emDocx) {
        if (m_fileType != emImage && !m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
        return 1;
    }
    // The document is written in one piece: a cancel is seen before it (and
    // in the zip after it).
    if (nsCommon::WorkCancelled()) return 0;
    writeHeader();
    const bool documentOk = fileFromString(m_strPackageDir + L"/word/document.xml", m_strPageXml);
    using EPackageEnd = nsDocxWriter::CDocxWriter::EPackageEnd;
    const EPackageEnd end = nsDocxWriter::CDocxWriter::finishPackage(
        m_strPackageDir, m_strOutputPath, getRelationshipsXml(m_vecRelationships), documentOk);
    m_bFailedInTemp = end == EPackageEnd::PackageFolderFailed;
    return end == EPackageEnd::Written ? 1 : 0;
}

void CDocxWriter::abandon() {
    if (!m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    m_strPageXml.clear();
    m_strPageXml.shrink_to_fit();
}

bool CDocxWriter::writeTxtFile(const std::wstring& ignored) {
    if (m_strPageXml.empty() || nsCommon::WorkCancelled()) return false;
    // Written whole under a work name and renamed onto the reserved name: an
    // open by name at the end of a long job would follow a link planted there
    // meanwhile, or add to a file someone else made.
    std::string bytes, error;
    WideStringToMultiBytesString(m_strPageXml, bytes);
    return dvout::PublishTextFile(dvout::PathBytes(m_strOutputPath), bytes, error);
}

}  // namespace nsDocxWriterOld
