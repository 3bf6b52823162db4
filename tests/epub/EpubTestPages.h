/*
 * Builds small page models from plain word descriptions and reads finished archives back into
 * memory. MakeSection builds its lines with MakeLine, and those build their words with MakeWord,
 * while Union widens each container's box as children are added; AddBlock then hangs the result on
 * a page. The builders return raw pointers from new and keep no record of them, so the caller or
 * the model they are put into has to hold them.
 */
#pragma once
// Small page models and a zip reader for the EPUB writer's tests.
#include <zip.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace epubtest {

using nsPDFData::CImage;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

struct WordAt {
    WordAt(std::wstring t, float left, float top, float w, float h)
        : text(std::move(t)), x(left), y(top), width(w), height(h) {}
    std::wstring text;
    float x = 0, y = 0, width = 10, height = 10;
    // The constructor leaves this at 10 whatever the box height, so a tenth of the type size is 1
    // in the gap tests.
    float size = 10;
    bool bold = false;
    bool italic = false;
    // The tests use 1 for a web link, 2 for mail and 3 for a link inside the book; a word left at
    // -1 comes out without a link.
    int linkType = -1;
    std::wstring target;
    // Goes into m_nLinkPage and names the anchor a type 3 link points at, so 4 ends up as "#C4".
    unsigned int linkNum = 0;
};

inline CTextWord* MakeWord(const WordAt& s) {
    auto* w = new CTextWord();
    w->m_strText = s.text;
    w->m_layout = nsPDFData::CLayout(s.x, s.y, s.width, s.height);
    w->m_font.m_fSize = s.size;
    w->m_font.m_bBold = s.bold;
    w->m_font.m_bItalic = s.italic;
    w->m_link.m_iLinkType = s.linkType;
    w->m_link.m_strLinkTarget = s.target;
    w->m_link.m_nLinkPage = s.linkNum;
    return w;
}

inline nsPDFData::CLayout Union(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b, bool first) {
    // The first child's box replaces the container's starting box, which would otherwise be merged
    // in. After that, boxes at x 72 with width 40 and x 120 with width 30 give x 72 and width 150
    // - 72 = 78.
    if (first) return b;
    const float x0 = std::min(a.pos.x, b.pos.x), y0 = std::min(a.pos.y, b.pos.y);
    const float x1 = std::max(a.pos.x + a.siz.sx, b.pos.x + b.siz.sx);
    const float y1 = std::max(a.pos.y + a.siz.sy, b.pos.y + b.siz.sy);
    return nsPDFData::CLayout(x0, y0, x1 - x0, y1 - y0);
}

// A line of words; its box spans them.
inline CTextLine* MakeLine(const std::vector<WordAt>& words) {
    auto* line = new CTextLine(CTextBase::emLine);
    bool first = true;
    for (const WordAt& s : words) {
        CTextWord* w = MakeWord(s);
        line->m_layout = Union(line->m_layout, w->m_layout, first);
        first = false;
        line->m_lstTextWords.push_back(w);
    }
    return line;
}

// A section of lines; its box spans them.
inline CTextLine* MakeSection(const std::vector<std::vector<WordAt>>& lines) {
    auto* section = new CTextLine(CTextBase::emSection);
    bool first = true;
    for (const auto& l : lines) {
        CTextLine* line = MakeLine(l);
        section->m_layout = Union(section->m_layout, line->m_layout, first);
        first = false;
        section->m_lstTextLines.push_back(line);
    }
    return section;
}

// One flow with one block holding the children in order.
inline void AddBlock(CTextPage& page, const std::vector<CTextBase*>& children) {
    // Each call adds a flow of its own, so a second call puts its children after the earlier ones.
    auto* flow = new CTextLine(CTextBase::emFlow);
    auto* block = new CTextLine(CTextBase::emBlock);
    for (CTextBase* c : children) block->m_lstTextLines.push_back(c);
    flow->m_lstTextLines.push_back(block);
    page.m_lstTextFlows.push_back(flow);
}

inline CImage* MakePicture(int number, float x, float y, float w, float h) {
    auto* picture = new CImage();
    picture->m_iImageNum = number;
    picture->m_layout = nsPDFData::CLayout(x, y, w, h);
    picture->m_nPixelWidth = w;
    picture->m_nPixelHeight = h;
    return picture;
}

inline std::unique_ptr<CTextPage> MakePage() {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = nsPDFData::CLayout(0, 0, 612, 792);
    return page;
}

// Every entry of a zip archive by name, in archive order.
struct ZipEntries {
    std::vector<std::string> order;
    std::map<std::string, std::string> content;
};

inline ZipEntries ReadZip(const std::string& path) {
    ZipEntries out;
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    // An archive that cannot be opened reads as one without entries.
    if (!z) return out;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, (zip_uint64_t)i, 0, &st) != 0) continue;
        std::string name = st.name;
        out.order.push_back(name);
        // Folder entries count in the order but get no content.
        if (!name.empty() && name.back() == '/') continue;
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(z, (zip_uint64_t)i, 0);
        if (f) {
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
        }
        out.content[name] = bytes;
    }
    zip_close(z);
    return out;
}

}  // namespace epubtest
