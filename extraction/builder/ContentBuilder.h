// From the capture records of one page to the page model: graphics and
// pictures (in page points, 0..255 colours) and the text (words, lines,
// blocks, flows and vertical text boxes; 0..1 colours).
#pragma once

#include <vector>

#include "Common/BaseData/PDFData.h"
#include "engine/EngineState.h"
#include "engine/FontLoading.h"
#include "engine/TextCapture.h"

class CFontMatcher;

namespace nsDvBuilder {

using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

// Consume (and free) the capture chains.
void fz_set_page_graphic(fz_graphic* chain, CTextPage* page);
void fz_set_page_image(cd_image* chain, CTextPage* page, const std::vector<CGrid*>& userImageGrids);

struct sTextBuild {
    CFontMatcher* matcher = nullptr;
    GetStringWidthFunc width = nullptr;
    const nsDvEngine::sDocFontState* fonts = nullptr;
    fz_context* ctx = nullptr;
    // The commands whose paint shows the text under it (the capture's
    // sPageCapture::seeThrough); none when null.
    const std::vector<int>* seeThrough = nullptr;
};

// The text of page from the captured text page. rects: the filled
// rectangles picked from the page's graphics (sorted here by command number).
void fz_set_text_page_for_table(const nsDvEngine::CTextCapturePage& text, std::vector<CGraphicsLine*>& rects,
                                CTextPage* page, const sTextBuild& build, bool collectCJK);
// The same from a capture given up: each of its lines is let go once read,
// as on a page of hundreds of thousands of words the capture is as large as
// the words built from it. Its styles stay until it is deleted.
void fz_set_text_page_for_table(nsDvEngine::CTextCapturePage&& text, std::vector<CGraphicsLine*>& rects,
                                CTextPage* page, const sTextBuild& build, bool collectCJK);

// ---- pieces, open for tests --------------------------------------------------
void CreateFilledRectangleForSolidLine(CGraphicsLine* g);
bool ValidGrap(CGraphicsLine* g, CTextPage* page);
bool ContainLargeRect(const CLayout& a, const CLayout& b);
bool ContainPartRect(const CLayout& a, const CLayout& b);
bool ImageRectContainLine(const std::vector<CGrid*>& areas, const CLayout& r);
bool ImageRectContainImage(const std::vector<CGrid*>& areas, const CLayout& r);
bool ImageRectContainSpan(const std::vector<CGrid*>& areas, const CLayout& box);
// seeThrough: the commands whose paint shows what lies under it, ascending.
bool SpanUnderImage(CTextPage* page, std::vector<CGraphicsLine*>& rects, const CLayout& box, int command,
                    const std::vector<int>& seeThrough);
// Rotation of a text matrix in whole degrees, 0 for upright text.
void getMatrixRotateValue(const nsPDFData::CMatrix& m, int& angle);
float RoundFontSize(float size);
bool needMergeWords(CTextWord* previous, CTextWord* word, GetStringWidthFunc width);
bool needMergeWordsBetweenLines(CTextLine* upper, CTextLine* line, GetStringWidthFunc width);
bool RemoveDuplicatedGlyphsInLine(const CTextLine* line, CTextWord* w);
bool RemoveDuplicatedGlyphsInPage(CTextPage* page, CTextLine* current, CTextWord* w);
// The same, starting at the first flow that can reach the word.
class CFlowOrder;
bool RemoveDuplicatedGlyphsInPage(CTextPage* page, CTextLine* current, CTextWord* w, const CFlowOrder* order);
void RemoveCharacterInWord(CTextWord* w, size_t index);
void ResetTextWordLayout(CTextWord* w);
void SetTextWordLayout(CTextWord* w, GetStringWidthFunc width);
CLayout MergeWordRect(CTextLine* line);

}  // namespace nsDvBuilder
