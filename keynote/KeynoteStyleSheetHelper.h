#pragma once
// One slide's style sheet: the fixed named and anonymous styles, the table
// defaults, and the styles the slide's words, lines, shapes and tables need.
// Made anew for every slide, so its lists and counters start again there.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/EqualIndex.h"
#include "keynote/KeynoteXmlHelper.h"

namespace nsKeynoteWriter {

// What a blank between two words leaves out of its character style: the
// decorations that its neighbours do not share.
struct CharacterStyleOmissions {
    bool noDecorations = false;
    bool noBackground = false;
    bool noUnderline = false;
    bool noStrike = false;
};

class CKeynoteStyleSheetHelepr {
public:
    // Style sheet (Part of every slide element).
    std::wstring GetSlideStyleSheetAndStyleRef(const std::wstring& anonStyles, int sheet, int slide) const;
    std::wstring GetSlideDefaultStyle(int slide) const;
    std::wstring GetSlideDefaultAnonStyle(int slide) const;
    std::wstring GetSlideAnonStyle(const std::wstring& content) const;
    std::wstring GetSlideDefaultAnonStyleForTable(int slide) const;
    std::wstring GetXmlTableStyleStr(int slide) const;
    std::wstring GetSlideDefaultAnonStyleRef(int slide) const;

    // Paragraph styles. `textBox` false means a table cell's line. Lines of
    // one height and one set of tab stops share a style, as lines without
    // tab stops share one by height.
    std::wstring GetCurLineStyleNameStr(float height, std::wstring& styleXml, std::vector<float> tabs,
                                        int& tabsNum, bool textBox, int slide);
    std::wstring GetEmptyLineStyleNameStr(float height, std::wstring& styleXml, int slide);
    std::wstring GetCurLineStyleStr(float height, const std::wstring& name, std::vector<float> tabs, int& tabsNum,
                                    bool textBox, int slide);
    std::wstring GetEmptyLineStyleStr(float height, const std::wstring& name, int slide);

    // Character styles.
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& styleXml, int page);
    int AddCharacterInfoToVec(const nsPDFData::CTextWord& word);
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& ident,
                                      const CharacterStyleOmissions& omit) const;

    // Property builders.
    std::wstring CreateNullStr() const;
    std::wstring CreateNumberStr(const std::wstring& number, const std::wstring& type) const;
    std::wstring CreateStringStr(const std::wstring& text) const;
    std::wstring CreateBoldOrItalicOrStrikeOrUnderLineStr(const std::wstring& name, const std::wstring& number,
                                                          const std::wstring& type) const;
    std::wstring CreateOpacityStr(const std::wstring& number, const std::wstring& type) const;
    std::wstring CreateFontName(const std::wstring& fontName) const;
    std::wstring CreateFontSize(const std::wstring& number, const std::wstring& type) const;
    std::wstring CreateColorStr(const std::wstring& type, const std::wstring& red, const std::wstring& green,
                                const std::wstring& blue, const std::wstring& alpha) const;
    std::wstring CreateFillColorStr(const std::wstring& type, const std::wstring& red, const std::wstring& green,
                                    const std::wstring& blue, const std::wstring& alpha) const;
    std::wstring CreateFontColor(const std::wstring& type, const std::wstring& red, const std::wstring& green,
                                 const std::wstring& blue, const std::wstring& alpha) const;
    std::wstring CreateFontColor(const std::wstring& type, float red, float green, float blue, float alpha) const;
    std::wstring CreatePropertyMapStr(const std::wstring& content) const;
    std::wstring CreateStrikeColorStr(const std::wstring& color) const;
    std::wstring CreateStrikeWidthStr(const std::wstring& width) const;
    std::wstring CreateUnderLineColorStr(const std::wstring& color) const;
    std::wstring CreateUnderLineWidthStr(const std::wstring& width) const;
    std::wstring CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode, int page);
    std::wstring CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width, const std::wstring& cap,
                                 const std::wstring& join);
    std::wstring CreatePatternStr(const std::wstring& phase, const std::wstring& type);
    std::wstring CreatePatternStr(const std::wstring& phase, const std::wstring& type, const std::wstring& content);
    struct TextWrap {
        std::wstring wrapStyle, floatingWrapEnabled, direction, attachmentWrapType, floatingWrapType, margin,
            alphaThreshold;
    };
    std::wstring CreateExternalTextWrapStr(const TextWrap& wrap) const;

    // Pictures and shapes.
    std::wstring GetImageStyle(int slide) const;
    // The style of a painted path; colours on 0..255.
    struct GraphicStyle {
        float strokeWidth = 0;
        float strokeRed = 0, strokeGreen = 0, strokeBlue = 0;
        float fillRed = 0, fillGreen = 0, fillBlue = 0;
        int dashType = 0;
        int shapeNum = 0;
        bool filled = false;
        bool stroked = false;
    };
    std::wstring GetGraphicsStyle(const GraphicStyle& style, std::wstring& styleIdent);

    // Table borders and cells; colours on 0..255.
    struct BorderSide {
        float red = 0, green = 0, blue = 0, alpha = 0, width = 0;
        int dashType = 0;
    };
    std::wstring GetTableBorderStyle(const BorderSide& side, const std::wstring& name);
    struct CellFill {
        bool hasFill = false;
        float red = 0, green = 0, blue = 0, alpha = 0;
    };
    std::wstring GetTableCellStyle(const std::wstring& name, const CellFill& fill, int slide) const;

    int strokeNum() const { return m_iStrokeNum; }
    int patternNum() const { return m_iPatternNum; }

    const CXmlHelper& xml() const { return m_xml; }

private:
    // The counters start where the theme's numbering of these ids ends.
    static constexpr int kFirstStrokeNum = 225;
    static constexpr int kFirstPatternNum = 225;

    CXmlHelper m_xml;
    std::vector<nsPDFData::CharacterInfo> m_vecCharacterInfos;
    std::vector<float> m_vecLineStyleKeys;
    // The line styles with tab stops, by kind of box, height and stops: an
    // index into m_vecLineStyleKeys.
    std::map<std::tuple<bool, float, std::vector<float>>, size_t> m_tabbedLineStyles;
    std::vector<float> m_vecEmptyLineStyleKeys;
    // Every word and line asks for its style: the lists are looked up by
    // value rather than scanned.
    nsCommon::CEqualIndex m_characterPositions;
    nsCommon::CNumberIndex m_lineStylePositions;
    nsCommon::CNumberIndex m_emptyLinePositions;
    int m_iLineSpacingNum = 0;
    int m_iPatternNum = kFirstPatternNum;
    int m_iStrokeNum = kFirstStrokeNum;
};

// The number in a generated style name: the theme's own numbering of these
// styles ends just below it.
constexpr int kFirstGeneratedStyleNumber = 33;

}  // namespace nsKeynoteWriter
