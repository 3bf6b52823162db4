/*
 * Walks a page model depth first and appends it to one string as JSON. PageToJson writes the page
 * size and then each list in a fixed order; Node writes one tree element and hands words to Word
 * and tables to Table, which calls Node again for cell contents. All of them share a single
 * JsonOut, whose two flags decide where commas go. Correct output therefore depends on call order:
 * in an object each key is followed by exactly one value, and each open is matched by a close of
 * the same kind.
 */
#include "app/cli/PageJson.h"

#include <charconv>
#include <cmath>

#include "Common/StringHelper.h"

namespace dvcli {

using namespace nsPDFData;

namespace {

// Keeps no stack of open brackets. Two flags are enough because close always leaves a finished
// element behind it, so whatever follows in the enclosing container needs a comma.
class JsonOut {
public:
    std::string text;

    void num(double v) {
        // JSON has no notation for NaN or infinity, so both become null. Callers use this on
        // purpose and pass NAN where content is absent.
        if (!std::isfinite(v)) {
            text += "null";
            return;
        }
        char buf[64];
        // to_chars gives the shortest text that reads back as the same double and ignores the
        // locale, so the decimal separator is always a point. 0.5 becomes 0.5 and 3.0 becomes 3.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        text.append(buf, ec == std::errc() ? end : buf);
    }
    // The name is copied without escaping, so it must be plain text with no quotes, backslashes or
    // control characters. Text from the document belongs in str instead.
    void key(const char* k) {
        comma();
        text += '"';
        text += k;
        text += "\":";
        m_first = true;  // the value follows without a comma
        m_afterKey = true;
    }
    // The comma is settled for the container as an element of its parent before m_first is set
    // again for its own first element.
    void open(char c) {
        comma();
        text += c;
        m_first = true;
    }
    // Clearing m_first matters for empty containers: after [] the next sibling must still get its
    // comma.
    void close(char c) {
        text += c;
        m_first = false;
    }
    void value(double v) {
        comma();
        num(v);
    }
    void str(const std::wstring& w) {
        comma();
        text += JsonString(ToUtf8(w));
    }
    void str(const std::string& s) {
        comma();
        text += JsonString(s);
    }
    void boolean(bool b) {
        comma();
        text += b ? "true" : "false";
    }

private:
    // Runs before every key, value and opening bracket. For {"a":1,"b":2} the first key finds
    // m_first set and writes nothing, the 1 finds m_afterKey set and writes nothing, and the
    // second key finds both clear and writes the comma.
    void comma() {
        if (m_afterKey) {
            m_afterKey = false;
            m_first = false;
            return;
        }
        if (!m_first) text += ',';
        m_first = false;
    }
    bool m_first = true;
    bool m_afterKey = false;
};

// Written as four numbers, x, y, width and height, not as two corners.
void Box(JsonOut& j, const char* name, const CLayout& l) {
    j.key(name);
    j.open('[');
    j.value(l.pos.x);
    j.value(l.pos.y);
    j.value(l.siz.sx);
    j.value(l.siz.sy);
    j.close(']');
}

void Color(JsonOut& j, const char* name, const CColor& c) {
    j.key(name);
    j.open('[');
    j.value(c.r);
    j.value(c.g);
    j.value(c.b);
    j.value(c.a);
    j.close(']');
}

const char* KindName(int type) {
    switch (type) {
    case CTextBase::emWord: return "word";
    case CTextBase::emLine: return "line";
    case CTextBase::emSection: return "section";
    case CTextBase::emTable: return "table";
    case CTextBase::emBlock: return "block";
    case CTextBase::emFlow: return "flow";
    case CTextBase::emPage: return "page";
    default: return "unknown";
    }
}

// Declared ahead because Table and Node call each other.
void Node(JsonOut& j, const CTextBase* node, int depth);

// Adds members to the object that Node has already opened, and leaves closing it to Node.
void Word(JsonOut& j, const CTextWord& w) {
    j.key("text");
    j.str(w.m_strText);
    Box(j, "box", w.m_layout);
    j.key("chars");
    j.open('[');
    // Each character box is a bare array without a key, which keeps the longest list of a dump
    // compact.
    for (const auto& c : w.m_vecCharLayouts) {
        j.open('[');
        j.value(c.pos.x);
        j.value(c.pos.y);
        j.value(c.siz.sx);
        j.value(c.siz.sy);
        j.close(']');
    }
    j.close(']');
    j.key("font");
    j.open('{');
    j.key("name");
    j.str(w.m_font.m_strName);
    j.key("fullName");
    j.str(w.m_font.m_strFullName);
    j.key("familyName");
    j.str(w.m_font.m_strFamilyName);
    j.key("postScriptName");
    j.str(w.m_font.m_strPostScriptName);
    j.key("size");
    j.value(w.m_font.m_fSize);
    j.key("bold");
    j.boolean(w.m_font.m_bBold);
    j.key("italic");
    j.boolean(w.m_font.m_bItalic);
    j.key("underline");
    j.boolean(w.m_font.m_bUnderline);
    j.key("strike");
    j.boolean(w.m_font.m_bStrike);
    j.close('}');
    Color(j, "color", w.m_color);
    j.key("spaces");
    j.value(w.m_iSpaceCount);
    // A negative space count marks a tab, and only then is the tab position written. A reader must
    // test for the key before using it.
    if (w.m_iSpaceCount < 0) {
        j.key("tab");
        j.value(w.m_fTabPos);
    }
    // Link type -1 means no link, so the whole object is left out instead of being written as
    // null.
    if (w.m_link.m_iLinkType != -1) {
        j.key("link");
        j.open('{');
        j.key("kind");
        j.value(w.m_link.m_iLinkType);
        j.key("target");
        j.str(w.m_link.m_strLinkTarget);
        j.close('}');
    }
}

// One side of a cell's border: colour (alpha 0: none), style and width.
void Border(JsonOut& j, const char* side, const CColor& color, int style, float width) {
    j.key(side);
    j.open('{');
    Color(j, "color", color);
    j.key("style");
    j.value(style);
    j.key("width");
    j.value(width);
    j.close('}');
}

// Like Word, this fills an object opened by Node. Row and column positions are edges, so a list of
// n positions bounds n - 1 rows or columns.
void Table(JsonOut& j, const CLogicTable& t, int depth) {
    j.key("seq");
    j.value(t.m_iSeqNum);
    j.key("bottomBorderHeight");
    j.value(t.m_fBottomBorderHeight);
    j.key("rows");
    j.open('[');
    for (float y : t.m_vecRowPos) j.value(y);
    j.close(']');
    j.key("cols");
    j.open('[');
    for (float x : t.m_vecColPos) j.value(x);
    j.close(']');
    j.key("cells");
    j.open('[');
    for (const auto* cell : t.m_vecLogicCells) {
        // Null cells are dropped without a placeholder, so an index in the JSON array may differ
        // from the index in m_vecLogicCells. The start and end numbers identify a cell.
        if (!cell) continue;
        j.open('{');
        j.key("start");
        j.open('[');
        j.value(cell->m_startUnitCell.m_iRowNum);
        j.value(cell->m_startUnitCell.m_iColNum);
        j.close(']');
        j.key("end");
        j.open('[');
        j.value(cell->m_endUnitCell.m_iRowNum);
        j.value(cell->m_endUnitCell.m_iColNum);
        j.close(']');
        Color(j, "fill", cell->m_attributes.m_fillColor);
        const auto& a = cell->m_attributes;
        j.key("borders");
        j.open('{');
        Border(j, "left", a.m_leftColor, a.m_iLeftStyle, a.m_fLeftWidth);
        Border(j, "top", a.m_topColor, a.m_iTopStyle, a.m_fTopWidth);
        Border(j, "right", a.m_rightColor, a.m_iRightStyle, a.m_fRightWidth);
        Border(j, "bottom", a.m_bottomColor, a.m_iBottomStyle, a.m_fBottomWidth);
        j.close('}');
        j.key("content");
        // The content key is present for every cell, as a node or as null. The depth grows here
        // too, so tables nested in cells count towards the limit in Node.
        if (cell->m_pText) Node(j, cell->m_pText, depth + 1);
        else j.value(NAN);
        j.close('}');
    }
    j.close(']');
}

// The node must not be null; callers test that first. The type string comes from m_type, but the
// members written for anything except a word depend on the dynamic type of the object.
void Node(JsonOut& j, const CTextBase* node, int depth) {
    j.open('{');
    j.key("type");
    j.str(std::string(KindName(node->m_type)));
    // The type is written before this test, so a node at depth 65 still appears as an object
    // holding only its type and the JSON stays well formed.
    if (depth > 64) {  // a malformed tree must not exhaust the stack
        j.close('}');
        return;
    }
    // Words leave early because Word writes its own box, after the text. Falling through would
    // write the box key twice.
    if (node->m_type == CTextBase::emWord) {
        if (const auto* w = dynamic_cast<const CTextWord*>(node)) Word(j, *w);
        j.close('}');
        return;
    }
    Box(j, "box", node->m_layout);
    const auto* line = dynamic_cast<const CTextLine*>(node);
    if (line) {
        if (line->m_bEmptyLine) {
            j.key("blank");
            j.boolean(true);
        }
        if (line->m_lineMode) {
            j.key("lineMode");
            j.value(line->m_lineMode);
            j.key("lineSpace");
            j.value(line->m_fLineSpace);
        }
    }
    // The table test comes before the line test, so an object that is both is written with its
    // cells and not with words and children.
    if (const auto* table = dynamic_cast<const CLogicTable*>(node)) {
        Table(j, *table, depth);
    } else if (line) {
        if (!line->m_lstTextWords.empty()) {
            j.key("words");
            j.open('[');
            for (const auto* w : line->m_lstTextWords)
                if (w) Node(j, w, depth + 1);
            j.close(']');
        }
        if (!line->m_lstTextLines.empty()) {
            j.key("children");
            j.open('[');
            for (const auto* c : line->m_lstTextLines)
                if (c) Node(j, c, depth + 1);
            j.close(']');
        }
    }
    j.close('}');
}

}  // namespace

// Escapes what JSON requires and copies other bytes as they are, so UTF-8 sequences pass through
// whole. The loop variable is unsigned because a signed char would make bytes from 0x80 up
// negative, and they would be taken for control characters.
std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

// The lists are always written, empty ones as [], so a reader can rely on their keys. Null entries
// in them are skipped.
std::string PageToJson(const CTextPage& page) {
    JsonOut j;
    j.open('{');
    j.key("width");
    j.value(page.m_layout.siz.sx);
    j.key("height");
    j.value(page.m_layout.siz.sy);
    j.key("flows");
    j.open('[');
    for (const auto* f : page.m_lstTextFlows)
        if (f) Node(j, f, 0);
    j.close(']');
    j.key("textBoxes");
    j.open('[');
    for (const auto* b : page.m_vecTextBoxes) {
        if (!b) continue;
        j.open('{');
        Box(j, "box", b->m_layout);
        j.key("angle");
        j.value(b->m_iAngle);
        j.key("content");
        // Starts at depth 1 because the tree already sits inside an object of its own, whereas
        // flows start at 0.
        if (b->m_pText) Node(j, b->m_pText, 1);
        else j.value(NAN);
        j.close('}');
    }
    j.close(']');
    j.key("tableAreas");
    j.open('[');
    for (const auto* g : page.m_vecTableGrids) {
        if (!g) continue;
        j.open('{');
        Box(j, "box", g->m_layout);
        j.key("kind");
        j.value(g->m_gridType);
        // Unlike content, the table key is left out when the area has no logic table.
        if (g->m_pLogicTable) {
            j.key("table");
            Node(j, g->m_pLogicTable, 1);
        }
        j.close('}');
    }
    j.close(']');
    j.key("images");
    j.open('[');
    for (const auto* im : page.m_lstImages) {
        if (!im) continue;
        j.open('{');
        Box(j, "box", im->m_layout);
        j.key("pixelWidth");
        j.value(im->m_nPixelWidth);
        j.key("pixelHeight");
        j.value(im->m_nPixelHeight);
        j.key("bytes");
        j.value(double(im->m_nDataLen));
        j.key("order");
        j.value(double(im->m_iSeqNum));
        j.close('}');
    }
    j.close(']');
    j.key("graphics");
    j.open('[');
    for (const auto* g : page.m_vecGraphicsLines) {
        if (!g) continue;
        j.open('{');
        Box(j, "box", g->m_layout);
        j.key("fill");
        j.boolean(g->m_bFill);
        Color(j, "fillColor", g->m_fillColor);
        j.key("segments");
        j.value(double(g->m_vecLineObjects.size()));
        j.key("order");
        j.value(double(g->m_iSeqNum));
        j.close('}');
    }
    j.close(']');
    j.close('}');
    return j.text;
}

}  // namespace dvcli
