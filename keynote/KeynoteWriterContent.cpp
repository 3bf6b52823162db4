// The content of a slide: pictures, shapes, text boxes and tables.
#include <algorithm>
#include <cmath>

#include "Common/FileHelper.h"
#include "Common/IWorkXml.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "keynote/KeynoteGraphics.h"
#include "keynote/KeynoteWriter.h"

namespace nsKeynoteWriter {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CLayout;
using nsPDFData::CTextWord;
using nsCommon::WorkCancelled;

namespace {
// Link types that become hyperlinks in GetPdfWords. A word with another type is written as plain
// text.
constexpr int kWebLink = 1;
constexpr int kMailLink = 2;

// Stands in a text box's frame for its paragraphs until they are put in: a
// character XML does not allow, so no escaped text holds it.
constexpr wchar_t kTextMark = L'\x01';

}  // namespace

// Prepares the state that the content functions share, and has to run before them because they
// dereference both helpers unchecked. The picture, shape, table, space style and element counters
// are left alone, so their numbers run on from slide to slide. pageIndex counts from 1 and slide
// from 0: page 3 is slide 2.
void CKeynoteWriter::BeginSlide(int pageIndex, GetStringWidthFunc widthCallback) {
    const int slide = pageIndex - 1;
    m_styleSheetHelper.emplace();
    m_textHelper.emplace(widthCallback);
    m_iPageIndex = pageIndex;
    m_strDrawables.clear();
    m_strImageStyle.clear();
    m_strCharStyles.clear();
    m_strSlideStyles.clear();
    m_spaceStyles.clear();
    // Assigned rather than appended, so the previous slide's gap styles go too.
    // GetEmptyParagraphElements builds this same name for itself when it writes full steps, so the
    // two spellings must stay alike.
    m_strEmptyLineStyles = m_styleSheetHelper->GetEmptyLineStyleStr(
        kEmptySpaceStep, L"paragraph-style-emptyspace-page-" + Num(slide), slide);
    // The shared table and image styles go out once per slide; clearing the flags lets the new
    // slide write its own, under its own number.
    m_bTableStylesWritten = false;
    m_bImageStyleWritten = false;
}

// --- Pictures and shapes ----------------------------------------------------

void CKeynoteWriter::WritePictures(const nsPDFData::CTextPage& page, std::vector<ZorderInfo>& zorder) {
    const int slide = m_iPageIndex - 1;
    CKeynoteImageHelper images;
    // The style is named after the slide, not the picture, so one copy serves the whole slide. It
    // is written before any file is copied, and so stays even when every picture is then skipped.
    if (!m_bImageStyleWritten) {
        m_strImageStyle += m_styleSheetHelper->GetImageStyle(slide);
        m_bImageStyleWritten = true;
    }
    for (const nsPDFData::CImage* image : page.m_lstImages) {
        if (WorkCancelled()) return;
        if (!image) continue;
        // The number moves on only after a successful copy. If picture-3 cannot be copied, the
        // next picture tries picture-3 again, and the names in the package stay without holes.
        const std::wstring fileName = L"picture-" + Num(m_iPictureNum) + L".jpeg";
        // The package never names a picture it does not hold: a picture that
        // cannot be copied in gets no element and no number.
        if (image->m_strFilePath.empty() || !copyFile(FromUtf8(image->m_strFilePath), m_strPackageDir + L"/" + fileName))
            continue;
        PictureElement p;
        p.x = image->m_layout.pos.x;
        p.y = image->m_layout.pos.y;
        // The natural size is in pixels and the shown size comes from the layout, so the two
        // usually differ.
        p.naturalWidth = image->m_nPixelWidth;
        p.naturalHeight = image->m_nPixelHeight;
        p.width = image->m_layout.siz.sx;
        p.height = image->m_layout.siz.sy;
        p.styleIdent = L"SFDGraphicStyle-" + Num(slide) + L"-image";
        p.fileName = fileName;
        p.pictureNum = m_iPictureNum;
        p.elementId = m_iElementId;
        // The element is kept with its sequence number instead of going straight to
        // m_strDrawables, since WritePage first sorts pictures and shapes together. That sort is
        // stable and pictures are collected first, so on equal numbers the picture comes before
        // the shape.
        zorder.push_back({int(image->m_iSeqNum), images.GetImageElement(p)});
        ++m_iElementId;
        ++m_iPictureNum;
    }
}

void CKeynoteWriter::WriteShapes(const nsPDFData::CTextPage& page, std::vector<ZorderInfo>& zorder) {
    const int slide = m_iPageIndex - 1;
    CKeynoteGraphicsHelper graphics;
    for (const nsPDFData::CGraphicsLine* graphic : page.m_vecGraphicsLines) {
        if (WorkCancelled()) return;
        if (!graphic || !graphics.IsShouldCreateGraphicObj(*graphic)) continue;
        // One stroke style serves the whole path, and it comes from the last segment that is not
        // null. With a red segment followed by a blue one, the outline is blue. A graphic without
        // any segment has no stroke to read and is left out.
        const nsPDFData::CLineObject* last = nullptr;
        for (const nsPDFData::CLineObject* segment : graphic->m_vecLineObjects)
            if (segment) last = segment;
        if (!last) continue;
        std::wstring path = graphics.GetGraphicsPath(*graphic);
        CKeynoteStyleSheetHelepr::GraphicStyle style;
        style.strokeWidth = last->m_fWidth;
        style.strokeRed = float(last->m_strokeColor.r);
        style.strokeGreen = float(last->m_strokeColor.g);
        style.strokeBlue = float(last->m_strokeColor.b);
        style.fillRed = float(graphic->m_fillColor.r);
        style.fillGreen = float(graphic->m_fillColor.g);
        style.fillBlue = float(graphic->m_fillColor.b);
        style.dashType = last->m_iDashType;
        // The style and the shape below carry the same number, so m_iShapeNum must not advance
        // until both are made.
        style.shapeNum = m_iShapeNum;
        style.filled = graphic->m_bFill;
        style.stroked = last->m_bStroke;
        std::wstring ident;
        m_strSlideStyles += m_styleSheetHelper->GetGraphicsStyle(style, ident);
        ShapeElement shape;
        shape.x = graphic->m_layout.pos.x;
        shape.y = graphic->m_layout.pos.y;
        shape.naturalWidth = shape.width = graphic->m_layout.siz.sx;
        shape.naturalHeight = shape.height = graphic->m_layout.siz.sy;
        shape.graphic = true;
        shape.path = path;
        shape.styleIdent = ident;
        shape.shapeNum = m_iShapeNum;
        shape.objectNum = m_iElementId;
        shape.slide = slide;
        zorder.push_back({int(graphic->m_iSeqNum), m_textHelper->GetTextBoxElements(shape)});
        // Element ids are shared with pictures, text boxes and tables, while shape numbers are
        // shared with text boxes alone. Both advance only for a graphic that was written.
        ++m_iElementId;
        ++m_iShapeNum;
    }
}

// --- Text boxes ---------------------------------------------------------------

std::wstring CKeynoteWriter::GetPdfBlocks(const CTextLine& flow) {
    // Text boxes are held back here while GetLogicTable appends to m_strDrawables at once. A flow
    // of text A, a table and text B therefore ends up as table, A, B. The result lies in
    // m_strDrawables; the returned string is empty in every case.
    std::wstring boxes;
    for (const CTextBase* block : flow.m_lstTextLines) {
        if (WorkCancelled()) break;
        if (!block || block->m_type == CTextBase::emWord) continue;
        if (block->m_type == CTextBase::emTable) {
            GetLogicTable(static_cast<const nsPDFData::CLogicTable&>(*block));
            continue;
        }
        const auto& lines = static_cast<const CTextLine&>(*block);
        // The block's own corner is the origin, so the first line's gap and the word indents are
        // measured from inside the box.
        AppendMoved(boxes, GetPdfLines(lines, lines.m_layout.pos.y, lines.m_layout.pos.x));
    }
    AppendMoved(m_strDrawables, std::move(boxes));
    return L"";
}

std::wstring CKeynoteWriter::GetEmptyParagraphElements(float gap, int slide) {
    // Written as a negation so that a NaN gap leaves here as well, along with zero and the
    // negative gap of overlapping lines.
    if (!(gap > 0)) return L"";
    const CKeynoteTextHelper& text = *m_textHelper;
    std::wstring out;
    if (gap >= kEmptySpaceStep) {
        // Whole steps share one style and the rest gets a style of its own height. A gap of 34.5
        // gives three 10 point paragraphs and one of 4.5; a gap of 20 gives two and returns early,
        // as nothing remains; a gap of 6 skips this branch.
        const int steps = TruncToInt(gap / kEmptySpaceStep);
        const std::wstring style = L"paragraph-style-emptyspace-page-" + Num(slide);
        for (int i = 0; i < steps; ++i) out += text.GetParagraphElement(style, text.GetBrElements());
        gap -= kEmptySpaceStep * float(steps);
        if (!(gap > 0)) return out;
    }
    std::wstring xml;
    std::wstring name = m_styleSheetHelper->GetEmptyLineStyleNameStr(gap, xml, slide);
    m_strEmptyLineStyles += xml;
    return out + text.GetParagraphElement(name, text.GetBrElements());
}

std::wstring CKeynoteWriter::GetPdfLines(const CTextLine& block, float top, float left) {
    const int slide = m_iPageIndex - 1;
    const CKeynoteTextHelper& helper = *m_textHelper;
    // y0 is the bottom of the last line written, from which the next gap is measured. widest
    // starts at the block's own width, so the measured lines can widen the box but not narrow it.
    float y0 = top, totalHeight = 0, widest = block.m_layout.siz.sx;
    std::wstring text;
    bool anyParagraph = false;
    for (auto it = block.m_lstTextLines.begin(); it != block.m_lstTextLines.end(); ++it) {
        // A cancelled slide is dropped whole: a long block may stop short.
        if (WorkCancelled()) break;
        const CTextBase* child = *it;
        if (!child || child->m_type == CTextBase::emWord) continue;
        if (child->m_type == CTextBase::emTable) {
            // The table becomes an element of the slide, not part of this text box. y0 stays where
            // it was, so the next line's gap spans the table: with y0 at 100 and the next line at
            // 160, six blank paragraphs hold the room open.
            GetLogicTable(static_cast<const nsPDFData::CLogicTable&>(*child));
            continue;
        }
        const auto& line = static_cast<const CTextLine&>(*child);
        const float lineTop = line.m_layout.pos.y;
        const float gap = lineTop - y0;
        std::wstring empties = GetEmptyParagraphElements(gap, slide);
        // lineHeight goes in as the line's layout height and comes back no larger than its lowest
        // word. last receives the height of the final word and stays 0 for a line without words.
        float lineHeight = line.m_layout.siz.sy, lineWidth = 0, last = 0;
        std::vector<float> tabs;
        std::wstring content = GetPdfWords(line, lineHeight, lineWidth, left, tabs, true, last);
        // The test looks at the position in the list, not at what follows: a table or a skipped
        // entry after this line also brings the break.
        if (std::next(it) != block.m_lstTextLines.end()) content += helper.GetBrElements();
        // The gap counts with its sign, so a line that overlaps the one before takes away from the
        // total. A gap of -2 and a last word of 12 add 10.
        totalHeight += gap + last;
        std::wstring xml;
        std::wstring name = m_styleSheetHelper->GetCurLineStyleNameStr(lineHeight, xml, tabs, m_iTabsNum, true, slide);
        m_strSlideStyles += xml;
        text += empties + helper.GetParagraphElement(name, content);
        widest = std::max(lineWidth, widest);
        // lineHeight is by now the lowest word's height. A line at 100 with a layout height of 14
        // and a lowest word of 12 puts y0 at 112, so a line at 120 sees a gap of 8, not 6.
        y0 = lineTop + lineHeight;
        anyParagraph = true;
    }
    // A block that held nothing but tables makes no box and uses up no element id or shape number.
    if (!anyParagraph) return L"";
    // Read after the loop on purpose: tables inside the block have taken ids from the same
    // counter, and an id read earlier would be given out twice.
    const int object = m_iElementId;
    // The shape is built around a mark and the paragraphs put in its place,
    // so that they are copied once, not once per enclosing element.
    std::wstring storage = helper.GetTextStorageElement(std::wstring(1, kTextMark), true, object,
                                                        L"SFSStylesheet-" + Num(m_iStyleSheetNum));
    ShapeElement shape;
    shape.x = block.m_layout.pos.x;
    shape.y = block.m_layout.pos.y;
    shape.naturalWidth = shape.width = std::max(block.m_layout.siz.sx, widest);
    shape.naturalHeight = shape.height = std::max(block.m_layout.siz.sy, totalHeight);
    shape.text = helper.GetTextBoxLayoutElements(storage, L"SFWPLayoutStyle-" + Num(slide) + L"-258", object);
    shape.shapeNum = m_iShapeNum;
    shape.objectNum = object;
    shape.slide = slide;
    ++m_iShapeNum;
    ++m_iElementId;
    const std::wstring frame = helper.GetTextBoxElements(shape);
    // The helpers must carry the mark into the frame unchanged and once. The text replaces it,
    // hence the one character less in the reserve and the step over it in the last append.
    const size_t at = frame.find(kTextMark);
    std::wstring box;
    box.reserve(frame.size() - 1 + text.size());
    box.append(frame, 0, at).append(text).append(frame, at + 1);
    return box;
}

CKeynoteWriter::SpaceStyle& CKeynoteWriter::SetPdfWordsStyle(const CTextWord& word, const CTextWord& previous,
                                                             const CTextWord& first, std::wstring& charStyle) {
    const int slide = m_iPageIndex - 1;
    CKeynoteStyleSheetHelepr& styles = *m_styleSheetHelper;
    std::wstring xml;
    // Both the name and the XML come back from the helper, and the XML is added at once. The space
    // style below is treated differently and waits until it is used.
    charStyle = styles.GetCurWordCharacterInfoName(word, xml, slide);
    m_strCharStyles += xml;
    // The first gap of a line takes the word's font without decorations;
    // a later one the previous word's, with what both words share.
    const bool lineStart = &word == &first;
    const CTextWord& source = lineStart ? word : previous;
    // The line's first gap keeps all four omissions. A later gap drops a highlight, underline or
    // strike when the two words differ in it: between an underlined word and a plain one the gap
    // is not underlined, between two underlined words it is.
    CharacterStyleOmissions omit{true, true, true, true};
    if (!lineStart) {
        omit.noDecorations = false;
        omit.noBackground = previous.m_bHighlight != word.m_bHighlight;
        omit.noUnderline = previous.m_font.m_bUnderline != word.m_font.m_bUnderline;
        omit.noStrike = previous.m_font.m_bStrike != word.m_font.m_bStrike;
    }
    // The counter advances on every call, even when an alike style is found below, so the names in
    // use can skip numbers. It is not reset between slides.
    const std::wstring name = (lineStart ? L"character-style-for-space-" : L"character-style-for-space") +
                              Num(m_iSpaceStyleNum) + L"-page-" + Num(slide);
    ++m_iSpaceStyleNum;
    // The key is the style's XML made with an empty name, so alike gaps meet in one entry. An
    // existing entry keeps its first name and its pendingXml, which may already be empty because
    // it was written. The map keeps the returned reference valid while later styles are added.
    auto [entry, made] = m_spaceStyles.try_emplace(styles.GetCharacterStyleStr(source, L"", omit));
    if (made) entry->second = {name, styles.GetCharacterStyleStr(source, name, omit)};
    return entry->second;
}

// Turns a line's words into spans, with neighbouring linked words gathered under one hyperlink.
// height comes in as an upper limit and is lowered to the lowest word, width is added to, and
// lastHeight is overwritten by each word. A line without words returns an empty string and leaves
// all of them as they were.
std::wstring CKeynoteWriter::GetPdfWords(const CTextLine& line, float& height, float& width, float left,
                                         std::vector<float>& tabs, bool relativeTabs, float& lastHeight,
                                         LineAxis axis) {
    const CKeynoteTextHelper& helper = *m_textHelper;
    // Filtering first means that front() and previous below are real words, whatever else the list
    // holds.
    std::vector<const CTextWord*> words;
    for (const CTextBase* item : line.m_lstTextWords)
        if (item && item->m_type == CTextBase::emWord) words.push_back(static_cast<const CTextWord*>(item));
    std::wstring out;
    // run collects the spans of the hyperlink being built, and a runType of -1 says that none is
    // open. closeRun does nothing in that state, so it can be called freely.
    std::wstring run;
    int runType = -1;
    std::wstring runTarget;
    auto closeRun = [&] {
        if (runType < 0) return;
        out += helper.GetHyperLineElements(runType, runTarget, run);
        run.clear();
        runType = -1;
        runTarget.clear();
    };
    // The first word stands as its own predecessor, which gives the helpers a valid reference on
    // the first pass.
    const CTextWord* previous = words.empty() ? nullptr : words.front();
    for (const CTextWord* word : words) {
        std::wstring charStyle;
        SpaceStyle& space = SetPdfWordsStyle(*word, *previous, *words.front(), charStyle);
        float ww = 0, wh = 0;
        helper.GetWordWidAndHei(*word, ww, wh, false);
        // Overwritten on each pass, so the caller is left with the last word's height, while
        // height below keeps the smallest.
        lastHeight = wh;
        height = std::min(height, wh);
        // With left at 50, a first word at 62 has a gap of 12. If it is 30 wide it ends at 92, and
        // a next word at 96 has a gap of 4 and, relative to left, a tab position of 46.
        float gap = word == words.front()
                        ? word->m_layout.pos.x - left
                        : word->m_layout.pos.x - (previous->m_layout.pos.x + previous->m_layout.siz.sx);
        const CLayout& here = word->m_layout;
        float tabPos = relativeTabs ? here.pos.x - left : here.pos.x;
        // The words of a turned line share their x: the room between them
        // lies along y, above or below as the line reads, and so does a tab
        // stop's distance from the line's start.
        if (axis != LineAxis::Horizontal) {
            const CLayout& before = previous->m_layout;
            // Whichever way the line reads, the larger difference is the room between the words.
            // If the previous word covers y 200 to 240 and this one 170 to 195, the candidates are
            // 5 and -70, so the gap is 5. Reading upwards from a foot at 240, the tab position is
            // 240 - 195 = 45. The first word gets no gap here.
            gap = word == words.front() ? 0.0f
                                        : std::max(before.pos.y - (here.pos.y + here.siz.sy), here.pos.y - (before.pos.y + before.siz.sy));
            tabPos = axis == LineAxis::Upward ? left - (here.pos.y + here.siz.sy) : here.pos.y - left;
        }
        // The first word's gap is an indent with no word before it, so it is kept as measured.
        if (word != words.front()) gap = nsIWork::GapBetweenWords(gap, *previous, *word);
        bool spaceStyleUsed = false;
        std::wstring element =
            helper.GetTextWordsStr(*word, *previous, charStyle, space.name, gap, tabs, tabPos, spaceStyleUsed);
        // The style's XML is written at the first span that refers to it, and emptying it marks it
        // as written. A style no span refers to leaves nothing in the slide.
        if (spaceStyleUsed && !space.pendingXml.empty()) {
            m_strCharStyles += space.pendingXml;
            space.pendingXml.clear();
        }
        // Adds the adjusted gap and the measured word width, not the layout's, so the sum can
        // exceed the line's layout width. GetPdfLines and GetPdfTextBoxLine widen their boxes by
        // it.
        width += gap + ww;
        const int type = word->m_link.m_iLinkType;
        if (type == kWebLink || type == kMailLink) {
            // A new target closes the open run. Two words linked to A and then one linked to B
            // give two hyperlinks; a plain word between two words linked to A also splits them.
            if (runType < 0 || runTarget != word->m_link.m_strLinkTarget) {
                closeRun();
                runType = type;
                runTarget = word->m_link.m_strLinkTarget;
            }
            run += element;
        } else {
            // The open link has to be put out before the plain word, or the words would change
            // their order.
            closeRun();
            out += element;
        }
        previous = word;
    }
    // A line that ends in a link still has its last words in run; without this they would be lost.
    closeRun();
    return out;
}

std::wstring CKeynoteWriter::GetPdfTextBox(const nsPDFData::CTextPage& page) {
    // Holds the text boxes alone. A table in the list goes to m_strDrawables at once, so it comes
    // before the boxes that WritePage appends afterwards.
    std::wstring out;
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes) {
        if (WorkCancelled()) break;
        if (!box || !box->m_pText) continue;
        const CTextBase& content = *box->m_pText;
        // The type decides the cast. A block is placed by its own layout, while a single line
        // takes its place and angle from the box. Content of another type is passed over.
        if (content.m_type == CTextBase::emBlock) {
            const auto& block = static_cast<const CTextLine&>(content);
            out += GetPdfLines(block, block.m_layout.pos.y, block.m_layout.pos.x);
        } else if (content.m_type == CTextBase::emTable) {
            GetLogicTable(static_cast<const nsPDFData::CLogicTable&>(content));
        } else if (content.m_type == CTextBase::emLine) {
            out += GetPdfTextBoxLine(*box, static_cast<const CTextLine&>(content));
        }
    }
    return out;
}

std::wstring CKeynoteWriter::GetPdfTextBoxLine(const nsPDFData::CTextBox& box, const CTextLine& line) {
    const int slide = m_iPageIndex - 1;
    const CKeynoteTextHelper& helper = *m_textHelper;
    const CLayout& place = box.m_layout;
    // Only these two angles change how the words are measured. A box at 45, say, is measured along
    // x like an upright one, yet still gets its centre placement and its angle below.
    constexpr int kUpward = 90, kDownward = 270;
    const LineAxis axis = box.m_iAngle == kUpward ? LineAxis::Upward
                        : box.m_iAngle == kDownward ? LineAxis::Downward
                                                    : LineAxis::Horizontal;
    // A turned line starts at the foot of its place when it reads upwards,
    // at the head when downwards.
    const float start = axis == LineAxis::Upward   ? place.pos.y + place.siz.sy
                      : axis == LineAxis::Downward ? place.pos.y
                                                   : line.m_layout.pos.x;
    float lineHeight = place.siz.sy, lineWidth = 0, last = 0;
    std::vector<float> tabs;
    std::wstring words = GetPdfWords(line, lineHeight, lineWidth, start, tabs, true, last, axis);

    // The box is as long as the larger of the line's place and its measured
    // width, and as high as its last word. A turned box is turned about its
    // centre by the readers, so that centre goes where the text's place has
    // its own: the turned box then covers that place, and the readers that
    // import it unturned find its corner there too.
    const float along = axis == LineAxis::Horizontal ? place.siz.sx : place.siz.sy;
    // For a turned box the line runs along the height of its place, so that height is compared
    // with the measured width. A place 20 wide and 100 high with words measuring 120 gives a
    // length of 120.
    const float length = std::max(along, lineWidth);
    // With a length of 120 over a place of 100, the box sticks out by 10 at either end, so each
    // stop moves by 10. This has to happen before the stops go into the line style below.
    if (axis != LineAxis::Horizontal)
        for (float& stop : tabs) stop += (length - along) / 2;  // measured from the place's end, not the box's
    ShapeElement shape;
    shape.naturalWidth = shape.width = length;
    shape.naturalHeight = shape.height = last;
    shape.x = place.pos.x;
    shape.y = place.pos.y;
    // Keeps the two centres together. A place at (300, 200), 20 wide and 100 high, has its centre
    // at (310, 250); a box 120 long and 14 high then starts at x 310 - 60 = 250 and y 250 - 7 =
    // 243. An unturned box keeps its place's corner.
    if (box.m_iAngle != 0) {
        shape.x = place.pos.x + place.siz.sx / 2 - length / 2;
        shape.y = place.pos.y + place.siz.sy / 2 - last / 2;
    }
    std::wstring xml;
    std::wstring name = m_styleSheetHelper->GetCurLineStyleNameStr(lineHeight, xml, tabs, m_iTabsNum, true, slide);
    m_strSlideStyles += xml;
    // The same id ties together the storage, the layout and the shape, so the counter advances
    // after all three have it.
    const int object = m_iElementId;
    std::wstring storage = helper.GetTextStorageElement(helper.GetParagraphElement(name, words), true, object,
                                                        L"SFSStylesheet-" + Num(m_iStyleSheetNum));
    shape.text = helper.GetTextBoxLayoutElements(storage, L"SFWPLayoutStyle-" + Num(slide) + L"-258", object);
    shape.shapeNum = m_iShapeNum;
    shape.angle = float(box.m_iAngle);
    shape.objectNum = object;
    shape.slide = slide;
    ++m_iElementId;
    ++m_iShapeNum;
    return helper.GetTextBoxElements(shape);
}

// --- Tables -------------------------------------------------------------------

namespace {
// The order is relied on twice: it indexes kPrefixes in TableSide, and GetLogicTable loops from
// kLeft to kBottom.
enum Side { kLeft, kRight, kTop, kBottom };

// A side the table's own default already draws needs no style: black,
// width 1, solid, with alpha 1 on the left and alpha 0 elsewhere.
bool IsDefaultSide(const nsPDFData::CColor& color, float width, int dash, Side side) {
    // The comparison is exact. A solid black left side of width 1 with alpha 1 is the default,
    // while the same line on the right is not and gets a style.
    constexpr double kLeftDefaultAlpha = 1.0;
    constexpr float kDefaultWidth = 1.0f;
    const double alpha = side == kLeft ? kLeftDefaultAlpha : 0.0;
    return color.r == 0 && color.g == 0 && color.b == 0 && color.a == alpha && width == kDefaultWidth && dash == 0;
}
}  // namespace

// Draws one side of a cell as one grid segment for each row or column it spans. Neighbouring cells
// share grid lines, so each segment has to be claimed first, and one whose claim is refused is
// passed over.
void CKeynoteWriter::TableSide(CKeynoteTableHelper& helper, const nsPDFData::CLogicUnitCell& cell, int sideNum,
                               int tableNum, int cellIndex, std::wstring& styleText) {
    const Side side = Side(sideNum);
    const auto& sides = cell.m_attributes;
    const nsPDFData::CColor& color = side == kLeft ? sides.m_leftColor : side == kRight ? sides.m_rightColor
                                   : side == kTop  ? sides.m_topColor
                                                   : sides.m_bottomColor;
    const float width = side == kLeft ? sides.m_fLeftWidth : side == kRight ? sides.m_fRightWidth
                      : side == kTop  ? sides.m_fTopWidth
                                      : sides.m_fBottomWidth;
    const int dash = side == kLeft ? sides.m_iLeftStyle : side == kRight ? sides.m_iRightStyle
                   : side == kTop  ? sides.m_iTopStyle
                                   : sides.m_iBottomStyle;
    // Leaves before anything is claimed, so the neighbour across the same grid line can still put
    // its own style there.
    if (IsDefaultSide(color, width, dash, side)) return;
    static const wchar_t* const kPrefixes[] = {L"table-border-ver-left-", L"table-border-ver-right-",
                                               L"table-border-hor-top-", L"table-border-hor-bottom-"};
    const int sr = cell.m_startUnitCell.m_iRowNum, sc = cell.m_startUnitCell.m_iColNum;
    const int er = cell.m_endUnitCell.m_iRowNum, ec = cell.m_endUnitCell.m_iColNum;
    const bool vertical = side == kLeft || side == kRight;
    const int gridline = side == kLeft ? sc - 1 : side == kRight ? ec : side == kTop ? sr - 1 : er;
    const int from = vertical ? sr : sc, to = vertical ? er : ec;
    std::wstring name;
    for (int segment = from; segment <= to; ++segment) {
        bool claimed = vertical ? helper.ClaimVerSegment(gridline, segment) : helper.ClaimHorSegment(gridline, segment);
        if (!claimed) continue;
        // The empty name also says that no style has been made yet. The first claimed segment
        // makes it and the others reuse it, so a side that claims nothing leaves no unused style.
        if (name.empty()) {
            name = kPrefixes[sideNum] + Num(tableNum) + L"-" + Num(cellIndex);
            CKeynoteStyleSheetHelepr::BorderSide border;
            border.red = float(color.r);
            border.green = float(color.g);
            border.blue = float(color.b);
            border.alpha = float(color.a);
            border.width = width;
            border.dashType = dash;
            styleText += m_styleSheetHelper->GetTableBorderStyle(border, name);
        }
        // The setters take the segment first and the grid line second, the reverse of the claim
        // calls above.
        if (vertical)
            helper.SetCellBorderVerLineStyleInVec(segment, gridline, name);
        else
            helper.SetCellBorderHorLineStyleInVec(segment, gridline, name);
    }
}

// Adds the finished table to m_strDrawables and its styles to m_strSlideStyles, so callers get
// nothing back to place. The position lists hold edges, not rows: four row positions make three
// rows.
void CKeynoteWriter::GetLogicTable(const nsPDFData::CLogicTable& table) {
    // A table without two edges each way has no grid to write.
    if (table.m_vecRowPos.size() < 2 || table.m_vecColPos.size() < 2) return;
    const int slide = m_iPageIndex - 1;
    const int rows = int(table.m_vecRowPos.size()) - 1, columns = int(table.m_vecColPos.size()) - 1;
    const int tableNum = m_iTableNum;
    // Made anew for each table, so that claimed segments and cell contents do not pass from one
    // table to the next.
    CKeynoteTableHelper helper(rows, columns);
    std::wstring styleText;
    // These styles are named by the slide, not the table, so the slide's first table brings them
    // and later ones go without.
    if (!m_bTableStylesWritten) {
        m_bTableStylesWritten = true;
        styleText += m_styleSheetHelper->GetSlideDefaultAnonStyleForTable(slide) +
                     m_styleSheetHelper->GetXmlTableStyleStr(slide) +
                     m_styleSheetHelper->GetSlideDefaultAnonStyleRef(slide);
    }
    // Counts each entry of the list, null and left out cells included, so a cell's style names
    // follow its position there.
    int cellIndex = -1;
    for (const nsPDFData::CLogicUnitCell* cell : table.m_vecLogicCells) {
        if (WorkCancelled()) break;
        ++cellIndex;
        if (!cell) continue;
        const int sr = cell->m_startUnitCell.m_iRowNum, sc = cell->m_startUnitCell.m_iColNum;
        const int er = cell->m_endUnitCell.m_iRowNum, ec = cell->m_endUnitCell.m_iColNum;
        // A cell outside the grid is left out; the rest of the table stands.
        if (sr < 1 || sc < 1 || er < sr || ec < sc || er > rows || ec > columns) continue;
        for (int side = kLeft; side <= kBottom; ++side) TableSide(helper, *cell, side, tableNum, cellIndex, styleText);
        CellContent content;
        content.styleName = L"table-cell-style-" + Num(tableNum) + L"-" + Num(cellIndex);
        // The type is checked before the cast because a word is not a CTextLine. A cell without
        // text still gets its borders, its fill and its entry in the table.
        if (cell->m_pText && cell->m_pText->m_type != CTextBase::emWord) {
            helper.AddRowCocCount(sr - 1);
            const auto& text = static_cast<const CTextLine&>(*cell->m_pText);
            // The origin is the cell's inner corner, past its left and top borders. With column
            // edges at 50, 150 and 260, a cell starting in column 2 with a left border of 1
            // measures its indents from 151.
            content.text = GetPdfBlockInTableCell(text, table.m_vecColPos[size_t(sc - 1)] + cell->m_attributes.m_fLeftWidth,
                                                  table.m_vecRowPos[size_t(sr - 1)] + cell->m_attributes.m_fTopWidth);
            content.width = text.m_layout.siz.sx;
            content.height = text.m_layout.siz.sy;
            content.hasContent = true;
        }
        const nsPDFData::CColor& fill = cell->m_attributes.m_fillColor;
        CKeynoteStyleSheetHelepr::CellFill cellFill;
        // Only red, green and blue decide whether there is a fill: black counts as none, whatever
        // its alpha.
        cellFill.hasFill = fill.r != 0 || fill.g != 0 || fill.b != 0;
        cellFill.red = float(fill.r);
        cellFill.green = float(fill.g);
        cellFill.blue = float(fill.b);
        cellFill.alpha = float(fill.a);
        // Written for filled and unfilled cells alike, since the cell's content refers to this
        // style by name.
        styleText += m_styleSheetHelper->GetTableCellStyle(content.styleName, cellFill, slide);
        helper.AnalysizeUnitCell(*cell, content);
    }
    // A cancelled slide is dropped whole: its table is not finished.
    if (WorkCancelled()) return;
    // The table number and element id advance only when the table is really written. The styles
    // above used tableNum, the same value, so they match this element.
    m_strDrawables += helper.GetTableFlagStr(table, tableNum, m_iElementId, slide);
    m_strSlideStyles += styleText;
    ++m_iTableNum;
    ++m_iElementId;
}

std::wstring CKeynoteWriter::GetPdfBlockInTableCell(const CTextLine& content, float left, float top) {
    const int slide = m_iPageIndex - 1;
    const CKeynoteTextHelper& helper = *m_textHelper;
    // Works like GetPdfLines but returns bare paragraphs for the cell, without a shape, an element
    // id or a shape number. A table nested in the cell is passed over, and its height shows up in
    // the next line's gap.
    float y0 = top;
    std::wstring text;
    for (auto it = content.m_lstTextLines.begin(); it != content.m_lstTextLines.end(); ++it) {
        const CTextBase* child = *it;
        if (!child || child->m_type == CTextBase::emWord || child->m_type == CTextBase::emTable) continue;
        const auto& line = static_cast<const CTextLine&>(*child);
        std::wstring empties = GetEmptyParagraphElements(line.m_layout.pos.y - y0, slide);
        // GetPdfWords needs all three, but only lineHeight is used afterwards: GetLogicTable takes
        // the cell's content size from the text's layout.
        float lineHeight = line.m_layout.siz.sy, lineWidth = 0, last = 0;
        std::vector<float> tabs;
        std::wstring words = GetPdfWords(line, lineHeight, lineWidth, left, tabs, true, last);
        if (std::next(it) != content.m_lstTextLines.end()) words += helper.GetBrElements();
        std::wstring xml;
        std::wstring name = m_styleSheetHelper->GetCurLineStyleNameStr(lineHeight, xml, tabs, m_iTabsNum, false, slide);
        m_strSlideStyles += xml;
        text += empties + helper.GetParagraphElement(name, words);
        // Uses the height as lowered by GetPdfWords, so what a taller word or the layout adds to
        // the line goes into the next gap.
        y0 = line.m_layout.pos.y + lineHeight;
    }
    return text;
}

}  // namespace nsKeynoteWriter
