#include "platform/TextMetrics.h"

#include "platform/Utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/FontAlias.h"

std::atomic<bool> g_bConvertPpt{false};

namespace {

using nsPlatform::CFontAlias;

std::string WideToUtf8(const std::wstring& w) { return dv::Utf8FromWide(w); }

// UTF-8 to code points through the program's codec (bad sequences: U+FFFD).
std::u32string Utf8ToCodePoints(std::string_view s) {
    const std::wstring w = dv::WideFromUtf8(s);
    return std::u32string(w.begin(), w.end());
}

// One installed face as fontconfig lists it.
struct CFaceRecord {
    std::string file;
    int index = 0;
    std::vector<std::string> families;
    std::vector<std::string> fullNames;
    std::string postScriptName;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
};

std::vector<std::string> Strings(FcPattern* p, const char* object) {
    std::vector<std::string> v;
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(p, object, i, &s) == FcResultMatch; ++i)
        v.emplace_back(reinterpret_cast<const char*>(s));
    return v;
}

// Fontconfig's weights and widths lie on scales up to 1000 (its constants
// reach 215); a value beyond, or not a number, is no face's.
constexpr double kMaxFaceScale = 1000;

// Fontconfig may give a weight or width as a real number; the index keeps
// the integer scale its constants use, and the fallback for a value that is
// no face's rather than an undefined conversion.
int IntegerProperty(FcPattern* p, const char* object, int fallback) {
    int i = fallback;
    if (FcPatternGetInteger(p, object, 0, &i) == FcResultMatch) return i;
    double d = 0;
    if (FcPatternGetDouble(p, object, 0, &d) == FcResultMatch && d >= 0 && d <= kMaxFaceScale)
        return static_cast<int>(d);
    return fallback;
}

bool RecordOf(FcPattern* p, CFaceRecord& r) {
    FcBool outline = FcTrue;
    if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return false;
    r.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(p, FC_INDEX, 0, &r.index);
    r.families = Strings(p, FC_FAMILY);
    r.fullNames = Strings(p, FC_FULLNAME);
    std::vector<std::string> ps = Strings(p, FC_POSTSCRIPT_NAME);
    if (!ps.empty()) r.postScriptName = ps.front();
    r.weight = IntegerProperty(p, FC_WEIGHT, r.weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &r.slant);
    r.width = IntegerProperty(p, FC_WIDTH, r.width);
    return true;
}

// The scalable faces of fontconfig's configuration, in a stable order. The
// list comes from fontconfig's own cache, shared with every other program.
std::vector<CFaceRecord> ListInstalledFaces() {
    std::vector<CFaceRecord> faces;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, FC_WEIGHT,
                                            FC_SLANT, FC_WIDTH, FC_OUTLINE, nullptr);
    if (FcFontSet* set = FcFontList(config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            CFaceRecord r;
            if (RecordOf(set->fonts[i], r)) faces.push_back(std::move(r));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    // Equal candidates then always resolve alike.
    std::sort(faces.begin(), faces.end(), [](const CFaceRecord& a, const CFaceRecord& b) {
        return a.file != b.file ? a.file < b.file : a.index < b.index;
    });
    return faces;
}

bool IsBoldFace(const CFaceRecord& f) { return f.weight >= FC_WEIGHT_DEMIBOLD; }
bool IsItalicFace(const CFaceRecord& f) { return f.slant != FC_SLANT_ROMAN; }

// What one name at one style resolves to: the faces searched in order for
// each character (the first is the font proper) and the alias it came from.
struct CResolvedFont {
    std::vector<FT_Face> faces;
    const CFontAlias* alias = nullptr;
    std::string file;  // of the first face
    int faceIndex = 0;
};

struct CGlyph {
    FT_Face face;
    FT_UInt gid;
};

// The process's font engine: fontconfig's list of installed faces, the
// FreeType library, the opened faces and a cache of resolved names. An
// FT_Library and its faces are not thread-safe, so every use goes through
// m_mutex.
class CFontEngine {
public:
    static CFontEngine& Instance() {
        // Never destroyed: measuring may still happen while the process exits.
        static CFontEngine* engine = new CFontEngine();
        return *engine;
    }

    std::mutex m_mutex;

    // Resolves a name at a style; null when it cannot be made. Hold m_mutex.
    const CResolvedFont* Resolve(const std::string& name, bool bold, bool italic) {
        if (!m_ready) return nullptr;
        std::string key = name;
        key += '\0';
        key += bold ? 'b' : '-';
        key += italic ? 'i' : '-';
        auto it = m_cache.find(key);
        if (it != m_cache.end()) return it->second.get();
        // Names come from documents; keep the cache bounded. Resolved fonts
        // only point at opened faces, which stay open.
        if (m_cache.size() >= kMaxCachedNames) m_cache.clear();
        std::unique_ptr<CResolvedFont> resolved = DoResolve(name, bold, italic);
        const CResolvedFont* result = resolved.get();
        m_cache.emplace(std::move(key), std::move(resolved));
        return result;
    }

    // The face and glyph that show c. Hold m_mutex.
    static CGlyph Lookup(const CResolvedFont& font, char32_t c) {
        if (!font.alias || !nsPlatform::AliasLacksChar(*font.alias, c)) {
            for (FT_Face face : font.faces) {
                FT_UInt gid = FT_Get_Char_Index(face, c);
                if (gid != 0) return {face, gid};
            }
        }
        return {font.faces.front(), 0};
    }

private:
    static constexpr size_t kMaxCachedNames = 4096;

    CFontEngine() {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return;
        }
        m_faces = ListInstalledFaces();
        IndexFaces();
        m_ready = true;
    }

    void IndexFaces() {
        for (size_t i = 0; i < m_faces.size(); ++i) {
            const CFaceRecord& r = m_faces[i];
            if (!r.postScriptName.empty()) m_byPostScript[r.postScriptName].push_back(i);
            for (const std::string& n : r.fullNames) m_byFullName[n].push_back(i);
            for (const std::string& n : r.families) m_byFamily[n].push_back(i);
        }
    }

    static int RegularScore(const CFaceRecord& f) {
        return (IsItalicFace(f) ? 10000 : 0) + std::abs(f.width - FC_WIDTH_NORMAL) * 10 +
               std::abs(f.weight - FC_WEIGHT_REGULAR);
    }

    // The face that really carries the name: PostScript name, then full
    // name, then family (its most regular face). `family` receives the
    // family the styled faces are looked up in.
    const CFaceRecord* FindBase(const std::string& name, std::string& family) const {
        auto pick = [&](const std::vector<size_t>& ids) -> const CFaceRecord* {
            const CFaceRecord* best = nullptr;
            for (size_t id : ids) {
                const CFaceRecord& f = m_faces[id];
                if (!best || RegularScore(f) < RegularScore(*best)) best = &f;
            }
            return best;
        };
        const std::vector<size_t>* ids = nullptr;
        auto ps = m_byPostScript.find(name);
        if (ps != m_byPostScript.end()) {
            ids = &ps->second;
        } else {
            auto full = m_byFullName.find(name);
            if (full != m_byFullName.end()) ids = &full->second;
        }
        if (ids) {
            const CFaceRecord* f = pick(*ids);
            family = f->families.empty() ? std::string() : f->families.front();
            return f;
        }
        auto fam = m_byFamily.find(name);
        if (fam != m_byFamily.end()) {
            family = name;
            return pick(fam->second);
        }
        return nullptr;
    }

    // The face of `family` with the base face's width and the asked bold and
    // italic; null when the family has no such face.
    const CFaceRecord* StyledFace(const CFaceRecord& base, const std::string& family, bool wantBold,
                                  bool wantItalic) const {
        if (IsBoldFace(base) == wantBold && IsItalicFace(base) == wantItalic) return &base;
        auto fam = m_byFamily.find(family);
        if (fam == m_byFamily.end()) return nullptr;
        const int targetWeight = wantBold ? (IsBoldFace(base) ? base.weight : FC_WEIGHT_BOLD)
                                          : (IsBoldFace(base) ? FC_WEIGHT_REGULAR : base.weight);
        const CFaceRecord* best = nullptr;
        int bestScore = 0;
        for (size_t id : fam->second) {
            const CFaceRecord& f = m_faces[id];
            if (f.width != base.width || IsBoldFace(f) != wantBold || IsItalicFace(f) != wantItalic) continue;
            int score = std::abs(f.weight - targetWeight);
            if (!best || score < bestScore) {
                best = &f;
                bestScore = score;
            }
        }
        return best;
    }

    FT_Face Open(const CFaceRecord& r) {
        auto key = std::make_pair(r.file, r.index);
        auto it = m_opened.find(key);
        if (it != m_opened.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, r.file.c_str(), r.index, &face) != 0) face = nullptr;
        if (face && (face->units_per_EM == 0 || !FT_IS_SCALABLE(face))) {
            FT_Done_Face(face);
            face = nullptr;
        }
        m_opened.emplace(key, face);  // a face that failed stays failed
        return face;
    }

    // Resolves one installed family or face name at a style.
    const CFaceRecord* ResolveInstalled(const std::string& name, bool bold, bool italic) const {
        std::string family;
        const CFaceRecord* base = FindBase(name, family);
        if (!base) return nullptr;
        return StyledFace(*base, family, IsBoldFace(*base) || bold, IsItalicFace(*base) || italic);
    }

    std::unique_ptr<CResolvedFont> DoResolve(const std::string& name, bool bold, bool italic) {
        if (name.empty()) return nullptr;
        auto font = std::make_unique<CResolvedFont>();
        std::string family;
        if (FindBase(name, family)) {
            // An installed font carries the name: it alone decides.
            const CFaceRecord* r = ResolveInstalled(name, bold, italic);
            FT_Face face = r ? Open(*r) : nullptr;
            if (!face) return nullptr;
            font->faces.push_back(face);
            font->file = r->file;
            font->faceIndex = r->index;
            return font;
        }
        const CFontAlias* alias = nsPlatform::FindFontAlias(name);
        if (!alias) return nullptr;
        const unsigned want = alias->face | (bold ? nsPlatform::emStyleBold : 0u) |
                              (italic ? nsPlatform::emStyleItalic : 0u);
        if (want != alias->face) {
            unsigned needed = want == (nsPlatform::emStyleBold | nsPlatform::emStyleItalic)
                                  ? static_cast<unsigned>(nsPlatform::emStyleBoldItalic)
                                  : want;
            if ((alias->styles & needed) == 0) return nullptr;
        }
        const bool wantBold = (want & nsPlatform::emStyleBold) != 0;
        const bool wantItalic = (want & nsPlatform::emStyleItalic) != 0;
        for (const char* const* fam = alias->families; *fam; ++fam) {
            const bool primary = fam == alias->families;
            const CFaceRecord* r = ResolveInstalled(*fam, wantBold, wantItalic);
            if (!r && !primary) r = ResolveInstalled(*fam, false, false);
            FT_Face face = r ? Open(*r) : nullptr;
            if (!face) {
                if (primary) return nullptr;
                continue;
            }
            if (primary) {
                font->file = r->file;
                font->faceIndex = r->index;
            }
            font->faces.push_back(face);
        }
        font->alias = alias;
        return font;
    }

    bool m_ready = false;
    FT_Library m_library = nullptr;
    std::vector<CFaceRecord> m_faces;
    std::unordered_map<std::string, std::vector<size_t>> m_byPostScript;
    std::unordered_map<std::string, std::vector<size_t>> m_byFullName;
    std::unordered_map<std::string, std::vector<size_t>> m_byFamily;
    std::map<std::pair<std::string, int>, FT_Face> m_opened;
    std::unordered_map<std::string, std::unique_ptr<CResolvedFont>> m_cache;
};

}  // namespace

void BuildFontIndex() { CFontEngine::Instance(); }

PDFCreator* PDFCreator::getInstance() {
    static PDFCreator* instance = new PDFCreator();
    return instance;
}

namespace {

// What measuring needs of one name at one style, copied out of the font
// engine: page readers measure every gap between words, and the engine's
// faces may only be used under its one lock, for which several readers
// would otherwise queue. Each thread keeps its own copy, filled under the
// lock the first time a name or a character is measured, so a warm thread
// measures without taking it. The numbers are the faces' own (font units),
// and the sums below are the ones made under the lock.
struct SMeasuredFont {
    struct SAdvance {
        FT_Fixed units = 0;
        FT_UShort unitsPerEm = 0;
        bool known = false;  // false: the face gave no advance, which counts 0
    };
    bool resolved = false;
    FT_Short primaryHeight = 0;
    FT_UShort primaryUnitsPerEm = 0;
    float lineHeight = 0.0f;  // per em, the original's where its stand-in's differs (FontAlias.h)
    std::unordered_map<char32_t, SAdvance> advances;
};

// Bounds of each thread's copy: names come from documents, and so do
// characters; past the bounds a measure is made under the lock as before.
constexpr size_t kMaxMeasuredNames = 4096;
constexpr size_t kMaxMeasuredChars = 1u << 16;

SMeasuredFont::SAdvance AdvanceOf(const CResolvedFont& font, char32_t c) {
    const CGlyph g = CFontEngine::Lookup(font, c);
    SMeasuredFont::SAdvance a;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(g.face, g.gid, FT_LOAD_NO_SCALE, &advance) != 0) return a;
    a.units = advance;
    a.unitsPerEm = g.face->units_per_EM;
    a.known = true;
    return a;
}

double Points(const SMeasuredFont::SAdvance& a, double size) {
    return a.known ? static_cast<double>(a.units) * size / a.unitsPerEm : 0.0;
}

}  // namespace

PDFCreator::CTextSize PDFCreator::getTextSize(const std::string& fontName, double size, bool bold, bool italic,
                                              const std::string& text) {
    CTextSize result;
    const std::u32string chars = Utf8ToCodePoints(text);
    CFontEngine& engine = CFontEngine::Instance();
    thread_local std::unordered_map<std::string, SMeasuredFont> measured;
    std::string key = fontName;
    key += '\0';
    key += bold ? 'b' : '-';
    key += italic ? 'i' : '-';
    auto it = measured.find(key);
    if (it == measured.end()) {
        if (measured.size() >= kMaxMeasuredNames) measured.clear();
        SMeasuredFont entry;
        {
            std::lock_guard<std::mutex> lock(engine.m_mutex);
            if (const CResolvedFont* font = engine.Resolve(fontName, bold, italic)) {
                FT_Face primary = font->faces.front();
                entry.resolved = true;
                entry.primaryHeight = primary->height;
                entry.primaryUnitsPerEm = primary->units_per_EM;
                if (font->alias) entry.lineHeight = font->alias->lineHeight;
            }
        }
        it = measured.emplace(std::move(key), std::move(entry)).first;
    }
    SMeasuredFont& font = it->second;
    if (!font.resolved) return result;
    // One advance per character: the second UTF-16 unit of a character
    // above U+FFFF adds nothing, the pair is one glyph.
    double width = 0.0;
    std::unique_lock<std::mutex> lock(engine.m_mutex, std::defer_lock);
    const CResolvedFont* resolved = nullptr;
    for (char32_t c : chars) {
        auto known = font.advances.find(c);
        if (known != font.advances.end()) {
            width += Points(known->second, size);
            continue;
        }
        if (!lock.owns_lock()) {
            lock.lock();
            resolved = engine.Resolve(fontName, bold, italic);
        }
        if (!resolved) return result;
        const SMeasuredFont::SAdvance a = AdvanceOf(*resolved, c);
        if (font.advances.size() < kMaxMeasuredChars) font.advances.emplace(c, a);
        width += Points(a, size);
    }
    result.width = width;
    result.height = font.lineHeight > 0.0f ? static_cast<double>(font.lineHeight) * size
                                           : static_cast<double>(font.primaryHeight) * size / font.primaryUnitsPerEm;
    return result;
}

int PDFCreator::GetFontTakeString(const std::string& fontName, const std::string& text) {
    const std::u32string chars = Utf8ToCodePoints(text);
    CFontEngine& engine = CFontEngine::Instance();
    std::lock_guard<std::mutex> lock(engine.m_mutex);
    const CResolvedFont* font = engine.Resolve(fontName, false, false);
    if (!font) return 0;
    int count = 0;
    for (char32_t c : chars) {
        if (CFontEngine::Lookup(*font, c).gid != 0) count += c > 0xFFFF ? 2 : 1;
    }
    return count;
}

bool PDFCreator::canMakeFont(const std::string& fontName, bool bold, bool italic) {
    CFontEngine& engine = CFontEngine::Instance();
    std::lock_guard<std::mutex> lock(engine.m_mutex);
    return engine.Resolve(fontName, bold, italic) != nullptr;
}

bool PDFCreator::resolvedFontFile(const std::string& fontName, bool bold, bool italic, std::string& file,
                                  int& faceIndex) {
    CFontEngine& engine = CFontEngine::Instance();
    std::lock_guard<std::mutex> lock(engine.m_mutex);
    const CResolvedFont* font = engine.Resolve(fontName, bold, italic);
    if (!font) return false;
    file = font->file;
    faceIndex = font->faceIndex;
    return true;
}

bool GetWidthOfString(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                      bool italic, float& width, float& height) {
    return MeasureString(text, fontName, size, bold, italic, width, height,
                         g_bConvertPpt.load() ? ELineHeights::Slides : ELineHeights::FontMetrics);
}

bool GetWidthOfStringFontHeights(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                                 bool italic, float& width, float& height) {
    return MeasureString(text, fontName, size, bold, italic, width, height, ELineHeights::FontMetrics);
}

bool GetWidthOfStringSlideHeights(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                                  bool italic, float& width, float& height) {
    return MeasureString(text, fontName, size, bold, italic, width, height, ELineHeights::Slides);
}

bool MeasureStringWidth(const std::wstring& text, const std::wstring& fontName, float size, MeasureStyle style,
                        float& width, float& height) {
    return MeasureString(text, fontName, size, style.bold, style.italic, width, height,
                         style.powerPointLineHeight ? ELineHeights::Slides : ELineHeights::FontMetrics);
}

bool MeasureString(const std::wstring& text, const std::wstring& fontName, float size, bool bold, bool italic,
                   float& width, float& height, ELineHeights heights) {
    width = 0.0f;
    height = 0.0f;

    // Fonts whose own line metrics the documents must not use, compared
    // whole and exactly; all of them are measured in their regular face.
    bool fixedHeight = false;
    float heightFactor = 0.0f;
    if (fontName == L"Arial Unicode MS") {
        bold = italic = false;
    } else if (fontName == L"STSong" || fontName == L"Heiti TC Medium" ||
               fontName == L"Hiragino Maru Gothic ProN W4") {
        bold = italic = false;
        fixedHeight = true;
        heightFactor = 1.3f;
    } else if (fontName == L"Apple SD Gothic Neo") {
        bold = italic = false;
        fixedHeight = true;
        heightFactor = 1.56f;
    }

    PDFCreator::CTextSize measured =
        PDFCreator::getInstance()->getTextSize(WideToUtf8(fontName), size, bold, italic, WideToUtf8(text));
    double w = measured.width;
    double h = fixedHeight ? static_cast<double>(heightFactor * size) : measured.height;
    // Written this way round so that a NaN size fails too; an infinite
    // measure is no measure either.
    if (!(w >= 0.1) || !(h >= 0.1) || !std::isfinite(w) || !std::isfinite(h)) return false;

    width = static_cast<float>(w);
    // Slides space their lines at 1.2 x the size, whatever the font says.
    constexpr float kSlideLineHeight = 1.2f;
    height = heights == ELineHeights::Slides ? kSlideLineHeight * size : static_cast<float>(h);
    if (!std::isfinite(width) || !std::isfinite(height)) {
        width = height = 0.0f;
        return false;
    }
    return true;
}

int GetFontCanTakeString(const std::wstring& text, const std::wstring& fontName) {
    return PDFCreator::getInstance()->GetFontTakeString(WideToUtf8(fontName), WideToUtf8(text));
}
