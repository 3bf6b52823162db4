#pragma once
// The model behind one row of the file list: one object per added PDF, with
// its paths, passwords, page count and page range, size text, position,
// conversion state, output type, one option record per output type, the OCR
// choice and the per-page areas of the area editor.
#include <QColor>
#include <QString>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "app/areas/AreaDetection.h"
#include "app/areas/AreaStore.h"
#include "jobs/ConvertTypes.h"
#include "jobs/ExcelOption.h"

class CMuInterface;
class IUiTextMeasurer;
class UserDefaults;
namespace nsPDFData {
class CGrid;
}

// The state column's text: plain, or a link (underlined, link blue).
struct StyledText {
    QString text;
    bool link = false;
};

class PDFFileInfo {
public:
    // Reads "Detect Method" from the defaults once; the measurer shortens
    // the destination name of a converted file. Both may be null (then the
    // detect method is 2 and names are never shortened by width).
    PDFFileInfo(const UserDefaults* defaults, IUiTextMeasurer* measurer);
    ~PDFFileInfo();
    PDFFileInfo(const PDFFileInfo&) = delete;
    PDFFileInfo& operator=(const PDFFileInfo&) = delete;

    // Texts
    const QString& filePathName() const { return m_filePathName; }
    void setFilePathName(const QString& path);
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    const QString& destFilePathName() const { return m_destFilePathName; }
    void setDestFilePathName(const QString& path);
    const QString& destFileName() const { return m_destFileName; }
    void setDestFileName(const QString& name) { m_destFileName = name; }
    // Null while none was stored; kept in memory only.
    const QString& userPassword() const { return m_userPassword; }
    void setUserPassword(const QString& password) { m_userPassword = password; }
    const QString& ownerPassword() const { return m_ownerPassword; }
    void setOwnerPassword(const QString& password) { m_ownerPassword = password; }
    const QString& fileSize() const { return m_fileSize; }
    void setFileSize(const QString& size) { m_fileSize = size; }

    // Pages
    int pageCount() const { return m_pageCount; }
    void setPageCount(int count);
    // "All" or "Part".
    QString convertPages() const;
    const QString& convertRealPages() const { return m_convertPages; }
    void setConvertPages(const QString& text) { m_convertPages = text; }
    void getConvertPagesIndex(std::vector<int>& pages) const;

    unsigned index() const { return m_index; }
    void setIndex(unsigned index) { m_index = index; }
    bool encrypted() const { return m_encrypted; }
    void setEncrypted(bool encrypted) { m_encrypted = encrypted; }
    // Encrypted with neither password stored.
    bool isLocked() const { return m_encrypted && m_userPassword.isNull() && m_ownerPassword.isNull(); }

    // State and type
    int stateIndex() const { return m_stateIndex; }
    void setStateIndex(int state);
    const StyledText& state() const { return m_state; }
    void setState(const StyledText& state) { m_state = state; }
    int destType() const { return m_destType; }
    void setDestType(int type);
    QString getShortDestFileName(int step) const;
    float GetWidthOfName(const QString& text) const;

    // Options, by value
    int wordOption() const { return m_wordOption; }
    void setWordOption(int option) { m_wordOption = option; }
    nsPDFData::ExcelConvertOption excelOption() const { return m_excelOption; }
    void setExcelOption(const nsPDFData::ExcelConvertOption& option) { m_excelOption = option; }
    bool pagesUseTextbox() const { return m_pagesUseTextbox; }
    void setPagesUseTextbox(bool use) { m_pagesUseTextbox = use; }
    NumbersOption numbersOption() const { return m_numbersOption; }
    void setNumbersOption(const NumbersOption& option) { m_numbersOption = option; }
    EPUBConvertOption epubOption() const { return m_epubOption; }
    void setEpubOption(const EPUBConvertOption& option) { m_epubOption = option; }
    bool showPageNumber() const { return m_showPageNumber; }
    void setShowPageNumber(bool show) { m_showPageNumber = show; }
    ImageConvertOption imageOption() const { return m_imageOption; }
    void setImageOption(const ImageConvertOption& option) { m_imageOption = option; }
    bool useOCR() const { return m_useOCR; }
    void setUseOCR(bool use) { m_useOCR = use; }
    int ocrLanguage() const { return m_ocrLanguage; }
    void setOcrLanguage(int language) { m_ocrLanguage = language; }
    std::string ocrLanguageString() const;

    // Areas of the area editor: the plain record the command line uses too,
    // and the file's own extractor for detection, made on first use.
    dvareas::CAreaStore& areas() { return m_areas; }
    const dvareas::CAreaStore& areas() const { return m_areas; }
    dvareas::CAreaDetector& detector() { return m_detector; }
    // Deletes the areas of the page, or of every page for a number below 1.
    void clearGrid(int page) { m_areas.clearGrid(page); }
    bool enableAutoDetect() const { return m_areas.enableAutoDetect(); }

    // The format name of a type ("docx", ...), empty for an unknown one.
    static QString getOutputFormat(int type);

private:
    IUiTextMeasurer* m_measurer = nullptr;
    QString m_filePathName{QStringLiteral("")};
    QString m_fileName;
    QString m_destFilePathName;
    QString m_destFileName;
    QString m_userPassword;
    QString m_ownerPassword;
    int m_pageCount = 0;
    QString m_convertPages{QStringLiteral("All")};
    QString m_fileSize{QStringLiteral("")};
    unsigned m_index = 0;
    int m_stateIndex = 1;
    StyledText m_state;
    bool m_encrypted = false;
    int m_destType = 1;
    int m_wordOption = 1;
    nsPDFData::ExcelConvertOption m_excelOption;
    bool m_pagesUseTextbox = true;
    NumbersOption m_numbersOption;
    EPUBConvertOption m_epubOption;
    bool m_showPageNumber = false;
    ImageConvertOption m_imageOption;
    bool m_useOCR = false;
    int m_ocrLanguage = 1;
    dvareas::CAreaStore m_areas;
    dvareas::CAreaDetector m_detector{m_areas, dvareas::EngineExtractorFactory()};
};

// The list's size text of a file of `bytes` bytes: "4 KB" for an empty one,
// else the size rounded up to 4 KB blocks in KB below 1 MB, else in MB with
// one decimal.
QString FileSizeText(long long bytes);

// Orders two size texts: -1 when a sorts before b, 1 after, 0 the same.
int StringFileSizeSort(const QString& a, const QString& b);

// Page-range texts of the list, on the command line's language.
bool isPageRangeValid(const QString& text, int pageCount);
