// Link annotations of a page: web and mail links go into the words and
// pictures they cover; links to pages of the same document mark their words
// and are filed under their target page.
#pragma once

#include <list>
#include <string>
#include <vector>

#include <mupdf/fitz.h>

#include "Common/BaseData/PDFData.h"

namespace nsDvBuilder {

// The address a URI link carries, or false when the link is not carried
// (blanks, percent escapes). type: 1 web, 2 mail.
bool NormaliseLinkAddress(const std::wstring& uri, int& type, std::wstring& target);

// One record per usable link of the engine page, in the engine's order. The
// page was recorded moved by (-origin.x, -origin.y); link boxes follow it.
void GetLinks(fz_context* ctx, fz_document* doc, fz_page* page, fz_point origin,
              std::list<nsPDFData::CycleLink*>& out);

// Attaches links to the page's words, text boxes and pictures, files page
// links under their target page (which then owns them) and frees the rest.
void SetLinks(std::list<nsPDFData::CycleLink*>& links, nsPDFData::CTextPage* page,
              std::vector<std::list<nsPDFData::CycleLink*>>& perPage, unsigned int& markCounter);

}  // namespace nsDvBuilder
