#pragma once
// The data-based spreadsheet writer: arranges the text of each page in cells
// by position and writes an ".xlsx" workbook (one sheet per page, or all
// pages on one sheet) or a folder of CSV files.
//
// The job runner drives one XlsxGenerator::XlsxGenerator per process:
//   letsInitialConvert(n, type, option, outputPath, resourceFolder, tempFolder, widthCallback)
//   writePage(page, k)            for k = 1 .. n
//   letsGenerateXlsxFile(destinationFolder)
// With one sheet per page, each page's worksheet (or CSV file) is written
// by its writePage call, and the page may be released after it; all pages on
// one sheet need every page alive until the final call.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "jobs/ExcelOption.h"
#include "spreadsheet/SpilledText.h"
#include "spreadsheet/XlsxCellModel.h"

namespace XlsxGenerator {

using LinkList = std::vector<std::pair<std::wstring, std::wstring>>;
using SheetList = std::vector<std::pair<int, int>>;

// The settings and job objects of one data-based job. Each writer holds its
// own; GetInstance gives the one of the writer call in progress on this
// thread (outside any call: the thread's own, for the sheet helpers' tests).
class XlsxSetting {
public:
    int m_bAllInOneSheet = 1;
    int m_bRetainAttr = 0;
    int m_fileType = nsPDFData::emXlsx;
    std::vector<nsPDFData::CTable*> m_vecTables;     // owned with their cells and slots
    std::vector<nsPDFData::CTextLine*> m_vecSplitLines;  // owned, their words are not
    std::wstring m_strOutputPath;

    static XlsxSetting* GetInstance();

    // Makes a writer's settings the ones GetInstance gives, on this thread,
    // while the scope lives, with the writer's measuring callback in the
    // shared page record.
    class CScope {
    public:
        CScope(XlsxSetting& settings, GetStringWidthFunc widthFunc);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        XlsxSetting* m_pPrevious;
    };

    // Releases every table (cells, slots, table) and every split line
    // (without its words) and empties both lists.
    void ReleaseJobObjects();

    XlsxSetting(const XlsxSetting&) = delete;
    XlsxSetting& operator=(const XlsxSetting&) = delete;

    XlsxSetting() = default;
    ~XlsxSetting() { ReleaseJobObjects(); }
};

// Registers a split line (a line of borrowed words) for release at the end of the job.
void RegisterSplitLine(nsPDFData::CTextLine* line);

// A node's box lies in an area: more than 60 % of it inside, area at least 1 pt each way.
bool ifExcelRectsIntersect(const nsPDFData::CLayout& node, const nsPDFData::CLayout& area);
// Some member of the row set overlaps the candidate horizontally by at least
// 30 % of the narrower width.
bool judgeIfHaveUpDownLineInSet(std::vector<nsPDFData::CSortCell>& rowSet, nsPDFData::CSortCell& candidate);
// Cuts one node at wide gaps and files the pieces by area.
void sortTextLineBaseRectLayout(nsPDFData::CTextLine* node, const std::vector<nsPDFData::TableGetAttr>& areas,
                                std::vector<std::vector<nsPDFData::CSortCell>>& records);

class SheetGenerator {
public:
    // One sheet per page: builds the page's table and writes it as worksheet
    // N (".xlsx") or as "Page<k>.csv". False when a file could not be written.
    static bool letsGetSheetString(const nsPDFData::CTextPage& page, const std::wstring& packageFolder, int pageIndex,
                                   SheetList& sheets, std::wstring& sharedStrings, int64_t& sharedCount,
                                   std::vector<nsPDFData::CCellFmt>& formats);
    static void letsGetTablesFromTableBaseTextLayout(const nsPDFData::CTextPage& page,
                                                     const std::vector<nsPDFData::TableGetAttr>& areas,
                                                     std::vector<nsPDFData::CTable*>& tables);
    static void letsSortTextBaseRectLayout(const nsPDFData::CTextPage& page,
                                           const std::vector<nsPDFData::TableGetAttr>& areas,
                                           std::vector<std::vector<nsPDFData::CSortCell>>& records);
    static void letsGetTableFormTextSort(std::vector<nsPDFData::CSortCell>& records, nsPDFData::CTable& table);
    static void letsCombineTablesToOneTable(const std::vector<nsPDFData::CTable*>& tables, nsPDFData::CTable& result);

    // Worksheet N and its relationships. False when a part could not be written.
    static bool letsGetSingleTableStr(nsPDFData::CTable& table, const std::wstring& packageFolder, int sheetNumber,
                                      std::wstring& sharedStrings, int64_t& sharedCount,
                                      std::vector<nsPDFData::CCellFmt>& formats);
    // The worksheet part's text (what letsGetSingleTableStr writes).
    static std::wstring letsGetSheetXml(nsPDFData::CTable& table, int sheetNumber, std::wstring& sharedStrings,
                                        int64_t& sharedCount, std::vector<nsPDFData::CCellFmt>& formats);
    static int letsGetCellFmtIndex(nsPDFData::CCellFmt& format, std::vector<nsPDFData::CCellFmt>& formats);
    static std::wstring letsGetCellText(std::wstring& sharedStrings, int64_t& count, float x, float y,
                                        const nsPDFData::CShowCell& cell, LinkList& externalLinks,
                                        LinkList& sheetLinks, const std::wstring* singleWordText = nullptr);
    static bool isFloathString(std::wstring& text);
    static bool isNumberString(std::wstring text);

    // CSV file of one table. False when the file could not be written.
    static bool letsGetSingleTableCsvStr(nsPDFData::CTable& table, const std::wstring& unused, int pageIndex,
                                         int tableNumber);
    static std::wstring letsGetTableCsvText(nsPDFData::CTable& table);
    static std::wstring letsGetCellCsvText(float x, float y, const nsPDFData::CShowCell& cell);
};

class SharedTextGenerator {
public:
    // "<si>" item of a cell; increments count. `singleWordText`, when given,
    // stands for the text of the node's one word (a normalised number).
    static std::wstring letsGetSiString(int64_t& count, float x, float y, const nsPDFData::CTextLine& node,
                                        LinkList& externalLinks, LinkList& sheetLinks,
                                        const nsPDFData::CCellNum& cell,
                                        const std::wstring* singleWordText = nullptr);
    static std::wstring letsGetTextLineSiString(int64_t& count, float x, float y, const nsPDFData::CTextLine& node,
                                                LinkList& externalLinks, LinkList& sheetLinks,
                                                const nsPDFData::CCellNum& cell,
                                                const std::wstring* singleWordText = nullptr);
    static std::wstring letsGetBlockSiString(int64_t& count, float x, float y, const nsPDFData::CTextLine& node,
                                             LinkList& externalLinks, LinkList& sheetLinks,
                                             const nsPDFData::CCellNum& cell);
    static std::wstring letsGetNormalPaString(float startX, const nsPDFData::CTextLine& line, int& linkSlot,
                                              LinkList& externalLinks, LinkList& sheetLinks,
                                              const nsPDFData::CCellNum& cell,
                                              const std::wstring* singleWordText = nullptr);
    static std::wstring letsGetWordString(const nsPDFData::CTextWord& word, int spaceCount, int& linkSlot,
                                          LinkList& externalLinks, LinkList& sheetLinks,
                                          const nsPDFData::CCellNum& cell,
                                          const std::wstring* textOverride = nullptr);
    static std::wstring letsGetNullPaString(float size, int lineBreaks, const nsPDFData::CTextLine& line);

    // CSV text of cells.
    static std::wstring letsGetCellLineCsvText(float x, float y, const nsPDFData::CShowCell& cell);
    static std::wstring letsGetCellBlockCsvText(float x, float y, const nsPDFData::CShowCell& cell);
    static std::wstring letsGetCsvNormalPaString(float startX, const nsPDFData::CTextLine& line);
    static std::wstring letsGetCsvWordString(const nsPDFData::CTextWord& word);
    static std::wstring letsGetChangeLineCsvText();

    // Width of the gap one space stands for: 0.8 x the measured " ", or
    // 0.2 x the size when it cannot be measured.
    static float SpaceWidth(const nsPDFData::CTextWord& word);
};

class XlsxGenerator {
public:
    XlsxGenerator() = default;
    ~XlsxGenerator();
    XlsxGenerator(const XlsxGenerator&) = delete;
    XlsxGenerator& operator=(const XlsxGenerator&) = delete;

    // Starts a job. type 3 prepares the package folder "<tempFolder>/TempCreateDir"
    // from the templates; type 4 (CSV) creates the folder at outputPath.
    // False when that folder could not be prepared.
    bool letsInitialConvert(int pageCount, nsPDFData::EFileType type, nsPDFData::ExcelConvertOption option,
                            const std::wstring& outputPath, const std::wstring& resourceFolder,
                            const std::wstring& tempFolder, GetStringWidthFunc widthCallback);
    // One page, k = 1 .. n. False when a file of this page could not be written.
    bool writePage(const nsPDFData::CTextPage& page, int k);
    // Ends the job: workbook parts and zip (".xlsx"), release of the job's
    // tables. False when any part, file or the archive of the job failed.
    bool letsGenerateXlsxFile(const std::wstring& folder);
    // Ends a job that will not be finished: its package folder and its
    // spilled text go, and its tables are released.
    void abandon();
    // The workbook-level parts (content types, app, workbook rels, workbook,
    // styles, shared strings). False when one could not be written.
    bool letsGenerateRelatedFiles();
    void letsGetXlsxAttrs(std::vector<int>& numFmts, std::vector<nsPDFData::CCellFillAttr>& fills,
                          std::vector<nsPDFData::CCellBorderAttr>& borders,
                          std::vector<nsPDFData::CCellFmtRet>& results);

    // For CSV jobs: whether this job made the output folder (a cancelled job
    // may then remove it) or found it already there.
    bool createdOutputFolder() const { return m_bCreatedOutputFolder; }

    XlsxSetting m_settings;
    GetStringWidthFunc m_widthCallback = nullptr;
    std::wstring m_strPackageDir;
    std::wstring m_strResourceDir;
    std::wstring m_strOutputPath;
    std::wstring m_strSharedStrings;  // the items of the page being written
    // The items of the pages written before (".xlsx", one sheet per page).
    nsSheetSpill::CSpilledText m_spilledSharedStrings;
    int m_iPageCount = 0;
    int64_t m_iSharedStringCount = 0;
    std::vector<nsPDFData::CCellFmt> m_vecCellFmts;
    std::vector<nsPDFData::CTable*> m_vecPageTables;
    SheetList m_vecSheets;

    // The texts of the workbook-level parts for N sheets.
    std::wstring contentTypesXml(int sheetCount) const;
    std::wstring appXml(int sheetCount) const;
    std::wstring workbookRelsXml(int sheetCount) const;
    std::wstring workbookXml(int sheetCount) const;
    std::wstring stylesXml();
    std::wstring sharedStringsXml() const;
    // The shared-strings part without its items; `at` is where they go.
    std::wstring sharedStringsFrame(size_t& at) const;

private:
    bool writeCombinedSheet(int k);

    bool m_bFailed = false;               // a part or file of this job could not be written
    bool m_bCombinedWritten = false;      // all-in-one: sheet 1 / sheet.csv is written
    bool m_bCreatedOutputFolder = false;
};

}  // namespace XlsxGenerator
