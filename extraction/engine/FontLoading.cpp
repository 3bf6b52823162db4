#include "engine/FontLoading.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/StringHelper.h"

namespace nsDvEngine {

namespace {

bool isHex(char c) { return std::isxdigit((unsigned char)c) != 0; }
bool isHexLetter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool looksHex(const char* n) {
    size_t len = std::strlen(n);
    if (len == 3 && std::isalpha((unsigned char)n[0]) && isHex(n[1]) && isHex(n[2]) &&
        (isHexLetter(n[1]) || isHexLetter(n[2])))
        return true;
    if (len == 2 && isHex(n[0]) && isHex(n[1]) && (isHexLetter(n[0]) || isHexLetter(n[1]))) return true;
    return false;
}

long readNumber(const char* s, int base) {
    long v = 0;
    bool any = false;
    for (; *s; ++s) {
        int d;
        if (isDigit(*s))
            d = *s - '0';
        else if (base == 16 && isHexLetter(*s))
            d = (std::tolower((unsigned char)*s) - 'a') + 10;
        else
            break;
        any = true;
        v = v * base + d;
        if (v > 0x10FFFFL) return -1;
    }
    return any ? v : -1;
}

}  // namespace

int GuessUnicodeFromGlyphName(sDocFontState& state, const char* name, const char* const* names) {
    if (!name) return 0;
    if (state.bCheck <= 0) {
        if (names)
            for (int i = 0; i < 256; ++i)
                if (names[i] && looksHex(names[i])) state.hex = 1;
        state.bCheck = 1;
    }
    if (std::strcmp(name, ".notdef") == 0) return 0;
    const size_t n = std::strlen(name);
    long v = -1;
    if (n == 3 && state.hex && std::isalpha((unsigned char)name[0]) && isHex(name[1]) && isHex(name[2])) {
        v = readNumber(name + 1, 16);
    } else if (n == 2 && state.hex) {
        v = (isHex(name[0]) && isHex(name[1])) ? readNumber(name, 16) : -1;
    } else if (n >= 2 && n <= 4 && !state.hex && isDigit(name[0]) && isDigit(name[1])) {
        v = readNumber(name, 10);
    } else if (n >= 3 && n <= 5 && isDigit(name[1]) && isDigit(name[2])) {
        v = readNumber(name + 1, 10);
    } else if (n >= 4 && n <= 6) {
        v = (isDigit(name[2]) && isDigit(name[3])) ? readNumber(name + 2, 10) : -1;
    } else if (n >= 7 && std::strncmp(name, "uni", 3) == 0 && isHex(name[3]) && isHex(name[4]) && isHex(name[5]) &&
               isHex(name[6])) {
        v = readNumber(name + 3, 16);
    }
    if (v < 0 || v > 0xFFFF) return 0;
    return (int)v;
}

bool FillSimpleFontUnicode(sDocFontState& state, const char* const* names, int* table) {
    bool guessed = false;
    for (int code = 0; code < 256; ++code) {
        const char* name = names[code];
        if (!name) {
            table[code] = 0x20;
            continue;
        }
        int u = fz_unicode_from_glyph_name_strict(name);
        if (u != 0) {
            table[code] = u;
            continue;
        }
        u = GuessUnicodeFromGlyphName(state, name, names);
        table[code] = u;
        if (u != 0) guessed = true;
    }
    return guessed;
}

int ZapfDingbatsUnicode(int code) {
    // Unicode's Dingbats block follows the font's own encoding in runs, but
    // for the glyphs Unicode already had elsewhere (the telephone, the
    // pointing hands, the star, the black circle and square, the triangles,
    // the card suits, the circled digits, the arrows).
    struct sOne {
        int code, unicode;
    };
    static constexpr sOne kElsewhere[] = {
        {0x20, 0x0020}, {0x25, 0x260E}, {0x2A, 0x261B}, {0x2B, 0x261E}, {0x48, 0x2605}, {0x6C, 0x25CF},
        {0x6E, 0x25A0}, {0x73, 0x25B2}, {0x74, 0x25BC}, {0x75, 0x25C6}, {0x77, 0x25D7}, {0xA8, 0x2663},
        {0xA9, 0x2666}, {0xAA, 0x2665}, {0xAB, 0x2660}, {0xD5, 0x2192}, {0xD6, 0x2194}, {0xD7, 0x2195},
    };
    struct sRun {
        int first, last, unicode;  // codes first..last are unicode, unicode + 1, ...
    };
    static constexpr sRun kRuns[] = {
        {0xAC, 0xB5, 0x2460},  // circled digits one to ten
        {0x21, 0x7E, 0x2701}, {0x80, 0x8D, 0x2768}, {0xA1, 0xEF, 0x2761}, {0xF1, 0xFE, 0x27B1},
    };
    for (const sOne& e : kElsewhere)
        if (e.code == code) return e.unicode;
    for (const sRun& r : kRuns)
        if (code >= r.first && code <= r.last) return r.unicode + (code - r.first);
    return 0;
}

bool NamedFontExtent(const char* baseFont, float descriptorAscent, float descriptorDescent, float& ascent,
                     float& descent) {
    // A descriptor that states a sane extent wins.
    if (descriptorAscent > 0 && descriptorAscent <= 2000 && descriptorDescent <= 0 && descriptorDescent >= -1000) {
        ascent = descriptorAscent / 1000.0f;
        descent = descriptorDescent / 1000.0f;
        return true;
    }
    // The standard fonts: the extent of the metric-compatible faces they are
    // written with (Helvetica as Arial, Times as Times New Roman, Courier as
    // Courier New); other names give no extent of their own.
    std::string name = baseFont ? baseFont : "";
    if (name.size() > 7 && name[6] == '+') name = name.substr(7);
    auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (starts("Courier")) {
        ascent = 0.833f;
        descent = -0.300f;
    } else if (starts("Times-")) {
        ascent = 0.891f;
        descent = -0.216f;
    } else if (starts("Helvetica")) {
        ascent = 0.905f;
        descent = -0.212f;
    } else {
        return false;
    }
    return true;
}

namespace {

// Glyph names of a simple font's encoding: the base encoding named by the
// font, then its Differences.
bool encodingNames(fz_context* ctx, pdf_obj* fontdict, const char** names, bool* fromDifferences) {
    for (int i = 0; i < 256; ++i) {
        names[i] = nullptr;
        fromDifferences[i] = false;
    }
    pdf_obj* enc = pdf_dict_get(ctx, fontdict, PDF_NAME(Encoding));
    if (!enc) return false;
    if (pdf_is_name(ctx, enc)) {
        pdf_load_encoding(names, pdf_to_name(ctx, enc));
        return false;
    }
    if (!pdf_is_dict(ctx, enc)) return false;
    pdf_obj* base = pdf_dict_get(ctx, enc, PDF_NAME(BaseEncoding));
    if (pdf_is_name(ctx, base)) pdf_load_encoding(names, pdf_to_name(ctx, base));
    pdf_obj* diff = pdf_dict_get(ctx, enc, PDF_NAME(Differences));
    if (!pdf_is_array(ctx, diff)) return false;
    int code = 0;
    const int n = pdf_array_len(ctx, diff);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        pdf_obj* item = pdf_array_get(ctx, diff, i);
        if (pdf_is_int(ctx, item)) {
            code = pdf_to_int(ctx, item);
        } else if (pdf_is_name(ctx, item)) {
            if (code >= 0 && code < 256) {
                names[code] = pdf_to_name(ctx, item);
                fromDifferences[code] = true;
                any = true;
            }
            // Codes past 255 name nothing, so counting stops there rather than
            // overflowing after a start code of 2147483647.
            if (code < 256) ++code;
        }
    }
    return any;
}

// Code 32 counts as the font's space unless its Unicode map says it stands
// for another character, and only when it has a width of its own: a subset
// that leaves the space out usually gives it none.
// A simple font that states no space of its own (TeX's fonts never draw one,
// and their subsets leave its width out) is taken to have the narrowest space
// of common text faces, Times' quarter em: justified words of an italic
// without a stated space are as far apart as those of its roman that has one.
constexpr float kUnstatedSpaceAdvance = 0.25f;

// Whether the code of a simple font reads as a space: its ToUnicode entry
// says so, or without one its encoding does; code 32 by default.
bool codeIsSpace(pdf_font_desc* desc, int code) {
    constexpr int kSpaceCode = 32;
    if (desc->to_unicode) {
        int ucs[8];
        const int n = pdf_lookup_cmap_full(desc->to_unicode, static_cast<unsigned>(code), ucs);
        if (n > 0) return n == 1 && ucs[0] == ' ';
        if (code == kSpaceCode) return true;
    }
    if (desc->cid_to_ucs && code >= 0 && desc->cid_to_ucs_len > static_cast<size_t>(code)) return desc->cid_to_ucs[code] == ' ';
    return code == kSpaceCode;
}

float simpleFontSpaceAdvance(fz_context* ctx, pdf_font_desc* desc) {
    constexpr int kSpaceCode = 32;
    constexpr int kSimpleCodes = 256;
    // Subsets with an encoding of their own put the space at any code
    // (often 1, in the order glyphs were first used).
    int code = kSpaceCode;
    if (!codeIsSpace(desc, code)) {
        code = -1;
        for (int each = 0; each < kSimpleCodes && code < 0; ++each)
            if (each != kSpaceCode && codeIsSpace(desc, each)) code = each;
        if (code < 0) return 0.0f;
    }
    const pdf_hmtx h = pdf_lookup_hmtx(ctx, desc, code);
    if (h.w <= 0 || h.w == desc->dhmtx.w) return 0.0f;
    return h.w / 1000.0f;
}

// The Zapf Dingbats font drawn by its own encoding: no Encoding entry, or
// one that changes nothing. Its glyph names ("a73") are no names of the
// glyph list, and the engine's reading of such a name as "a" and a decimal
// code turns its black square into the letter "I".
bool usesDingbatsEncoding(fz_context* ctx, pdf_obj* fontdict, const char* baseFont) {
    std::string name = baseFont ? baseFont : "";
    constexpr size_t kSubsetPrefix = 7;  // "ABCDEF+"
    if (name.size() > kSubsetPrefix && name[kSubsetPrefix - 1] == '+') name = name.substr(kSubsetPrefix);
    if (name != "ZapfDingbats" && name != "Dingbats") return false;
    pdf_obj* enc = pdf_dict_get(ctx, fontdict, PDF_NAME(Encoding));
    if (!enc) return true;
    return pdf_is_dict(ctx, enc) && !pdf_dict_get(ctx, enc, PDF_NAME(Differences)) &&
           !pdf_dict_get(ctx, enc, PDF_NAME(BaseEncoding));
}

void dingbatsUnicode(pdf_font_desc* desc) {
    constexpr int kSimpleCodes = 256;
    constexpr unsigned short kNoText = 0xFFFD;
    for (int code = 0; code < kSimpleCodes; ++code) {
        const int u = ZapfDingbatsUnicode(code);
        desc->cid_to_ucs[code] = u ? static_cast<unsigned short>(u) : kNoText;
    }
}

// ---- whether an embedded font's glyphs stand upright -----------------------
// The engine calls a font italic when its program's header says so (an italic
// angle, a style bit) or the descriptor does; some producers copy the header
// and the descriptor of an oblique face onto an upright one, and every word
// of the page would be written italic. The glyphs themselves say how they
// are drawn: the stems of a few letters lean with the face or stand upright.

// Capitals and figures whose foot and top are centred on one another in an
// upright face and lean with an italic's slant. Lower-case letters do not
// tell: an italic i or l turns its foot forward, which brings the middle of
// the foot under the top, and the stress of an upright o tilts it back.
constexpr char32_t kLeanProbes[] = {U'H', U'I', U'T', U'E', U'M', U'N', U'U', U'0', U'8'};
// Probes needed before the glyphs overrule the engine: one glyph may be a
// form of its own (a swash, a math letter).
constexpr size_t kMinLeanProbes = 2;
// The share of a glyph's height at its foot and at its top whose middles are
// compared.
constexpr float kLeanBand = 0.2f;
// Italic and oblique faces lean 7 to 20 degrees; the probes of an upright
// face measure within 3 (the stress of a round figure). About 4 degrees
// tells them apart.
constexpr float kUprightLean = 0.07f;
// Points kept of one glyph's outline; the probe letters have a few dozen.
constexpr int kMaxOutlinePoints = 512;

struct sOutlinePoints {
    fz_point pts[kMaxOutlinePoints];
    int count = 0;
    void add(float x, float y) {
        if (count < kMaxOutlinePoints) pts[count++] = fz_make_point(x, y);
    }
};

void outlineMove(fz_context*, void* arg, float x, float y) { static_cast<sOutlinePoints*>(arg)->add(x, y); }
void outlineCurve(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
    auto* o = static_cast<sOutlinePoints*>(arg);
    o->add(x1, y1);
    o->add(x2, y2);
    o->add(x3, y3);
}
void outlineQuad(fz_context*, void* arg, float x1, float y1, float x2, float y2) {
    auto* o = static_cast<sOutlinePoints*>(arg);
    o->add(x1, y1);
    o->add(x2, y2);
}
void outlineClose(fz_context*, void*) {}

// The points of one glyph's outline, in a function of its own so that the
// caller's state never lives across the engine's setjmp. False when the
// glyph has no outline.
[[gnu::noinline]] bool outlinePoints(fz_context* ctx, fz_font* font, int gid, sOutlinePoints& out) {
    static const fz_path_walker walker = {outlineMove, outlineMove, outlineCurve, outlineClose,
                                          outlineQuad, nullptr,     nullptr,      nullptr};
    fz_path* volatile path = nullptr;
    volatile bool ok = false;
    fz_try(ctx) {
        path = fz_outline_glyph(ctx, font, gid, fz_identity);
        if (path) {
            fz_walk_path(ctx, path, &walker, &out);
            ok = true;
        }
    }
    fz_always(ctx) fz_drop_path(ctx, path);
    fz_catch(ctx) ok = false;
    return ok;
}

// How far one glyph leans: the run of the middle of its top band from the
// middle of its foot, per unit of height. False when the glyph shows too
// little to say.
bool glyphLean(fz_context* ctx, fz_font* font, int gid, float& lean) {
    auto* points = new sOutlinePoints();
    bool ok = outlinePoints(ctx, font, gid, *points) && points->count > 0;
    if (ok) {
        float minY = points->pts[0].y, maxY = minY;
        for (int i = 0; i < points->count; ++i) {
            minY = std::min(minY, points->pts[i].y);
            maxY = std::max(maxY, points->pts[i].y);
        }
        const float band = kLeanBand * (maxY - minY);
        float footMin = INFINITY, footMax = -INFINITY, topMin = INFINITY, topMax = -INFINITY;
        for (int i = 0; i < points->count; ++i) {
            const fz_point& p = points->pts[i];
            if (p.y <= minY + band) footMin = std::min(footMin, p.x), footMax = std::max(footMax, p.x);
            if (p.y >= maxY - band) topMin = std::min(topMin, p.x), topMax = std::max(topMax, p.x);
        }
        const float rise = maxY - minY - band;
        ok = rise > 0 && footMin <= footMax && topMin <= topMax;
        if (ok) lean = ((topMin + topMax) - (footMin + footMax)) / 2 / rise;
    }
    delete points;
    return ok && std::isfinite(lean);
}


// The Unicode value a simple font's code stands for; 0 when none is known.
int simpleCodeUnicode(pdf_font_desc* desc, int code) {
    if (desc->to_unicode) {
        int ucs[8];
        if (pdf_lookup_cmap_full(desc->to_unicode, static_cast<unsigned>(code), ucs) == 1) return ucs[0];
    }
    if (desc->cid_to_ucs && code >= 0 && desc->cid_to_ucs_len > static_cast<size_t>(code))
        return desc->cid_to_ucs[code];
    return 0;
}

bool isLeanProbe(int c) {
    const char32_t u = static_cast<char32_t>(c);
    return std::find(std::begin(kLeanProbes), std::end(kLeanProbes), u) != std::end(kLeanProbes);
}

// True when the embedded program's glyphs stand upright: the middle lean of
// the probe glyphs it holds is below an italic's. False when it holds too
// few of them to say.
bool glyphsStandUpright(fz_context* ctx, pdf_font_desc* desc, bool simple) {
    constexpr int kSimpleCodes = 256;
    std::vector<float> leans;
    std::vector<int> seen;
    auto probe = [&](int c, int gid) {
        if (gid <= 0 || std::find(seen.begin(), seen.end(), c) != seen.end()) return;
        seen.push_back(c);
        float lean = 0;
        if (glyphLean(ctx, desc->font, gid, lean)) leans.push_back(lean);
    };
    // The page's own codes name the glyphs it draws.
    if (simple)
        for (int code = 0; code < kSimpleCodes; ++code) {
            const int c = simpleCodeUnicode(desc, code);
            if (isLeanProbe(c)) probe(c, pdf_font_cid_to_gid(ctx, desc, code));
        }
    // Otherwise the program's own character map.
    if (leans.size() < kMinLeanProbes)
        for (char32_t c : kLeanProbes) {
            const int u = static_cast<int>(c);
            probe(u, fz_encode_character(ctx, desc->font, u));
        }
    if (leans.size() < kMinLeanProbes) return false;
    std::nth_element(leans.begin(), leans.begin() + leans.size() / 2, leans.end());
    return std::fabs(leans[leans.size() / 2]) < kUprightLean;
}

void recordFont(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* fontdict, sDocFontState& state) {
    pdf_font_desc* desc = nullptr;
    fz_var(desc);
    fz_try(ctx) desc = pdf_load_font(ctx, doc, rdb, fontdict);
    fz_catch(ctx) return;
    if (!desc) return;
    fz_try(ctx) {
        if (desc->font && state.fonts.find(desc->font) == state.fonts.end()) {
            sFontRecord rec;
            rec.embedded = desc->is_embedded ? 1 : 0;
            pdf_obj* named = fontdict;
            pdf_obj* subtype = pdf_dict_get(ctx, fontdict, PDF_NAME(Subtype));
            if (pdf_name_eq(ctx, subtype, PDF_NAME(Type0))) {
                pdf_obj* desc0 = pdf_array_get(ctx, pdf_dict_get(ctx, fontdict, PDF_NAME(DescendantFonts)), 0);
                if (desc0) named = desc0;
            }
            const bool type3 = pdf_name_eq(ctx, subtype, PDF_NAME(Type3));
            if (!type3) {
                const char* base = pdf_to_name(ctx, pdf_dict_get(ctx, named, PDF_NAME(BaseFont)));
                std::strncpy(rec.docName, base ? base : "", sizeof(rec.docName) - 1);
            }
            if (!rec.embedded) {
                // The extent the PDF itself states; the engine's own copy in
                // the descriptor record already holds the stand-in's values.
                pdf_obj* fd = pdf_dict_get(ctx, named, PDF_NAME(FontDescriptor));
                const float a = fd ? pdf_to_real(ctx, pdf_dict_get(ctx, fd, PDF_NAME(Ascent))) : 0.0f;
                const float d = fd ? pdf_to_real(ctx, pdf_dict_get(ctx, fd, PDF_NAME(Descent))) : 0.0f;
                rec.ownExtent = NamedFontExtent(rec.docName, a, d, rec.ascent, rec.descent);
            }
            const bool simple = !pdf_name_eq(ctx, subtype, PDF_NAME(Type0));
            // An embedded program that the engine calls italic while its
            // name does not and its glyphs stand upright is upright: what the
            // page shows wins over the header and the descriptor.
            if (rec.embedded && !type3 && fz_font_is_italic(ctx, desc->font) && !FindItalicString(rec.docName) &&
                !FindItalicString(fz_font_name(ctx, desc->font)) && glyphsStandUpright(ctx, desc, simple))
                fz_font_flags(desc->font)->is_italic = 0;
            if (simple && !type3) {
                rec.spaceAdvance = simpleFontSpaceAdvance(ctx, desc);
                if (rec.spaceAdvance == 0.0f) rec.spaceAdvance = kUnstatedSpaceAdvance;
            }
            // A simple font whose codes take their Unicode values from its encoding.
            const bool byEncoding = simple && !pdf_dict_get(ctx, fontdict, PDF_NAME(ToUnicode)) &&
                                    desc->cid_to_ucs && desc->cid_to_ucs_len >= 256;
            if (byEncoding && !type3 && usesDingbatsEncoding(ctx, fontdict, rec.docName)) {
                dingbatsUnicode(desc);
            } else if (byEncoding) {
                const char* names[256];
                bool fromDiff[256];
                if (encodingNames(ctx, fontdict, names, fromDiff)) {
                    int table[256];
                    FillSimpleFontUnicode(state, names, table);
                    // Only names the glyph list does not know are ours to
                    // decide, and only when the rules read a value from them;
                    // a name they cannot read keeps what the engine made of it.
                    for (int code = 0; code < 256; ++code) {
                        if (!fromDiff[code] || !names[code]) continue;
                        if (fz_unicode_from_glyph_name_strict(names[code]) != 0) continue;
                        if (table[code] == 0) continue;
                        rec.guessed = 1;
                        desc->cid_to_ucs[code] = (unsigned short)table[code];
                    }
                }
            }
            state.fonts[desc->font] = rec;
        }
    }
    fz_always(ctx) pdf_drop_font(ctx, desc);
    fz_catch(ctx) {}
}

void walkResources(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, sDocFontState& state, std::set<int>& seen,
                   int depth) {
    if (!rdb || depth > 6) return;
    int num = pdf_to_num(ctx, rdb);
    if (num > 0 && !seen.insert(num).second) return;
    pdf_obj* fonts = pdf_dict_get(ctx, rdb, PDF_NAME(Font));
    const int nf = pdf_dict_len(ctx, fonts);
    for (int i = 0; i < nf && i < 4096; ++i) {
        pdf_obj* f = pdf_dict_get_val(ctx, fonts, i);
        if (pdf_is_dict(ctx, f)) recordFont(ctx, doc, rdb, f, state);
    }
    for (pdf_obj* key : {PDF_NAME(XObject), PDF_NAME(Pattern)}) {
        pdf_obj* dict = pdf_dict_get(ctx, rdb, key);
        const int n = pdf_dict_len(ctx, dict);
        for (int i = 0; i < n && i < 4096; ++i) {
            pdf_obj* x = pdf_dict_get_val(ctx, dict, i);
            int xn = pdf_to_num(ctx, x);
            if (xn > 0 && !seen.insert(-xn).second) continue;
            pdf_obj* res = pdf_dict_get(ctx, x, PDF_NAME(Resources));
            if (res) walkResources(ctx, doc, res, state, seen, depth + 1);
        }
    }
}

}  // namespace

bool DrawnSlanted(const fz_matrix& m) {
    // tan of the slant: the axes' dot product over their area.
    const double area = std::fabs(static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c);
    const double dot = static_cast<double>(m.a) * m.c + static_cast<double>(m.b) * m.d;
    return area > 0 && std::isfinite(area) && dot / area >= kUprightLean;
}

void PrepareDocumentFonts(fz_context* ctx, fz_document* fdoc, fz_page* page, sDocFontState& state) {
    pdf_document* doc = pdf_document_from_fz_document(ctx, fdoc);
    pdf_page* ppage = pdf_page_from_fz_page(ctx, page);
    if (!doc || !ppage) return;
    // Every lookup of a damaged dictionary may throw; a font that fails is
    // simply left to the engine.
    std::set<int>* seen = new std::set<int>();
    fz_try(ctx) walkResources(ctx, doc, pdf_page_resources(ctx, ppage), state, *seen, 0);
    fz_catch(ctx) {}
    delete seen;
}

}  // namespace nsDvEngine
