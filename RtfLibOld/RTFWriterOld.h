#pragma once
// The RTF writer for OCR pages (".rtf" and ".doc" with OCR on). Every
// recognised line becomes a paragraph with an exact spacing taken from the
// distance to the next line, vertical gaps become empty paragraphs of fixed
// height, and what each conversion to twips loses is carried into the next
// distance, so that the lines land where they stood on the scan.
#include <optional>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "RtfLib/RTFConvert.h"
#include "RtfLib/RTFGraphics.h"
#include "RtfLib/RtfUnits.h"
#include "RtfLibOld/RTFCreateOld.h"

namespace nsRtfOld {

// Spacing of one line from its pitch and its tallest word.
struct LineRange {
    float spacing = 0.0f;
    bool multiple = false;
};

// Where the lines of one container go.
struct LinePlacement {
    const nsPDFData::CTextBase* nextFlow = nullptr;  // the node after the container's last child
    float top = 0.0f;                                // empty lines are written from here down to the first child
    float referenceX = 0.0f;                         // tabs and indents are measured from here
    float rightSpace = 0.0f;                         // free width to the right of the container
    bool inTable = false;
    float bottom = 0.0f;  // the pitch of a last child with no next node reaches here
};

// The measures of one line's runs.
struct LineRuns {
    std::wstring text;
    float writtenWidth = 0.0f;
    float firstWordOffset = 0.0f;
    float tallest = 0.0f;      // height of the tallest word
    float tallestSize = 0.0f;  // its font size
};

class CRTFWriterOld {
public:
    // Starts a job; the width callback measures every word and one blank.
    // The pages' text waits in `tempFolder` as for CRTFWriter.
    void initConvert(int pageCount, nsPDFData::EWordOption option, const std::wstring& outputPath,
                     const std::wstring& resourceFolder, const std::wstring& tempFolder,
                     GetStringWidthFunc widthCallback);
    // False (with error()) when the page's text cannot be put in the work file.
    bool writePage(const nsPDFData::CTextPage& page, int pageIndex);
    bool writeRTFFile(const std::wstring& folder);
    void abandon();

    const std::string& error() const { return m_error; }
    void setShapeNumbers(nsRtf::CShapeNumbers numbers) { m_shapeNumbers = std::move(numbers); }
    // The document as it would be written now, read back from the work file.
    std::wstring documentText() const { return m_pRTFConvert ? m_pRTFConvert->CombineRTFStr() : std::wstring(); }

    static LineRange GetLineRangeValue(float pitch, float tallest, float size);
    static int GetLineZoomPercent(float written, float available);

private:
    int GetFontTblIndex(const nsPDFData::CTextWord& word);
    int GetColorTblIndex(double red, double green, double blue, bool scale);
    void HasSamePageInfo(const nsPDFData::CTextPage& page, int pageIndex);
    bool GetStringWidth(const nsPDFData::CTextWord& word, bool blank, float& width, float& height) const;

    std::wstring GetPdfTextFlowsStr(const nsPDFData::CTextPage& page, int pageIndex);
    std::wstring GetPdfTextBlocksStr(const nsPDFData::CTextLine& flow, const nsPDFData::CTextBase* nextFlow, float top);
    std::wstring GetPdfTextLinesStr(const nsPDFData::CTextLine& container, const LinePlacement& place);
    std::wstring GetPdfCurrentLineStr(const nsPDFData::CTextLine& line, const nsPDFData::CTextLine& container,
                                      float pitch, const LinePlacement& place);
    LineRuns GetPdfCurrentLineWordsStr(const nsPDFData::CTextLine& line, float startX, float referenceX);
    std::wstring GetSurplusLines(float pitch, float height, const nsPDFData::CTextBase& node,
                                 const nsPDFData::CTextLine& container);
    std::wstring GetPDFTextTableStr(const nsPDFData::CLogicTable& table, bool inTextBox, float posX, float posY,
                                    int& topCorrection);
    std::wstring GetTextBoxContentStr(const nsPDFData::CTextLine& line, const nsPDFData::CTextBox& box);
    std::wstring TextBoxContent(const nsPDFData::CTextBox& box);

    float m_fPageHeight = 0.0f;
    float m_fPageWidth = 0.0f;
    bool m_bMultiColumns = false;
    int m_iPageIndex = 0;
    float m_fColumnBottom = 0.0f;
    float m_fErrorValue = 0.0f;
    const nsPDFData::CTextBase* m_pNextLine = nullptr;
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;
    std::optional<nsRtf::RTFConvert> m_pRTFConvert;
    RTFCreateOld m_create;
    nsRtf::RTFGraphics m_graphics{nsRtf::RtfFlavor::second()};
    nsRtf::RTFImage m_image{nsRtf::RtfFlavor::second()};
    nsRtf::CShapeNumbers m_shapeNumbers;
    std::string m_error;
};

}  // namespace nsRtfOld
