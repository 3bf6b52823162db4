/*
 * Builds the XML parts of a workbook as strings and writes them into the package folder. During
 * the job each sheet is written as its own part and the shared string items are appended to a
 * store; CreateAllFile then writes the parts that describe the whole workbook. Sheet numbers tie
 * the parts together: the same k gives the file name, the content type entry, the relationship id
 * and the workbook entry, so these have to change together. The methods ending in Xml only build
 * text, and their Create counterparts store it.
 */
#include "spreadsheet/borders/XlsxFileCreater.h"

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "spreadsheet/borders/XmlHelper.h"

namespace nsXlsxBorders {

namespace {

std::wstring Num(long v) { return ConvertIntToWstring(v, 10); }

// Namespace names are compared as text by readers and have to match exactly. kPackageRelNs is for
// relationship parts, while kOfficeRelNs binds the r prefix used by r:id in the sheets and the
// workbook.
const wchar_t* const kContentTypesNs = L"http://schemas.openxmlformats.org/package/2006/content-types";
const wchar_t* const kPackageRelNs = L"http://schemas.openxmlformats.org/package/2006/relationships";
const wchar_t* const kExtendedNs = L"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
const wchar_t* const kVariantNs = L"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
const wchar_t* const kMainNs = L"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const wchar_t* const kOfficeRelNs = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends with a slash because WorkbookRelsXml appends the bare type word, such as "styles", straight
// to it.
const std::wstring kRelType = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

}  // namespace

// The folder is expected without a trailing slash: part names bring their own, and the string
// store's name is made by appending to it, so "TempCreateDir" gives "TempCreateDir.sst" next to
// the folder. With an empty folder name the store is not started.
CXlsxFileCreater::CXlsxFileCreater(const std::wstring& packageFolder, int pageCount, bool allInOneSheet,
                                   bool /*sheetPerPage*/)
    : m_strPackageDir(packageFolder), m_pXmlHelper(new CXmlHelper), m_iPageCount(pageCount),
      m_bAllInOneSheet(allInOneSheet) {
    // Beside the package folder, so that it never lands in the package.
    if (!packageFolder.empty()) m_sharedStrings.Start(packageFolder + L".sst");
}

CXlsxFileCreater::~CXlsxFileCreater() { delete m_pXmlHelper; }

// One sheet whatever the number of pages in the all-in-one mode, else one per page. A negative
// count becomes 0, so the loops over sheets do nothing.
int CXlsxFileCreater::SheetCount() const {
    if (m_bAllInOneSheet) return 1;
    return m_iPageCount > 0 ? m_iPageCount : 0;
}

// k counts from 1 and is ignored in the all-in-one mode. Both the document properties and the
// workbook part take their page names from here, so the two lists agree.
std::wstring CXlsxFileCreater::SheetName(int k) const {
    return m_bAllInOneSheet ? std::wstring(L"Sheet1") : L"Page" + Num(k);
}

bool CXlsxFileCreater::Write(const std::wstring& part, const std::wstring& text) const {
    return fileFromString(m_strPackageDir + part, text);
}

// Cells refer to a shared string by its 0-based position, so items have to be appended in the same
// order in which their indexes are handed out.
void CXlsxFileCreater::CreateSharedStringSiWStr(const std::wstring& content) {
    m_sharedStrings.Append(m_pXmlHelper->GetNodeWithContentWStr(L"si", content));
}

std::wstring CXlsxFileCreater::SheetXml(const std::wstring& content) const {
    std::wstring root = m_pXmlHelper->GetNodeWithAttriWStr(false, L"worksheet", L"xmlns", kMainNs, L"xmlns:r",
                                                           kOfficeRelNs);
    m_pXmlHelper->CombineWStr(root, content, L"</");
    return m_pXmlHelper->GetXmlHeadInfoWStr() + root;
}

// k has to run from 1 to SheetCount(), since exactly those parts are listed in the content types
// and in the workbook relationships.
bool CXlsxFileCreater::CreateSheetFile(const std::wstring& content, int k) {
    return Write(L"/xl/worksheets/sheet" + Num(k) + L".xml", SheetXml(content));
}

// The part is found by its name: the sheet's file name plus ".rels", in the "_rels" folder beside
// it. The caller passes the complete root element; only the XML head is added here.
bool CXlsxFileCreater::CreateSheetXmlRelFile(const std::wstring& relationships, int k) {
    return Write(L"/xl/worksheets/_rels/sheet" + Num(k) + L".xml.rels",
                 m_pXmlHelper->GetXmlHeadInfoWStr() + relationships);
}

// A Default entry covers an extension and an Override one named part, and the Override wins.
// Without its Override a sheet would count as plain "application/xml" and not be recognised as a
// worksheet.
std::wstring CXlsxFileCreater::ContentTypesXml() const {
    const CXmlHelper& x = *m_pXmlHelper;
    auto over = [&](const std::wstring& part, const std::wstring& type) {
        return x.GetNodeWithAttriWStr(true, L"Override", L"PartName", part, L"ContentType", type);
    };
    auto def = [&](const std::wstring& ext, const std::wstring& type) {
        return x.GetNodeWithAttriWStr(true, L"Default", L"Extension", ext, L"ContentType", type);
    };
    std::wstring c;
    c += def(L"bin", L"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings");
    c += over(L"/xl/theme/theme1.xml", L"application/vnd.openxmlformats-officedocument.theme+xml");
    c += over(L"/xl/styles.xml", L"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    c += def(L"rels", L"application/vnd.openxmlformats-package.relationships+xml");
    c += def(L"xml", L"application/xml");
    c += over(L"/xl/workbook.xml", L"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    c += over(L"/docProps/app.xml", L"application/vnd.openxmlformats-officedocument.extended-properties+xml");
    // Each counted sheet is listed whether or not its file was written, so a page without content
    // needs a sheet file too.
    for (int k = 1; k <= SheetCount(); ++k)
        c += over(L"/xl/worksheets/sheet" + Num(k) + L".xml",
                  L"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    c += over(L"/xl/sharedStrings.xml",
              L"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    c += over(L"/docProps/core.xml", L"application/vnd.openxmlformats-package.core-properties+xml");
    std::wstring root = x.GetNodeWithAttriWStr(false, L"Types", L"xmlns", kContentTypesNs);
    x.CombineWStr(root, c, L"</");
    return x.GetXmlHeadInfoWStr() + root;
}

std::wstring CXlsxFileCreater::AppXml() const {
    const CXmlHelper& x = *m_pXmlHelper;
    // The count is written twice, as the number of worksheets and as the size of the title vector,
    // and both have to match the titles: 3 pages give size 3 with Page1, Page2 and Page3.
    const int S = SheetCount();
    std::wstring titles;
    for (int k = 1; k <= S; ++k) titles += x.GetNodeWithContentWStr(L"vt:lpstr", SheetName(k));
    std::wstring c;
    // The producing application is named as ourselves, not as another vendor's product.
    c += x.GetNodeWithContentWStr(L"Application", L"Docuvane OCR");
    c += x.GetNodeWithContentWStr(L"DocSecurity", L"0");
    c += x.GetNodeWithContentWStr(L"ScaleCrop", L"false");
    c += L"<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
         L"</vt:variant><vt:variant><vt:i4>" +
         Num(S) + L"</vt:i4></vt:variant></vt:vector></HeadingPairs>";
    c += L"<TitlesOfParts><vt:vector size=\"" + Num(S) + L"\" baseType=\"lpstr\">" + titles +
         L"</vt:vector></TitlesOfParts>";
    c += x.CreateNodeWStr(L"Company");
    c += x.GetNodeWithContentWStr(L"LinksUpToDate", L"false");
    c += x.GetNodeWithContentWStr(L"SharedDoc", L"false");
    c += x.GetNodeWithContentWStr(L"HyperlinksChanged", L"false");
    c += x.GetNodeWithContentWStr(L"AppVersion", L"12.0000");
    std::wstring root = x.GetNodeWithAttriWStr(false, L"Properties", L"xmlns", kExtendedNs, L"xmlns:vt", kVariantNs);
    x.CombineWStr(root, c, L"</");
    return x.GetXmlHeadInfoWStr() + root;
}

// The sheets take rId1 to rIdS and the fixed parts follow: with 3 sheets the theme is rId4, the
// styles rId5 and the shared strings rId6. The ids have to be unique, but the order of the entries
// does not matter.
std::wstring CXlsxFileCreater::WorkbookRelsXml() const {
    const CXmlHelper& x = *m_pXmlHelper;
    const int S = SheetCount();
    auto rel = [&](long id, const std::wstring& type, const std::wstring& target) {
        return x.GetNodeWithAttriWStr(true, L"Relationship", L"Id", L"rId" + Num(id), L"Type", kRelType + type,
                                      L"Target", target);
    };
    std::wstring c;
    // The target names the part exactly as it is stored ("sheet", lower
    // case): readers that look parts up case-sensitively find it too.
    for (int k = S; k >= 1; --k) c += rel(k, L"worksheet", L"worksheets/sheet" + Num(k) + L".xml");
    c += rel(S + 3, L"sharedStrings", L"sharedStrings.xml");
    c += rel(S + 2, L"styles", L"styles.xml");
    c += rel(S + 1, L"theme", L"theme/theme1.xml");
    std::wstring root = x.GetNodeWithAttriWStr(false, L"Relationships", L"xmlns", kPackageRelNs);
    x.CombineWStr(root, c, L"</");
    return x.GetXmlHeadInfoWStr() + root;
}

std::wstring CXlsxFileCreater::WorkbookXml() const {
    const CXmlHelper& x = *m_pXmlHelper;
    std::wstring sheets;
    if (m_bAllInOneSheet) {
        // This name is spelled out here and again in SheetName; both have to stay the same.
        sheets = x.GetNodeWithAttriWStr(true, L"sheet", L"name", L"Sheet1", L"sheetId", L"1", L"r:id", L"rId1");
    } else {
        // The order of these entries is the order of the sheet tabs. Each r:id has to name the
        // relationship WorkbookRelsXml gives to the same k, or the tab would open another part.
        for (int k = 1; k <= SheetCount(); ++k)
            sheets += x.GetNodeWithAttriWStr(true, L"sheet", L"name", SheetName(k), L"sheetId", Num(k), L"r:id",
                                             L"rId" + Num(k));
    }
    // The schema fixes the order of the workbook's children, so the sheets have to stay between
    // the views and the calculation settings.
    std::wstring c;
    c += L"<fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>";
    c += L"<workbookPr filterPrivacy=\"1\" defaultThemeVersion=\"124226\"/>";
    c += L"<bookViews><workbookView xWindow=\"0\" yWindow=\"90\" windowWidth=\"19200\" windowHeight=\"11640\"/>"
         L"</bookViews>";
    c += x.GetNodeWithContentWStr(L"sheets", sheets);
    c += L"<calcPr calcId=\"125725\"/>";
    std::wstring root = x.GetNodeWithAttriWStr(false, L"workbook", L"xmlns", kMainNs, L"xmlns:r", kOfficeRelNs);
    x.CombineWStr(root, c, L"</");
    return x.GetXmlHeadInfoWStr() + root;
}

// Builds the part without its items and sets `at` to the index where they belong, just before the
// closing tag. The count fills both attributes, so it has to equal the number of items appended.
std::wstring CXlsxFileCreater::SharedStringsFrame(int count, size_t& at) const {
    const CXmlHelper& x = *m_pXmlHelper;
    const std::wstring root =
        x.GetNodeWithAttriWStr(false, L"sst", L"xmlns", kMainNs, L"count", Num(count), L"uniqueCount", Num(count));
    const std::wstring head = x.GetXmlHeadInfoWStr();
    // The root is still empty, so the first "</" is its own closing tag. Its position is shifted
    // by the head: a head of 60 characters and a tag at 100 give 160.
    at = head.size() + root.find(L"</");
    return head + root;
}

// Gives the whole part as one string in memory, from the same frame that CreateShareStringFile
// streams around.
std::wstring CXlsxFileCreater::SharedStringsXml(int count) const {
    size_t at = 0;
    std::wstring frame = SharedStringsFrame(count, at);
    return frame.insert(at, m_sharedStrings.Text());
}

// The schema fixes the order here too: stylesBody has to hold the elements that come before dxfs,
// from the fonts to the cell styles.
std::wstring CXlsxFileCreater::StylesXml(const std::wstring& stylesBody) const {
    const CXmlHelper& x = *m_pXmlHelper;
    std::wstring root = x.GetNodeWithAttriWStr(false, L"styleSheet", L"xmlns", kMainNs);
    x.CombineWStr(root,
                  stylesBody + L"<dxfs count=\"0\"/>" +
                      L"<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
                      L"defaultPivotStyle=\"PivotStyleLight16\"/>",
                  L"</");
    return x.GetXmlHeadInfoWStr() + root;
}

bool CXlsxFileCreater::CreateContentTypesXmlFile() { return Write(L"/[Content_Types].xml", ContentTypesXml()); }
bool CXlsxFileCreater::CreateAppXmlFilex() { return Write(L"/docProps/app.xml", AppXml()); }
bool CXlsxFileCreater::CreateWorkBookXmlRelFile() { return Write(L"/xl/_rels/workbook.xml.rels", WorkbookRelsXml()); }
bool CXlsxFileCreater::CreateWorkBookXmlFile() { return Write(L"/xl/workbook.xml", WorkbookXml()); }
bool CXlsxFileCreater::CreateShareStringFile(int count) {
    // Streamed: joined, the items of a long job would be its largest string.
    size_t at = 0;
    const std::wstring frame = SharedStringsFrame(count, at);
    return m_sharedStrings.WritePart(m_strPackageDir + L"/xl/sharedStrings.xml", frame, at);
}
bool CXlsxFileCreater::CreateStyleFile(const std::wstring& stylesBody) {
    return Write(L"/xl/styles.xml", StylesXml(stylesBody));
}

// To be called after the last sheet, when the styles and the string count are final.
bool CXlsxFileCreater::CreateAllFile(const std::wstring& stylesBody, int sharedStringCount) {
    bool ok = CreateContentTypesXmlFile();
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, the first failed part would keep the later ones from being written.
    ok = CreateAppXmlFilex() && ok;
    ok = CreateWorkBookXmlRelFile() && ok;
    ok = CreateWorkBookXmlFile() && ok;
    ok = CreateShareStringFile(sharedStringCount) && ok;
    ok = CreateStyleFile(stylesBody) && ok;
    return ok;
}

}  // namespace nsXlsxBorders
