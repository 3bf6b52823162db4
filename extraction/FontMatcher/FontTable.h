// The installed fonts that PDF font names are matched against, in search
// order: the more specific faces of a family come before the family, since
// the keys are looked for as substrings of the PDF name.
#pragma once

// One row: two search keys, the PostScript, family and face names of the
// installed font, and the names of its bold, italic and bold italic faces
// (empty when the family has no such face).
struct CFontTableRow {
    const wchar_t* key1;
    const wchar_t* key2;
    const wchar_t* postScript;
    const wchar_t* family;
    const wchar_t* face;
    const wchar_t* boldFace;
    const wchar_t* italicFace;
    const wchar_t* boldItalicFace;
};

extern const CFontTableRow FontTable[];
extern const int FontTableSize;
