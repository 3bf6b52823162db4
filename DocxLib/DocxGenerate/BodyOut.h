#pragma once
// Where the Word writers put a page's body XML as they make it. A page of
// 64,000 rules or a table of 45,000 cells is tens of megabytes of text (four
// bytes a character while it is a wide string); made whole, copied into the
// page string and then into the document, it took a gigabyte. Handed over
// piece by piece, the document writer moves it to its spill file whenever
// enough has gathered, and what it holds stays bounded.
#include <string>
#include <utility>
#include <vector>

#include "Common/StringHelper.h"

namespace nsDocxWriter {

class IBodyOut {
public:
    virtual ~IBodyOut() = default;
    // Appends the next piece of the body. False when it could not be kept
    // (a spill file could not be written): the page is lost then.
    virtual bool add(std::wstring&& xml) = 0;
};

// The body held as one string: the page string of the checks and callers
// that want it whole.
class CBodyText final : public IBodyOut {
public:
    bool add(std::wstring&& xml) override {
        AppendMoved(m_text, std::move(xml));
        return true;
    }
    std::wstring& text() { return m_text; }

private:
    std::wstring m_text;
};

// The paragraph that anchors a page's positioned shapes: readers take a
// w:pict only from inside a run, so the shapes (graphics, pictures, text
// boxes), in their order, go into the runs of one paragraph of 1 pt exact
// height at the start of the page; they are placed relative to the page, so
// the paragraph only anchors them. Nothing is written when no shape is.
class CAnchorParagraph {
public:
    explicit CAnchorParagraph(IBodyOut& out) : m_out(out) {}
    // Adds one shape (an empty one is skipped).
    bool add(std::wstring&& shape);
    // Ends the paragraph, when one was begun.
    bool close();

private:
    IBodyOut& m_out;
    bool m_bOpen = false;
};

}  // namespace nsDocxWriter
