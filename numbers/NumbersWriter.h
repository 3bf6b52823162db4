#pragma once
// The Numbers '09 writer: one document per job, one sheet per converted page
// or all pages stacked on one sheet. Each page goes to fragment files in a
// package folder inside the process's private temporary folder; the final
// call streams "index.xml" from them, zips the folder into the output file
// and removes it.
//
// Calling order: InitNumbersConvert, WritePage for each page (index from 1),
// WritePagesFile, Close. Every step that writes returns false when a write
// failed; LastError() says what failed, in one line.
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "numbers/NumbersGraphicsHelper.h"
#include "numbers/NumbersImageHelper.h"
#include "numbers/NumbersInfoHelper.h"
#include "numbers/NumbersStyleSheetHelper.h"
#include "numbers/NumbersTableHelper.h"
#include "numbers/NumbersTextHelper.h"

namespace nsPDFData {

// What a Numbers job writes. Tables only: tables without text, pictures or
// graphics, stacked one below the other.
struct NumbersConvertOption {
    bool m_bWriteTable = true;
    bool m_bWriteText = true;
    bool m_bWriteImageAndGraphics = true;
    bool m_bOnePageOneSheet = true;  // false: every page on the one sheet "Sheet 1"
    bool m_bConvertCellToNumber = true;
    bool m_bConvertCellToNumberAgain = true;  // filled like the previous one; not read
};

}  // namespace nsPDFData

namespace nsNumbersWriter {

// Where a job's document goes and what it needs.
struct NumbersJobSetup {
    int pageCount = 0;
    std::wstring outputPath;
    std::wstring resourceDir;
    std::wstring tempDir;  // the package folder is made inside it
    GetStringWidthFunc widthFunc = nullptr;
    nsPDFData::NumbersConvertOption option;
};

class CNumbersWriter {
public:
    // The z-order entry of one picture or graphic shape of a page.
    struct ZorderInfo {
        long long m_iZOrder = 0;  // the source's drawing order
        std::wstring m_strRef;
    };
    static bool CompareZorderInfo(const ZorderInfo& first, const ZorderInfo& second) {
        return first.m_iZOrder < second.m_iZOrder;
    }

    CNumbersWriter() = default;
    explicit CNumbersWriter(const NumbersJobSetup& setup) { InitNumbersConvert(setup); }

    // Begins a document; clears whatever an earlier job left. False when the
    // package folder cannot be made.
    bool InitNumbersConvert(const NumbersJobSetup& setup);
    // Writes one page (index from 1). False when one of its files could not
    // be written; the failure is also remembered for WritePagesFile.
    bool WritePage(const nsPDFData::CTextPage& page, int index, bool bReserveTextAttr);
    // Assembles, zips and removes the package. The argument is not used: the
    // document goes to the output path of the initialisation.
    bool WritePagesFile(const std::wstring& outputDir);
    void Close();
    // Removes the package folder of a job that will not be finished.
    void Abandon();

    const std::string& LastError() const { return m_strError; }
    const std::wstring& PackageDir() const { return m_strPackageDir; }

private:
    // False when a picture's copy could not be written (also remembered).
    bool WritePictures(const nsPDFData::CTextPage& page, std::vector<ZorderInfo>& zorder);
    void WriteGraphics(const nsPDFData::CTextPage& page, std::vector<ZorderInfo>& zorder);
    // What measuring a line's words gives back: its height (lowered to the
    // smallest word height), its width, its tab stops, the last word's height.
    struct LineMeasure {
        float height = 0.0f;
        float width = 0.0f;
        std::vector<float> tabStops;
        float lastWordHeight = 0.0f;
    };

    void GetPdfBlocks(const nsPDFData::CTextBase& flow);
    std::wstring GetPdfLines(const nsPDFData::CTextLine& block, float top, float left);
    // How a line's words follow each other: along x, or, in a turned text
    // box, along y.
    enum class LineAxis { Horizontal, Vertical };
    std::wstring GetPdfWords(const nsPDFData::CTextLine& line, LineMeasure& measure, float left,
                             LineAxis axis = LineAxis::Horizontal);
    std::wstring GetEmptyParagraphElements(float gap);
    // The space style is made only when `withSpaceStyle`: for the spaces
    // that hold a tab, the only ones with a span of that style.
    WordStyleNames SetPdfWordsStyle(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                                    bool firstOfLine, bool withSpaceStyle);
    std::wstring GetPdfTextBox(const nsPDFData::CTextPage& page);
    std::wstring GetLineTextBox(const nsPDFData::CTextBox& box, const nsPDFData::CTextLine& line);
    void GetLogicTable(const nsPDFData::CLogicTable& table);
    std::wstring GetPdfBlockInTableCell(const std::vector<const nsPDFData::CTextBase*>& lines, float x, float y);
    void RaiseLowestBottom(float bottom);
    bool Fail(const std::string& what);
    // The sheet of a job whose pages held nothing to write.
    std::wstring EmptySheet();
    // The name of the border or cell style of this look: the one made first
    // for it, or `name` with its text appended to `styles` when the look is
    // new. One style per look keeps a table's styles from growing with its
    // cells: a ruled grid of 250 x 250 cells made 190,000 equal styles.
    std::wstring BorderStyleOfLook(const BorderStyleInput& border, std::wstring& styles);
    std::wstring CellStyleOfLook(const CellStyleInput& cell, std::wstring& styles);
    bool WriteFragment(const std::wstring& path, const std::wstring& text);
    // A fragment of several pieces, written one after the other.
    bool WriteFragment(const std::wstring& path, std::initializer_list<const std::wstring*> pieces);
    // A page's styles go to its fragment files in pieces: the page's
    // character styles ("chara") or its other styles ("styles") made so far
    // are appended to the page's file of that kind and emptied.
    struct Spill {
        std::wstring& text;
        const wchar_t* stem;
        bool& started;
        std::vector<std::string>& files;
    };
    void SpillStyles(const Spill& spill);
    void SpillCharacterStyles() { SpillStyles({m_strCharaStyles, L"/chara", m_bCharaFileStarted, m_vecCharaFiles}); }
    void SpillOtherStyles() { SpillStyles({m_strStyles, L"/styles", m_bStyleFileStarted, m_vecStyleFiles}); }
    // Spills both kinds once either has grown to a piece's size.
    void SpillLargeStyles();
    bool AppendFile(int fd, const std::string& path, const std::string& into);

    std::vector<std::string> m_vecCharaFiles;
    std::vector<std::string> m_vecWorkspaceFiles;
    // The anonymous styles made by each page, spilled like its other
    // fragments so that a long job's memory does not grow with its pages.
    std::vector<std::string> m_vecStyleFiles;
    CNumbersTextHelper m_textHelper;
    std::optional<CNumbersGraphicsHelper> m_graphicsHelper;
    CNumbersInfoHelper m_infoHelper;
    std::optional<CNumbersImageHelper> m_imageHelper;
    std::optional<CNumbersTableHelper> m_tableHelper;
    CNumbersStyleSheetHelepr m_styleSheetHelper;
    std::wstring m_strZOrder;
    std::wstring m_strDrawables;
    std::wstring m_strWorkspace;
    int m_iPictureNum = 0;
    int m_iShapeNum = 0;
    int m_iTableNum = 0;
    int m_iPageCount = 0;
    int m_iID = 0;
    int m_iTabsNum = 0;
    float m_fLowestBottom = 0.0f;
    float m_fPageOffsetY = 0.0f;
    int m_iPageIndex = 0;
    nsPDFData::NumbersConvertOption m_option;
    GetStringWidthFunc m_pfnGetWidth = nullptr;
    std::wstring m_strOutputPath;
    std::wstring m_strPackageDir;
    bool m_bTablesOnly = false;
    float m_fTablesOnlyOffsetY = 0.0f;
    bool m_bReserveTextAttr = false;
    std::wstring m_strCharaStyles;
    std::wstring m_strStyles;
    std::wstring m_strEmptyLineStyles;
    std::wstring m_strImageStyle;
    bool m_bTableStyleWritten = false;
    std::unordered_map<std::wstring, std::wstring> m_borderStyleByLook;
    std::unordered_map<std::wstring, std::wstring> m_cellStyleByLook;
    int m_iSpaceStyleNum = 0;
    bool m_bImageStyleWritten = false;
    bool m_bOpen = false;
    bool m_bCharaFileStarted = false;  // the page's character-style fragment holds a first piece
    bool m_bStyleFileStarted = false;  // the same for its other styles
    std::string m_strError;
};

}  // namespace nsNumbersWriter
