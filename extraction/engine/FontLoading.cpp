#include "engine/FontLoading.h"

namespace nsDvEngine {
int GuessUnicodeFromGlyphName(sDocFontState&, const char*, const char* const*) { return 0; }
bool FillSimpleFontUnicode(sDocFontState&, const char* const*, int*) { return false; }
void PrepareDocumentFonts(fz_context*, fz_document*, fz_page*, sDocFontState&) {}
}  // namespace nsDvEngine
