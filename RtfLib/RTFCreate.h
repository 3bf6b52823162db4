#pragma once
// Paragraph heads, blank paragraphs, section and column strings, table
// entries, and the runs of one line: each run restates only what changed
// against the run before it on the same line and keeps its groups (link,
// underline, strike, highlight) balanced.
#include <optional>
#include <string>
#include <vector>

namespace nsRtf {

// The first page of a job continues the document's first section.
constexpr int kFirstPage = 1;
// Link kinds of the page model that become fields (page links stay plain text).
constexpr int kWebLink = 1;
constexpr int kMailLink = 2;
// Underline kinds 1 single, 2 double, 3 dashed; strike kinds 1 single, 2 double.
constexpr int kLastUnderlineKind = 3;
constexpr int kLastStrikeKind = 2;
inline bool UnderlineKindKnown(int kind) { return kind >= 1 && kind <= kLastUnderlineKind; }
inline bool StrikeKindKnown(int kind) { return kind >= 1 && kind <= kLastStrikeKind; }

// One run's attributes; colours are RTF colour numbers except
// m_iColorIndex, the position of the text colour in the colour list.
struct TextAttri {
    int m_iFontIndex = 0;
    std::wstring m_strLinkTarget;  // percent-encoded and escaped for the field instruction
    float m_fFontSize = 0.0f;
    int m_iColorIndex = 0;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bStrike = false;
    bool m_bLink = false;
    bool m_bUnderline = false;
    int m_iStrikeType = 0;
    int m_iUnderlineType = 0;
    int m_iUnderlineColor = 0;
    bool m_bHighlight = false;
    int m_iHighlightColor = 0;
    int m_iLinkType = -1;  // 1 web, 2 mail
};

// The decoration groups open at a point of a line, outermost first. Groups
// nest: a group that ends closes every group opened inside it, innermost
// first, and those of them the next run still carries are opened again. A
// set underline or strike of a kind this writer has no word for opens no
// group, so the closers count what was opened, not the flags.
class RunGroups {
public:
    // Closes the groups `next` does not carry on and all opened inside them.
    std::wstring CloseEnded(const TextAttri& next);
    // Opens the groups `run` carries that are not open, in the order link,
    // underline, strike, highlight.
    std::wstring OpenMissing(const TextAttri& run);
    std::wstring CloseAll();
    void Clear() { m_open.clear(); }

private:
    enum class Kind { link, underline, strike, highlight };
    struct Group {
        Kind kind;
        int type = 0;   // link, underline or strike kind
        int color = 0;  // underline or highlight colour number
        std::wstring target;
        bool operator==(const Group&) const = default;
    };
    static std::vector<Group> Carried(const TextAttri& run);
    static std::wstring Opener(const Group& group);
    static std::wstring Closer(const Group& group);

    std::vector<Group> m_open;
};

// What a run writes besides its attributes.
struct RunSpacing {
    int wordCount = 1;  // words of the line: the last run closes the line's groups
    int spaceCount = 1;
    float tabPos = 0.0f;
    int charScale = 100;
    int spaceScale = 100;
    float charSpacing = 0.0f;
    float spaceSpacing = 0.0f;
};

struct ParagraphFormat {
    float spaceBefore = 0.0f;
    float spaceAfter = 0.0f;
    float leftIndent = 0.0f;
    float rightIndent = 0.0f;
    float firstIndent = 0.0f;
    float lineSpace = 0.0f;
    int lineMode = 0;
    bool inTable = false;
    std::vector<float> tabStops;  // where the paragraph's tab characters go, points
};

class RTFCreate {
public:
    std::wstring CreateParagraphInfoStrWithoutEndParFlag(const ParagraphFormat& format) const;
    std::wstring CreateEmptyLineStr(const ParagraphFormat& format) const;
    static std::wstring GetLineModeNameStr(int lineMode);

    static std::wstring CreateSectStr(int pageIndex, float width, float height);
    // The gap (white space before this column) is written for columns after the first.
    static std::wstring CreateColumnsStr(int column, float width, std::optional<float> gapBefore);

    static std::wstring CreateFontTableStr(int number, const std::wstring& name);
    // Components already on 0..255.
    static std::wstring CreateColorTableStr(double red, double green, double blue);
    static std::wstring CreatePaperInfoStr(float width, float height);

    // One run; `escapedText` is already escaped.
    std::wstring CreateTextStr(const std::wstring& escapedText, const TextAttri& cur, const RunSpacing& spacing);
    // Forget the line's previous run (end of a line).
    void RealseStructTextAttri();

    static std::wstring CreateWordCompressAndTigtenStr(float spacing, int scale);
    // The tab character of a run; its stop stands in the paragraph head.
    static std::wstring CreateWordTabStr();
    // Tab stops at the given positions (points from the left edge), in
    // ascending order, each once: readers take a paragraph's stops only from
    // its head, before its first text.
    static std::wstring CreateTabStopsStr(std::vector<float> positions);
    // A field opening for a link to `target` (already encoded and escaped).
    static std::wstring CreateHyperLinkStr(const std::wstring& target, int linkType);
    static std::wstring CreateWordSpaceStr(int count, float spacing, int scale);

private:
    std::optional<TextAttri> m_prev;
    RunGroups m_groups;
    int m_iWordIndex = 1;
};

}  // namespace nsRtf
