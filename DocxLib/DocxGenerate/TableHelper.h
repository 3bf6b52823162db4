#pragma once
// A small text toolkit for the table writers (the Word table builder and the
// PowerPoint table writer): empty elements as strings, attributes, insertion
// in front of a marker, hexadecimal colours, border dash names and two
// questions about merged cells. Nothing is parsed and nothing is escaped.
#include <cstddef>
#include <string>

class CTableHelper {
public:
    CTableHelper();
    ~CTableHelper();

    // "<name></name>"
    std::wstring CreateTableNodeStr(const std::wstring& name);
    // "<name />"
    std::wstring CreateSubNodeStr(const std::wstring& name);
    // name="value" (value not escaped)
    std::wstring CreateNodeAttribute(const std::wstring& name, const std::wstring& value);
    // name="123"
    std::wstring CreateNodeAttribute(const std::wstring& name, int value);

    // True with the index of the first occurrence of marker in element; false
    // and the largest size_t when it does not occur. An empty marker gives 0.
    bool CanSubNodeInsertNode(const std::wstring& element, const std::wstring& marker, size_t& position);
    // The element with child inserted in front of the first occurrence of
    // marker; empty when the marker does not occur.
    std::wstring SubNodeInsertNodeStr(const std::wstring& element, const std::wstring& child,
                                      const std::wstring& marker);

    // "%X" of the value (upper-case, no leading zeros; negative values as
    // their 32-bit two's complement).
    void GetHexadecimal(int value, std::wstring& text);
    // Blue in the high byte: (255, 0, 0) -> "FF", (0, 0, 255) -> "FF0000"; "000000" for black.
    std::wstring ConvertRGBColorToWstring(float red, float green, float blue);
    // Two upper-case digits of the truncated channel ("00" for 0, "100" for 256).
    std::wstring GetHexColorWstring(float channel);
    // "RRGGBB"
    std::wstring ConvertRGBColorToWstringForDocx(float red, float green, float blue);

    // Border style names by dash code (0 solid, 1 long dash, 2 dash,
    // 3 long dash-dot, 4 long dash-dot-dot).
    std::wstring GetBorderTypeForDocx(int style);
    std::wstring GetBorderTypeForPPTX(int style);

    // Sets (never clears) the row flag when lastRow > firstRow and the column
    // flag when lastColumn > firstColumn; true when either flag is set.
    bool IsMergeCell(bool& rowMerged, bool& columnMerged, int firstRow, int lastRow, int firstColumn,
                     int lastColumn);
    // True when (row, column) is the cell's first row and first column.
    bool IsFirstCellInMerge(int firstRow, int firstColumn, int row, int column);
};
