#pragma once
// Pieces of a worksheet of the border-based ".xlsx" writer (dimension, view,
// columns, rows and cells, merges, hyperlinks, page setup) and the sheet's
// relationships document. Every piece is a finished fragment without
// indentation or line breaks.
#include <string>
#include <utility>
#include <vector>

namespace nsXlsxBorders {

class CXmlHelper;

using HyperLinkList = std::vector<std::pair<std::wstring, std::wstring>>;  // (cell reference, target)

class CXlsxSheetCreate {
public:
    CXlsxSheetCreate();
    ~CXlsxSheetCreate();
    CXlsxSheetCreate(const CXlsxSheetCreate&) = delete;
    CXlsxSheetCreate& operator=(const CXlsxSheetCreate&) = delete;

    std::wstring GetDimensionInfoWStr(const std::wstring& endReference) const;
    std::wstring GetDefaultSheetsViewWStr(bool selected) const;
    std::wstring GetDefaultSheetFormatPr() const;
    std::wstring CreateColumnTitleWStr(int column, float width) const;
    std::wstring GetColumnsTitleWStr(const std::wstring& content) const;
    // Widths in points; each is written divided by 5.5.
    std::wstring GetColumnsTitleNodesWStr(const std::vector<float>& widths) const;
    std::wstring CreateRowInfoWStr(int row, int spansEnd, float height) const;
    // value -1: an empty cell carrying only its format; isNumber: the number
    // text as the value; otherwise a shared-string cell.
    std::wstring CreateColInfoWStr(int row, int column, int format, int value, bool isNumber,
                                   const std::wstring& numberText) const;
    std::wstring GetRowAndColInfoWStr(const std::wstring& rowElement, const std::wstring& cells) const;
    std::wstring GetSheetDataStr(const std::wstring& rows) const;
    std::wstring CreateMergeInfoWStr(const std::wstring& first, const std::wstring& last) const;
    std::wstring GetMergeNodesWStr(int count, const std::wstring& content) const;
    std::wstring GetDefaultPhoneticPrWStr() const;
    std::wstring CreateHyperLinkInfoWStr(const std::wstring& reference, int id) const;
    std::wstring GetHyperLinksInfoWStr(const HyperLinkList& links) const;
    std::wstring GetDefaultPageInfoWStr(int hyperlinkCount) const;
    std::wstring CreateSheetXmlRelEleWStr(int id, const std::wstring& target) const;
    // The complete Relationships element: the hyperlinks as rId1..rIdN, then
    // the printer settings as rIdN+1.
    std::wstring GetSheetXmlRelWStr(const HyperLinkList& links) const;
    // 0 "A", 25 "Z", 26 "AA", 701 "ZZ", 702 "AAA".
    std::wstring ConvertColumnNameToExcel(int columnIndex) const;
    // Column (1-based) letters followed by the row number: (1, 7) "A7".
    std::wstring GetCellName(int column, int row) const;

private:
    CXmlHelper* m_pXmlHelper;
};

}  // namespace nsXlsxBorders
