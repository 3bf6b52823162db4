// The page's text and tables: text boxes from the blocks of the reading
// order and from the page's own text boxes, and Numbers tables from the
// logical tables found in either.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Common/IWorkXml.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "numbers/NumberCells.h"
#include "numbers/NumbersWriter.h"

namespace nsNumbersWriter {

namespace {

constexpr float kEmptyLineStep = 10.0f;  // a vertical gap is filled in steps of one 10-point empty line
constexpr float kTableGap = 20.0f;       // tables-only mode: room below each stacked table
constexpr int kPageLink = 3;             // links to a page of this document stay plain text
// Full ten-point steps share this one named style; just the remainder of a gap asks the style
// sheet helper for a style of its own.
const wchar_t* const kEmptySpaceStyle = L"paragraph-style-emptyspace";

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using nsCommon::WorkCancelled;

// A null node and a node of another type both come back as null, so callers need a single test
// before they use the result.
const CTextLine* AsContainer(const CTextBase* node) { return dynamic_cast<const CTextLine*>(node); }

std::wstring Int(int value) { return std::to_wstring(value); }


// A border side of a cell as the claim rules see it.
struct BorderSide {
    // Points into the attributes of the cell being written, so a side must not outlive that cell.
    const nsPDFData::CColor* color;
    float width;
    int dashKind;
    bool vertical;
    // Used to work out the segment number for the claims, while lineIndex is what the table helper
    // is given.
    int lineNumber;  // the grid line, counted from 1
    int lineIndex;   // the same line, counted from 0
    // Counted from 1, with both ends included.
    int first, last; // the rows (vertical) or columns (horizontal) it spans
    const wchar_t* prefix;
    double plainAlpha;  // the alpha of a side no rule of its own set
};

// Writes the spans of a line's words, joining neighbours of one style into
// one span: a reader makes a text run of every span, and a span per word
// made a 600-page text a third of a million runs (LibreOffice took 17 s to
// open it instead of 6). A span waits until the next one shows whether it
// goes on; `sink` is the text it belongs to, the line or a link's run.
class SpanJoiner {
public:
    explicit SpanJoiner(const CNumbersTextHelper& text) : m_text(text) {}
    // Compares sinks by address, so text for the line and text for a link never join even when
    // their style is the same. The word is escaped here; the spaces go in as given. With words "a"
    // and "b" of one style and a single space between them, one span holding "a b" results.
    void Add(std::wstring& sink, const WordStyleNames& styles, const std::wstring& spaces, const std::wstring& word) {
        const std::wstring text = EscapeXml(word);
        // The waiting span goes out first, because the spaces are written to the sink at once and
        // would otherwise land before the text that precedes them. The word then starts a new
        // waiting span.
        if (!styles.space.empty() && CNumbersTextHelper::SpacesNeedTheirOwnSpan(spaces)) {
            Flush();
            sink += m_text.GetTextSpanElement(styles.space, spaces);
            Start(sink, styles.character, text);
        } else if (m_sink == &sink && m_style == styles.character) {
            m_content += spaces + text;
        } else {
            Flush();
            Start(sink, styles.character, spaces + text);
        }
    }
    // Must run before the sink is read, wrapped or cleared, or the last words are missing from it.
    // A second call in a row does nothing, since the sink is forgotten after the first.
    void Flush() {
        if (m_sink) *m_sink += m_text.GetTextSpanElement(m_style, m_content);
        m_sink = nullptr;
    }

private:
    // Overwrites whatever is waiting, so Add flushes before it calls this.
    void Start(std::wstring& sink, const std::wstring& style, const std::wstring& content) {
        m_sink = &sink;
        m_style = style;
        m_content = content;
    }
    const CNumbersTextHelper& m_text;
    // Null while no span is waiting.
    std::wstring* m_sink = nullptr;
    std::wstring m_style;
    std::wstring m_content;
};

// A black, solid side of width 1 with its expected alpha is skipped: it gets no style and claims
// no segment, which leaves the shared grid line free for the neighbouring cell. The comparison is
// exact, so a width of 1.01 already counts as a look of its own.
bool IsPlainSide(const BorderSide& side) {
    const nsPDFData::CColor& color = *side.color;
    return color.r == 0.0 && color.g == 0.0 && color.b == 0.0 && color.a == side.plainAlpha && side.width == 1.0f &&
           side.dashKind == 0;
}

}  // namespace

// Turns a vertical gap into empty paragraphs. A gap of 25 gives two paragraphs of the shared
// ten-point style and one with a generated style of 5; a gap of 20 gives just the two. Zero or
// negative gaps, as when lines overlap, give an empty string.
std::wstring CNumbersWriter::GetEmptyParagraphElements(float gap) {
    std::wstring paragraphs;
    const std::wstring blank = m_textHelper.GetBrElements();
    auto emptyLine = [&](float spacing) {
        std::wstring styleText;
        const std::wstring name = m_styleSheetHelper.GetEmptyLineStyleNameStr(spacing, styleText);
        m_strEmptyLineStyles += styleText;
        paragraphs += m_textHelper.GetParagraphElement(name, blank);
    };
    if (gap >= kEmptyLineStep) {
        const long steps = static_cast<long>(gap / kEmptyLineStep);
        for (long step = 0; step < steps; ++step) paragraphs += m_textHelper.GetParagraphElement(kEmptySpaceStyle, blank);
        const float rest = gap - kEmptyLineStep * float(steps);
        if (rest > 0.0f) emptyLine(rest);
    } else if (gap > 0.0f) {
        emptyLine(gap);
    }
    return paragraphs;
}

// Appends the word's character style to the page's styles and returns the names for its spans. The
// space name stays empty without withSpaceStyle, and SpanJoiner::Add reads that as spaces that may
// join the word's span.
WordStyleNames CNumbersWriter::SetPdfWordsStyle(const CTextWord& word, const CTextWord& previous, bool firstOfLine,
                                                bool withSpaceStyle) {
    WordStyleNames names;
    std::wstring characterText;
    names.character = m_styleSheetHelper.GetCurWordCharacterInfoName(word, characterText);
    m_strCharaStyles += characterText;
    SpillLargeStyles();
    if (!withSpaceStyle) {
        // The number advances for each word, with or without a space style, so a number is not
        // used twice.
        ++m_iSpaceStyleNum;
        return names;
    }
    std::wstring spaceText;
    // A line's first word is its own predecessor here, so comparing the two would find no
    // difference. Its leading space is therefore styled from the word itself with all four flags
    // set.
    if (firstOfLine) {
        names.space = L"character-style-for-space-" + Int(m_iSpaceStyleNum);
        CharacterStyleFlags flags{true, true, true, true};
        spaceText = m_styleSheetHelper.GetCharacterStyleStr(word, names.space, flags);
    } else {
        names.space = L"character-style-for-space" + Int(m_iSpaceStyleNum);
        // The space takes the look of the word before it, minus the decorations on which the two
        // words differ. Between an underlined word and a plain one noUnderline is set, so the line
        // does not run on through the gap.
        CharacterStyleFlags flags;
        flags.noBackground = word.m_bHighlight != previous.m_bHighlight;
        flags.noUnderline = word.m_font.m_bUnderline != previous.m_font.m_bUnderline;
        flags.noStrike = word.m_font.m_bStrike != previous.m_font.m_bStrike;
        spaceText = m_styleSheetHelper.GetCharacterStyleStr(previous, names.space, flags);
    }
    ++m_iSpaceStyleNum;
    m_strCharaStyles += spaceText;
    SpillLargeStyles();
    return names;
}

// Builds the spans of one line in two strings: `result` for the finished line and `run` for the
// link now open, which is wrapped and moved to `result` when it ends. The caller sets
// measure.height beforehand, as it is only lowered here. A line without words returns an empty
// string and leaves `measure` untouched.
std::wstring CNumbersWriter::GetPdfWords(const CTextLine& line, LineMeasure& measure, float left, LineAxis axis) {
    // Filled completely before the loop below takes references into it; adding a word later could
    // move the elements and break them.
    std::vector<CTextWord> words;
    for (const CTextBase* node : line.m_lstTextWords) {
        const auto* word = dynamic_cast<const CTextWord*>(node);
        if (!word) continue;
        // Without kept attributes the words are written from a plain copy;
        // the page itself is left as the extractor made it.
        words.push_back(m_bReserveTextAttr ? *word : PlainWord(*word));
    }
    if (words.empty()) return {};

    std::wstring result, run;
    // Empty means that no link is open.
    std::wstring runTarget;
    int runKind = -1;
    SpanJoiner spans(m_textHelper);
    auto closeRun = [&] {
        if (runTarget.empty()) return;
        // The link's last span may still be waiting in the joiner. It has to reach `run` before
        // the run is wrapped and cleared, or it would be lost from the link.
        spans.Flush();
        result += m_textHelper.GetHyperLineElements(runKind, runTarget, run);
        run.clear();
        runTarget.clear();
        runKind = -1;
    };
    for (size_t index = 0; index < words.size(); ++index) {
        const CTextWord& word = words[index];
        const bool first = index == 0;
        const CTextWord& previous = first ? word : words[index - 1];
        float width = 0.0f, height = 0.0f;
        m_textHelper.GetWordWidAndHei(word, width, height, MeasureText::Word);
        measure.lastWordHeight = height;
        // A line of height 14 with words of 12 and 10 ends up at 10.
        if (height < measure.height) measure.height = height;
        // The first gap is the indent from the left edge, the later ones run from the end of the
        // previous word. With left at 72, a first word at 90 has a gap of 18; if it is 30 wide, a
        // second word at 125 has a gap of 5.
        float gap = first ? word.m_layout.pos.x - left
                           : word.m_layout.pos.x - (previous.m_layout.pos.x + previous.m_layout.siz.sx);
        // The words of a turned line share their x: the room between them
        // lies along y, above or below as the line reads.
        if (axis == LineAxis::Vertical) {
            const nsPDFData::CLayout& before = previous.m_layout;
            const nsPDFData::CLayout& here = word.m_layout;
            // One of the two differences is negative when the words do not overlap, so the larger
            // is the real distance whichever way the line reads. A word at y 100 of height 20 and
            // one at y 125 of height 10 give -35 and 5, hence 5.
            gap = first ? 0.0f
                        : std::max(before.pos.y - (here.pos.y + here.siz.sy), here.pos.y - (before.pos.y + before.siz.sy));
        }
        // The first gap is an indent and not a space between two words, so it is left as measured.
        if (!first) gap = nsIWork::GapBetweenWords(gap, previous, word);
        const std::wstring spaces = m_textHelper.GetWordSpacesStr(word, previous, gap, measure.tabStops, left);
        const WordStyleNames names =
            SetPdfWordsStyle(word, previous, first, CNumbersTextHelper::SpacesNeedTheirOwnSpan(spaces));
        // The indent counts too: gaps of 18 and 5 with words 30 and 25 wide make a line width of
        // 78.
        measure.width += gap + width;

        const std::wstring& target = word.m_link.m_strLinkTarget;
        // Tested before the target, so a page link ends an open link run even if it carries a
        // target of its own.
        if (word.m_link.m_iLinkType == kPageLink) {
            closeRun();
            spans.Add(result, names, spaces, word.m_strText);
        } else if (!target.empty()) {
            // Neighbouring words with the same target share one link element, whose kind is that
            // of the first of them.
            if (target != runTarget) {
                closeRun();
                runTarget = target;
                runKind = word.m_link.m_iLinkType;
            }
            // Plain text still waiting for `result` is flushed by this call because the sink
            // changes, so it stands before the link.
            spans.Add(run, names, spaces, word.m_strText);
        } else {
            closeRun();
            spans.Add(result, names, spaces, word.m_strText);
        }
    }
    closeRun();
    // closeRun returns early when no link is open, so plain text at the end of the line needs this
    // flush.
    spans.Flush();
    return result;
}

// Makes one text box of a block's lines and returns it for the caller to place. Tables among the
// lines go to the drawables through GetLogicTable instead. `top` must already include the page
// offset, since the lines' tops are compared with it after that offset is added.
std::wstring CNumbersWriter::GetPdfLines(const CTextLine& block, float top, float left) {
    if (block.m_lstTextLines.empty()) return {};
    const CTextBase* last = block.m_lstTextLines.back();
    float previousBottom = top;
    float widest = block.m_layout.siz.sx;
    float textHeight = 0.0f;
    std::wstring paragraphs;
    for (const CTextBase* child : block.m_lstTextLines) {
        if (WorkCancelled()) break;
        if (!child) continue;
        if (child->m_type == CTextBase::emTable) {
            const auto* table = dynamic_cast<const nsPDFData::CLogicTable*>(child);
            if (table && m_option.m_bWriteTable) GetLogicTable(*table);
            // previousBottom stays where it was, so the gap before the next line covers the
            // table's height and empty lines keep its room in the text box.
            continue;
        }
        const CTextLine* line = AsContainer(child);
        if (!line || !m_option.m_bWriteText) continue;
        const float lineTop = line->m_layout.pos.y + m_fPageOffsetY;
        const float gap = lineTop - previousBottom;
        const std::wstring empty = GetEmptyParagraphElements(gap);
        LineMeasure measure;
        measure.height = line->m_layout.siz.sy;
        std::wstring words = GetPdfWords(*line, measure, left);
        // A break follows each line that is not the block's last child.
        if (child != last) words += m_textHelper.GetBrElements();
        textHeight += gap + measure.lastWordHeight;
        std::wstring styleText;
        const std::wstring style =
            m_styleSheetHelper.GetCurLineStyleNameStr(measure.height, styleText, measure.tabStops, m_iTabsNum);
        m_strStyles += styleText;
        paragraphs += empty + m_textHelper.GetParagraphElement(style, words);
        widest = std::max(widest, measure.width);
        // Uses the height lowered by GetPdfWords, so the next gap grows to match. A line at 100
        // lowered from 14 to 12 ends at 112, and a next line at 118 gets an empty line of 6.
        previousBottom = lineTop + measure.height;
    }
    // Leaves before a shape number or an ID is taken, so a block of tables alone makes no empty
    // shape and no z-order entry.
    if (paragraphs.empty() || !m_option.m_bWriteText) return {};

    // The storage, the layout and the geometry of a box share one m_iID, which is why it is raised
    // once, after the shape is built.
    std::wstring storage = m_textHelper.GetTextStorageElement(std::move(paragraphs), m_iID);
    ShapeElementInput shape;
    shape.x = block.m_layout.pos.x;
    shape.y = block.m_layout.pos.y + m_fPageOffsetY;
    // The box grows beyond the block where the measured text needs more room, but does not shrink
    // below it.
    shape.width = shape.pathWidth = std::max(block.m_layout.siz.sx, widest);
    shape.height = shape.pathHeight = std::max(block.m_layout.siz.sy, textHeight);
    shape.content =
        m_textHelper.GetTextBoxLayoutElements(std::move(storage), L"graphic-textbox-layout-style-default", m_iID);
    shape.shapeNumber = m_iShapeNum;
    shape.angle = -1.0f;
    shape.geometryNumber = m_iID;
    // Worked out before the shape is moved from in the next statement.
    const float bottom = shape.y + shape.height;
    std::wstring element = m_textHelper.GetTextBoxElements(std::move(shape));
    // Has to name the number the shape was built with, so it comes before the increment.
    m_strZOrder += m_infoHelper.GetZOrderIDRefStr(DrawableKind::Shape, L"sf:shape-" + Int(m_iShapeNum));
    ++m_iShapeNum;
    ++m_iID;
    RaiseLowestBottom(bottom);
    return element;
}

// Collects the flow's text boxes locally and adds them to the drawables at the end. Tables met on
// the way are added by GetLogicTable at once and so stand before these boxes, while the z-order
// entries follow the order in which both were found.
void CNumbersWriter::GetPdfBlocks(const CTextBase& flow) {
    const CTextLine* container = AsContainer(&flow);
    if (!container) return;
    std::wstring boxes;
    for (const CTextBase* child : container->m_lstTextLines) {
        if (WorkCancelled()) break;
        const CTextLine* block = AsContainer(child);
        if (!block) continue;
        AppendMoved(boxes, GetPdfLines(*block, block->m_layout.pos.y + m_fPageOffsetY, block->m_layout.pos.x));
    }
    AppendMoved(m_strDrawables, std::move(boxes));
}

// Writes a single line as a box that keeps the angle of its source. Unlike GetPdfLines it makes
// one paragraph with no empty lines around it, and takes its position from the box and not from
// the line.
std::wstring CNumbersWriter::GetLineTextBox(const nsPDFData::CTextBox& box, const CTextLine& line) {
    LineMeasure measure;
    // Starts from the box's height, not the line's; the words can lower it.
    measure.height = box.m_layout.siz.sy;
    constexpr int kUpward = 90, kDownward = 270;
    const LineAxis axis =
        box.m_iAngle == kUpward || box.m_iAngle == kDownward ? LineAxis::Vertical : LineAxis::Horizontal;
    // The line's own x serves as the left edge, so the first word's indent is counted from where
    // the line starts.
    const std::wstring words = GetPdfWords(line, measure, line.m_layout.pos.x, axis);
    std::wstring styleText;
    const std::wstring style =
        m_styleSheetHelper.GetCurLineStyleNameStr(measure.height, styleText, measure.tabStops, m_iTabsNum);
    m_strStyles += styleText;
    const std::wstring storage =
        m_textHelper.GetTextStorageElement(m_textHelper.GetParagraphElement(style, words), m_iID);
    ShapeElementInput shape;
    shape.x = box.m_layout.pos.x;
    shape.y = box.m_layout.pos.y + m_fPageOffsetY;
    shape.width = shape.pathWidth = std::max(measure.width, box.m_layout.siz.sx);
    // The height comes from the last word measured, not from the box.
    shape.height = shape.pathHeight = measure.lastWordHeight;
    shape.content = m_textHelper.GetTextBoxLayoutElements(storage, L"sf:layoutstyle-4", m_iID);
    shape.shapeNumber = m_iShapeNum;
    shape.angle = float(box.m_iAngle);
    shape.geometryNumber = m_iID;
    const float bottom = shape.y + shape.height;
    std::wstring element = m_textHelper.GetTextBoxElements(std::move(shape));
    ++m_iID;
    m_strZOrder += m_infoHelper.GetZOrderIDRefStr(DrawableKind::Shape, L"sf:shape-" + Int(m_iShapeNum));
    ++m_iShapeNum;
    RaiseLowestBottom(bottom);
    return element;
}

// Handles a page's own text boxes by the kind of their content. Text is returned for the caller to
// place, while a table goes straight to the drawables and adds nothing to the result. Boxes
// without content, or of a kind the options switch off, are skipped.
std::wstring CNumbersWriter::GetPdfTextBox(const nsPDFData::CTextPage& page) {
    std::wstring boxes;
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes) {
        if (WorkCancelled()) break;
        if (!box || !box->m_pText) continue;
        const CTextBase* content = box->m_pText;
        if (content->m_type == CTextBase::emBlock && m_option.m_bWriteText) {
            if (const CTextLine* block = AsContainer(content))
                boxes += GetPdfLines(*block, block->m_layout.pos.y + m_fPageOffsetY, block->m_layout.pos.x);
        } else if (content->m_type == CTextBase::emTable && m_option.m_bWriteTable) {
            if (const auto* table = dynamic_cast<const nsPDFData::CLogicTable*>(content)) GetLogicTable(*table);
        } else if (content->m_type == CTextBase::emLine && m_option.m_bWriteText) {
            if (const CTextLine* line = AsContainer(content)) boxes += GetLineTextBox(*box, *line);
        }
    }
    return boxes;
}

// Builds a cell's paragraphs as GetPdfLines does, but without a shape around them. `x` and `y` are
// the inner corner of the cell in page coordinates; no page offset is added, because neither the
// lines nor the table's grid positions carry one here.
std::wstring CNumbersWriter::GetPdfBlockInTableCell(const std::vector<const CTextBase*>& lines, float x, float y) {
    std::wstring result;
    if (lines.empty()) return result;
    const CTextBase* last = lines.back();
    // The first gap runs from the cell's inner top, so text set low in a cell gets empty lines
    // above it.
    float referenceY = y;
    for (const CTextBase* child : lines) {
        const CTextLine* line = AsContainer(child);
        if (!line) continue;
        LineMeasure measure;
        measure.height = line->m_layout.siz.sy;
        const float top = line->m_layout.pos.y;
        const std::wstring gap = GetEmptyParagraphElements(top - referenceY);
        std::wstring words = GetPdfWords(*line, measure, x);
        if (child != last && lines.size() >= 2) words += m_textHelper.GetBrElements();
        std::wstring styleText;
        const std::wstring style =
            m_styleSheetHelper.GetCurLineStyleNameStr(measure.height, styleText, measure.tabStops, m_iTabsNum);
        m_strStyles += styleText;
        result += gap + m_textHelper.GetParagraphElement(style, words);
        referenceY = top + measure.height;
    }
    return result;
}

namespace {
// The look of a style as a key: the exact bits of its values.
std::wstring LookKey(std::initializer_list<float> values) {
    std::wstring key;
    for (float value : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        key += std::to_wstring(bits) + L",";
    }
    return key;
}
}  // namespace

// The id is not part of the key, so callers must use the returned name: for a known look it is the
// id of an earlier border and border.id has no style behind it.
std::wstring CNumbersWriter::BorderStyleOfLook(const BorderStyleInput& border, std::wstring& styles) {
    const std::wstring key =
        LookKey({border.red, border.green, border.blue, border.alpha, border.width, float(border.dashKind)});
    const auto known = m_borderStyleByLook.find(key);
    if (known != m_borderStyleByLook.end()) return known->second;
    styles += m_styleSheetHelper.GetTableBorderStyle(border);
    m_borderStyleByLook.emplace(key, border.id);
    return border.id;
}

std::wstring CNumbersWriter::CellStyleOfLook(const CellStyleInput& cell, std::wstring& styles) {
    // A number cell names a number format and a paragraph style of its own.
    if (cell.isNumber) {
        // Not remembered either, so each number cell keeps a style under its own id.
        styles += m_styleSheetHelper.GetTableCellStyle(cell);
        return cell.id;
    }
    // Whether there is a fill is part of the key, so a filled and an unfilled cell do not share a
    // style.
    const std::wstring key = LookKey({cell.hasFill ? 1.0f : 0.0f, cell.red, cell.green, cell.blue, cell.alpha});
    const auto known = m_cellStyleByLook.find(key);
    if (known != m_cellStyleByLook.end()) return known->second;
    styles += m_styleSheetHelper.GetTableCellStyle(cell);
    m_cellStyleByLook.emplace(key, cell.id);
    return cell.id;
}

// Writes one table: for each cell it settles the borders, then the content, then the cell style,
// and hands the cell to the table helper. The helper turns the whole into the table's element at
// the end. Styles gather in a local string and reach the page only if the table is finished.
void CNumbersWriter::GetLogicTable(const nsPDFData::CLogicTable& table) {
    // The positions are grid lines, so five of them bound four rows. An empty list would give -1
    // and is raised to 0.
    const int rows = std::max(0, int(table.m_vecRowPos.size()) - 1);
    const int cols = std::max(0, int(table.m_vecColPos.size()) - 1);
    // The helper is sized for this table and reset on both ways out, so each table starts with a
    // fresh one.
    if (!m_tableHelper) m_tableHelper.emplace(rows, cols);
    CNumbersTableHelper& helper = *m_tableHelper;
    const std::wstring tableId = Int(m_iTableNum);

    std::wstring styles;
    // The general table style goes out with the first table; later tables find the flag set.
    if (!m_bTableStyleWritten) {
        m_bTableStyleWritten = true;
        styles = m_styleSheetHelper.GetXmlTableStyleStr();
    }
    // One flag for each unit-long piece of a grid line. A table of 3 rows and 4 columns has 3 x 5
    // = 15 vertical and 4 x 4 = 16 horizontal pieces.
    std::vector<bool> verticalClaims(size_t(rows) * size_t(cols + 1), false);
    std::vector<bool> horizontalClaims(size_t(rows + 1) * size_t(cols), false);

    for (size_t index = 0; index < table.m_vecLogicCells.size(); ++index) {
        if (WorkCancelled()) break;
        const nsPDFData::CLogicUnitCell* cell = table.m_vecLogicCells[index];
        CellSpan span;
        // A cell reaching outside the grid is clipped to it; one wholly
        // outside, or ending before it starts, is left out.
        if (!cell || !ClipToGrid(*cell, rows, cols, span)) continue;
        const std::wstring cellId = Int(int(index));
        const nsPDFData::CUnitCellAttributes& attrs = cell->m_attributes;

        const BorderSide sides[] = {
            {&attrs.m_leftColor, attrs.m_fLeftWidth, attrs.m_iLeftStyle, true, span.firstCol, span.firstCol - 1, span.firstRow,
             span.lastRow, L"table-border-ver-left-", 1.0},
            {&attrs.m_rightColor, attrs.m_fRightWidth, attrs.m_iRightStyle, true, span.lastCol + 1, span.lastCol, span.firstRow,
             span.lastRow, L"table-border-ver-right-", 0.0},
            {&attrs.m_topColor, attrs.m_fTopWidth, attrs.m_iTopStyle, false, span.firstRow, span.firstRow - 1, span.firstCol,
             span.lastCol, L"table-border-hor-top-", 0.0},
            {&attrs.m_bottomColor, attrs.m_fBottomWidth, attrs.m_iBottomStyle, false, span.lastRow + 1, span.lastRow,
             span.firstCol, span.lastCol, L"table-border-hor-bottom-", 0.0},
        };
        for (const BorderSide& side : sides) {
            if (IsPlainSide(side)) continue;
            std::wstring id, styleText;
            // A side of a merged cell crosses several rows or columns, and each piece is claimed
            // separately, since a neighbour may hold some of them already.
            for (int along = side.first; along <= side.last; ++along) {
                const int segment = side.vertical
                                        ? CNumbersTableHelper::GetVerBorderLineNum(side.lineNumber, cols + 1, along)
                                        : CNumbersTableHelper::GetHorBorderLineNum(side.lineNumber, cols, along);
                std::vector<bool>& claims = side.vertical ? verticalClaims : horizontalClaims;
                bool claimed = false;
                // Segments count from 1. The first cell to reach a segment keeps it, so the order
                // of the cells decides whose border a shared edge shows. A number outside the grid
                // claims nothing.
                if (segment >= 1 && size_t(segment) <= claims.size() && !claims[size_t(segment) - 1]) {
                    claims[size_t(segment) - 1] = true;
                    claimed = true;
                }
                // The style is looked up at the side's first claimed segment and reused for the
                // rest; a side that claims nothing adds no style.
                if (claimed && id.empty()) {
                    BorderStyleInput border;
                    border.red = float(side.color->r);
                    border.green = float(side.color->g);
                    border.blue = float(side.color->b);
                    border.alpha = float(side.color->a);
                    border.width = side.width;
                    border.dashKind = side.dashKind;
                    border.id = side.prefix + tableId + L"-" + cellId;
                    id = BorderStyleOfLook(border, styleText);
                }
                if (side.vertical) {
                    if (claimed) helper.SetCellBorderVerLineStyleInVec(along, side.lineIndex, id);
                } else {
                    helper.SetCellBorderHorLineStyleInVec(along, side.lineIndex, id);
                }
            }
            // Empty when an equal border has already been written.
            styles += styleText;
        }

        CellEntry entry;
        entry.span = span;
        std::wstring numberStyleId;
        // A bare line is a cell of one line; content of any other kind is
        // no text the cell can show.
        const CTextBase* content = cell->m_pText;
        std::vector<const CTextBase*> lines;
        bool hasContent = false;
        if (content && content->m_type == CTextBase::emLine && AsContainer(content)) {
            lines.push_back(content);
            hasContent = true;
        } else if (content && content->m_type != CTextBase::emTable && content->m_type != CTextBase::emWord) {
            if (const CTextLine* container = AsContainer(content)) {
                lines.assign(container->m_lstTextLines.begin(), container->m_lstTextLines.end());
                hasContent = true;
            }
        }
        if (hasContent) {
            helper.AddRowCocCount(span.firstRow - 1);
            entry.hasContent = true;
            entry.contentWidth = content->m_layout.siz.sx;
            entry.contentHeight = content->m_layout.siz.sy;
            std::wstring value;
            // The option is tested first, so with it off the cell's text is not examined at all. A
            // true result must mean that the first line has a word at its front, because the code
            // below takes both without a check.
            if (m_option.m_bConvertCellToNumber && IsTxtCanNumberFormat(lines, value)) {
                numberStyleId = L"sf:paragraphstyle-for-txt-to-number-" + tableId + L"-" + cellId;
                const auto* line = AsContainer(lines.front());
                const auto* word = dynamic_cast<const CTextWord*>(line->m_lstTextWords.front());
                styles += m_styleSheetHelper.GetTxtFormatToNumStyleStr(*word, numberStyleId, m_bReserveTextAttr);
                entry.content = value;
                entry.isNumber = true;
            } else {
                // The text starts inside the borders: with the column at 100 and a left border of
                // 1 the indent is measured from 101.
                entry.content = GetPdfBlockInTableCell(lines, table.m_vecColPos[size_t(span.firstCol - 1)] + attrs.m_fLeftWidth,
                                                       table.m_vecRowPos[size_t(span.firstRow - 1)] + attrs.m_fTopWidth);
            }
        }
        CellStyleInput style;
        style.id = L"table-cell-style-" + tableId + L"-" + cellId;
        // A fill of pure black counts as no fill, whatever its alpha.
        style.hasFill = attrs.m_fillColor.r != 0.0 || attrs.m_fillColor.g != 0.0 || attrs.m_fillColor.b != 0.0;
        style.red = float(attrs.m_fillColor.r);
        style.green = float(attrs.m_fillColor.g);
        style.blue = float(attrs.m_fillColor.b);
        style.alpha = float(attrs.m_fillColor.a);
        style.isNumber = entry.isNumber;
        style.tableNumber = m_iTableNum;
        style.cellIndex = int(index);
        style.numberParagraphStyleId = numberStyleId;
        // May be the name of an earlier cell with the same fill, so the entry takes this and not
        // style.id.
        entry.styleName = CellStyleOfLook(style, styles);
        helper.AnalysizeUnitCell(entry);
    }
    // A cancelled page is dropped whole: its table is not finished.
    if (WorkCancelled()) {
        // The table number and the ID have not been raised yet, and the local styles are dropped
        // with the table.
        m_tableHelper.reset();
        return;
    }

    TablePlacement at;
    at.tableNumber = m_iTableNum;
    at.geometryNumber = m_iID;
    at.pageOffsetY = m_fPageOffsetY;
    at.tablesOnly = m_bTablesOnly;
    // The offset from before this table; it is moved on further down for the next one.
    at.tablesOnlyOffsetY = m_fTablesOnlyOffsetY;
    AppendMoved(m_strDrawables, helper.GetTableFlagStr(table, at));
    m_strZOrder += m_infoHelper.GetZOrderIDRefStr(DrawableKind::Table, L"sf:tabular-info-" + tableId);
    m_strStyles += styles;
    m_tableHelper.reset();
    ++m_iTableNum;
    ++m_iID;

    const float bottom = table.m_layout.pos.y + table.m_layout.siz.sy;
    // Tables stack from the offset reached so far. A first table ending at 300 moves it to 300 +
    // 20 = 320, and a second ending at 200 moves it to 200 + 20 + 320 = 540.
    if (m_bTablesOnly) m_fTablesOnlyOffsetY = bottom + kTableGap + m_fTablesOnlyOffsetY;
    // The lowest bottom is raised for tables just when all pages share a sheet; from the second
    // page on, the page's offset is added to it.
    if (!m_option.m_bOnePageOneSheet) {
        float sheetBottom = m_bTablesOnly ? m_fTablesOnlyOffsetY : bottom;
        if (m_iPageIndex != 1) sheetBottom += m_fPageOffsetY;
        RaiseLowestBottom(sheetBottom);
    }
}

}  // namespace nsNumbersWriter
