#pragma once
// The document builder: font, colour and paper tables, the fixed frame and
// style sheet, the pages' text, and the one write of the finished document.
//
// The tables grow until the last page and stand before the pages' text, so
// the text cannot go to the document as it comes. It goes to a work file of
// the temporary folder instead, one page at a time, and the final write
// streams it from there: memory stays flat however long the document is.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// The pages' text of one document, in a work file (mode 0600, made with
// O_EXCL) of a temporary folder from the first page on; the file goes with
// this object. A failed write leaves part of a page behind, so after the
// first failure every call fails with that same reason.
class PageTextFile {
public:
    // `folder` is where the file is made; empty means the process's private
    // temporary folder.
    explicit PageTextFile(std::string folder) : m_folder(std::move(folder)) {}
    ~PageTextFile();
    PageTextFile(const PageTextFile&) = delete;
    PageTextFile& operator=(const PageTextFile&) = delete;

    bool Append(std::string_view bytes, std::string& error);
    // Hands what was appended, in pieces of bounded size, to `sink`.
    bool ReadBack(const std::function<bool(std::string_view)>& sink, std::string& error) const;
    // Whether anything was appended.
    bool Empty() const { return m_bytes == 0; }

private:
    bool Create(std::string& error);

    std::string m_folder;
    std::string m_path;
    int m_fd = -1;
    std::string m_failure;
    size_t m_bytes = 0;
};

// A page's drawings (shapes and pictures), which stand inside the page's
// text but are made before it: kept in a work file of their own until the
// text is made, so that a page of 100,000 curves or a thousand pictures is
// never held as one string (of four bytes a character).
class PageDrawings {
public:
    explicit PageDrawings(std::string folder) : m_file(std::move(folder)) {}
    // False (with the reason) when the work file cannot be written.
    bool Add(const std::wstring& drawing, std::string& error);
    // Picture bytes as the lower-case hexadecimal text of a "\\pict" group,
    // written as they are turned into it.
    bool AddHex(const unsigned char* bytes, long length, std::string& error);
    bool Empty() const { return m_file.Empty(); }
    const PageTextFile& File() const { return m_file; }

private:
    PageTextFile m_file;
};

class RTFConvert {
public:
    // `workFolder`: the temporary folder the pages' text is kept in until the
    // final write (see PageTextFile).
    explicit RTFConvert(RtfDocumentOptions options = RtfDocumentOptions{}, const std::wstring& workFolder = L"");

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
    // Appends one page's text to the work file; false with a one-line reason
    // naming that file when it cannot be written.
    bool SetContentStr(std::wstring_view text, std::string& error);
    // Appends a page's drawings, as they were kept.
    bool AddDrawings(const PageDrawings& drawings, std::string& error);
    // The temporary folder the work files go to (empty: the process's own).
    const std::string& WorkFolder() const { return m_workFolder; }

    // The whole document, the pages read back from the work file (tests,
    // debugging: a job's write streams them instead).
    std::wstring CombineRTFStr() const;
    // Writes the document beside the destination and renames it into place;
    // false with a one-line reason when it cannot be written.
    bool WriteInFile(std::string& error) const;

    static const wchar_t* StyleSheet();

private:
    // The document up to the pages' text, and what follows them.
    std::wstring DocumentHead() const;
    std::wstring DocumentTail() const;

    // A colour as the table compares it: equal components, 0 and -0 alike.
    struct ColorKey {
        double red, green, blue;
        bool operator==(const ColorKey& other) const {
            return red == other.red && green == other.green && blue == other.blue;
        }
    };
    struct ColorKeyHash {
        size_t operator()(const ColorKey& key) const;
    };

    std::vector<PagerInfo> m_vecPagerInfos;
    std::vector<ColorTable> m_vecColorTables;
    std::vector<std::wstring> m_vecFontNames;
    // Where each name and colour stands in its table: a page of 30,000 fonts
    // or a heat map of 50,000 colours asked the whole table for every word
    // or cell.
    std::unordered_map<std::wstring, int> m_fontIndex;
    std::unordered_map<ColorKey, int, ColorKeyHash> m_colorIndex;
    std::wstring m_strDocFrame;
    std::wstring m_strFileName;
    std::wstring m_strFontTable;
    std::wstring m_strColorTable;
    PageTextFile m_content;
    std::wstring m_strDocSettings;
    bool m_bColorTableUsed = false;
    RtfDocumentOptions m_options;
    std::string m_workFolder;
};

}  // namespace nsRtf
