#pragma once
// The Pages '09 writer: the pages of one job become one word-processing
// document, a zip package whose index.xml holds the style sheet, the body
// text and the pages' drawables, beside one JPEG file per picture.
//
// Per job: InitPagesConvert lays out the package folder "TempCreateDir"
// (with its "tempStyle" fragment folder) in the temporary folder; WritePage
// adds one page, writing its character styles, drawables, shape and table
// styles and body text into fragment files so that memory stays flat over
// long documents; WritePagesFile streams index.xml together from its head,
// the styles and the fragments and zips the package into the output path;
// Close releases the per-job helpers.
//
// Two layouts: text boxes (the default) put every flow of a page in a
// positioned text box and keep the body to blank paragraphs and section
// breaks; paragraph layout lets single-block flows run as body paragraphs
// and turns multi-block flows into text boxes with one column per block.
#include <optional>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "pages/DrawableHelpers.h"
#include "pages/PageInfoHelper.h"
#include "pages/StyleSheetHelper.h"
#include "pages/TextHelper.h"

namespace nsPagesWriter {

struct PagesJobSetup {
    int pageCount = 0;
    std::wstring outputPath;   // the .pages file
    std::wstring tempFolder;   // the private temporary folder
    GetStringWidthFunc widthFunc = nullptr;
    bool useTextBoxes = true;  // false: paragraph layout
};

// Where a block's text goes, which decides its breaks, spacing references
// and indents.
struct SectionContext {
    bool ownStorage = false;   // fills a text storage of its own (body flow, page text box, cell)
    bool mayEndPage = false;   // may end the page's text with a section break
    bool closed = false;       // takes no section or continuation breaks from outside (text boxes, cells)
    bool lastBlock = false;    // the last block of its flow
    bool fixedSpacing = false; // lines spaced by `ratio` instead of the section's rule (turned boxes)
    float ratio = 0.0f;
    bool lastFlow = false;     // the block's flow is the page's last
    bool cellInset = false;    // positive indents lose the cell's own inset
};

// The flags of one blank paragraph and of the break that ends it.
struct BlankParagraph {
    bool mayEndPage = false;
    bool last = false;
    bool noContinuation = false;
    bool lastBlock = false;
    float height = 0.0f;
};

// Splitting a value into 0.1-point (coarse) or 0.01-point (fine) steps.
enum class Quantum { Coarse, Fine };

class CPagesWriter {
public:
    // False with error() when the package folder cannot be made.
    bool InitPagesConvert(const PagesJobSetup& setup);
    bool WritePage(const nsPDFData::CTextPage& page, int pageIndex);
    // Writes index.xml, zips the package to the output path and removes the
    // package folder. False (with error()) when index.xml or a fragment could
    // not be written or read, or the zip failed; no output is left then.
    bool WritePagesFile(const std::wstring& unused);
    void Close();
    // Removes the package folder of a job that will not be finished.
    void Abandon();

    const std::string& error() const { return m_strError; }
    const std::wstring& packageDir() const { return m_strPackageDir; }
    int textBoxOrder() const { return m_iTextBoxOrder; }
    float gapCarry() const { return m_fGapCarry; }
    int tableCount() const { return m_iTableNum; }
    const std::wstring& emptyLineStyles() const { return m_strEmptyLineStyles; }
    const std::wstring& layoutStyles() const { return m_strLayoutStyles; }
    const std::vector<std::string>& drawablesFiles() const { return m_vecDrawablesFiles; }
    const std::vector<std::string>& charaFiles() const { return m_vecCharaFiles; }
    const std::vector<std::string>& graphicsFiles() const { return m_vecGraphicsFiles; }
    const std::vector<std::string>& bodyFiles() const { return m_vecBodyFiles; }

    static void GetSurPlus(float value, Quantum quantum, float& remainder, float& quantised);

private:
    // page layer
    std::wstring GetPdfBlocks(const nsPDFData::CTextLine& flow, bool lastFlow);
    std::wstring GetPdfTextBox(const nsPDFData::CTextPage& page);
    float GetRotateVerTextBoxRowSpacingValue(const nsPDFData::CTextLine& block) const;
    std::wstring GetBlankSpaceStr(const BlankParagraph& blank);
    std::wstring GetBrOrSectBrStr(const BlankParagraph& blank) const;
    std::wstring GetEmptyParagraphElements(float height);
    void WritePictures(const nsPDFData::CTextPage& page);
    void WriteShapes(const nsPDFData::CTextPage& page);
    int DrawingOrder(long long sequence);
    // text layer
    std::wstring GetPdfSection(const nsPDFData::CTextLine& block, const SectionContext& context);
    std::wstring GetPdfLines(const nsPDFData::CTextLine& section, const SectionContext& context, bool lastSection,
                             float blockX);
    std::wstring GetPdfWords(const nsPDFData::CTextLine& line, std::vector<float>& tabStops, float blockX,
                             float& lineHeight);
    void SetPdfWordsStyle(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord* next, bool lastWord,
                          std::wstring& characterStyle, std::wstring& spaceStyle);
    bool CanSurplusValUse(float& usable);
    std::wstring TableInFlow(const nsPDFData::CLogicTable& table, const SectionContext& context, bool endOfPage);
    // tables
    void GetLogicTable(const nsPDFData::CLogicTable& table);
    bool WriteFragment(const std::wstring& name, const std::wstring& text, std::vector<std::string>& list);
    // Moves the character styles made so far to the page's fragment file.
    void SpillCharacterStyles();
    bool Fail(const std::string& why);

    std::optional<CPaegsTextHelper> m_textHelper;
    std::optional<CPageStyleSheetHelepr> m_styleHelper;
    std::optional<CPageInfoHelper> m_pageInfoHelper;
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;

    std::wstring m_strCharacterStyles;
    std::wstring m_strGraphicStyles;
    std::wstring m_strEmptyLineStyles;
    std::wstring m_strLayoutStyles;
    std::wstring m_strBodyText;
    std::wstring m_strPageDrawables;
    std::wstring m_strPageGroup;
    int m_iPageIndex = 0;
    int m_iPageCount = 0;
    int m_iShapeStyleNum = 1;
    std::wstring m_strOutputPath;
    std::wstring m_strPackageDir;
    bool m_bTableStyleWritten = false;
    int m_iSpaceStyleNum = 0;
    int m_iPictureNum = 0;
    int m_iTableNum = 0;
    int m_iLayoutStyleNum = 0;
    bool m_bImageStyleWritten = false;
    bool m_bParagraphMode = false;
    int m_iTextBoxOrder = 0;
    std::vector<std::string> m_vecCharaFiles;
    std::vector<std::string> m_vecDrawablesFiles;
    std::vector<std::string> m_vecGraphicsFiles;  // the shape, cell and border styles of each page
    std::vector<std::string> m_vecBodyFiles;      // the page-start group of each page
    float m_fParagraphWidth = 0.0f;
    float m_fGapCarry = 0.0f;
    bool m_bPendingContBreak = false;
    bool m_bCharaFileStarted = false;  // the page's character-style fragment holds a first piece
    bool m_bWriteFailed = false;
    std::string m_strError;
};

}  // namespace nsPagesWriter
