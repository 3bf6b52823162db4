// Value types of the page model: points, sizes, boxes, matrices, colours,
// links and fonts, plus the enumerations and the two text-metric callback
// types that the whole conversion core shares.
#pragma once

#include <string>

// Width callback: measures text in a font at a size. It writes 0, 0 into
// width and height first and returns false (leaving 0, 0) when the text
// cannot be measured.
typedef bool (*GetStringWidthFunc)(const std::wstring& text, const std::wstring& fontName, float size,
                                   bool bold, bool italic, float& width, float& height);

// Coverage callback: how many characters of text (counted in UTF-16 code
// units) the named font has a real glyph for; 0 when the font is unknown.
typedef int (*GetFontCanTakeStringFunc)(const std::wstring& text, const std::wstring& fontName);

namespace nsPDFData {

using ::GetFontCanTakeStringFunc;
using ::GetStringWidthFunc;

// Output type shared by the user interface, the job runner and the extractor.
enum EFileType {
    emNoneType = 0,
    emDocx = 1,
    emPptx = 2,
    emXlsx = 3,
    emCsv = 4,
    emTxt = 5,
    emEpub = 6,
    emHtml = 7,
    emImage = 8,
    emRtf = 9,
    emDoc = 10,
    emPages = 11,
    emNumbers = 12,
    emKeynote = 13,
};

// Word layout option: 1 rebuilds paragraphs and sections (what the user
// interface always sets), 2 the blank layout, 0 keeps the exact positions.
enum EWordOption {
    emExactLayout = 0,
    emFlowLayout = 1,
    emBlankLayout = 2,
};

// Line spacing rule of a paragraph (0 on a node means "no rule set yet").
enum ELineMode {
    emLineDefault = 1,   // single spacing
    emLineExact = 2,     // m_fLineSpace is the line height in points
    emLineMultiple = 3,  // m_fLineSpace / 12 lines
};

struct CPoint {
    float x = 0.0f;
    float y = 0.0f;

    CPoint() = default;
    CPoint(float px, float py) : x(px), y(py) {}

    // Exact comparison of both coordinates.
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

struct CSize {
    float sx = 0.0f;  // width
    float sy = 0.0f;  // height

    CSize() = default;
    CSize(float w, float h) : sx(w), sy(h) {}
};

// A box in page coordinates: points, origin top-left, y growing downwards.
struct CLayout {
    CPoint pos;  // top-left corner
    CSize siz;

    CLayout() = default;
    CLayout(float x, float y, float w, float h) : pos(x, y), siz(w, h) {}
};

// A 2-D affine matrix in PDF order. The page, image and graphic records set
// 1, 0, 0, 1, 1, 1 (the translation is 1, not 0), and so does the default.
struct CMatrix {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float e = 1.0f;
    float f = 1.0f;

    CMatrix() = default;
    CMatrix(float pa, float pb, float pc, float pd, float pe, float pf)
        : a(pa), b(pb), c(pc), d(pd), e(pe), f(pf) {}
};

// Red, green, blue and alpha. Graphics, segments and table cells use 0..255
// for r, g, b; a word's text colour uses 0..1.
class CColor {
public:
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    CColor() = default;
    CColor(double red, double green, double blue, double alpha = 1.0) : r(red), g(green), b(blue), a(alpha) {}
    CColor(const CColor& o) = default;
    CColor& operator=(const CColor& o) = default;

    // Equal when every component differs by strictly less than this, so
    // that colours computed along different roads still share one style.
    static constexpr double kEqualWithin = 1e-10;
    bool operator==(const CColor& o) const;
    bool operator!=(const CColor& o) const { return !(*this == o); }
};

// The link a word, picture or graphic lies in.
class CHyperLink {
public:
    int m_iLinkType = -1;           // -1 none, 1 web, 2 mail, 3 page of this document
    std::wstring m_strLinkTarget;   // address (1, 2) or target page number as text (3)
    unsigned int m_nLinkPage = 0;   // kind 3 on a word: the number of the target mark
};

class CFont {
public:
    std::wstring m_strName;           // full name of the matched face
    std::wstring m_strFullName;       // family name of the matched font
    std::wstring m_strFamilyName;     // PostScript name of the matched font
    std::wstring m_strPostScriptName; // PDF font name without subset prefix; key of the page font list
    float m_fSize = 0.0f;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    int m_iUnderlineType = 0;         // 1 single, 2 double, 3 dashed rule
    CColor m_underlineColor{0.0, 0.0, 0.0, 0.0};
    bool m_bStrike = false;
    int m_iStrikeType = 0;            // 1 single, 2 double
};

// One matched font of a page, the four CFont names in CFont's order.
struct sFontInfo {
    std::wstring m_strName;
    std::wstring m_strFullName;
    std::wstring m_strFamilyName;
    std::wstring m_strPostScriptName;

    sFontInfo() = default;
    sFontInfo(const std::wstring& name, const std::wstring& fullName, const std::wstring& familyName,
              const std::wstring& postScriptName)
        : m_strName(name), m_strFullName(fullName), m_strFamilyName(familyName),
          m_strPostScriptName(postScriptName) {}
    sFontInfo(const sFontInfo& o) = default;
    sFontInfo& operator=(const sFontInfo& o) = default;
};

}  // namespace nsPDFData

// The link record is also reachable without the namespace prefix.
using nsPDFData::CHyperLink;
