#pragma once
// The Pages '09 writer for pages read by OCR: the pages of one job become
// one word-processing document, a zip package whose index.xml holds the
// style sheet, the body text (one section per page) and the pages' text
// boxes.
//
// Two layouts for the whole job: paragraph layout writes a flow of one block
// as body paragraphs, one per line, with empty paragraphs for the vertical
// gaps; text-box layout (and every flow of several blocks) puts each block
// in a floating text box and keeps the body to one empty paragraph per page.
//
// With spillPages (the job runner's choice), the styles, drawables and body
// text of each page go to fragment files in the package folder once the
// page is written, so memory stays flat over long jobs; WritePagesFile
// streams index.xml from its head, the fragments and what is still held.
// Without it the whole document is held in memory (what the tests of a
// page's pieces read through the accessors).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "pagesold/PageInfoHelper.h"
#include "pagesold/StyleSheetHelper.h"
#include "pagesold/TableHelper.h"
#include "pagesold/TextHelper.h"

namespace nsPagesWriterOld {

struct PagesOldJobSetup {
    int pageCount = 0;
    std::wstring outputPath;   // the .pages file
    std::wstring tempFolder;   // the process's private temporary folder
    GetStringWidthFunc widthFunc = nullptr;
    bool useTextBoxes = true;  // false: paragraph layout
    bool spillPages = false;   // each written page's texts go to fragment files
};

// How a block's lines are written.
struct BlockPlacement {
    float originY = 0.0f;
    float originX = 0.0f;
    bool paragraphs = false;  // body paragraphs (else one text box)
    bool lastFlow = false;    // the block's flow is the page's last
};

class CPagesWriter {
public:
    // False with error() when the package folder cannot be made.
    bool InitPagesConvert(const PagesOldJobSetup& setup);
    bool WritePage(const nsPDFData::CTextPage& page, int pageNumber);
    // Writes index.xml and zips the package into the init's output path; the
    // folder argument is not used. False (with error()) when index.xml or
    // the zip could not be written; nothing is left at the output path then.
    bool WritePagesFile(const std::wstring& unusedFolder);
    void Close();
    // Removes the package folder of a job that ends without its final call.
    void Abandon();

    const std::string& error() const { return m_strError; }
    const std::wstring& packageDir() const { return m_strPackageDir; }
    int textBoxOrder() const { return m_iTextBoxOrder; }
    int spaceStyleCount() const { return m_iSpaceStyleIndex; }
    const std::wstring& characterStyles() const { return m_strCharacterStyles; }
    const std::wstring& paragraphStyles() const { return m_strParagraphStyles; }
    const std::wstring& emptyLineStyles() const { return m_strEmptyLineStyles; }
    const std::wstring& bodyText() const { return m_strBodyText; }
    const std::wstring& pageGroups() const { return m_strPageGroups; }
    // The whole index.xml text as the final call writes it (fragments read
    // back). Empty when a fragment cannot be read.
    std::wstring BuildDocument() const;

    // The walkers, public so that a page's pieces can be checked alone.
    std::wstring GetPdfBlocks(const nsPDFData::CTextLine& flow, bool lastFlow);
    std::wstring GetPdfLines(const nsPDFData::CTextLine& block, const BlockPlacement& placement);
    std::wstring GetPdfWords(const nsPDFData::CTextLine& line, float& lineHeight, float& lineWidth,
                             const WordPlacement& placement, std::vector<float>& tabStops);
    std::wstring GetEmptyParagraphElements(float gap);
    // The space style is made only `withSpaceStyle`: for a tab, the one gap
    // with a span of that style.
    void SetPdfWordsStyle(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous, bool firstWord,
                          bool withSpaceStyle, std::wstring& wordStyle, std::wstring& spaceStyle);
    std::wstring GetPdfTextBox(const nsPDFData::CTextPage& page);
    void GetLogicTable(const nsPDFData::CLogicTable& table);
    std::wstring GetPdfBlockInTableCell(const nsPDFData::CTextLine& content, float originX, float originY);

private:
    // The texts held per job that grow with the page count, in the order
    // their fragment files are kept.
    enum HeldText { kCharacterStyles, kParagraphStyles, kEmptyLineStyles, kPageGroups, kBodyText, kHeldTextCount };
    struct DocumentSink {
        std::function<void(const std::wstring&)> put;  // a piece of text
        std::function<bool(const std::string&)> copy;  // a fragment file's UTF-8 bytes
    };
    // Hands the text of index.xml to the sink piece by piece, in order.
    // False when a fragment could not be read.
    bool WriteDocument(const DocumentSink& sink) const;
    // Moves the held texts of the page just written to their fragments.
    bool SpillHeldTexts();
    std::wstring& Held(HeldText which);
    const std::wstring& Held(HeldText which) const;
    std::string FragmentPath(HeldText which) const;
    void WritePictures(const nsPDFData::CTextPage& page);
    void WriteShapes(const nsPDFData::CTextPage& page);
    // The drawing order of a picture or shape; lifts the text-box order.
    int DrawingOrder(long long sequence);
    std::wstring ClosingParagraph();
    std::wstring EmptyLineStyle(float spacing);
    bool Fail(const std::string& why);

    std::optional<CPageStyleSheetHeleprOld> m_pStyleSheetHelper;
    std::optional<CPageInfoHelperOld> m_pPageInfoHelper;
    std::optional<CPaegsTextHelperOld> m_pTextHelper;
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;

    std::wstring m_strPageDrawables;
    std::wstring m_strImageStyle;
    std::wstring m_strCharacterStyles;
    std::wstring m_strParagraphStyles;
    std::wstring m_strEmptyLineStyles;
    std::wstring m_strBodyText;
    std::wstring m_strPageGroups;
    std::wstring m_strPackageDir;
    std::wstring m_strOutputPath;
    float m_fLastLineBottom = 0.0f;
    int m_iShapeStyleIndex = 1;
    bool m_bTableStyleWritten = false;
    bool m_bImageStyleWritten = false;
    int m_iSpaceStyleIndex = 0;
    int m_iPictureIndex = 0;
    int m_iTableIndex = 0;
    int m_iCurPage = 0;
    int m_iPageCount = 0;
    int m_iTextBoxOrder = 0;
    bool m_bParagraphMode = false;
    bool m_bSpillPages = false;
    std::array<bool, kHeldTextCount> m_spilled{};  // a fragment file holds text of that kind
    std::string m_strError;
};

}  // namespace nsPagesWriterOld
