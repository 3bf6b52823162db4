/*
 * Builds the XML fragments of one worksheet, and its relationships document, as strings. No text
 * is kept between calls; the XML helper is the only member, so the caller joins cells into rows,
 * rows into sheet data, and the finished pieces into a sheet. Children are made first and then set
 * into their parent element. Sheet and relationships are tied by ids alone, so the hyperlink and
 * page setup methods and GetSheetXmlRelWStr must work from the same link list.
 */
#include "spreadsheet/borders/XlsxSheetCreate.h"

#include "Common/StringHelper.h"
#include "spreadsheet/borders/XmlHelper.h"

namespace nsXlsxBorders {

namespace {

std::wstring Num(long v) { return ConvertIntToWstring(v, 10); }

const wchar_t* const kPackageRelNs = L"http://schemas.openxmlformats.org/package/2006/relationships";
const wchar_t* const kHyperlinkType = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
const wchar_t* const kPrinterSettingsType =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings";

}  // namespace

CXlsxSheetCreate::CXlsxSheetCreate() : m_pXmlHelper(new CXmlHelper) {}

CXlsxSheetCreate::~CXlsxSheetCreate() { delete m_pXmlHelper; }

std::wstring CXlsxSheetCreate::GetDimensionInfoWStr(const std::wstring& endReference) const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"dimension", L"ref",
                                              endReference.empty() ? L"A1" : L"A1:" + endReference);
}

std::wstring CXlsxSheetCreate::GetDefaultSheetsViewWStr(bool selected) const {
    std::wstring view;
    if (selected) {
        view = m_pXmlHelper->GetNodeWithAttriWStr(false, L"sheetView", L"tabSelected", L"1", L"workbookViewId", L"0");
        m_pXmlHelper->CombineWStr(
            view, m_pXmlHelper->GetNodeWithAttriWStr(true, L"selection", L"activeCell", L"A1", L"sqref", L"A1"), L"</");
    } else {
        view = m_pXmlHelper->GetNodeWithAttriWStr(false, L"sheetView", L"workbookViewId", L"0");
    }
    return m_pXmlHelper->GetNodeWithContentWStr(L"sheetViews", view);
}

std::wstring CXlsxSheetCreate::GetDefaultSheetFormatPr() const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"sheetFormatPr", L"defaultRowHeight", L"13.5");
}

std::wstring CXlsxSheetCreate::CreateColumnTitleWStr(int column, float width) const {
    // min and max are both the 1-based column, so each element describes a single column.
    static const std::wstring names[] = {L"min", L"max", L"width", L"customWidth"};
    const std::wstring values[] = {Num(column), Num(column), ConvertFloatToWstring(width), L"1"};
    return m_pXmlHelper->GetNodeWithAttriWStr(true, 4, L"col", names, values);
}

std::wstring CXlsxSheetCreate::GetColumnsTitleWStr(const std::wstring& content) const {
    return m_pXmlHelper->GetNodeWithContentWStr(L"cols", content);
}

std::wstring CXlsxSheetCreate::GetColumnsTitleNodesWStr(const std::vector<float>& widths) const {
    // A cols element must hold at least one col, so no widths means no element at all.
    if (widths.empty()) return L"";
    std::wstring cols;
    // The vector is 0-based and columns are 1-based: widths[0] = 55 becomes column 1 with width
    // 10.
    for (size_t i = 0; i < widths.size(); ++i)
        cols += CreateColumnTitleWStr(static_cast<int>(i) + 1, widths[i] / 5.5f);
    return GetColumnsTitleWStr(cols);
}

std::wstring CXlsxSheetCreate::CreateRowInfoWStr(int row, int spansEnd, float height) const {
    static const std::wstring names[] = {L"r", L"spans", L"ht", L"customHeight"};
    // A spansEnd of 5 gives "1:5". The element is left open for the cells that
    // GetRowAndColInfoWStr puts in.
    const std::wstring values[] = {Num(row), L"1:" + Num(spansEnd), ConvertFloatToWstring(height), L"1"};
    return m_pXmlHelper->GetNodeWithAttriWStr(false, 4, L"row", names, values);
}

std::wstring CXlsxSheetCreate::CreateColInfoWStr(int row, int column, int format, int value, bool isNumber,
                                                 const std::wstring& numberText) const {
    const std::wstring ref = GetCellName(column, row);
    // This test comes before isNumber, so a number cell needs a value other than -1 or its text is
    // dropped.
    if (value == -1) return m_pXmlHelper->GetNodeWithAttriWStr(true, L"c", L"r", ref, L"s", Num(format));
    std::wstring cell;
    if (isNumber) {
        cell = m_pXmlHelper->GetNodeWithAttriWStr(false, L"c", L"r", ref, L"s", Num(format));
        m_pXmlHelper->CombineWStr(cell, m_pXmlHelper->GetNodeWithContentWStr(L"v", numberText), L"</");
    } else {
        // t="s" makes v a 0-based index into the shared strings; without it, as in the branch
        // above, v is the number itself.
        cell = m_pXmlHelper->GetNodeWithAttriWStr(false, L"c", L"r", ref, L"s", Num(format), L"t", L"s");
        m_pXmlHelper->CombineWStr(cell, m_pXmlHelper->GetNodeWithContentWStr(L"v", Num(value)), L"</");
    }
    return cell;
}

std::wstring CXlsxSheetCreate::GetRowAndColInfoWStr(const std::wstring& rowElement, const std::wstring& cells) const {
    std::wstring row = rowElement;
    m_pXmlHelper->CombineWStr(row, cells, L"</");
    return row;
}

std::wstring CXlsxSheetCreate::GetSheetDataStr(const std::wstring& rows) const {
    return m_pXmlHelper->GetNodeWithContentWStr(L"sheetData", rows);
}

std::wstring CXlsxSheetCreate::CreateMergeInfoWStr(const std::wstring& first, const std::wstring& last) const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"mergeCell", L"ref", first + L":" + last);
}

std::wstring CXlsxSheetCreate::GetMergeNodesWStr(int count, const std::wstring& content) const {
    // The count is written as given and must match the number of mergeCell elements in content.
    std::wstring node = m_pXmlHelper->GetNodeWithAttriWStr(false, L"mergeCells", L"count", Num(count));
    m_pXmlHelper->CombineWStr(node, content, L"</");
    return node;
}

std::wstring CXlsxSheetCreate::GetDefaultPhoneticPrWStr() const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"phoneticPr", L"fontId", L"1", L"type", L"noConversion");
}

std::wstring CXlsxSheetCreate::CreateHyperLinkInfoWStr(const std::wstring& reference, int id) const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"hyperlink", L"ref", reference, L"r:id", L"rId" + Num(id));
}

std::wstring CXlsxSheetCreate::GetHyperLinksInfoWStr(const HyperLinkList& links) const {
    if (links.empty()) return L"";
    std::wstring content;
    // The id is the list position plus one, the same rule as in GetSheetXmlRelWStr; a different
    // link order there would send cells to the wrong targets.
    for (size_t i = 0; i < links.size(); ++i) content += CreateHyperLinkInfoWStr(links[i].first, int(i) + 1);
    return m_pXmlHelper->GetNodeWithContentWStr(L"hyperlinks", content);
}

std::wstring CXlsxSheetCreate::GetDefaultPageInfoWStr(int hyperlinkCount) const {
    // The printer settings come after the links, so 3 links give rId4 and none gives rId1.
    return L"<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
           L"<pageSetup paperSize=\"9\" orientation=\"portrait\" horizontalDpi=\"200\" verticalDpi=\"200\" r:id=\"rId" +
           Num(long(hyperlinkCount) + 1) + L"\"/>";
}

std::wstring CXlsxSheetCreate::CreateSheetXmlRelEleWStr(int id, const std::wstring& target) const {
    // External keeps the target from being looked up as a part inside the package. It is written
    // as given, so the caller escapes it first.
    static const std::wstring names[] = {L"Target", L"Type", L"Id", L"TargetMode"};
    const std::wstring values[] = {target, kHyperlinkType, L"rId" + Num(id), L"External"};
    return m_pXmlHelper->GetNodeWithAttriWStr(true, 4, L"Relationship", names, values);
}

std::wstring CXlsxSheetCreate::GetSheetXmlRelWStr(const HyperLinkList& links) const {
    std::wstring root = m_pXmlHelper->GetNodeWithAttriWStr(false, L"Relationships", L"xmlns", kPackageRelNs);
    std::wstring content;
    for (size_t i = 0; i < links.size(); ++i) content += CreateSheetXmlRelEleWStr(int(i) + 1, EscapeXml(links[i].second));
    // Written even without links, because the page setup always refers to this id. Without a
    // TargetMode the path is a package part, relative to the sheet's folder.
    content += m_pXmlHelper->GetNodeWithAttriWStr(true, L"Relationship", L"Target",
                                                  L"../printerSettings/printerSettings1.bin", L"Type",
                                                  kPrinterSettingsType, L"Id", L"rId" + Num(long(links.size()) + 1));
    m_pXmlHelper->CombineWStr(root, content, L"</");
    return root;
}

std::wstring CXlsxSheetCreate::ConvertColumnNameToExcel(int columnIndex) const {
    std::wstring letters;
    // The letters act as digits 1 to 26 with no zero, hence the n - 1 at each step. Index 27
    // starts as n = 28: 27 % 26 = 1 gives B, then n = 1 puts A in front, so "AB". A negative index
    // counts as 0.
    long n = static_cast<long>(columnIndex < 0 ? 0 : columnIndex) + 1;
    while (n > 0) {
        letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return letters;
}

std::wstring CXlsxSheetCreate::GetCellName(int column, int row) const {
    return ConvertColumnNameToExcel(column - 1) + Num(row);
}

}  // namespace nsXlsxBorders
