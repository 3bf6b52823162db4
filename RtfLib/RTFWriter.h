#pragma once
// The RTF writer for pages read without OCR (".rtf" and ".doc"). Each page's
// text goes to a work file in the temporary folder as it arrives (see
// RTFConvert); the final call writes the document once, with its tables.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "RtfLib/RTFConvert.h"
#include "RtfLib/RTFCreate.h"
#include "RtfLib/RTFGraphics.h"
#include "RtfLib/RTFTable.h"
#include "RtfLib/RtfUnits.h"

namespace nsRtf {

// Where a run of paragraphs stands: in a table cell (paragraphs carry "\intbl")
// and/or inside a text box (tables there are placed from the box).
struct TextPlace {
    bool inTable = false;
    bool inTextBox = false;
};

class CRTFWriter {
public:
    // Starts a job: whatever a cancelled job left behind is dropped. The
    // pages' text waits in `tempFolder` (the process's private temporary
    // folder when empty); the width callback is held, not used.
    void initConvert(int pageCount, nsPDFData::EWordOption option, const std::wstring& outputPath,
                     const std::wstring& resourceFolder, const std::wstring& tempFolder,
                     GetStringWidthFunc widthCallback);
    // False (with error()) when the page's text cannot be put in the work file.
    bool writePage(const nsPDFData::CTextPage& page, int pageIndex);
    // Writes the document; false (with error()) when it cannot be written.
    bool writeRTFFile(const std::wstring& folder);
    // Drops the job without writing anything.
    void abandon();

    const std::string& error() const { return m_error; }
    // Tests put a fixed sequence of shape numbers in place of the random one.
    void setShapeNumbers(CShapeNumbers numbers) { m_shapeNumbers = std::move(numbers); }

    // The document as it would be written now, read back from the work file
    // (tests, debugging).
    std::wstring documentText() const { return m_pRTFConvert ? m_pRTFConvert->CombineRTFStr() : std::wstring(); }

    int GetFontTblIndex(const nsPDFData::CTextWord& word);
    int GetColorTblIndex(double red, double green, double blue, bool scale);
    bool HasSamePageInfo(const nsPDFData::CTextPage& page, int pageIndex);

    std::wstring GetPdfTextFlowsStr(const nsPDFData::CTextPage& page, int pageIndex);
    std::wstring GetPdfTextBlocksStr(const nsPDFData::CTextLine& flow);
    std::wstring GetPdfTextSectionsStr(const nsPDFData::CTextLine& container, TextPlace place);
    std::wstring GetPDFTextTableStr(const nsPDFData::CLogicTable& table, bool inTextBox, float originX, float originY);
    // `lastChild`: the section ends its container (in a cell its lines then get no "\par").
    std::wstring GetPdfTextLinesStr(const nsPDFData::CTextLine& section, TextPlace place, bool lastChild);
    std::wstring GetPdfCurrentLineStr(const nsPDFData::CTextLine& line);
    std::wstring GetTextWordStr(const nsPDFData::CTextWord& word, int wordCount);

    static ParagraphFormat FormatOf(const nsPDFData::CTextLine& node, bool inTable);
    // A blank paragraph outside tables and text boxes; the first of a page
    // holds the page's drawings.
    std::wstring BlankParagraph(const ParagraphFormat& format);
    // The stops of the tabs a section's words write, for its paragraph head.
    static std::vector<float> GetSectionTabStops(const nsPDFData::CTextLine& section);

private:
    float m_fPageHeight = 0.0f;
    float m_fPageWidth = 0.0f;
    bool m_bMultiColumns = false;
    int m_iPageIndex = 0;
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;
    std::optional<RTFConvert> m_pRTFConvert;
    RTFCreate m_create;
    // The page's shapes and pictures wait (in a work file) until the first
    // paragraph of its text takes them in, right after that paragraph's
    // head (see writePage): the paragraph gets a mark there, which no text
    // holds (all of it is ASCII), and the drawings are written in its place.
    static constexpr wchar_t kDrawingsMark = 0xFFFF;
    bool m_bDrawingsPending = false;
    std::wstring TakePendingDrawings() {
        return std::exchange(m_bDrawingsPending, false) ? std::wstring(1, kDrawingsMark) : std::wstring();
    }
    // What goes into the page's text at `at`: the drawings (in place of their
    // mark when `text` is null), then `text`.
    struct PagePiece {
        size_t at;
        const std::wstring* text;
        bool drawings;
    };
    bool WritePageText(const std::wstring& text, std::vector<PagePiece> pieces, const PageDrawings& drawings);
    RTFGraphics m_graphics{RtfFlavor::current()};
    RTFImage m_image{RtfFlavor::current()};
    CShapeNumbers m_shapeNumbers;
    std::string m_error;
};

}  // namespace nsRtf
