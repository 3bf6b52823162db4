#pragma once
// The EPUB 2 book of one conversion job: the package folder with its fixed
// parts, one XHTML page text per converted page, the XHTML files of 50 pages
// (up to 70 for the last), the package document and the zip.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "epub/HtmlPageWriter.h"

namespace nsEPubWriter {

// One XHTML file of the book: its number and the pages it holds (1-based,
// inclusive; lastPage < firstPage for the empty page of a book without pages).
struct SHtmlFile {
    int number = 1;
    int firstPage = 1;
    int lastPage = 0;
};

class CHtmlWriter {
public:
    // Files per book for that many pages: 50 pages each, a remainder of at
    // most 20 pages joining the file before it. No pages give one file.
    static std::vector<SHtmlFile> GroupPages(int pageCount);

    // Starts a new book; everything of the previous one is dropped. Returns
    // the folder the page extraction writes the pictures into, or an empty
    // string when the package folder could not be made (error() says why).
    std::wstring Init(int pageCount, const std::wstring& outputPath, const std::wstring& tempFolder,
                      const std::wstring& title);
    void SetAddWhiteLine(bool addWhiteLine) { m_bAddWhiteLine = addWhiteLine; }
    // One page; index counts from 1 among the pages of the job.
    bool WritePage(const nsPDFData::CTextPage* page, int index);
    // Writes the XHTML files, the package document and the archive at the
    // output path given to Init; the argument is not used.
    bool WriteHtmlFile(const std::wstring& folder);
    // Drops the book of a job that ends without its final call.
    void Abandon();

    std::string error() const { return m_error; }
    const std::wstring& bookIdentifier() const { return m_strBookId; }

private:
    bool fail(std::string reason);
    std::string contentOpf(const std::vector<SHtmlFile>& files) const;
    std::string tocNcx() const;

    bool m_bAddWhiteLine = true;
    std::wstring m_strOutputPath;
    std::wstring m_strPackageFolder;
    std::wstring m_strTitle;
    std::wstring m_strImageFolder;
    std::wstring m_strTextFolder;
    int m_iPageCount = 0;
    int m_iPictureCount = 0;
    std::wstring m_strBookId;
    std::vector<std::string> m_vecPageTexts;
    // Anchors written so far, by link number: the 1-based page that holds it.
    std::map<int, int> m_mapAnchorPage;
    // Destinations the last page could not place, for the page after it.
    std::list<SPageLink> m_lstCarriedLinks;
    std::string m_error;
};

// A new random (version 4) UUID in its 36-character text form.
std::wstring MakeBookIdentifier();

}  // namespace nsEPubWriter
