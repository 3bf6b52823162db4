#include "epub/HtmlPageWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "epub/KeyQueue.h"

namespace nsEPubWriter {

using nsPDFData::CImage;
using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

const std::string CHtmlPageWriter::m_strTitle;

namespace {

// A blank joins two lines only between characters of the scripts that
// separate words by blanks; everything above this point (CJK and beyond)
// runs on without one.
constexpr wchar_t kLastBlankSeparatedChar = 0x2E7F;
// A gap wider than this share of the previous word's average character
// width is a word space rather than kerning or a font change inside a word.
constexpr float kWordGapShare = 0.3f;
// Where CJK text meets other text, the CJK side's wide characters say
// nothing of the space between them, which is often narrow in a CJK font:
// there a gap wider than this share of the type size is a word space.
constexpr float kScriptChangeGapShare = 0.1f;

bool RunsWithoutBlanks(wchar_t c) { return c > kLastBlankSeparatedChar; }
// A box no picture reaches past: a page without text writes all its pictures.
constexpr float kBeyondEveryPicture = 10000.0f;
constexpr float kBeyondEveryPictureSize = 100.0f;
// Where a destination moved on to the next page stands: above every section.
constexpr float kAboveEverySection = -100.0f;

// Page-link markers inside a page text. XML forbids both bytes in text, and
// HtmlText drops them from every text it passes, so they cannot occur there.
constexpr char kMarkStart = '\x01';
constexpr char kMarkEnd = '\x02';
constexpr char kMarkCloser = '/';

std::string Decimal(long value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// A picture size is written as its whole pixels, cut toward zero.
long WholePixels(float value) {
    if (!std::isfinite(value) || value <= 0.0f) return 0;
    return long(value);
}

float Bottom(const CLayout& box) { return box.pos.y + box.siz.sy; }

// The page's pictures not yet written, asked by each paragraph for those
// FindImage would hand it one by one: of the pictures before the first one
// (in the page's order) whose top lies below the paragraph's bottom, those
// wholly above the paragraph or starting left of it, by their left edge.
// Taking one out changes neither that first one nor what the others are,
// so the paragraph takes them all at once, in FindImage's order.
class CPagePictures {
public:
    explicit CPagePictures(const std::list<CImage*>& pictures)
        : m_pictures(pictures.begin(), pictures.end()),
          m_tops(Keys([](const CImage& p) { return -p.m_layout.pos.y; })),
          m_bottoms(Keys([](const CImage& p) { return Bottom(p.m_layout); })),
          m_lefts(Keys([](const CImage& p) { return p.m_layout.pos.x; })),
          m_in(m_pictures.size(), true) {}

    std::vector<CImage*> takeFor(const CLayout& box) {
        // A top below the bottom is a negated top below the negated bottom.
        const size_t end = m_tops.firstBelow(-Bottom(box));
        std::vector<size_t> found;
        m_bottoms.allBelow(end, box.pos.y, found);
        m_lefts.allBelow(end, box.pos.x, found);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<CImage*> taken;
        for (size_t i : found) taken.push_back(m_pictures[i]);
        inOrderOfFinding(taken);
        for (size_t i : found) {
            m_tops.remove(i);
            m_bottoms.remove(i);
            m_lefts.remove(i);
            m_in[i] = false;
        }
        return taken;
    }

    // The pictures no paragraph took, in the page's order.
    std::vector<CImage*> rest() const {
        std::vector<CImage*> out;
        for (size_t i = 0; i < m_pictures.size(); ++i)
            if (m_in[i]) out.push_back(m_pictures[i]);
        return out;
    }

private:
    template <class Key>
    std::vector<float> Keys(Key key) const {
        std::vector<float> keys;
        keys.reserve(m_pictures.size());
        for (const CImage* p : m_pictures) keys.push_back(key(*p));
        return keys;
    }

    // FindImage hands the smallest left edge first, the earliest on the page
    // among equal ones. A left edge that is not a number compares with none,
    // so the order is its sort's, asked anew after each picture as it was.
    static void inOrderOfFinding(std::vector<CImage*>& taken) {
        const bool comparable = std::none_of(taken.begin(), taken.end(),
                                             [](const CImage* p) { return std::isnan(p->m_layout.pos.x); });
        if (comparable) {
            std::stable_sort(taken.begin(), taken.end(), CHtmlPageWriter::SortImagesByXPos);
            return;
        }
        std::vector<CImage*> left = taken, ordered;
        while (!left.empty()) {
            std::vector<CImage*> sorted = left;
            std::stable_sort(sorted.begin(), sorted.end(), CHtmlPageWriter::SortImagesByXPos);
            ordered.push_back(sorted.front());
            left.erase(std::find(left.begin(), left.end(), sorted.front()));
        }
        taken.swap(ordered);
    }

    std::vector<CImage*> m_pictures;
    CKeyQueue m_tops, m_bottoms, m_lefts;
    std::vector<bool> m_in;
};

// The page's link destinations still waiting for their anchors, asked by
// each paragraph for those that lie above its bottom, in their order.
class CPageAnchors {
public:
    explicit CPageAnchors(const std::list<SPageLink>& links)
        : m_links(links.begin(), links.end()), m_above(DestinationKeys(m_links)), m_in(m_links.size(), true) {}

    // The link numbers whose anchors go before the paragraph, taken out.
    std::vector<int> takeAbove(float sectionBottom) {
        std::vector<size_t> found;
        m_above.allBelow(m_links.size(), sectionBottom, found);
        std::vector<int> numbers;
        for (size_t i : found) {
            numbers.push_back(m_links[i].m_iLinkNum);
            m_above.remove(i);
            m_in[i] = false;
        }
        return numbers;
    }

    // Those no paragraph took, in their order.
    std::list<SPageLink> rest() const {
        std::list<SPageLink> out;
        for (size_t i = 0; i < m_links.size(); ++i)
            if (m_in[i]) out.push_back(m_links[i]);
        return out;
    }

private:
    static std::vector<float> DestinationKeys(const std::vector<SPageLink>& links) {
        std::vector<float> keys;
        for (const SPageLink& link : links) keys.push_back(link.m_fDestY);
        return keys;
    }

    std::vector<SPageLink> m_links;
    CKeyQueue m_above;
    std::vector<bool> m_in;
};

// The open elements of the paragraph being written.
struct SRunState {
    bool bold = false;
    bool italic = false;
    int linkKind = 0;          // 0 none, 1 web, 2 mail, 3 page
    std::wstring linkTarget;   // web and mail
    unsigned int linkNum = 0;  // page
};

class CSectionWriter {
public:
    CSectionWriter(std::string& out, SPageState& state, CPagePictures& pictures, CPageAnchors& anchors,
                   bool addWhiteLine)
        : m_out(out), m_state(state), m_pictures(pictures), m_anchors(anchors), m_addWhiteLine(addWhiteLine) {}

    void writePicture(const CImage& picture) {
        if (!m_state.imageFolder.empty()) {
            std::error_code ec;
            const std::filesystem::path file =
                std::filesystem::path(ToUtf8(m_state.imageFolder)) / (Decimal(picture.m_iImageNum) + ".jpg");
            if (!std::filesystem::is_regular_file(file, ec)) return;
        }
        m_out += "<img src=\"../Images/" + Decimal(picture.m_iImageNum) + ".jpg\" width=\"" +
                 Decimal(WholePixels(picture.m_nPixelWidth)) + "\" height=\"" +
                 Decimal(WholePixels(picture.m_nPixelHeight)) + "\" alt=\"\"/><br/>\n";
        m_state.pictureCounter = std::max(m_state.pictureCounter, picture.m_iImageNum);
    }

    // lines: the section's lines in order (one line for a bare line child).
    void writeSection(const CLayout& box, const std::vector<const CTextLine*>& lines) {
        for (CImage* picture : m_pictures.takeFor(box)) writePicture(*picture);
        m_out += "\t\t";
        m_run = SRunState();
        writeAnchors(Bottom(box));

        bool firstWord = true;
        bool haveLastChar = false;
        wchar_t lastChar = 0;
        for (size_t li = 0; li < lines.size(); ++li) {
            std::vector<const CTextWord*> words;
            for (const CTextBase* b : lines[li]->m_lstTextWords)
                if (b && b->m_type == CTextBase::emWord) words.push_back(static_cast<const CTextWord*>(b));
            if (li > 0 && haveLastChar && !words.empty() && !words.front()->m_strText.empty()) {
                const wchar_t next = words.front()->m_strText.front();
                if (lastChar <= kLastBlankSeparatedChar && next <= kLastBlankSeparatedChar) m_out += " ";
            }
            for (size_t wi = 0; wi < words.size(); ++wi) {
                const CTextWord& word = *words[wi];
                if (!firstWord && NeedsBlank(words, wi)) m_out += " ";
                firstWord = false;
                setStyle(word.m_font.m_bBold, word.m_font.m_bItalic);
                setLink(word.m_link);
                m_out += HtmlText(word.m_strText);
            }
            haveLastChar = !words.empty() && !words.back()->m_strText.empty();
            if (haveLastChar) lastChar = words.back()->m_strText.back();
        }
        closeRuns();
        closeLink();
        m_out += "<br/>\n";
        if (m_addWhiteLine) m_out += "<br/>\n";
    }

private:
    static bool NeedsBlank(const std::vector<const CTextWord*>& words, size_t i) {
        if (i == 0 || i + 1 == words.size()) return true;
        const CTextWord& prev = *words[i - 1];
        const CTextWord& word = *words[i];
        if (prev.m_strText.empty()) return false;
        const float gap = word.m_layout.pos.x - (prev.m_layout.pos.x + prev.m_layout.siz.sx);
        if (!word.m_strText.empty() && RunsWithoutBlanks(prev.m_strText.back()) != RunsWithoutBlanks(word.m_strText.front()))
            return gap > kScriptChangeGapShare * std::min(prev.m_font.m_fSize, word.m_font.m_fSize);
        return gap > kWordGapShare * prev.m_layout.siz.sx / float(prev.m_strText.size());
    }

    // Anchors stand empty before the paragraph's text, so they never nest
    // with the paragraph's links.
    void writeAnchors(float sectionBottom) {
        for (int number : m_anchors.takeAbove(sectionBottom)) {
            m_out += "<a id=\"C" + Decimal(number) + "\"></a>";
            m_state.anchors.push_back(number);
        }
    }

    void closeRuns() {
        if (m_run.italic) m_out += "</i>";
        if (m_run.bold) m_out += "</b>";
    }
    void reopenRuns() {
        if (m_run.bold) m_out += "<b>";
        if (m_run.italic) m_out += "<i>";
    }
    void setStyle(bool bold, bool italic) {
        if (bold == m_run.bold && italic == m_run.italic) return;
        closeRuns();
        if (bold) m_out += "<b>";
        if (italic) m_out += "<i>";
        m_run.bold = bold;
        m_run.italic = italic;
    }
    void writeLinkEnd() {
        if (m_run.linkKind == 3)
            m_out += std::string(1, kMarkStart) + kMarkCloser + Decimal(m_run.linkNum) + kMarkEnd;
        else if (m_run.linkKind != 0)
            m_out += "</a>";
        m_run.linkKind = 0;
    }
    void closeLink() {
        if (m_run.linkKind != 0) writeLinkEnd();
    }

    // Only addresses a reader opens as a web page or a mail are links; the
    // page model gives no other kind, and anything else stays plain text.
    static bool IsWebAddress(const std::wstring& target) {
        return target.rfind(L"http://", 0) == 0 || target.rfind(L"https://", 0) == 0;
    }

    void setLink(const nsPDFData::CHyperLink& link) {
        int kind = link.m_iLinkType;
        if (kind == 1 && !IsWebAddress(link.m_strLinkTarget)) kind = 0;
        if ((kind == 1 || kind == 2) && link.m_strLinkTarget.empty()) kind = 0;
        if (kind == 1 || kind == 2) {
            if (m_run.linkKind == kind && m_run.linkTarget == link.m_strLinkTarget) return;
            closeRuns();
            closeLink();
            m_out += "<a href=\"";
            if (kind == 2) m_out += "mailto:";
            // A target as the PDF gives it may hold blanks, quotes or angle
            // brackets, which no URI holds: percent-encoded, then escaped.
            m_out += HtmlText(PercentEncodeUri(link.m_strLinkTarget)) + "\">";
            reopenRuns();
            m_run.linkKind = kind;
            m_run.linkTarget = link.m_strLinkTarget;
        } else if (kind == 3) {
            if (m_run.linkKind == 3 && m_run.linkNum == link.m_nLinkPage) return;
            closeRuns();
            closeLink();
            m_out += std::string(1, kMarkStart) + Decimal(long(link.m_nLinkPage)) + kMarkEnd;
            reopenRuns();
            m_run.linkKind = 3;
            m_run.linkNum = link.m_nLinkPage;
        } else if (m_run.linkKind != 0) {
            closeRuns();
            closeLink();
            reopenRuns();
        }
    }

    std::string& m_out;
    SPageState& m_state;
    CPagePictures& m_pictures;
    CPageAnchors& m_anchors;
    bool m_addWhiteLine;
    SRunState m_run;
};

}  // namespace

std::string HtmlText(const std::wstring& text) {
    // EscapeXmlForWord stops at a NUL; a NUL inside a PDF's text is dropped
    // like every other character XML forbids, not an end of the text.
    std::wstring clean;
    clean.reserve(text.size());
    for (wchar_t c : text)
        if (c != L'\0') clean.push_back(c);
    return ToUtf8(EscapeXmlForWord(clean));
}

std::string CHtmlPageWriter::HtmlFilter(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

bool CHtmlPageWriter::SortImagesByXPos(const CImage* a, const CImage* b) {
    return a->m_layout.pos.x < b->m_layout.pos.x;
}

CImage* CHtmlPageWriter::FindImage(const CLayout& box, std::list<CImage*>& pictures) {
    std::vector<std::list<CImage*>::iterator> qualifying;
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        const CImage* picture = *it;
        if (picture->m_layout.pos.y > Bottom(box)) break;
        if (box.pos.y > Bottom(picture->m_layout) || box.pos.x > picture->m_layout.pos.x) qualifying.push_back(it);
    }
    if (qualifying.empty()) return nullptr;
    std::stable_sort(qualifying.begin(), qualifying.end(),
                     [](const auto& a, const auto& b) { return SortImagesByXPos(*a, *b); });
    CImage* chosen = *qualifying.front();
    pictures.erase(qualifying.front());
    return chosen;
}

std::string CHtmlPageWriter::writeHead() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\"\n"
           "\t\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
           "\t<head>\n"
           "\t\t<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\n"
           "\t\t<title>" +
           m_strTitle +
           "</title>\n"
           "\t</head>\n";
}

std::string CHtmlPageWriter::WritePage(const CTextPage& page, SPageState& state, const SPageWriteOptions& options) {
    std::string text;
    if (options.first) text += "\t<body>\n";
    // Each page's content stands in a block of its own: XHTML 1.1 allows no
    // text, line breaks, links or pictures directly in the body.
    text += "\t<div>\n";

    std::list<CImage*> images;
    for (CImage* picture : page.m_lstImages)
        if (picture) images.push_back(picture);
    CPagePictures pictures(images);
    CPageAnchors anchors(state.links);
    CSectionWriter writer(text, state, pictures, anchors, options.addWhiteLine);

    if (!page.m_lstTextFlows.empty()) {
        for (const CTextBase* flowNode : page.m_lstTextFlows) {
            // Stopped by a cancel, the page is not used (see CHtmlWriter).
            if (nsCommon::WorkCancelled()) break;
            if (!flowNode || flowNode->m_type == CTextBase::emWord) continue;
            const CTextLine* flow = static_cast<const CTextLine*>(flowNode);
            if (flow->m_bEmptyLine) continue;
            for (const CTextBase* blockNode : flow->m_lstTextLines) {
                if (!blockNode || blockNode->m_type == CTextBase::emWord) continue;
                const CTextLine* block = static_cast<const CTextLine*>(blockNode);
                for (const CTextBase* child : block->m_lstTextLines) {
                    if (!child) continue;
                    if (child->m_type == CTextBase::emSection) {
                        const CTextLine* section = static_cast<const CTextLine*>(child);
                        std::vector<const CTextLine*> lines;
                        for (const CTextBase* l : section->m_lstTextLines)
                            if (l && l->m_type == CTextBase::emLine) lines.push_back(static_cast<const CTextLine*>(l));
                        if (!lines.empty()) writer.writeSection(section->m_layout, lines);
                    } else if (child->m_type == CTextBase::emLine) {
                        // Recognised pages come without paragraphs: each line
                        // is one, or the book would lose their text.
                        const CTextLine* line = static_cast<const CTextLine*>(child);
                        if (!line->m_lstTextWords.empty()) writer.writeSection(line->m_layout, {line});
                    }
                }
            }
        }
    } else {
        const CLayout everywhere(kBeyondEveryPicture, kBeyondEveryPicture, kBeyondEveryPictureSize,
                                 kBeyondEveryPictureSize);
        for (CImage* picture : pictures.takeFor(everywhere)) writer.writePicture(*picture);
    }

    state.links = anchors.rest();
    for (SPageLink& link : state.links) {
        link.m_nLinkPage += 1;
        link.m_fDestY = kAboveEverySection;
    }

    std::vector<CImage*> rest = pictures.rest();
    std::stable_sort(rest.begin(), rest.end(), SortImagesByXPos);
    for (CImage* picture : rest) writer.writePicture(*picture);

    text += "\t</div>\n";
    if (options.last) {
        text += "\t</body>\n";
        text = (options.first ? writeHead() + text : text) + "</html>";
    } else if (options.first) {
        text = writeHead() + text;
    }
    return text;
}

std::string CHtmlPageWriter::ResolvePageLinks(const std::string& text, const std::function<int(int)>& fileOfAnchor) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find(kMarkStart, pos);
        if (start == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, start - pos);
        const size_t end = text.find(kMarkEnd, start);
        if (end == std::string::npos) break;  // only this writer makes markers; a cut one ends the text
        const bool closer = start + 1 < end && text[start + 1] == kMarkCloser;
        const size_t digits = start + 1 + (closer ? 1 : 0);
        int number = 0;
        std::from_chars(text.data() + digits, text.data() + end, number);
        const int file = number > 0 ? fileOfAnchor(number) : 0;
        if (file > 0) {
            if (closer)
                out += "</a>";
            else
                out += "<a href=\"" + Decimal(file) + ".html#C" + Decimal(number) + "\">";
        }
        pos = end + 1;
    }
    return out;
}

}  // namespace nsEPubWriter
