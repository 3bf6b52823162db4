// Pieces of one word that a PDF draws by text commands of their own: a word
// broken at a kerning pair ("Va" + "cqueyras"), the capital of a spaced-out
// title set apart from the rest ("V" + "ins"), a unit after its number.
// Inside one text command the capture parts words only at a word space;
// between two commands the same rule holds here.
#pragma once

#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsDvBuilder {

// What the text capture knew of the words of one page build.
class CWordPieceFacts {
public:
    // wordGap: the narrowest gap (points) that is a word space after the
    // word, for the PDF's own font and size. spaceBefore: the PDF drew a
    // space, or the capture found one, right before the word; then it is a
    // word of its own, however narrow that space.
    void record(const nsPDFData::CTextWord* word, float wordGap, bool spaceBefore);
    void forget(const nsPDFData::CTextWord* word);
    float wordGap(const nsPDFData::CTextWord* word) const;
    bool spaceBefore(const nsPDFData::CTextWord* word) const;

    // A word joined another: its drawing-order number is gone.
    void joined(const nsPDFData::CTextWord* word);
    // Numbers the words and lines of the page as if the joined words had
    // been drawn with the words they joined: the later numbers close up, so
    // that a line still follows the one drawn just before it (the layout
    // joins lines whose numbers run on). Gaps of other kinds stay.
    void closeUpJoinedNumbers(nsPDFData::CTextPage* page) const;

private:
    struct sFacts {
        float wordGap = 0;
        bool spaceBefore = false;
    };
    std::unordered_map<const nsPDFData::CTextWord*, sFacts> m_facts;
    std::vector<int> m_joinedNumbers;
};

// Joins neighbouring words of the line, from the pair that starts at
// `from` on, that are pieces of one word: the same font, size, weight,
// slant and colour, no space between them, and a gap no wider than the
// letter spacing the two pieces show inside and a kerning's worth, never
// a word space for that font and size. A joined piece is taken out of the
// line and handed to `dispose`. Returns how many pieces joined.
int JoinWordPieces(nsPDFData::CTextLine* line, std::list<nsPDFData::CTextBase*>::iterator from,
                   CWordPieceFacts& facts, const std::function<void(nsPDFData::CTextWord*)>& dispose);

}  // namespace nsDvBuilder
