// Names the conversion core writes into documents (macOS and Office font
// names) mapped to the fonts a Debian machine carries, so that text in those
// fonts can be measured here while the documents keep the original names.
#pragma once

#include <string_view>

namespace nsPlatform {

// Which styled faces the original family has. A bold or italic request for
// an aliased name succeeds only when the original family has that face, as
// it would on the machine the name comes from.
enum EFontStyleBits : unsigned {
    emStyleBold = 1u,
    emStyleItalic = 2u,
    emStyleBoldItalic = 4u,
    emStyleAll = 7u,
};

// A closed range of code points [first, last].
struct CCodeRange {
    char32_t first;
    char32_t last;
};

struct CFontAlias {
    const char* name;               // the name as the system writes it
    const char* const* families;    // installed families, searched in order per character; null-terminated
    unsigned styles;                // EFontStyleBits of the original family
    unsigned face;                  // the named face's own style: 0, emStyleBold or emStyleItalic (or both)
    const CCodeRange* lacking;      // characters the original font has no glyph for; {0, 0}-terminated, or null
    // The original's line height per em (ascent + descent + line gap) where
    // the stand-in's differs; 0: the stand-in's own.
    float lineHeight = 0.0f;
};

// The alias of a name, compared whole and case-sensitively; null when the
// name has none.
const CFontAlias* FindFontAlias(std::string_view name);

// Every alias, for tests and diagnostics; `count` receives the number.
const CFontAlias* AllFontAliases(int& count);

// True when c is one of the characters the alias's original font lacks.
bool AliasLacksChar(const CFontAlias& alias, char32_t c);

}  // namespace nsPlatform
