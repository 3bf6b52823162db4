// Accents that a PDF draws as glyphs of their own (TeX's \" and \' do: the
// accent is placed over the letter by a move of the pen) would otherwise
// stay words of their own beside a bare letter ("Alumae¨"). They are put
// back onto the letter they sit on, precomposed where Unicode has the
// letter, as a combining mark after it otherwise.
#pragma once

#include <functional>

#include "Common/BaseData/PDFData.h"

namespace nsDvBuilder {

// The combining form of an accent character (spacing or combining), 0 when
// the character is no accent.
wchar_t CombiningFormOfAccent(wchar_t c);

// The precomposed letter of base and combining mark, 0 when there is none.
wchar_t ComposeWithMark(wchar_t base, wchar_t mark);

// Moves every word of the line that is only accents onto the letter under
// it, in another word of the line; such a word is then taken out of the
// line and handed to `dispose`. Returns how many were moved.
int JoinCombiningMarks(nsPDFData::CTextLine* line, const std::function<void(nsPDFData::CTextWord*)>& dispose);

}  // namespace nsDvBuilder
