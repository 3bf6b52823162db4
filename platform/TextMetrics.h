// Text measurement for the conversion core and the main window, on
// fontconfig and FreeType.
//
// A font is made by its PostScript name, full name or family name when an
// installed font really carries that name; otherwise through the alias
// table (FontAlias.h), which maps the names the system writes to installed
// Debian fonts. Anything else cannot be made: fontconfig's substitutes are
// never taken. Bold and italic are real faces of the family, never
// synthesised; a family without the asked face cannot be made either.
//
// Everything here may be called from several threads at once.
#pragma once

#include <atomic>
#include <string>

// True while a PowerPoint job runs (set and cleared by the job runner);
// every successful width measurement then reports 1.2 x size as height.
extern std::atomic<bool> g_bConvertPpt;

// The width callback: width and height of text in the named font at size
// points. Sets both outputs to 0 first; false (with 0, 0) when the font or
// its styled face cannot be made or when either measure is below 0.1.
bool GetWidthOfString(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                      bool italic, float& width, float& height);

// The width callback with the line-height rule fixed by the caller instead
// of g_bConvertPpt: the job runner hands each job the one of its mode, so a
// job never measures by another job's flag.
enum class ELineHeights { FontMetrics, Slides };
bool MeasureString(const std::wstring& text, const std::wstring& fontName, float size, bool bold, bool italic,
                   float& width, float& height, ELineHeights heights);
bool GetWidthOfStringFontHeights(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                                 bool italic, float& width, float& height);
bool GetWidthOfStringSlideHeights(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                                  bool italic, float& width, float& height);
// The same measure for callers that name their style in one record: the
// area editor measures with the slide line height off, whatever job runs.
struct MeasureStyle {
    bool bold = false;
    bool italic = false;
    bool powerPointLineHeight = false;
};
bool MeasureStringWidth(const std::wstring& text, const std::wstring& fontName, float size, MeasureStyle style,
                        float& width, float& height);

// The coverage callback: the number of the text's characters, counted in
// UTF-16 code units, that the named font has a real glyph for; 0 when the
// font cannot be made.
int GetFontCanTakeString(const std::wstring& text, const std::wstring& fontName);

// Builds the index of installed fonts now, unless a measurement of this
// process already has.
void BuildFontIndex();

// The measuring object behind both callbacks, also used directly by the
// main window. Strings are UTF-8. It holds only a cache of opened fonts.
class PDFCreator {
public:
    struct CTextSize {
        double width = 0.0;
        double height = 0.0;
    };

    // The one instance, made on the first call (thread-safe).
    static PDFCreator* getInstance();

    // Sum of the glyph advances of text (width) and ascent + descent +
    // leading of the font (height), in points; (0, 0) when the font or its
    // styled face cannot be made.
    CTextSize getTextSize(const std::string& fontName, double size, bool bold, bool italic,
                          const std::string& text);

    // Number of the text's UTF-16 code units the font has a glyph for.
    int GetFontTakeString(const std::string& fontName, const std::string& text);

    // Whether the font can be made by that name (and style).
    bool canMakeFont(const std::string& fontName, bool bold = false, bool italic = false);

    // The installed font file and face index the name resolves to (the
    // first of an alias's families); false when it cannot be made. For
    // diagnostics and tests.
    bool resolvedFontFile(const std::string& fontName, bool bold, bool italic, std::string& file,
                          int& faceIndex);

    PDFCreator(const PDFCreator&) = delete;
    PDFCreator& operator=(const PDFCreator&) = delete;

private:
    PDFCreator() = default;
    ~PDFCreator() = default;
};
