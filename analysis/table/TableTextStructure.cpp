// Table structure from the text inside an area: bands of text (candidate
// rows), blocks of a band (candidate cells), white strips between them.
#include <cmath>

#include "Common/BoxIndex.h"

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

// Folds neighbours in y order into one band while their boxes share height. The band grows as it
// goes, so boxes at 0 to 10, 8 to 20 and 18 to 30 end up together although the first and third do
// not meet. An entry that is not a text line ends the chain.
void DivideTextFlow(std::list<CTextBase*>& text, GetStringWidthFunc /*widthFunc*/)
{
    text.sort(ByY);
    if (text.empty()) return;
    auto p = text.begin();
    for (auto n = std::next(p); n != text.end();) {
        CTextLine* P = AsLine(*p);
        CTextLine* N = AsLine(*n);
        if (P && N && Common(P->m_layout, N->m_layout).siz.sy > 0) {
            // The children move over by splice, so N is an empty shell when it is deleted.
            P->m_lstTextLines.splice(P->m_lstTextLines.end(), N->m_lstTextLines);
            P->m_layout = Union(P->m_layout, N->m_layout);
            delete N;
            n = text.erase(n);
        } else {
            p = n++;
        }
    }
}

// Repeats the folding of DivideTextFlow inside each band, along x: blocks at 10 to 60 and 55 to
// 120 become one, and a block starting at 130 stays apart. It therefore expects bands that are
// already formed.
void DivideTextBlock(std::list<CTextBase*>& bands)
{
    for (CTextBase* b : bands) {
        CTextLine* band = AsLine(b);
        if (!band) continue;
        auto& blocks = band->m_lstTextLines;
        blocks.sort(ByX);
        if (!blocks.empty()) {
            auto p = blocks.begin();
            for (auto n = std::next(p); n != blocks.end();) {
                CTextLine* P = AsLine(*p);
                CTextLine* N = AsLine(*n);
                if (P && N && Common(P->m_layout, N->m_layout).siz.sx > 0) {
                    P->m_lstTextLines.splice(P->m_lstTextLines.end(), N->m_lstTextLines);
                    P->m_layout = Union(P->m_layout, N->m_layout);
                    delete N;
                    n = blocks.erase(n);
                } else {
                    p = n++;
                }
            }
        }
        // BlockRowStrips reads the first and last line as top and bottom, and ReDivide takes lines
        // from the front, so both rely on this order.
        for (CTextBase* blk : blocks)
            if (CTextLine* bl = AsLine(blk)) bl->m_lstTextLines.sort(ByY);
        Recombine(band);
    }
}

namespace {

CLayout RowStrip(float top, float height) { return CLayout(0, top, 0, height); }

// The horizontal white strips of one block of a band.
std::vector<CLayout> BlockRowStrips(CTextLine* band, CTextLine* block, bool byDataStruct, GetStringWidthFunc cb)
{
    std::vector<CLayout> strips;
    auto& lines = block->m_lstTextLines;
    if (lines.empty()) return strips;
    float bandTop = Top(band->m_layout), bandBottom = Bottom(band->m_layout);
    const CLayout& first = lines.front()->m_layout;
    // With the band top at 100 and the first line at 112 the strip runs from 104 to 112; a block
    // starting within 4 of the band top gets none.
    if (Top(first) > bandTop + 4) strips.push_back(RowStrip(bandTop + 4, Top(first) - (bandTop + 4)));
    for (auto it = lines.begin(); std::next(it) != lines.end(); ++it) {
        CTextBase* U = *it;
        CTextBase* L = *std::next(it);
        const CLayout& u = U->m_layout;
        const CLayout& l = L->m_layout;
        float v = std::min(Bottom(u), Bottom(l)) - std::max(Top(u), Top(l));
        if (byDataStruct) {
            int umin, umax, lmin, lmax;
            LineSeqRange(U, umin, umax);
            LineSeqRange(L, lmin, lmax);
            // The lower line directly continues the upper one in sequence, so no cut may fall
            // between them.
            if (umax + 1 == lmin) continue;
        }
        if (v < -2) {
            strips.push_back(RowStrip(Bottom(u), Top(l) - Bottom(u)));
        } else if (v < 0) {
            float gap = -v;
            strips.push_back(RowStrip(Top(l) - gap / 2 - 1, 2));
        } else {
            CTextLine* ul = AsLine(U);
            CTextLine* ll = AsLine(L);
            float hu = ul ? getLineHeight(*ul, cb) : u.siz.sy;
            float hl = ll ? getLineHeight(*ll, cb) : l.siz.sy;
            if (Bottom(l) - Top(u) > 0.8f * (hu + hl)) strips.push_back(RowStrip(Top(l) + v / 2 - 1, 2));
        }
    }
    const CLayout& last = lines.back()->m_layout;
    if (bandBottom - 4 > Bottom(last)) strips.push_back(RowStrip(Bottom(last), bandBottom - 4 - Bottom(last)));
    return strips;
}

void ReDivide(std::list<CTextBase*>& bands, GetStringWidthFunc cb, bool byDataStruct)
{
    // The list is emptied first and refilled in order, so each band taken from old is either
    // pushed back or deleted. A band with a single block goes back uncut.
    std::list<CTextBase*> old;
    old.swap(bands);
    for (CTextBase* b : old) {
        CTextLine* band = AsLine(b);
        if (!band || band->m_lstTextLines.empty()) {
            delete b;
            continue;
        }
        if (band->m_lstTextLines.size() == 1) {
            bands.push_back(band);
            continue;
        }
        std::vector<std::vector<CLayout>> perBlock;
        bool someEmpty = false;
        for (CTextBase* blk : band->m_lstTextLines) {
            CTextLine* bl = AsLine(blk);
            perBlock.push_back(bl ? BlockRowStrips(band, bl, byDataStruct, cb) : std::vector<CLayout>());
            if (perBlock.back().empty()) someEmpty = true;
        }
        // A cut has to pass through white in all blocks of the band, so one block without strips
        // rules out cutting.
        if (someEmpty) {
            bands.push_back(band);
            continue;
        }
        std::vector<CLayout> common = perBlock[0];
        for (size_t i = 1; i < perBlock.size() && !common.empty(); ++i) CombineBlockDistancesHori(common, perBlock[i]);
        if (common.empty()) {
            bands.push_back(band);
            continue;
        }
        // Each cut takes the lines whose middle lies above the strip's middle; what is below the
        // last cut stays in the old band, which is pushed after its pieces. For a strip from 108
        // to 112 the cut is 110: a line from 98 to 108 is taken, one from 112 to 122 stays. This
        // needs strips and lines in top to bottom order.
        for (const CLayout& s : common) {
            float cut = s.pos.y + s.siz.sy / 2;
            CTextLineCopy* flow = NewCopyNode(CTextBase::emFlow, band->m_iSeqNum, band->m_layout);
            for (CTextBase* blk : band->m_lstTextLines) {
                CTextLine* bl = AsLine(blk);
                if (!bl) continue;
                CTextLineCopy* nb = nullptr;
                while (!bl->m_lstTextLines.empty()) {
                    CTextBase* line = bl->m_lstTextLines.front();
                    if (!(cut > line->m_layout.pos.y + line->m_layout.siz.sy / 2)) break;
                    // The copy is made on the first line taken, so a block that gives nothing to
                    // this cut adds no empty block to the new band.
                    if (!nb) {
                        nb = NewCopyNode(CTextBase::emBlock, bl->m_iSeqNum, bl->m_layout);
                        flow->m_lstTextLines.push_back(nb);
                    }
                    bl->m_lstTextLines.pop_front();
                    nb->m_lstTextLines.push_back(line);
                }
            }
            // A cut that took nothing leaves no empty band behind.
            if (flow->m_lstTextLines.empty()) {
                delete flow;
                continue;
            }
            Recombine(flow);
            bands.push_back(flow);
        }
        for (auto it = band->m_lstTextLines.begin(); it != band->m_lstTextLines.end();) {
            CTextLine* bl = AsLine(*it);
            if (bl && bl->m_lstTextLines.empty()) {
                delete bl;
                it = band->m_lstTextLines.erase(it);
            } else {
                ++it;
            }
        }
        if (band->m_lstTextLines.empty()) {
            delete band;
            continue;
        }
        Recombine(band);
        bands.push_back(band);
    }
}

}  // namespace

// Lines that follow each other directly in sequence are kept together, even with white between
// them.
void ReDivideTextFlowByDataStruct(std::list<CTextBase*>& bands, GetStringWidthFunc widthFunc)
{
    ReDivide(bands, widthFunc, true);
}

// Sequence numbers play no part here; the strips shared by the blocks alone decide the cuts.
void ReDivideTextFlowMinimunDivide(std::list<CTextBase*>& bands, GetStringWidthFunc widthFunc)
{
    ReDivide(bands, widthFunc, false);
}

// Uses the first line of the first block that has one, and falls back to the height of the whole
// box, so a band of several lines counts as one line high.
float GetFlowLineHeight(CTextBase* b)
{
    CTextLine* band = AsLine(b);
    if (band) {
        for (CTextBase* blk : band->m_lstTextLines) {
            CTextLine* bl = AsLine(blk);
            if (bl && !bl->m_lstTextLines.empty()) return bl->m_lstTextLines.front()->m_layout.siz.sy;
        }
    }
    return b->m_layout.siz.sy;
}

namespace {

// The y extent of a strip as a region of an index of one axis (a strip
// with a part that is not a number is found by every question, as the
// intersection test cannot rule it out).
nsCommon::SRegion StripRegion(const CLayout& s)
{
    const float a = s.pos.y, b = s.pos.y + s.siz.sy;
    if (std::isnan(a) || std::isnan(b)) return {NAN, NAN, NAN, NAN};
    // The x range is 0 for all strips, so only y decides; min and max keep the range ordered when
    // a height is negative.
    return {0, std::min(a, b), 0, std::max(a, b)};
}

// Below this many pairs the strips are simply compared pair by pair.
constexpr size_t kFewStripPairs = 256;

}  // namespace

void CombineBlockDistancesHori(std::vector<CLayout>& acc, std::vector<CLayout>& other)
{
    // A block of a band of 2,000 lines has as many strips, and a band of many
    // such blocks met every strip of one with every strip of the next; only
    // strips that share some height can intersect, so each strip asks for
    // those, in order, and the intersections come out as the pairs did.
    std::vector<CLayout> out;
    auto meet = [&out](const CLayout& a, const CLayout& o) {
        CLayout x = Common(a, o);
        // Strips that merely touch share no height and are dropped: 10 to 20 with 15 to 30 gives
        // 15 to 20, with 20 to 30 nothing.
        if (x.siz.sy > 0) out.push_back(x);
    };
    if (acc.size() * other.size() <= kFewStripPairs) {
        for (const CLayout& a : acc)
            for (const CLayout& o : other) meet(a, o);
    } else {
        std::vector<nsCommon::SRegion> regions;
        regions.reserve(other.size());
        for (const CLayout& o : other) regions.push_back(StripRegion(o));
        const nsCommon::CBoxIndex index(regions);
        for (const CLayout& a : acc)
            index.ForEach(StripRegion(a), [&](uint32_t i) {
                meet(a, other[i]);
                return true;
            });
    }
    acc.swap(out);
}

void CombineDoubleBlockDistancesVert(std::vector<CLayout>& out, std::vector<CLayout>& a, std::vector<CLayout>& b)
{
    // The result is cleared before the inputs are read, so out must not be the same vector as a or
    // b.
    out.clear();
    for (const CLayout& p : a)
        for (const CLayout& q : b) {
            CLayout x = Common(p, q);
            if (x.siz.sx > 0) out.push_back(x);
        }
}

void CombineBlockDistancesVert(std::vector<CLayout>& acc, std::vector<CLayout>& other, bool withEnds)
{
    std::vector<CLayout> use;
    // Without the ends, the first and last strips, which GetBandColumnStrips makes from the outer
    // margins, are left out. With fewer than three strips nothing remains then, and acc comes out
    // empty.
    if (withEnds) {
        use = other;
    } else if (other.size() >= 3) {
        use.assign(other.begin() + 1, other.end() - 1);
    }
    std::vector<CLayout> out;
    for (const CLayout& a : acc)
        for (const CLayout& o : use) {
            CLayout x = Common(a, o);
            if (x.siz.sx > 0) out.push_back(x);
        }
    acc.swap(out);
}

// Expects blocks ordered left to right. For an area from 50 to 550 with blocks at 60 to 200 and
// 230 to 400, the strips are -950 to 60, 200 to 230 and 400 to 1550. The fixed y and height let
// any two strips be intersected by x alone.
std::vector<CLayout> GetBandColumnStrips(CTextBase* b, const CLayout& area)
{
    std::vector<CLayout> strips;
    CTextLine* band = AsLine(b);
    if (!band || band->m_lstTextLines.empty()) return strips;
    auto strip = [](float from, float to) { return CLayout(from, 1, to - from, 1); };
    auto& blocks = band->m_lstTextLines;
    strips.push_back(strip(area.pos.x - 1000, Left(blocks.front()->m_layout)));
    for (auto it = blocks.begin(); std::next(it) != blocks.end(); ++it) {
        const CLayout& B = (*it)->m_layout;
        const CLayout& K = (*std::next(it))->m_layout;
        if (K.pos.x > B.pos.x + B.siz.sx) strips.push_back(strip(Right(B), Left(K)));
    }
    strips.push_back(strip(Right(blocks.back()->m_layout), area.pos.x + area.siz.sx + 1000));
    return strips;
}

void CombineFlowsMinimunDivide(std::list<CTextBase*>& bands, const CLayout& area, RowPairList& rowPairs,
                               std::vector<std::vector<CLayout>>& bandStrips, std::vector<CLayout>& columnStrips)
{
    for (CTextBase* b : bands) bandStrips.push_back(GetBandColumnStrips(b, area));
    std::vector<CLayout> common{CLayout(area.pos.x, 1, area.siz.sx, 1)};
    // Starts from the full area width and narrows it band by band: 200 to 230 in one band and 220
    // to 300 in the next leave 220 to 230. A band without strips empties the result, and with it
    // the column strips.
    for (auto& s : bandStrips) {
        CombineBlockDistancesVert(common, s, true);
        if (common.empty()) break;
    }
    columnStrips = common;
    // Pairs each band with the next, so five bands give four pairs. The lower box is cut to the
    // height of its first line.
    for (auto it = bands.begin(); it != bands.end() && std::next(it) != bands.end(); ++it) {
        CTextBase* F = *it;
        CTextBase* N = *std::next(it);
        rowPairs.emplace_back(F->m_layout,
                              CLayout(N->m_layout.pos.x, N->m_layout.pos.y, N->m_layout.siz.sx, GetFlowLineHeight(N)));
    }
}
