#pragma once
// The XHTML text of one page of an EPUB book: paragraphs with bold and
// italic runs, links and link anchors, and the page's pictures placed
// between the paragraphs by position. The text is UTF-8, ready for the file.
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsEPubWriter {

// A page-link destination that waits for its anchor.
struct SPageLink {
    int m_iLinkNum = 0;     // the number the words under the link carry
    int m_nLinkPage = 0;    // the page the destination lies on
    float m_fDestY = 0.0f;  // its vertical position there, from the top
};

// How a page stands in its file.
struct SPageWriteOptions {
    bool first = false;         // the page opens a file: head and body start first
    bool last = false;          // the page closes a file: body and document end last
    bool addWhiteLine = true;   // an empty line after every paragraph
};

// What a page call reads and leaves behind beyond its text.
struct SPageState {
    // In: the destinations on this page. Out: those no section of the page
    // could take, moved on to the next page above its first section.
    std::list<SPageLink> links;
    // The highest picture number written into the book so far.
    int pictureCounter = 0;
    // Out: the link numbers whose anchors this page wrote.
    std::vector<int> anchors;
    // When set, a picture whose file is not in this folder is left out, so
    // the book never names a file it does not hold.
    std::wstring imageFolder;
};

class CHtmlPageWriter {
public:
    // The content of every head's title element.
    static const std::string m_strTitle;

    // The page's text. Page links come out as markers that ResolvePageLinks
    // turns into links once the book knows which file holds each anchor.
    static std::string WritePage(const nsPDFData::CTextPage& page, SPageState& state,
                                 const SPageWriteOptions& options);
    // Escapes '"', '&', '<' and '>' byte by byte; UTF-8 passes unchanged.
    static std::string HtmlFilter(const std::string& text);
    // The next picture to write before the box, removed from the list, or null.
    static nsPDFData::CImage* FindImage(const nsPDFData::CLayout& box, std::list<nsPDFData::CImage*>& pictures);
    static std::string writeHead();
    static bool SortImagesByXPos(const nsPDFData::CImage* a, const nsPDFData::CImage* b);

    // Replaces the page-link markers of a page text: a link whose anchor
    // `fileOfAnchor` places (file number > 0) becomes <a href="k.html#Cn">;
    // one whose anchor no page wrote (0) stays plain text.
    static std::string ResolvePageLinks(const std::string& text, const std::function<int(int)>& fileOfAnchor);
};

// Wide page text as escaped UTF-8: characters XML forbids are dropped.
std::string HtmlText(const std::wstring& text);

}  // namespace nsEPubWriter
