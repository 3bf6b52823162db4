#include "platform/FontAlias.h"

#include <string>
#include <unordered_map>

namespace nsPlatform {

namespace {

// Installed families standing in for the originals. Liberation is metric
// compatible with Arial, Times New Roman and Courier New; DejaVu Sans is
// the wide humanist sans closest to Verdana, Tahoma and Geneva, and DejaVu
// Sans Mono is the font Menlo was drawn from.
const char* const kSans[] = {"Liberation Sans", nullptr};
// Arial Narrow is Arial's design at about 82 % of its widths; measured in
// Liberation Sans, every word of it comes out a fifth too wide, and the
// spacing that fits it back onto the page makes its characters collide in
// the narrow face a reader draws. Nimbus Sans Narrow (fonts-urw-base35)
// carries Helvetica Narrow's widths, which Arial Narrow shares; fontconfig
// resolves Arial Narrow to it, so readers here draw with it too. Its lines
// are 1.2 em apart, Arial Narrow's are Arial's 1.15 (hhea 1854 + 434 + 67
// of 2048).
const char* const kSansNarrow[] = {"Nimbus Sans Narrow", nullptr};
constexpr float kArialLineHeight = (1854.0f + 434.0f + 67.0f) / 2048.0f;
const char* const kSerif[] = {"Liberation Serif", nullptr};
const char* const kMono[] = {"Liberation Mono", nullptr};
const char* const kWide[] = {"DejaVu Sans", nullptr};
const char* const kWideMono[] = {"DejaVu Sans Mono", nullptr};
const char* const kSongSC[] = {"Noto Serif CJK SC", nullptr};
const char* const kHeiSC[] = {"Noto Sans CJK SC", nullptr};
const char* const kHeiTC[] = {"Noto Sans CJK TC", nullptr};
const char* const kMingTC[] = {"Noto Serif CJK TC", nullptr};
const char* const kGothicJP[] = {"Noto Sans CJK JP", nullptr};
const char* const kGothicKR[] = {"Noto Sans CJK KR", nullptr};
// Arial Unicode MS covers Latin with Arial's metrics and most of the BMP
// besides; no single Debian font does, so its characters are looked up in
// these in turn.
const char* const kUnicode[] = {"Liberation Sans", "Noto Sans CJK SC", "DejaVu Sans", nullptr};

// The Chinese and Japanese fonts of the system have no Hangul; the Noto CJK
// fonts that replace them do. Without this the Korean fallback would never
// be chosen for Korean text.
const CCodeRange kNoHangul[] = {
    {0x1100, 0x11FF}, {0x3130, 0x318F}, {0xA960, 0xA97F}, {0xAC00, 0xD7AF}, {0xD7B0, 0xD7FF}, {0, 0},
};

constexpr unsigned B = emStyleBold;
constexpr unsigned I = emStyleItalic;
constexpr unsigned BI = emStyleBoldItalic;
constexpr unsigned ALL = emStyleAll;

// Face, family and PostScript names of the font matcher's table, the
// fallback fonts for Chinese, Japanese and Korean text, and the few other
// names the writers measure or emit. The first entry of a name wins.
const CFontAlias kAliases[] = {
    // American Typewriter
    {"American Typewriter Light", kSerif, 0, 0, nullptr},
    {"AmericanTypewriter-Light", kSerif, 0, 0, nullptr},
    {"American Typewriter Condensed", kSerif, B, 0, nullptr},
    {"AmericanTypewriter-Condensed", kSerif, B, 0, nullptr},
    {"American Typewriter", kSerif, B, 0, nullptr},
    {"AmericanTypewriter", kSerif, B, 0, nullptr},
    {"Andale Mono", kMono, 0, 0, nullptr},
    {"AndaleMono", kMono, 0, 0, nullptr},
    // Arial
    {"Arial Black", kSans, 0, 0, nullptr},
    {"Arial-Black", kSans, 0, 0, nullptr},
    {"Arial Narrow", kSansNarrow, ALL, 0, nullptr, kArialLineHeight},
    {"ArialNarrow", kSansNarrow, ALL, 0, nullptr, kArialLineHeight},
    {"Arial Rounded MT Bold", kSans, 0, 0, nullptr},
    {"ArialRoundedMTBold", kSans, 0, 0, nullptr},
    {"Arial Unicode MS", kUnicode, ALL, 0, nullptr},
    {"ArialUnicodeMS", kUnicode, ALL, 0, nullptr},
    {"Arial", kSans, ALL, 0, nullptr},
    {"ArialMT", kSans, ALL, 0, nullptr},
    {"Athelas Regular", kSerif, ALL, 0, nullptr},
    {"Athelas", kSerif, ALL, 0, nullptr},
    {"Athelas-Regular", kSerif, ALL, 0, nullptr},
    // Avenir and Avenir Next
    {"Avenir Book", kSans, I, 0, nullptr},
    {"Avenir-Book", kSans, I, 0, nullptr},
    {"Avenir Light", kSans, I, 0, nullptr},
    {"Avenir-Light", kSans, I, 0, nullptr},
    {"Avenir Medium", kSans, I, 0, nullptr},
    {"Avenir-Medium", kSans, I, 0, nullptr},
    {"Avenir Roman", kSans, 0, 0, nullptr},
    {"Avenir-Roman", kSans, 0, 0, nullptr},
    {"Avenir Black", kSans, I, 0, nullptr},
    {"Avenir-Black", kSans, I, 0, nullptr},
    {"Avenir Heavy", kSans, I, 0, nullptr},
    {"Avenir-Heavy", kSans, I, 0, nullptr},
    {"Avenir Next Medium", kSans, 0, 0, nullptr},
    {"AvenirNext-Medium", kSans, 0, 0, nullptr},
    {"Avenir Next Ultra Light", kSans, 0, 0, nullptr},
    {"AvenirNext-UltraLight", kSans, 0, 0, nullptr},
    {"Avenir Next Heavy", kSans, I, 0, nullptr},
    {"AvenirNext-Heavy", kSans, I, 0, nullptr},
    {"Avenir Next Condensed Medium", kSans, 0, 0, nullptr},
    {"AvenirNextCondensed-Medium", kSans, 0, 0, nullptr},
    {"Avenir Next Condensed Heavy", kSans, 0, 0, nullptr},
    {"AvenirNextCondensed-Heavy", kSans, 0, 0, nullptr},
    {"Avenir Next Condensed Regular", kSans, ALL, 0, nullptr},
    {"Avenir Next Condensed", kSans, ALL, 0, nullptr},
    {"AvenirNextCondensed-Regular", kSans, ALL, 0, nullptr},
    {"Avenir Next Demi", kSans, B, 0, nullptr},
    {"AvenirNext-DemiBold", kSans, B, 0, nullptr},
    {"Avenir Next Regular", kSans, B | BI, 0, nullptr},
    {"Avenir Next", kSans, B | BI, 0, nullptr},
    {"AvenirNext-Regular", kSans, B | BI, 0, nullptr},
    // B
    {"Baskerville SemiBold", kSerif, I, 0, nullptr},
    {"Baskerville-SemiBold", kSerif, I, 0, nullptr},
    {"Baskerville", kSerif, ALL, 0, nullptr},
    {"Big Caslon Medium", kSerif, 0, 0, nullptr},
    {"Big Caslon", kSerif, 0, 0, nullptr},
    {"BigCaslon-Medium", kSerif, 0, 0, nullptr},
    {"Bodoni 72 Smallcaps Book", kSerif, 0, 0, nullptr},
    {"Bodoni 72 Smallcaps", kSerif, 0, 0, nullptr},
    {"BodoniSvtyTwoSCITCTT-Book", kSerif, 0, 0, nullptr},
    {"Bradley Hand Bold", kSans, 0, 0, nullptr},
    {"Bradley Hand", kSans, 0, 0, nullptr},
    {"BradleyHandITCTT-Bold", kSans, 0, 0, nullptr},
    {"Brush Script MT Italic", kSerif, 0, 0, nullptr},
    {"Brush Script MT", kSerif, 0, 0, nullptr},
    {"BrushScriptMT", kSerif, 0, 0, nullptr},
    // C
    {"Chalkboard SE Light", kSans, 0, 0, nullptr},
    {"ChalkboardSE-Light", kSans, 0, 0, nullptr},
    {"Chalkboard SE Regular", kSans, 0, 0, nullptr},
    {"Chalkboard SE", kSans, 0, 0, nullptr},
    {"ChalkboardSE-Regular", kSans, 0, 0, nullptr},
    {"Chalkboard", kSans, 0, 0, nullptr},
    {"Chalkduster", kSans, 0, 0, nullptr},
    {"Charter Roman", kSerif, 0, 0, nullptr},
    {"Charter", kSerif, 0, 0, nullptr},
    {"Charter-Roman", kSerif, 0, 0, nullptr},
    {"Charter Italic", kSerif, 0, I, nullptr},
    {"Charter-Italic", kSerif, 0, I, nullptr},
    {"Charter Black", kSerif, I, 0, nullptr},
    {"Charter-Black", kSerif, I, 0, nullptr},
    {"Cochin", kSerif, ALL, 0, nullptr},
    {"Comic Sans MS", kSans, B, 0, nullptr},
    {"ComicSansMS", kSans, B, 0, nullptr},
    {"Copperplate Light", kSerif, 0, 0, nullptr},
    {"Copperplate-Light", kSerif, 0, 0, nullptr},
    {"Copperplate", kSerif, 0, 0, nullptr},
    {"Courier New", kMono, ALL, 0, nullptr},
    {"CourierNewPSMT", kMono, ALL, 0, nullptr},
    // D to G
    {"Didot", kSerif, B | I, 0, nullptr},
    {"DIN Alternate Bold", kSans, 0, 0, nullptr},
    {"DIN Alternate", kSans, 0, 0, nullptr},
    {"DINAlternate-Bold", kSans, 0, 0, nullptr},
    {"DIN Condensed Bold", kSans, 0, 0, nullptr},
    {"DIN Condensed", kSans, 0, 0, nullptr},
    {"DINCondensed-Bold", kSans, 0, 0, nullptr},
    {"Futura Medium", kSans, 0, 0, nullptr},
    {"Futura", kSans, 0, 0, nullptr},
    {"Futura-Medium", kSans, 0, 0, nullptr},
    {"Geneva", kWide, 0, 0, nullptr},
    {"Georgia", kSerif, ALL, 0, nullptr},
    {"Gill Sans Light", kSans, I, 0, nullptr},
    {"GillSans-Light", kSans, I, 0, nullptr},
    {"Gill Sans SemiBold", kSans, I, 0, nullptr},
    {"GillSans-SemiBold", kSans, I, 0, nullptr},
    {"Gill Sans UltraBold", kSans, 0, 0, nullptr},
    {"GillSans-UltraBold", kSans, 0, 0, nullptr},
    {"Gill Sans", kSans, ALL, 0, nullptr},
    {"GillSans", kSans, ALL, 0, nullptr},
    // Helvetica
    {"Helvetica Neue Light", kSans, I, 0, nullptr},
    {"HelveticaNeue-Light", kSans, I, 0, nullptr},
    {"Helvetica Light", kSans, I, 0, nullptr},
    {"Helvetica-Light", kSans, I, 0, nullptr},
    {"Helvetica Neue Medium", kSans, I, 0, nullptr},
    {"HelveticaNeue-Medium", kSans, I, 0, nullptr},
    {"Helvetica Neue Thin", kSans, I, 0, nullptr},
    {"HelveticaNeue-Thin", kSans, I, 0, nullptr},
    {"Helvetica Neue UltraLight", kSans, I, 0, nullptr},
    {"HelveticaNeue-UltraLight", kSans, I, 0, nullptr},
    {"Helvetica Neue", kSans, ALL, 0, nullptr},
    {"HelveticaNeue", kSans, ALL, 0, nullptr},
    {"Helvetica", kSans, ALL, 0, nullptr},
    {"Helvetica-Bold", kSans, ALL, B, nullptr},
    {"Helvetica-Oblique", kSans, ALL, I, nullptr},
    {"Helvetica-BoldOblique", kSans, ALL, B | I, nullptr},
    {"Herculanum", kSans, 0, 0, nullptr},
    {"Hoefler Text", kSerif, I, 0, nullptr},
    {"HoeflerText-Regular", kSerif, I, 0, nullptr},
    // I to O
    {"Impact", kSans, 0, 0, nullptr},
    {"Iowan Old Style Roman", kSerif, 0, 0, nullptr},
    {"Iowan Old Style Black", kSerif, I, 0, nullptr},
    {"IowanOldStyle-Roman", kSerif, I, 0, nullptr},
    {"Lucida Grande", kWide, B, 0, nullptr},
    {"LucidaGrande", kWide, B, 0, nullptr},
    {"Luminari", kSerif, 0, 0, nullptr},
    {"Luminari-Regular", kSerif, 0, 0, nullptr},
    {"Marion Regular", kSerif, 0, 0, nullptr},
    {"Marion", kSerif, 0, 0, nullptr},
    {"Marion-Regular", kSerif, 0, 0, nullptr},
    {"Marker Felt", kSans, 0, 0, nullptr},
    {"MarkerFelt-Thin", kSans, 0, 0, nullptr},
    {"Menlo Regular", kWideMono, I, 0, nullptr},
    {"Menlo", kWideMono, I, 0, nullptr},
    {"Menlo-Regular", kWideMono, I, 0, nullptr},
    {"Microsoft Sans Serif", kSans, 0, 0, nullptr},
    {"MicrosoftSansSerif", kSans, 0, 0, nullptr},
    {"Monaco", kWideMono, 0, 0, nullptr},
    {"Noteworthy Light", kSans, 0, 0, nullptr},
    {"Noteworthy", kSans, 0, 0, nullptr},
    {"Noteworthy-Light", kSans, 0, 0, nullptr},
    {"Optima ExtraBlack", kSans, 0, 0, nullptr},
    {"Optima-ExtraBlack", kSans, 0, 0, nullptr},
    {"Optima Regular", kSans, ALL, 0, nullptr},
    {"Optima", kSans, ALL, 0, nullptr},
    {"Optima-Regular", kSans, ALL, 0, nullptr},
    // P
    {"Palatino", kSerif, ALL, 0, nullptr},
    {"Palatino-Bold", kSerif, ALL, B, nullptr},
    {"Papyrus Condensed", kSerif, 0, 0, nullptr},
    {"Papyrus-Condensed", kSerif, 0, 0, nullptr},
    {"Papyrus", kSerif, 0, 0, nullptr},
    {"Phosphate Inline", kSans, 0, 0, nullptr},
    {"Phosphate-Inline", kSans, 0, 0, nullptr},
    {"Phosphate Solid", kSans, 0, 0, nullptr},
    {"Phosphate-Solid", kSans, 0, 0, nullptr},
    {"PT Mono", kMono, B, 0, nullptr},
    {"PTMono-Regular", kMono, B, 0, nullptr},
    {"PT Serif Caption", kSerif, I, 0, nullptr},
    {"PTSerif-Caption", kSerif, I, 0, nullptr},
    {"PT Serif", kSerif, ALL, 0, nullptr},
    {"PTSerif-Regular", kSerif, ALL, 0, nullptr},
    // S
    {"Savoye LET Plain:1.0", kSerif, 0, 0, nullptr},
    {"SavoyeLetPlain", kSerif, 0, 0, nullptr},
    {"Seravek ExtraLight", kSans, I, 0, nullptr},
    {"Seravek-ExtraLight", kSans, I, 0, nullptr},
    {"Seravek Light", kSans, I, 0, nullptr},
    {"Seravek-Light", kSans, I, 0, nullptr},
    {"Seravek Medium", kSans, I, 0, nullptr},
    {"Seravek-Medium", kSans, I, 0, nullptr},
    {"Seravek", kSans, ALL, 0, nullptr},
    {"Shree Devanagari 714", kSans, ALL, 0, nullptr},
    {"ShreeDev0714", kSans, ALL, 0, nullptr},
    {"SignPainter-HouseScript", kSans, 0, 0, nullptr},
    {"SignPainter", kSans, 0, 0, nullptr},
    {"Skia", kSans, 0, 0, nullptr},
    {"Skia-Regular", kSans, 0, 0, nullptr},
    {"Snell Roundhand Black", kSerif, 0, 0, nullptr},
    {"SnellRoundhand-Black", kSerif, 0, 0, nullptr},
    {"Snell Roundhand", kSerif, 0, 0, nullptr},
    {"SnellRoundhand", kSerif, 0, 0, nullptr},
    {"STIXGeneral-Regular", kSerif, ALL, 0, nullptr},
    {"STIXGeneral", kSerif, ALL, 0, nullptr},
    {"Superclarendon Light", kSerif, 0, 0, nullptr},
    {"Superclarendon-Light", kSerif, 0, 0, nullptr},
    {"Superclarendon Black", kSerif, 0, 0, nullptr},
    {"Superclarendon-Black", kSerif, 0, 0, nullptr},
    {"Superclarendon Regular", kSerif, ALL, 0, nullptr},
    {"Superclarendon", kSerif, ALL, 0, nullptr},
    {"Superclarendon-Regular", kSerif, ALL, 0, nullptr},
    // T to Z
    {"Tahoma", kWide, 0, 0, nullptr},
    {"Times New Roman", kSerif, ALL, 0, nullptr},
    {"TimesNewRomanPSMT", kSerif, ALL, 0, nullptr},
    {"Trattatello", kSerif, 0, 0, nullptr},
    {"Trebuchet MS", kSans, ALL, 0, nullptr},
    {"TrebuchetMS", kSans, ALL, 0, nullptr},
    {"Verdana", kWide, ALL, 0, nullptr},
    {"Wingdings", kWide, 0, 0, nullptr},
    {"Wingdings-Regular", kWide, 0, 0, nullptr},
    {"Wingdings2", kWide, 0, 0, nullptr},
    {"Wingdings3", kWide, 0, 0, nullptr},
    {"Webdings", kWide, 0, 0, nullptr},
    {"Zapfino", kSerif, 0, 0, nullptr},
    {"Apple Chancery", kSerif, 0, 0, nullptr},
    {"Apple-Chancery", kSerif, 0, 0, nullptr},
    {"Apple Symbols", kWide, 0, 0, nullptr},
    {"AppleSymbols", kWide, 0, 0, nullptr},
    // Fallbacks for Chinese, Japanese and Korean text.
    {"STSong", kSongSC, 0, 0, kNoHangul},
    {"Heiti TC Medium", kHeiTC, 0, 0, kNoHangul},
    {"Hiragino Maru Gothic ProN W4", kGothicJP, 0, 0, kNoHangul},
    {"Apple SD Gothic Neo", kGothicKR, B, 0, nullptr},
    {"STHeitiSC-Light", kHeiSC, 0, 0, kNoHangul},
    // Chinese font names that the writers recognise as East Asian.
    {"MicrosoftJhengHei", kHeiTC, B, 0, kNoHangul},
    {"PMingLiU-ExtB", kMingTC, 0, 0, kNoHangul},
    {"SimSun", kSongSC, 0, 0, kNoHangul},
    {"\xE5\xAE\x8B\xE4\xBD\x93", kSongSC, 0, 0, kNoHangul},                          // SimSun
    {"\xE6\x96\xB0\xE5\xAE\x8B\xE4\xBD\x93", kSongSC, 0, 0, kNoHangul},              // NSimSun
    {"\xE9\xBB\x91\xE4\xBD\x93", kHeiSC, 0, 0, kNoHangul},                           // SimHei
    {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", kHeiSC, B, 0, kNoHangul},   // Microsoft YaHei
    {"\xE6\xA5\xB7\xE4\xBD\x93", kSongSC, 0, 0, kNoHangul},                          // KaiTi
    {"\xE4\xBB\xBF\xE5\xAE\x8B", kSongSC, 0, 0, kNoHangul},                          // FangSong
    {"\xE5\x8D\x8E\xE6\x96\x87\xE4\xBB\xBF\xE5\xAE\x8B", kSongSC, 0, 0, kNoHangul},  // STFangsong
    {"\xE5\x8D\x8E\xE6\x96\x87\xE6\xA5\xB7\xE4\xBD\x93", kSongSC, 0, 0, kNoHangul},  // STKaiti
    {"\xE5\x8D\x8E\xE6\x96\x87\xE5\xAE\x8B\xE4\xBD\x93", kSongSC, 0, 0, kNoHangul},  // STSong
    {"\xE5\x8D\x8E\xE6\x96\x87\xE7\xBB\x86\xE9\xBB\x91", kHeiSC, 0, 0, kNoHangul},   // STXihei
    {"\xE5\x8D\x8E\xE6\x96\x87\xE4\xB8\xAD\xE5\xAE\x8B", kSongSC, 0, 0, kNoHangul},  // STZhongsong
};

constexpr int kAliasCount = static_cast<int>(sizeof(kAliases) / sizeof(kAliases[0]));

const std::unordered_map<std::string_view, const CFontAlias*>& AliasIndex() {
    // Built once; a function-local static is initialised thread-safely.
    static const std::unordered_map<std::string_view, const CFontAlias*> index = [] {
        std::unordered_map<std::string_view, const CFontAlias*> m;
        for (const CFontAlias& a : kAliases) m.emplace(a.name, &a);  // emplace keeps the first
        return m;
    }();
    return index;
}

}  // namespace

const CFontAlias* FindFontAlias(std::string_view name) {
    const auto& index = AliasIndex();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

const CFontAlias* AllFontAliases(int& count) {
    count = kAliasCount;
    return kAliases;
}

bool AliasLacksChar(const CFontAlias& alias, char32_t c) {
    if (!alias.lacking) return false;
    for (const CCodeRange* r = alias.lacking; r->first != 0 || r->last != 0; ++r) {
        if (c >= r->first && c <= r->last) return true;
    }
    return false;
}

}  // namespace nsPlatform
