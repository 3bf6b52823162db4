/*
 * Builds small pieces of markup and attribute values for table output as plain strings, and keeps
 * no state between calls. The insertion helper works on finished text: it searches for a marker
 * and splices the child in there. The colour helpers share one route, in which a float channel is
 * truncated to an int and then turned into hexadecimal digits. The remaining functions map dash
 * codes to style names and compare cell indices.
 */
#include "DocxLib/DocxGenerate/TableHelper.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Float to int truncated toward zero, without undefined behaviour for values
// a hostile file can put beyond the int range.
int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    // As a float this bound rounds to 2147483648, the first value an int cannot hold, so
    // everything that passes both checks can be cast.
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

CTableHelper::CTableHelper() {}
CTableHelper::~CTableHelper() {}

std::wstring CTableHelper::CreateTableNodeStr(const std::wstring& name) {
    return L"<" + name + L"></" + name + L">";
}

std::wstring CTableHelper::CreateSubNodeStr(const std::wstring& name) { return L"<" + name + L" />"; }

std::wstring CTableHelper::CreateNodeAttribute(const std::wstring& name, const std::wstring& value) {
    return name + L"=\"" + value + L"\"";
}

std::wstring CTableHelper::CreateNodeAttribute(const std::wstring& name, int value) {
    return name + L"=\"" + std::to_wstring(value) + L"\"";
}

bool CTableHelper::CanSubNodeInsertNode(const std::wstring& element, const std::wstring& marker,
                                        size_t& position) {
    size_t pos = element.find(marker);
    if (pos == std::wstring::npos) {
        position = std::numeric_limits<size_t>::max();
        return false;
    }
    position = pos;
    return true;
}

std::wstring CTableHelper::SubNodeInsertNodeStr(const std::wstring& element, const std::wstring& child,
                                                const std::wstring& marker) {
    std::wstring result = element;
    size_t pos = 0;
    // Callers have to test for the empty result before assigning it back over their element, or a
    // missing marker wipes the element.
    if (!CanSubNodeInsertNode(result, marker, pos)) return std::wstring();
    result.insert(pos, child);
    return result;
}

void CTableHelper::GetHexadecimal(int value, std::wstring& text) {
    uint32_t v = static_cast<uint32_t>(value);
    static const wchar_t digits[] = L"0123456789ABCDEF";
    wchar_t buf[16];
    // Digits are filled in from the end of the buffer, lowest first: 26 stores A, then 1, giving
    // "1A". A 32-bit value needs at most eight places, and the do-while still writes "0" for zero.
    int pos = 16;
    do {
        buf[--pos] = digits[v & 0xF];
        v >>= 4;
    } while (v != 0);
    text.assign(buf + pos, buf + 16);
}

std::wstring CTableHelper::ConvertRGBColorToWstring(float red, float green, float blue) {
    int b = TruncToInt(blue * 256.0f * 256.0f);
    int g = TruncToInt(green * 256.0f);
    // The sum is formed in 64 bits because two clamped ints could overflow an int. For (16, 32,
    // 48) it is 3145728 + 8192 + 16 = 3153936, written "302010".
    int v = TruncToInt(static_cast<float>(static_cast<long long>(b) + g) + red);
    if (v == 0) return L"000000";
    std::wstring text;
    GetHexadecimal(v, text);
    return text;
}

std::wstring CTableHelper::GetHexColorWstring(float channel) {
    if (channel == 0.0f) return L"00";
    std::wstring text;
    GetHexadecimal(TruncToInt(channel), text);
    // Keeps each channel at two digits so that the joined colour stays aligned: 10 gives "A", then
    // "0A".
    if (text.size() == 1) text.insert(text.begin(), L'0');
    return text;
}

std::wstring CTableHelper::ConvertRGBColorToWstringForDocx(float red, float green, float blue) {
    // Channels are expected on a 0 to 255 scale; (255, 128, 0) gives "FF8000".
    return GetHexColorWstring(red) + GetHexColorWstring(green) + GetHexColorWstring(blue);
}

std::wstring CTableHelper::GetBorderTypeForDocx(int style) {
    switch (style) {
        case 1: return L"dashSmallGap";
        case 2: return L"dotted";
        case 3: return L"dotDash";
        case 4: return L"dotDotDash";
        default: return L"single";
    }
}

std::wstring CTableHelper::GetBorderTypeForPPTX(int style) {
    switch (style) {
        case 1: return L"sysDash";
        case 2: return L"dot";
        case 3: return L"sysDashDot";
        case 4: return L"sysDashDotDot";
        default: return L"solid";
    }
}

bool CTableHelper::IsMergeCell(bool& rowMerged, bool& columnMerged, int firstRow, int lastRow, int firstColumn,
                               int lastColumn) {
    // Last indices are inclusive, so equal ones mean a single row or column. As a flag that is
    // already set also makes the result true, both must start false to ask about one cell alone.
    if (lastRow > firstRow) rowMerged = true;
    if (lastColumn > firstColumn) columnMerged = true;
    return rowMerged || columnMerged;
}

bool CTableHelper::IsFirstCellInMerge(int firstRow, int firstColumn, int row, int column) {
    return row == firstRow && column == firstColumn;
}
