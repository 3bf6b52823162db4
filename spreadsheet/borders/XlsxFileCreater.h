#pragma once
// Package parts of the border-based ".xlsx" writer: worksheets and their
// relationships as the sheets are finished, then content types, extended
// properties, workbook relationships, workbook, shared strings and styles.
// Also collects the shared-string items while the cells are written.
#include <string>
#include <vector>

#include "spreadsheet/SpilledText.h"

namespace nsXlsxBorders {

class CXmlHelper;

class CXlsxFileCreater {
public:
    CXlsxFileCreater(const std::wstring& packageFolder, int pageCount, bool allInOneSheet, bool sheetPerPage);
    ~CXlsxFileCreater();
    CXlsxFileCreater(const CXlsxFileCreater&) = delete;
    CXlsxFileCreater& operator=(const CXlsxFileCreater&) = delete;

    // Appends "<si>" content "</si>".
    void CreateSharedStringSiWStr(const std::wstring& content);
    // Moves the items so far to their spill file beside the package folder
    // (a page is done). False when it could not be written.
    bool SpillSharedStrings() { return m_sharedStrings.Spill(); }
    // Worksheet k and its relationships part. False when the file could not be written.
    bool CreateSheetFile(const std::wstring& content, int k);
    bool CreateSheetXmlRelFile(const std::wstring& relationships, int k);
    // The six workbook-level parts. False when any could not be written.
    bool CreateAllFile(const std::wstring& stylesBody, int sharedStringCount);

    bool CreateContentTypesXmlFile();
    bool CreateAppXmlFilex();
    bool CreateWorkBookXmlRelFile();
    bool CreateWorkBookXmlFile();
    bool CreateShareStringFile(int count);
    bool CreateStyleFile(const std::wstring& stylesBody);

    // The texts of the parts above (what the Create* operations write).
    std::wstring ContentTypesXml() const;
    std::wstring AppXml() const;
    std::wstring WorkbookRelsXml() const;
    std::wstring WorkbookXml() const;
    std::wstring SharedStringsXml(int count) const;
    std::wstring StylesXml(const std::wstring& stylesBody) const;
    std::wstring SheetXml(const std::wstring& content) const;

    // Number of worksheets the workbook lists: 1 for all pages on one sheet,
    // the page count otherwise.
    int SheetCount() const;
    // Every item so far, spilled or held.
    std::wstring SharedStrings() const { return m_sharedStrings.Text(); }
    const std::wstring& PackageDir() const { return m_strPackageDir; }

private:
    std::wstring SheetName(int k) const;
    bool Write(const std::wstring& part, const std::wstring& text) const;
    // The shared-strings part without its items; `at` is where they go.
    std::wstring SharedStringsFrame(int count, size_t& at) const;

    std::wstring m_strPackageDir;
    CXmlHelper* m_pXmlHelper;
    nsSheetSpill::CSpilledText m_sharedStrings;
    int m_iPageCount;
    bool m_bAllInOneSheet;
};

}  // namespace nsXlsxBorders
