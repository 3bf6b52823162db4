/*
 * Turns a text block of the page model into DrawingML paragraphs. CBlockWriter::writeBlock walks
 * the block's children and gives each section or line to CSectionWriter, where both kinds end in
 * writeParagraph; that method gathers the runs from CWordWriter and measures indents and tab stops
 * on the way. Table cells come in through writeLogicUnitCell, which starts a block writer of its
 * own. The relationship list is handed down through all of them to the word writer. After a cancel
 * the loops stop early and return partial text, which the caller has to drop.
 */
#include "pptx/SectionWriter.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "pptx/WordWriter.h"

namespace PptxWriter {

namespace {

using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

// Offsets below this (points) are the extractor's jitter, not an indent.
constexpr float kSmallestIndent = 0.95f;
// Space before below this (points) is not worth a paragraph property.
constexpr float kSmallestSpaceBefore = 0.95f;
// The slack (points) a forced break leaves the viewer before it would pull
// the next line's first word up.
constexpr float kBreakSlack = 2.0f;
// Characters from here on (the CJK ranges) break anywhere: a chunk ends there.
constexpr wchar_t kFirstBreakAnywhere = 0x2E7F;
// Character spacing below this (points) is left out of the chunk's width.
constexpr float kSmallestCharSpacing = 0.04f;
// Percentages, twelfths of single spacing and hundredths of a point.
constexpr int kFullScale = 100;
constexpr float kSingleSpacingTwelfths = 12.0f;
constexpr float kPercentUnit = 100000.0f;
constexpr float kHundredths = 100.0f;

std::wstring Num(long value) { return ConvertLongToWstring(value, 10); }

// Gives null for a null node, for a word and for a node that is not a CTextLine, so callers need
// only one test.
const CTextLine* AsContainer(const CTextBase* node) {
    if (!node || node->m_type == CTextBase::emWord) return nullptr;
    return dynamic_cast<const CTextLine*>(node);
}

// Keeps the order of the line and leaves out null entries and nodes that are not words. The
// static_cast relies on m_type being right.
std::vector<const CTextWord*> WordsOf(const CTextLine& line) {
    std::vector<const CTextWord*> words;
    for (const CTextBase* node : line.m_lstTextWords)
        if (node && node->m_type == CTextBase::emWord) words.push_back(static_cast<const CTextWord*>(node));
    return words;
}

// Compares only strike and underline, on or off and kind. Font, size and colour may differ, since
// the answer just decides whether the lines run on through the blanks between two words.
bool SameLines(const CTextWord& word, const CTextWord& next) {
    const auto& one = word.m_font;
    const auto& two = next.m_font;
    return one.m_bStrike == two.m_bStrike && one.m_bUnderline == two.m_bUnderline &&
           one.m_iStrikeType == two.m_iStrikeType && one.m_iUnderlineType == two.m_iUnderlineType;
}

// The fixed paragraph of a cell without text: one black 6-point blank, so
// that the reader keeps the row at the height the table gives it.
constexpr const wchar_t* kEmptyCellParagraph =
    L"<a:p><a:pPr><a:lnSpc><a:spcPct val=\"100000\"/></a:lnSpc></a:pPr><a:r><a:rPr lang=\"en-US\" altLang=\"zh-CN\" "
    L"sz=\"600\" dirty=\"0\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:latin typeface=\"Times New "
    L"Roman\"/><a:ea typeface=\"Times New Roman\"/></a:rPr><a:t> </a:t></a:r></a:p>";

}  // namespace

// A section's own paragraph box is used unless both its sides are zero, which marks it as not set;
// one zero side still counts as a box. Words and single lines use their plain layout.
CLayout ParagraphBox(const CTextBase& node) {
    const CTextLine* container = AsContainer(&node);
    if (!container || container->m_type == CTextBase::emLine) return node.m_layout;
    const CLayout& para = container->m_paraLayout;
    if (para.siz.sx == 0.0f && para.siz.sy == 0.0f) return node.m_layout;
    return para;
}

// The defaults stand for 100 percent line spacing and no space before, which is what
// writeLineParagraph relies on.
struct CSectionWriter::Format {
    int lineMode = nsPDFData::emLineDefault;
    float lineSpace = 0.0f;
    float spaceBefore = 0.0f;
};

// A blank line has no run to give it a height, so the line spacing sets it exactly: 12.5 points
// are written as 1250. Fractions of a hundredth are cut off.
std::wstring CSectionWriter::writeBlackSection(float lineSpace) {
    return L"<a:p><a:pPr><a:lnSpc><a:spcPts val=\"" + Num(static_cast<long>(lineSpace * kHundredths)) +
           L"\"/></a:lnSpc></a:pPr><a:endParaRPr lang=\"en-US\" dirty=\"0\" smtClean=\"0\"/></a:p>";
}

// Measures the start of a line up to the first place where a viewer may break it. writeParagraph
// uses the width to tell whether that piece would still fit at the end of the line before. A null
// line or one without words gives 0.
float CSectionWriter::getTextWordContinueWidth(const CTextLine* line, GetStringWidthFunc callback) {
    float result = 0.0f;
    if (!line) return result;
    std::wstring collected;  // grows over the words: each measure covers all of it
    for (const CTextWord* word : WordsOf(*line)) {
        bool stop = false;
        std::size_t cut = word->m_strText.size();
        for (std::size_t at = 0; at < word->m_strText.size(); ++at) {
            // The cut falls before the first such character: "ab" followed by a CJK character
            // gives the chunk "ab".
            if (word->m_strText[at] > kFirstBreakAnywhere) {
                cut = at;
                break;
            }
        }
        collected.append(word->m_strText, 0, cut);
        if (cut == word->m_strText.size()) {
            // Zero means the next word follows without a gap and belongs to the same chunk. Blanks
            // (positive) or a tab (negative) end it.
            stop = word->m_iSpaceCount != 0;
        } else {
            stop = true;
            // A line that opens with a CJK character would give an empty chunk of no width; that
            // one character is the smallest piece a viewer can move up.
            if (collected.empty()) collected += word->m_strText[cut];
        }
        float width = 0.0f, height = 0.0f;
        // Without a callback, or when it fails, the text counts as having no width.
        if (!callback || !callback(collected, word->m_font.m_strName, word->m_font.m_fSize, word->m_font.m_bBold,
                                   word->m_font.m_bItalic, width, height))
            width = 0.0f;
        // The scale is a percentage: a width of 40 at scale 80 becomes 32. It is applied before
        // the character spacing, which is therefore not scaled.
        if (word->m_iCharScale != kFullScale) width = static_cast<float>(word->m_iCharScale) * width / kFullScale;
        if (std::fabs(word->m_fCharSpacing) > kSmallestCharSpacing)
            width = width + word->m_fCharSpacing * static_cast<float>(collected.size());
        result = result + width;
        if (stop) break;
    }
    return result;
}

// Builds the runs first and the properties second, because tab stops and indents are only known
// once the lines have been walked. The properties still go in front, since a:pPr has to be the
// first child of a:p.
std::wstring CSectionWriter::writeParagraph(ParagraphPlace place, const CLayout& box, const Format& format,
                                            const std::vector<const CTextLine*>& lines,
                                            RelationshipList& relationships) const {
    std::wstring runs;
    std::vector<float> tabStops;
    bool cjk = false;  // one flag per paragraph: each word run sets it, the blank run after it reads it
    float firstOffset = 0.0f, marL = 0.0f;
    bool secondLineSeen = false;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        // A cancelled slide is dropped whole: a long paragraph may stop short.
        if (nsCommon::WorkCancelled()) break;
        const CTextLine& line = *lines[li];
        const std::vector<const CTextWord*> words = WordsOf(line);
        for (std::size_t wi = 0; wi < words.size(); ++wi) {
            const CTextWord& word = *words[wi];
            const CTextWord* next = wi + 1 < words.size() ? words[wi + 1] : nullptr;
            // Blanks after a word become a run of their own; a negative count means a tab, but
            // only if a word follows on the line. A last word with a negative count is written
            // plain.
            if (word.m_iSpaceCount >= 1) {
                runs += CWordWriter::letsGetWordDocxString(word, relationships, RunEnd::Plain, cjk);
                const BlankLines carry = next && SameLines(word, *next) ? BlankLines::Continue : BlankLines::Stop;
                runs += CWordWriter::letsGetNullString(word, cjk, carry);
            } else if (word.m_iSpaceCount < 0 && next) {
                runs += CWordWriter::letsGetWordDocxString(word, relationships, RunEnd::Tab, cjk);
                // Tab stops count from the left edge of the paragraph box: a word at x 172 in a
                // box starting at 72 gets a stop at 100.
                tabStops.push_back(next->m_layout.pos.x - box.pos.x);
            } else {
                runs += CWordWriter::letsGetWordDocxString(word, relationships, RunEnd::Plain, cjk);
            }
        }
        if (li + 1 < lines.size()) {
            const float chunkWidth = getTextWordContinueWidth(lines[li + 1], m_context.widthFunc);
            const float boxRight = box.pos.x + box.siz.sx;
            const float lineRoom = line.m_layout.pos.x + line.m_layout.siz.sx + chunkWidth - kBreakSlack;
            // With the box ending at 500, a line ending at 430 and a next chunk of 50, 430 + 50 -
            // 2 = 478 leaves room, so the viewer would pull the chunk up and a break is forced. A
            // chunk of 80 gives 508; the viewer wraps there by itself.
            if (boxRight > lineRoom) runs += L"<a:br></a:br>";
        }
        if (li == 0) {
            firstOffset = line.m_layout.pos.x - box.pos.x;
        } else if (!secondLineSeen) {
            // The second line sets the left margin, and the first line's offset becomes relative
            // to it. Offsets of 0 and 18 give margin 18 and indent -18, a hanging indent; 20 and 0
            // give margin 0 and indent 20. Later lines have no say, and a single line keeps margin
            // 0.
            marL = line.m_layout.pos.x - box.pos.x;
            firstOffset = firstOffset - marL;
            secondLineSeen = true;
        }
    }

    std::wstring pPr = L"<a:pPr";
    if (lines.size() >= 2) pPr += L" hangingPunct=\"0\"";
    pPr += L" marL=\"" + (marL < kSmallestIndent ? std::wstring(L"0") : POUNDS_TO_UNIT(marL)) + L"\"";
    // The size is tested without the sign, so that hanging indents, which are negative, are
    // written too.
    if (std::fabs(firstOffset) > kSmallestIndent) pPr += L" indent=\"" + POUNDS_TO_UNIT(firstOffset) + L"\"";
    pPr += L"><a:lnSpc>";
    // The multiple mode counts in twelfths: 18 / 12 * 100000 gives 150000, which is 150 percent.
    // The last branch writes a fixed height in hundredths of a point, 14.5 becoming 1450.
    if (format.lineMode == nsPDFData::emLineMultiple)
        pPr += L"<a:spcPct val=\"" + Num(static_cast<long>(format.lineSpace / kSingleSpacingTwelfths * kPercentUnit)) +
               L"\"/>";
    else if (format.lineMode == nsPDFData::emLineDefault)
        pPr += L"<a:spcPct val=\"100000\"/>";
    else
        pPr += L"<a:spcPts val=\"" + Num(static_cast<long>(format.lineSpace * kHundredths)) + L"\"/>";
    pPr += L"</a:lnSpc>";
    // The first paragraph of a text gets no space before, so it starts at the top of its box. The
    // schema fixes the order of these children: lnSpc, spcBef, tabLst.
    if (place == ParagraphPlace::Later && format.spaceBefore > kSmallestSpaceBefore)
        pPr += L"<a:spcBef><a:spcPts val=\"" + Num(static_cast<long>(format.spaceBefore * kHundredths)) +
               L"\"/></a:spcBef>";
    if (!tabStops.empty()) {
        pPr += L"<a:tabLst>";
        for (float stop : tabStops) pPr += L"<a:tab pos=\"" + POUNDS_TO_UNIT(stop) + L"\" algn=\"l\"/>";
        pPr += L"</a:tabLst>";
    }
    pPr += L"</a:pPr>";
    return L"<a:p>" + pPr + runs + L"</a:p>";
}

// An empty section becomes a blank paragraph of its line height, with place and space before left
// aside. Otherwise only children of line type are passed on.
std::wstring CSectionWriter::writeSection(ParagraphPlace place, const CLayout& box, const CTextLine& section,
                                          RelationshipList& relationships) const {
    if (section.m_bEmptyLine) return writeBlackSection(section.m_fLineSpace);
    Format format;
    format.lineMode = section.m_lineMode;
    format.lineSpace = section.m_fLineSpace;
    format.spaceBefore = section.m_fSpaceBefore;
    std::vector<const CTextLine*> lines;
    for (const CTextBase* child : section.m_lstTextLines)
        if (child && child->m_type == CTextBase::emLine)
            if (const CTextLine* line = AsContainer(child)) lines.push_back(line);
    return writeParagraph(place, box, format, lines, relationships);
}

std::wstring CSectionWriter::writeLineParagraph(ParagraphPlace place, const CLayout& box, const CTextLine& line,
                                                RelationshipList& relationships) const {
    Format single;
    return writeParagraph(place, box, single, {&line}, relationships);
}

// A cell's text body needs at least one paragraph, so a null cell or one without text gets the
// fixed blank one. With Keep, blank lines above the text stay and hold it at its height in the
// cell.
std::wstring CSectionWriter::writeLogicUnitCell(const nsPDFData::CLogicUnitCell* cell,
                                                RelationshipList& relationships) const {
    if (cell && cell->m_pText) {
        return CBlockWriter(m_context).writeBlock(*cell->m_pText, ParagraphBox(*cell->m_pText), relationships,
                                                  LeadingBlanks::Keep);
    }
    return kEmptyCellParagraph;
}

// A word as the block gives an empty string. A block that is a single line becomes one paragraph;
// otherwise each section or line below it becomes its own.
std::wstring CBlockWriter::writeBlock(const CTextBase& block, const CLayout& box, RelationshipList& relationships,
                                      LeadingBlanks leading) const {
    const CTextLine* node = AsContainer(&block);
    if (!node) return {};
    if (node->m_type == CTextBase::emLine) {
        const ParagraphPlace place = leading == LeadingBlanks::Drop ? ParagraphPlace::First : ParagraphPlace::Later;
        return m_sections.writeLineParagraph(place, box, *node, relationships);
    }
    // True until the first text is written, and only with Drop. For blank, A, blank, B the first
    // blank is skipped, A is First, the second blank is kept and B is Later. With Keep it starts
    // false, so all four are written and none is First.
    bool beforeText = leading == LeadingBlanks::Drop;
    std::wstring out;
    for (const CTextBase* child : node->m_lstTextLines) {
        if (nsCommon::WorkCancelled()) break;
        const CTextLine* part = AsContainer(child);
        if (!part) continue;
        if (part->m_type != CTextBase::emSection && part->m_type != CTextBase::emLine) continue;
        if (beforeText && part->m_bEmptyLine) continue;
        const ParagraphPlace place = beforeText ? ParagraphPlace::First : ParagraphPlace::Later;
        if (part->m_bEmptyLine)
            out += CSectionWriter::writeBlackSection(part->m_fLineSpace);
        else if (part->m_type == CTextBase::emSection)
            out += m_sections.writeSection(place, box, *part, relationships);
        else
            out += m_sections.writeLineParagraph(place, box, *part, relationships);
        if (!part->m_bEmptyLine) beforeText = false;
    }
    return out;
}

}  // namespace PptxWriter
