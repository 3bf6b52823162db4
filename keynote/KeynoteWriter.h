#pragma once
// The Keynote '09 writer: one slide per converted page, a built-in theme,
// and the package ("index.apxl" and the pictures) zipped into a ".key" file.
//
// Slides are written to fragment files as they are made and copied into the
// main document at the end, so memory does not grow with the page count.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "keynote/KeynoteSlideHelper.h"
#include "keynote/KeynoteStyleSheetHelper.h"
#include "keynote/KeynoteTableHelper.h"
#include "keynote/KeynoteTextHelper.h"

namespace nsKeynoteWriter {

// The first element id and sheet number of a document: the theme's ids end
// just below them.
constexpr int kFirstElementId = 21;
constexpr int kFirstStyleSheetNum = 15;
// The blank paragraphs that stand for vertical gaps step in this many points.
constexpr float kEmptySpaceStep = 10.0f;

class CKeynoteWriter {
public:
    // One drawing-order entry of a slide: a picture or a shape.
    struct ZorderInfo {
        int m_iZorder = 0;
        std::wstring m_strElement;
    };
    static bool CompareZorderInfo(const ZorderInfo& a, const ZorderInfo& b) { return a.m_iZorder < b.m_iZorder; }

    // Starts a document (also after an unfinished one). `tempFolder` is the
    // process's private temporary folder. False when the package folder
    // cannot be made; error() says why.
    bool InitKeynoteConvert(int pageCount, const std::wstring& outputPath, const std::wstring& resourceFolder,
                            const std::wstring& tempFolder, GetStringWidthFunc widthCallback);
    // One page as one slide; pageIndex is 1, 2, ... in call order. False when
    // the slide's fragment cannot be written.
    bool WritePage(const nsPDFData::CTextPage& page, int pageIndex);
    // Assembles index.apxl, zips the package to the output path given at
    // initialisation and removes the package folder. False when a fragment
    // cannot be read, index.apxl cannot be written or the zip fails; nothing
    // is then left at the destination.
    bool WriteKeynoteFile(const std::wstring& outputFolder);
    void Close();
    // Drops an unfinished document and its package folder.
    void Abandon();

    const std::string& error() const { return m_strError; }

    // The slide content, also reached by the tests.
    std::wstring GetPdfBlocks(const nsPDFData::CTextLine& flow);
    std::wstring GetPdfTextBox(const nsPDFData::CTextPage& page);
    std::wstring GetPdfLines(const nsPDFData::CTextLine& block, float top, float left);
    // How a line's words follow each other: along x, or, in a text box
    // turned a quarter, up or down the page. For a turned line `left` is
    // where the line starts along y: its foot when it reads upwards, its
    // head when it reads downwards; its tab stops are measured from there.
    enum class LineAxis { Horizontal, Upward, Downward };
    std::wstring GetPdfWords(const nsPDFData::CTextLine& line, float& height, float& width, float left,
                             std::vector<float>& tabs, bool relativeTabs, float& lastHeight,
                             LineAxis axis = LineAxis::Horizontal);
    std::wstring GetEmptyParagraphElements(float gap, int slide);
    // The style of the gap before a word. Gaps whose styles would be alike
    // share the first one's name, and its XML waits until a span refers to
    // it: most gaps ride in their word's own span.
    struct SpaceStyle {
        std::wstring name;
        std::wstring pendingXml;  // emptied once written
    };
    // Names the word's character style (adding it when new) and finds or
    // makes its space style.
    SpaceStyle& SetPdfWordsStyle(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                                 const nsPDFData::CTextWord& first, std::wstring& charStyle);
    void GetLogicTable(const nsPDFData::CLogicTable& table);
    std::wstring GetPdfBlockInTableCell(const nsPDFData::CTextLine& content, float left, float top);

    // The per-slide state the content functions work on; WritePage sets it
    // up, a test may too.
    void BeginSlide(int pageIndex, GetStringWidthFunc widthCallback);
    const std::wstring& drawables() const { return m_strDrawables; }
    const std::wstring& charStyles() const { return m_strCharStyles; }
    const std::wstring& emptyLineStyles() const { return m_strEmptyLineStyles; }
    const std::wstring& slideStyles() const { return m_strSlideStyles; }
    int tabsNum() const { return m_iTabsNum; }

private:
    bool Fail(std::string reason);
    void WritePictures(const nsPDFData::CTextPage& page, std::vector<ZorderInfo>& zorder);
    void WriteShapes(const nsPDFData::CTextPage& page, std::vector<ZorderInfo>& zorder);
    void TableSide(CKeynoteTableHelper& helper, const nsPDFData::CLogicUnitCell& cell, int side, int tableNum,
                   int cellIndex, std::wstring& styleText);
    std::wstring DocumentHead() const;
    // A line of the page's text box list as a one-paragraph text box.
    std::wstring GetPdfTextBoxLine(const nsPDFData::CTextBox& box, const nsPDFData::CTextLine& line);

    std::optional<CKeynotSlideHelper> m_slideHelper;
    std::optional<CKeynoteStyleSheetHelepr> m_styleSheetHelper;
    std::optional<CKeynoteTextHelper> m_textHelper;

    std::vector<std::string> m_vecSlideFiles;
    // The slide's space styles, keyed by their XML without the name.
    std::map<std::wstring, SpaceStyle> m_spaceStyles;
    std::wstring m_strDrawables;
    std::wstring m_strCharStyles;
    std::wstring m_strEmptyLineStyles;
    std::wstring m_strSlideStyles;
    std::wstring m_strImageStyle;
    int m_iPictureNum = 0;
    int m_iShapeNum = 0;
    int m_iTableNum = 0;
    int m_iElementId = kFirstElementId;
    int m_iTabsNum = 1;
    int m_iPageIndex = 0;
    int m_iStyleSheetNum = kFirstStyleSheetNum;
    int m_iSpaceStyleNum = 0;
    bool m_bTableStylesWritten = false;
    bool m_bImageStyleWritten = false;
    float m_fSlideWidth = 0.0f;
    float m_fSlideHeight = 0.0f;
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;
    std::wstring m_strOutputPath;
    std::wstring m_strPackageDir;
    std::string m_strError;
};

}  // namespace nsKeynoteWriter
