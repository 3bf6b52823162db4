/*
 * Collects the fonts, fills, borders and cell formats a workbook uses and writes them as the body
 * of its styles part. Each kind has a list of entries, a lookup from entry to position and a
 * growing XML string, and these must stay in step because cells and formats refer to entries by
 * 0-based position. A Set method looks its entry up, appends XML only when it is new, and hands
 * back the index. Fonts, fills and borders are registered first, since a cell format is made of
 * their indexes. GetStyleFillDataWStr joins everything at the end.
 */
#include "spreadsheet/borders/XlsxStyleFileHelper.h"

#include <cmath>

#include "Common/StringHelper.h"
#include "spreadsheet/borders/XmlHelper.h"

namespace nsXlsxBorders {

namespace {

std::wstring Num(long v) { return ConvertIntToWstring(v, 10); }

// Width truncated toward zero, safe for any float.
long TruncWidth(float w) {
    // NaN fails both range tests below, and casting it to an integer is undefined, so it is
    // handled first.
    if (std::isnan(w)) return 0;
    // As a float this limit rounds up to 2147483648, so every float below it fits a 32-bit long
    // and the cast at the end is defined.
    if (w >= 2147483647.0f) return 2147483647L;
    // The result is spelled as a subtraction because 2147483648 does not fit a 32-bit long before
    // the minus sign is applied.
    if (w <= -2147483648.0f) return -2147483647L - 1;
    return static_cast<long>(w);
}

nsCommon::CEqualityKey BorderKey(const nsPDFData::CUnitCellBorderAttributes& b, nsCommon::CEqualityKey::EUse use) {
    nsCommon::CEqualityKey key(use);
    // Filing and probing both build their key here, so the fields and their order are the same on
    // both sides. Colours go in through Near, styles and widths through Exact; SameBorder then
    // compares the candidates field by field.
    key.Near(b.m_leftColor).Near(b.m_rightColor).Near(b.m_topColor).Near(b.m_bottomColor);
    key.Exact(int64_t(b.m_iLeftStyle)).Exact(int64_t(b.m_iRightStyle)).Exact(int64_t(b.m_iTopStyle));
    key.Exact(int64_t(b.m_iBottomStyle));
    return key.Exact(b.m_fLeftWidth).Exact(b.m_fRightWidth).Exact(b.m_fTopWidth).Exact(b.m_fBottomWidth);
}

std::tuple<int, int, std::wstring, std::wstring, bool, int> CellXfsKey(const CellXfsInfo& info) {
    // These are the six values CreateCellXfsNodeWstr writes. A further one must be added here too,
    // or two formats that differ only in it would share an index.
    return {info.m_iFillId, info.m_iBorderId, info.m_strVertical, info.m_strHorizontal, info.m_bWrapText,
            info.m_iFontId};
}

bool SameBorder(const nsPDFData::CUnitCellBorderAttributes& a, const nsPDFData::CUnitCellBorderAttributes& b) {
    // Plain equality without tolerance: widths of 0.5 and 0.51 make two borders, and a NaN width
    // matches nothing, not even itself.
    return a.m_leftColor == b.m_leftColor && a.m_rightColor == b.m_rightColor && a.m_topColor == b.m_topColor &&
           a.m_bottomColor == b.m_bottomColor && a.m_iLeftStyle == b.m_iLeftStyle &&
           a.m_iRightStyle == b.m_iRightStyle && a.m_iTopStyle == b.m_iTopStyle &&
           a.m_iBottomStyle == b.m_iBottomStyle && a.m_fLeftWidth == b.m_fLeftWidth &&
           a.m_fRightWidth == b.m_fRightWidth && a.m_fTopWidth == b.m_fTopWidth &&
           a.m_fBottomWidth == b.m_fBottomWidth;
}

}  // namespace

CXlsxStyleFileHelper::CXlsxStyleFileHelper() : m_pXmlHelper(new CXmlHelper) {
    // The default entries must be the first in each table, because their positions are fixed
    // numbers. The format default may come before the font default, as it only stores font index
    // 0. The XML helper has to exist by now, since all four calls use it.
    GetDefaultFillNodeWStr();
    GetDefaultBorderInfoWStr();
    GetDefaultCellXfsNodeWStr();
    GetDefaultFontElementWStr();
}

CXlsxStyleFileHelper::~CXlsxStyleFileHelper() {
    DeleteVecCellXfsInfo();
    delete m_pXmlHelper;
}

void CXlsxStyleFileHelper::DeleteVecCellXfsInfo() {
    // The list owns its CellXfsInfo objects, both the default one and the copies made in
    // GetCurrentCellXfsNodeIndex.
    for (CellXfsInfo* info : m_vecCellXfsInfo) delete info;
    m_vecCellXfsInfo.clear();
}

// ---- initial entries ----

void CXlsxStyleFileHelper::GetDefaultFillNodeWStr() {
    // Spreadsheet programs reserve the first two fills for none and gray125, so real colours start
    // at index 2. CreateCellXfsNodeWstr relies on that limit. The positions 0 and 1 are right only
    // while the table is still empty.
    m_vecFillKeys.push_back(L"none");
    m_fillPositions.try_emplace(L"none", 0);
    m_strFills += CreateFillNodeElementWStr(L"none", L"");
    m_vecFillKeys.push_back(L"gray125");
    m_fillPositions.try_emplace(L"gray125", 1);
    m_strFills += CreateFillNodeElementWStr(L"gray125", L"");
}

void CXlsxStyleFileHelper::GetDefaultBorderInfoWStr() {
    nsPDFData::CUnitCellBorderAttributes none;  // colours black with alpha 0, styles and widths 0
    none.m_leftColor = none.m_rightColor = none.m_topColor = none.m_bottomColor = nsPDFData::CColor(0, 0, 0, 0);
    m_vecBorders.push_back(none);
    m_strBorders += CreateBorderNodeWStr(none);

    // Same as the empty border except for alpha 255, which makes all four sides visible. Style 0
    // with width 0 comes out as "thin".
    nsPDFData::CUnitCellBorderAttributes grid = none;
    grid.m_leftColor = grid.m_rightColor = grid.m_topColor = grid.m_bottomColor = nsPDFData::CColor(0, 0, 0, 255);
    m_vecBorders.push_back(grid);
    // The 1 is the slot just filled in m_vecBorders; lookups use it to read the entry back.
    m_borderPositions.Add(BorderKey(grid, nsCommon::CEqualityKey::EUse::File), 1);
    m_strBorders += CreateBorderNodeWStr(grid);
}

void CXlsxStyleFileHelper::GetDefaultCellXfsNodeWStr() {
    // Becomes format 0, the one a cell without a style index gets. It points at the first font,
    // fill and border.
    auto* info = new CellXfsInfo;
    info->m_iFillId = 0;
    info->m_iBorderId = 0;
    info->m_strVertical = L"center";
    info->m_strHorizontal = L"left";
    info->m_bWrapText = false;
    info->m_iFontId = 0;
    m_vecCellXfsInfo.push_back(info);
    m_cellXfsPositions.try_emplace(CellXfsKey(*info), 0);
    m_strCellXfs += CreateCellXfsNodeWstr(*info);
}

void CXlsxStyleFileHelper::GetDefaultFontElementWStr() {
    // The size is kept as text in the form Num gives, so a later request for Verdana at size 10
    // finds this entry and gets index 0.
    m_vecFonts.emplace_back(L"Verdana", L"10");
    m_fontPositions.try_emplace(m_vecFonts.back(), 0);
    m_strFonts += CreateFontElementWStr(L"Verdana", L"10");
}

// ---- fonts ----

bool CXlsxStyleFileHelper::GetCurrentCellFontNodeIndex(const std::wstring& name, const std::wstring& size,
                                                       int& index) {
    // try_emplace offers the next free index but leaves an existing entry alone, so at->second is
    // right in both cases. With only the default font present, a new font gets index 1 and the
    // result is false. The caller must then append its XML, or the fonts count would run ahead of
    // the elements.
    const auto [at, added] = m_fontPositions.try_emplace({name, size}, static_cast<int>(m_vecFonts.size()));
    index = at->second;
    if (!added) return true;
    m_vecFonts.emplace_back(name, size);
    return false;
}

std::wstring CXlsxStyleFileHelper::CreateFontElementWStr(const std::wstring& name, const std::wstring& size) const {
    std::wstring font = m_pXmlHelper->CreateNodeWStr(L"font");
    m_pXmlHelper->CombineWStr(font, m_pXmlHelper->GetNodeWithAttriWStr(true, L"sz", L"val", size), L"</");
    // Font names are free text and may hold characters such as &, so they are escaped; the size is
    // made from an integer and needs none.
    m_pXmlHelper->CombineWStr(font, m_pXmlHelper->GetNodeWithAttriWStr(true, L"name", L"val", EscapeXml(name)),
                              L"</");
    return font;
}

void CXlsxStyleFileHelper::SetFontNodeInfoWStr(const std::wstring& fontName, int size, int& index) {
    std::wstring sizeText = Num(size);
    if (!GetCurrentCellFontNodeIndex(fontName, sizeText, index)) m_strFonts += CreateFontElementWStr(fontName, sizeText);
}

// ---- fills ----

bool CXlsxStyleFileHelper::GetCurrentFillColorIndex(const std::wstring& key, int& index) {
    // The key is either a pattern name, for the two reserved fills, or the RGB text of a colour,
    // so colours that convert to the same text share one fill.
    const auto [at, added] = m_fillPositions.try_emplace(key, static_cast<int>(m_vecFillKeys.size()));
    index = at->second;
    if (!added) return true;
    m_vecFillKeys.push_back(key);
    return false;
}

std::wstring CXlsxStyleFileHelper::CreateFillNodeElementWStr(const std::wstring& patternType,
                                                             const std::wstring& color) const {
    std::wstring fill = m_pXmlHelper->CreateNodeWStr(L"fill");
    // Without a colour only the pattern name is written, as the two reserved fills need.
    if (color.empty()) {
        m_pXmlHelper->CombineWStr(fill, m_pXmlHelper->GetNodeWithAttriWStr(true, L"patternFill", L"patternType",
                                                                           patternType),
                                  L"</");
        return fill;
    }
    std::wstring pattern = m_pXmlHelper->GetNodeWithAttriWStr(false, L"patternFill", L"patternType", patternType);
    // In a solid pattern the foreground colour is the one that fills the cell.
    m_pXmlHelper->CombineWStr(pattern, m_pXmlHelper->GetNodeWithAttriWStr(true, L"fgColor", L"rgb", color), L"</");
    m_pXmlHelper->CombineWStr(pattern, m_pXmlHelper->GetNodeWithAttriWStr(true, L"bgColor", L"indexed", L"64"),
                              L"</");
    m_pXmlHelper->CombineWStr(fill, pattern, L"</");
    return fill;
}

void CXlsxStyleFileHelper::SetFillElementsWStr(const nsPDFData::CUnitCellFillAttributes& fill, int& index) {
    const nsPDFData::CColor& c = fill.m_fillColor;
    std::wstring key = L"none";
    // A fully transparent fill keeps the key "none", which the constructor has filed at 0. It is
    // therefore always found, and the solid element below is never made from it. Any other alpha
    // is dropped and the colour is written as opaque.
    if (c.a != 0.0)
        key = m_pXmlHelper->ConvertRGBColorToWstring(static_cast<float>(c.r), static_cast<float>(c.g),
                                                     static_cast<float>(c.b));
    if (!GetCurrentFillColorIndex(key, index)) m_strFills += CreateFillNodeElementWStr(L"solid", L"FF" + key);
}

// ---- borders ----

std::wstring CXlsxStyleFileHelper::GetBorderStyleName(int style, float width) {
    // The width is truncated, not rounded: 0.9 counts as narrow and 1.0 as wide. Dashed and dotted
    // lines look the same at either width, and an unknown style falls back to "thin".
    const bool wide = TruncWidth(width) >= 1;
    switch (style) {
    case 0: return wide ? L"thick" : L"thin";
    case 1: return L"dashed";
    case 2: return L"dotted";
    case 3: return wide ? L"mediumDashDot" : L"dashDot";
    case 4: return wide ? L"mediumDashDotDot" : L"dashDotDot";
    default: return L"thin";
    }
}

std::wstring CXlsxStyleFileHelper::CreateBorderNodeProWStr(const std::wstring& side, const nsPDFData::CColor& color,
                                                           int style, float width) const {
    // A transparent side still gets its element, but without style or colour, which means no line
    // there.
    if (color.a == 0.0) return m_pXmlHelper->CreateSubNodeWStr(side);
    std::wstring node = m_pXmlHelper->GetNodeWithAttriWStr(false, side, L"style", GetBorderStyleName(style, width));
    std::wstring rgb = L"FF" + m_pXmlHelper->ConvertRGBColorToWstring(static_cast<float>(color.r),
                                                                      static_cast<float>(color.g),
                                                                      static_cast<float>(color.b));
    m_pXmlHelper->CombineWStr(node, m_pXmlHelper->GetNodeWithAttriWStr(true, L"color", L"rgb", rgb), L"</");
    return node;
}

std::wstring CXlsxStyleFileHelper::CreateBorderNodeWStr(const nsPDFData::CUnitCellBorderAttributes& b) const {
    // The format fixes the order of the sides as left, right, top, bottom.
    std::wstring sides = CreateBorderNodeProWStr(L"left", b.m_leftColor, b.m_iLeftStyle, b.m_fLeftWidth) +
                         CreateBorderNodeProWStr(L"right", b.m_rightColor, b.m_iRightStyle, b.m_fRightWidth) +
                         CreateBorderNodeProWStr(L"top", b.m_topColor, b.m_iTopStyle, b.m_fTopWidth) +
                         CreateBorderNodeProWStr(L"bottom", b.m_bottomColor, b.m_iBottomStyle, b.m_fBottomWidth);
    return m_pXmlHelper->GetNodeWithContentWStr(L"border", sides);
}

bool CXlsxStyleFileHelper::GetCurrentBorderInfoIndex(const nsPDFData::CUnitCellBorderAttributes& border, int& index) {
    // Entry 0 (no border at all) is reached only through the alpha rule below.
    const auto found = m_borderPositions.First(BorderKey(border, nsCommon::CEqualityKey::EUse::Probe),
                                               [&](size_t i) { return SameBorder(m_vecBorders[i], border); });
    if (found) {
        index = static_cast<int>(*found);
        return true;
    }
    // With all four sides transparent nothing would be drawn, whatever the styles and widths, so
    // such borders share entry 0 and add none. One visible side is enough to get an entry of its
    // own.
    if (border.m_leftColor.a == 0.0 && border.m_rightColor.a == 0.0 && border.m_topColor.a == 0.0 &&
        border.m_bottomColor.a == 0.0) {
        index = 0;
        return true;
    }
    m_vecBorders.push_back(border);
    index = static_cast<int>(m_vecBorders.size()) - 1;
    // Filed after the push, so size() - 1 is the slot of this border.
    m_borderPositions.Add(BorderKey(border, nsCommon::CEqualityKey::EUse::File), m_vecBorders.size() - 1);
    return false;
}

void CXlsxStyleFileHelper::SetBorderInfoWStr(const nsPDFData::CUnitCellBorderAttributes& border, int& index) {
    if (!GetCurrentBorderInfoIndex(border, index)) m_strBorders += CreateBorderNodeWStr(border);
}

// ---- cell formats ----

bool CXlsxStyleFileHelper::GetCurrentCellXfsNodeIndex(const CellXfsInfo& info, int& index) {
    const auto [at, added] =
        m_cellXfsPositions.try_emplace(CellXfsKey(info), static_cast<int>(m_vecCellXfsInfo.size()));
    index = at->second;
    if (!added) return true;
    // A heap copy is stored because info belongs to the caller; DeleteVecCellXfsInfo frees it.
    m_vecCellXfsInfo.push_back(new CellXfsInfo(info));
    return false;
}

std::wstring CXlsxStyleFileHelper::CreateCellXfsNodeWstr(const CellXfsInfo& info) const {
    std::wstring xf = L"<xf fontId=\"" + Num(info.m_iFontId) + L"\" fillId=\"" + Num(info.m_iFillId) +
                      L"\" borderId=\"" + Num(info.m_iBorderId) + L"\" xfId=\"0\"";
    // The apply flags are set only for entries beyond the defaults. Font 1, fill 2 and border 0
    // give applyFill but no applyBorder.
    if (info.m_iBorderId != 0) xf += L" applyBorder=\"1\"";
    if (info.m_iFillId >= 2) xf += L" applyFill=\"1\"";
    xf += L" applyAlignment=\"1\">";
    xf += L"<alignment";
    if (info.m_bWrapText) xf += L" wrapText=\"1\"";
    // An empty alignment leaves its attribute out, so the default applies. Both texts are written
    // without escaping and must be valid alignment names.
    if (!info.m_strHorizontal.empty()) xf += L" horizontal=\"" + info.m_strHorizontal + L"\"";
    if (!info.m_strVertical.empty()) xf += L" vertical=\"" + info.m_strVertical + L"\"";
    xf += L"/>";
    xf += L"</xf>";
    return xf;
}

void CXlsxStyleFileHelper::SetCellXfsNodeInfoWStr(int& index, int borderId, int fillId, const std::wstring& vertical,
                                                  const std::wstring& horizontal, bool wrapText, int fontId) {
    // The ids must come from the other Set methods of this object. borderId comes before fillId
    // and both are int, so swapped arguments compile without notice.
    CellXfsInfo info;
    info.m_iFillId = fillId;
    info.m_iBorderId = borderId;
    info.m_strVertical = vertical;
    info.m_strHorizontal = horizontal;
    info.m_bWrapText = wrapText;
    info.m_iFontId = fontId;
    if (!GetCurrentCellXfsNodeIndex(info, index)) m_strCellXfs += CreateCellXfsNodeWstr(info);
}

// ---- body ----

std::wstring CXlsxStyleFileHelper::GetAllFontNodeWStr() const {
    // The count comes from the list while the elements come from the string, so they agree only if
    // both grow together. The same holds for fills, borders and cell formats.
    std::wstring node = m_pXmlHelper->GetNodeWithAttriWStr(false, L"fonts", L"count", Num(long(m_vecFonts.size())));
    m_pXmlHelper->CombineWStr(node, m_strFonts, L"</");
    return node;
}

std::wstring CXlsxStyleFileHelper::GetAllFillsNodeWStr() const {
    std::wstring node =
        m_pXmlHelper->GetNodeWithAttriWStr(false, L"fills", L"count", Num(long(m_vecFillKeys.size())));
    m_pXmlHelper->CombineWStr(node, m_strFills, L"</");
    return node;
}

std::wstring CXlsxStyleFileHelper::GetAllBordersNodeWStr() const {
    std::wstring node =
        m_pXmlHelper->GetNodeWithAttriWStr(false, L"borders", L"count", Num(long(m_vecBorders.size())));
    m_pXmlHelper->CombineWStr(node, m_strBorders, L"</");
    return node;
}

std::wstring CXlsxStyleFileHelper::GetCellStyleXfsDefaultNodeWStr() const {
    // The count is fixed and must match the two xf elements written below. Cell formats refer to
    // the first of them through xfId="0".
    std::wstring node = m_pXmlHelper->GetNodeWithAttriWStr(false, L"cellStyleXfs", L"count", L"2");
    m_pXmlHelper->CombineWStr(node,
                              L"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\">"
                              L"<alignment vertical=\"center\"/></xf>"
                              L"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"0\" "
                              L"applyFill=\"0\" applyBorder=\"0\" applyAlignment=\"0\" applyProtection=\"0\">"
                              L"<alignment vertical=\"top\"/><protection locked=\"0\"/></xf>",
                              L"</");
    return node;
}

std::wstring CXlsxStyleFileHelper::GetAllCellXfsNodesWstr() const {
    std::wstring node =
        m_pXmlHelper->GetNodeWithAttriWStr(false, L"cellXfs", L"count", Num(long(m_vecCellXfsInfo.size())));
    m_pXmlHelper->CombineWStr(node, m_strCellXfs, L"</");
    return node;
}

std::wstring CXlsxStyleFileHelper::GetStyleFillDataWStr() const {
    // The styles schema fixes this order. The result has no root element, and since it is built
    // from the current tables, entries registered later are not in it.
    return GetAllFontNodeWStr() + GetAllFillsNodeWStr() + GetAllBordersNodeWStr() + GetCellStyleXfsDefaultNodeWStr() +
           GetAllCellXfsNodesWstr();
}

}  // namespace nsXlsxBorders
