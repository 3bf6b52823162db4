#pragma once
// Style registry of the border-based ".xlsx" writer: fonts, fills, borders and
// cell formats, each kept once and addressed by its 0-based position, and
// the body of "xl/styles.xml" built from them.
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/EqualIndex.h"

namespace nsXlsxBorders {

class CXmlHelper;

struct CellXfsInfo {
    int m_iFillId = 0;
    int m_iBorderId = 0;
    std::wstring m_strVertical;
    std::wstring m_strHorizontal;
    bool m_bWrapText = false;
    int m_iFontId = 0;
};

class CXlsxStyleFileHelper {
public:
    CXlsxStyleFileHelper();
    ~CXlsxStyleFileHelper();
    CXlsxStyleFileHelper(const CXlsxStyleFileHelper&) = delete;
    CXlsxStyleFileHelper& operator=(const CXlsxStyleFileHelper&) = delete;

    // The four lookups: the entry's index, added when no equal entry exists.
    void SetFontNodeInfoWStr(const std::wstring& fontName, int size, int& index);
    void SetFillElementsWStr(const nsPDFData::CUnitCellFillAttributes& fill, int& index);
    void SetBorderInfoWStr(const nsPDFData::CUnitCellBorderAttributes& border, int& index);
    void SetCellXfsNodeInfoWStr(int& index, int borderId, int fillId, const std::wstring& vertical,
                                const std::wstring& horizontal, bool wrapText, int fontId);

    // fonts, fills, borders, cellStyleXfs and cellXfs, concatenated.
    std::wstring GetStyleFillDataWStr() const;

    size_t FontCount() const { return m_vecFonts.size(); }
    size_t FillCount() const { return m_vecFillKeys.size(); }
    size_t BorderCount() const { return m_vecBorders.size(); }
    size_t CellXfsCount() const { return m_vecCellXfsInfo.size(); }

    // Style word of one border side from its dash kind and width in points.
    static std::wstring GetBorderStyleName(int style, float width);

private:
    bool GetCurrentCellFontNodeIndex(const std::wstring& name, const std::wstring& size, int& index);
    bool GetCurrentFillColorIndex(const std::wstring& key, int& index);
    bool GetCurrentBorderInfoIndex(const nsPDFData::CUnitCellBorderAttributes& border, int& index);
    bool GetCurrentCellXfsNodeIndex(const CellXfsInfo& info, int& index);

    std::wstring CreateFontElementWStr(const std::wstring& name, const std::wstring& size) const;
    std::wstring CreateFillNodeElementWStr(const std::wstring& patternType, const std::wstring& color) const;
    std::wstring CreateBorderNodeWStr(const nsPDFData::CUnitCellBorderAttributes& border) const;
    std::wstring CreateBorderNodeProWStr(const std::wstring& side, const nsPDFData::CColor& color, int style,
                                         float width) const;
    std::wstring CreateCellXfsNodeWstr(const CellXfsInfo& info) const;

    std::wstring GetAllFontNodeWStr() const;
    std::wstring GetAllFillsNodeWStr() const;
    std::wstring GetAllBordersNodeWStr() const;
    std::wstring GetCellStyleXfsDefaultNodeWStr() const;
    std::wstring GetAllCellXfsNodesWstr() const;

    void GetDefaultFillNodeWStr();
    void GetDefaultBorderInfoWStr();
    void GetDefaultCellXfsNodeWStr();
    void GetDefaultFontElementWStr();
    void DeleteVecCellXfsInfo();

    CXmlHelper* m_pXmlHelper;
    std::vector<std::wstring> m_vecFillKeys;
    std::wstring m_strFills;
    std::vector<nsPDFData::CUnitCellBorderAttributes> m_vecBorders;
    std::wstring m_strBorders;
    std::vector<CellXfsInfo*> m_vecCellXfsInfo;
    std::wstring m_strCellXfs;
    std::vector<std::pair<std::wstring, std::wstring>> m_vecFonts;
    std::wstring m_strFonts;

    // Every cell asks the four registries for its entries: a table of many
    // colours would compare each cell with every entry so far. The entries
    // are indexed by their values instead; each list holds distinct entries
    // only, so an entry's value names its one position.
    std::unordered_map<std::wstring, int> m_fillPositions;
    // Borders compare their colours within a tolerance: indexed from
    // position 1, where their search starts.
    nsCommon::CEqualIndex m_borderPositions;
    std::map<std::tuple<int, int, std::wstring, std::wstring, bool, int>, int> m_cellXfsPositions;
    std::map<std::pair<std::wstring, std::wstring>, int> m_fontPositions;
};

}  // namespace nsXlsxBorders
