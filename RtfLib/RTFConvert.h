#pragma once
// The document builder: font, colour and paper tables, the fixed frame and
// style sheet, the pages' text, and the one write of the finished document.
#include <string>
#include <vector>

namespace nsRtf {

struct ColorTable {
    double m_dRed = 0.0;
    double m_dGreen = 0.0;
    double m_dBlue = 0.0;
};

struct PagerInfo {
    float m_fPaperWidth = 0.0f;
    float m_fPaperHeight = 0.0f;
};

// Text colours come as fractions of 1; the colour table holds 0..255.
constexpr double kColorScale = 255.0;

// What differs between the documents of the two generations.
struct RtfDocumentOptions {
    // The fixed style sheet after the font table (the OCR-page documents have none).
    bool styleSheet = true;
};

class RTFConvert {
public:
    explicit RTFConvert(RtfDocumentOptions options = RtfDocumentOptions{});

    void SetConvertFileName(const std::wstring& path) { m_strFileName = path; }
    const std::wstring& ConvertFileName() const { return m_strFileName; }

    // Position of an equal entry (found true), or of the entry appended now.
    int GetFontNamesIndex(const std::wstring& name, bool& found);
    int GetColorInTblIndex(double red, double green, double blue, bool& found, bool scale);
    int GetPaperInfoInTblIndex(float width, float height, bool& found);

    // Insert an entry just before the table group's last "}".
    void SetFontTableStr(const std::wstring& entry);
    void SetColorTableStr(const std::wstring& entry);
    void SetPagerInfoStr(const std::wstring& text) { m_strDocSettings += text; }
    void SetContentStr(const std::wstring& text) { m_strContent += text; }

    std::wstring CombineRTFStr() const;
    // Writes the document beside the destination and renames it into place;
    // false with a one-line reason when it cannot be written.
    bool WriteInFile(std::string& error) const;

    static const wchar_t* StyleSheet();

private:
    std::vector<PagerInfo> m_vecPagerInfos;
    std::vector<ColorTable> m_vecColorTables;
    std::vector<std::wstring> m_vecFontNames;
    std::wstring m_strDocFrame;
    std::wstring m_strFileName;
    std::wstring m_strFontTable;
    std::wstring m_strColorTable;
    std::wstring m_strContent;
    std::wstring m_strDocSettings;
    bool m_bColorTableUsed = false;
    RtfDocumentOptions m_options;
};

// The ASCII document written to a temporary file beside `path` and renamed
// over it, so that a failed or cut write never leaves a partial document.
bool WriteAsciiFileAtomically(const std::string& path, const std::wstring& document, std::string& error);

}  // namespace nsRtf
