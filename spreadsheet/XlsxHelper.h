#pragma once
// The ".xlsx" package folder shared by both spreadsheet writers: made anew in
// the temporary folder as "TempCreateDir" with its sub-folders, filled from
// the "XlsxRes" templates, and zipped at the end; and the A1 column letters.
#include <string>

// Template folder inside a resource folder: "<res>/Resource/XlsxRes" when the
// resource folder is laid out like an application bundle, else "<res>/XlsxRes".
std::wstring XlsxTemplateFolder(const std::wstring& resourceFolder);

// createSubDirs then copyXlsxFiles. True when every folder and template part
// is in place.
bool InitialXlsxResW(const std::wstring& templateFolder, const std::wstring& packageFolder);
// The package folder, then "_rels", "docProps", "xl", "xl/_rels", "xl/theme",
// "xl/printerSettings", "xl/worksheets", "xl/worksheets/_rels". True when all exist.
bool createSubDirs(const std::wstring& packageFolder);
bool createSubDir(const std::wstring& packageFolder, std::wstring name);
// The six template parts ("_rels/temp.rels" becomes "_rels/.rels"). True when all were copied.
bool copyXlsxFiles(const std::wstring& templateFolder, const std::wstring& packageFolder);

// Column letters of a 0-based column index: 0 "A", 25 "Z", 26 "AA", 16383 "XFD".
std::wstring convertIntToExcelFormatStr(int column);

class CXlsxHelper {
public:
    std::wstring m_strPackageDir;   // temporary folder + "/TempCreateDir"
    std::wstring m_strTemplateDir;  // the XlsxRes template folder

    CXlsxHelper() = default;
    ~CXlsxHelper() = default;

    // Removes what an earlier job left in the package folder, makes it anew
    // and fills it from the templates. True when the folder is complete.
    bool InitialXlsxDir(std::wstring tempFolder, std::wstring resourceFolder);
    bool createSubDirs(const std::wstring& packageFolder) { return ::createSubDirs(packageFolder); }
    bool createSubDir(const std::wstring& packageFolder, std::wstring name) {
        return ::createSubDir(packageFolder, std::move(name));
    }
    bool copyXlsxFiles(const std::wstring& templateFolder, const std::wstring& packageFolder) {
        return ::copyXlsxFiles(templateFolder, packageFolder);
    }
    // Zips the package folder into the output file, then removes the folder.
    // True when the archive was written.
    bool CreateXlsxFile(std::wstring packageFolder, std::wstring outputPath, std::wstring third);
};
