/*
 * Prepares the package folder of a workbook and packs it into the output file. InitialXlsxDir
 * clears and recreates the folder, then copies the fixed template parts in; CreateXlsxFile zips
 * the folder and deletes it, so the remaining parts must be written between the two calls. A
 * failed create or copy makes the result false without stopping the steps after it.
 */
#include "spreadsheet/XlsxHelper.h"

#include "Common/FileHelper.h"

std::wstring XlsxTemplateFolder(const std::wstring& resourceFolder) {
    std::wstring bundled = resourceFolder + L"/Resource/XlsxRes";
    if (fileExist(bundled)) return bundled;
    // The fallback is returned unchecked, so a missing template folder shows only when the copies
    // fail.
    return resourceFolder + L"/XlsxRes";
}

bool createSubDir(const std::wstring& packageFolder, std::wstring name) {
    return CreatePathDir(packageFolder + L"/" + name);
}

bool createSubDirs(const std::wstring& packageFolder) {
    static const wchar_t* const kFolders[] = {
        L"_rels", L"docProps", L"xl", L"xl/_rels", L"xl/theme", L"xl/printerSettings", L"xl/worksheets",
        L"xl/worksheets/_rels",
    };
    bool ok = CreatePathDir(packageFolder);
    // The call stands left of "&& ok" so that it still runs after a failure. Parents precede their
    // subfolders in the list.
    for (const wchar_t* f : kFolders) ok = createSubDir(packageFolder, f) && ok;
    return ok;
}

bool copyXlsxFiles(const std::wstring& templateFolder, const std::wstring& packageFolder) {
    static const wchar_t* const kParts[][2] = {
        {L"/_rels/temp.rels", L"/_rels/.rels"},
        {L"/docProps/core.xml", L"/docProps/core.xml"},
        {L"/xl/printerSettings/printerSettings1.bin", L"/xl/printerSettings/printerSettings1.bin"},
        {L"/xl/printerSettings/printerSettings2.bin", L"/xl/printerSettings/printerSettings2.bin"},
        {L"/xl/printerSettings/printerSettings3.bin", L"/xl/printerSettings/printerSettings3.bin"},
        {L"/xl/theme/theme1.xml", L"/xl/theme/theme1.xml"},
    };
    bool ok = true;
    for (const auto& part : kParts) ok = copyFile(templateFolder + part[0], packageFolder + part[1]) && ok;
    return ok;
}

bool InitialXlsxResW(const std::wstring& templateFolder, const std::wstring& packageFolder) {
    bool ok = createSubDirs(packageFolder);
    return copyXlsxFiles(templateFolder, packageFolder) && ok;
}

// Zero-based column to letters, last letter first. There is no zero digit, hence the decrement in
// each round: 27 starts as n = 28, gives B, then A, so "AB". Negative columns give "A".
std::wstring convertIntToExcelFormatStr(int column) {
    std::wstring letters;
    if (column < 0) column = 0;
    long n = static_cast<long>(column) + 1;
    while (n > 0) {
        n -= 1;
        letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + n % 26));
        n /= 26;
    }
    return letters;
}

bool CXlsxHelper::InitialXlsxDir(std::wstring tempFolder, std::wstring resourceFolder) {
    m_strPackageDir = tempFolder + L"/TempCreateDir";
    // Parts left from an earlier job would otherwise end up in the new archive.
    deletePathDir(m_strPackageDir);
    bool ok = CreatePathDir(m_strPackageDir);
    m_strTemplateDir = XlsxTemplateFolder(resourceFolder);
    ok = ::createSubDirs(m_strPackageDir) && ok;
    ok = ::copyXlsxFiles(m_strTemplateDir, m_strPackageDir) && ok;
    return ok;
}

bool CXlsxHelper::CreateXlsxFile(std::wstring packageFolder, std::wstring outputPath, std::wstring third) {
    bool ok = writeZipFile(packageFolder, outputPath, third);
    // The folder goes even when zipping failed, so a retry must rebuild it.
    deletePathDir(packageFolder);
    return ok;
}
