// The frame of the data-based spreadsheet writer and its workbook-level parts.
#include "spreadsheet/XlsxGenerator.h"

#include <sys/stat.h>

#include "Common/FileHelper.h"
#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "spreadsheet/XlsxHelper.h"
#include "spreadsheet/XlsxUtil.h"

using namespace nsPDFData;
using nsCommon::WorkCancelled;

namespace XlsxGenerator {

namespace {

const wchar_t* const kRelTypeBase = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::wstring Num(long v) { return ConvertLongToWstring(v, 10); }

// Builds one entry of the workbook's relationships part. The id becomes "rId" plus the number,
// which is the key workbookXml uses to point at its sheets, and the target is relative to the xl
// folder.
std::wstring Relationship(long id, const wchar_t* kind, const std::wstring& target) {
    return L"\n\t<Relationship Id=\"rId" + Num(id) + L"\" Type=\"" + kRelTypeBase + kind + L"\" Target=\"" + target +
           L"\"/>";
}

// An empty path, a missing path and a path that names a plain file all give false.
bool IsFolder(const std::wstring& path) {
    const std::string p = dvout::PathBytes(path);
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// ------------------------------------------------------------ settings

namespace {
// Settings of the innermost open CScope on this thread, or null outside every scope. Being
// thread-local, jobs running on different threads do not see each other's settings.
thread_local XlsxSetting* t_pCurrentSetting = nullptr;
// The settings of the job this thread started last, while its writer lives.
thread_local XlsxSetting* t_pLastStarted = nullptr;
}  // namespace

// Looks for the settings in a fixed order: the open scope, then the job last started on this
// thread, then a spare object of the thread. The result is therefore never null, and code outside
// the class reaches the job's settings without having them passed in.
XlsxSetting* XlsxSetting::GetInstance() {
    if (t_pCurrentSetting) return t_pCurrentSetting;
    if (t_pLastStarted) return t_pLastStarted;
    thread_local XlsxSetting outsideAnyJob;
    return &outsideAnyJob;
}

// Remembers the settings that were current before, so scopes can be nested and each one restores
// what it found. The settings object must outlive the scope, because only its address is kept.
XlsxSetting::CScope::CScope(XlsxSetting& settings, GetStringWidthFunc widthFunc) : m_pPrevious(t_pCurrentSetting) {
    t_pCurrentSetting = &settings;
    ConvertData::GetInstance()->m_pfnGetStringWidth = widthFunc;
}

XlsxSetting::CScope::~CScope() { t_pCurrentSetting = m_pPrevious; }

// Frees what the job collected on the heap. A table's destructor does not delete its cells and
// slots, so ReleaseContents has to run before the delete. Clearing both vectors makes a second
// call harmless, which matters because writePage, the final call and abandon may all come here.
void XlsxSetting::ReleaseJobObjects() {
    for (CTable* t : m_vecTables) {
        if (!t) continue;
        t->ReleaseContents();
        delete t;
    }
    m_vecTables.clear();
    for (CTextLine* line : m_vecSplitLines) {
        if (!line) continue;
        line->m_lstTextWords.clear();  // the words belong to the page
        delete line;
    }
    m_vecSplitLines.clear();
}

// Hands the line over to the current job's settings, which delete it in ReleaseJobObjects. It must
// therefore come from new and be registered once, while the right job's scope is open.
void RegisterSplitLine(CTextLine* line) { XlsxSetting::GetInstance()->m_vecSplitLines.push_back(line); }

// ------------------------------------------------------------ the frame

XlsxGenerator::~XlsxGenerator() {
    // Without this, GetInstance could return the settings of a destroyed writer. A job started
    // later on the thread has replaced the pointer already and is left alone.
    if (t_pLastStarted == &m_settings) t_pLastStarted = nullptr;
}

// Starts a job and clears the counts, lists and flags of the one before, so the same writer can be
// used again. It must run before writePage. For ".xlsx" it prepares a package folder from the
// template; for any other type it makes sure the output folder exists.
bool XlsxGenerator::letsInitialConvert(int pageCount, EFileType type, ExcelConvertOption option,
                                       const std::wstring& outputPath, const std::wstring& resourceFolder,
                                       const std::wstring& tempFolder, GetStringWidthFunc widthCallback) {
    m_widthCallback = widthCallback;
    t_pLastStarted = &m_settings;
    // The scope comes before the first GetInstance call, so that the lines below fill this
    // writer's settings and not those of another job.
    XlsxSetting::CScope scope(m_settings, m_widthCallback);
    m_iPageCount = pageCount;

    XlsxSetting* settings = XlsxSetting::GetInstance();
    settings->m_fileType = type;
    settings->m_bAllInOneSheet = option.m_bAllInOneSheet ? 1 : 0;
    settings->m_bRetainAttr = option.m_bRetainAttr ? 1 : 0;
    // A job that never reached its final call (cancelled) left its tables
    // and split lines here; they refer to no page memory and go now.
    settings->ReleaseJobObjects();
    settings->m_strOutputPath = outputPath;

    m_strOutputPath = outputPath;
    m_iSharedStringCount = 0;
    m_vecCellFmts.clear();
    m_vecSheets.clear();
    m_vecPageTables.clear();
    m_strResourceDir = resourceFolder;
    m_strSharedStrings.clear();
    m_spilledSharedStrings.Reset();
    m_bFailed = false;
    m_bCombinedWritten = false;
    m_bCreatedOutputFolder = false;

    if (type == emXlsx) {
        // The folder name is fixed, so jobs that run at the same time each need a temporary folder
        // of their own.
        m_strPackageDir = tempFolder + L"/TempCreateDir";
        // Beside the package folder, so that it never lands in the package.
        m_spilledSharedStrings.Start(m_strPackageDir + L".strings");
        // Whatever an earlier job left in the folder is removed first; it would otherwise be
        // packed into the new workbook.
        deletePathDir(m_strPackageDir);
        bool ok = CreatePathDir(m_strPackageDir);
        ok = InitialXlsxResW(XlsxTemplateFolder(resourceFolder), m_strPackageDir) && ok;
        if (!ok) m_bFailed = true;
    } else {
        // Every CSV file of the job goes into a folder at the output path.
        if (!IsFolder(outputPath)) m_bCreatedOutputFolder = CreatePathDir(outputPath);
        // The folder's presence decides, not the result of creating it. A plain file at the output
        // path makes the job fail here, while a folder that was there before is accepted and
        // m_bCreatedOutputFolder stays false.
        if (!IsFolder(outputPath)) m_bFailed = true;
    }
    return !m_bFailed;
}

// Joins the tables gathered from the pages into one and writes it as the only sheet. For ".xlsx"
// it becomes sheet 1; for CSV the page number k is passed on.
bool XlsxGenerator::writeCombinedSheet(int k) {
    XlsxSetting* settings = XlsxSetting::GetInstance();
    auto* combined = new CTable;
    SheetGenerator::letsCombineTablesToOneTable(m_vecPageTables, *combined);
    // Registered before it is written, so that ReleaseJobObjects frees the table whether or not
    // the writing succeeds.
    settings->m_vecTables.push_back(combined);
    // Set before the outcome is known: a failed attempt is not repeated by the final call, and the
    // failure travels through the return value instead.
    m_bCombinedWritten = true;
    if (settings->m_fileType == emXlsx)
        return SheetGenerator::letsGetSingleTableStr(*combined, m_strPackageDir, 1, m_strSharedStrings,
                                                     m_iSharedStringCount, m_vecCellFmts);
    return SheetGenerator::letsGetSingleTableCsvStr(*combined, m_strPackageDir, k, 1);
}

// Handles one page in one of two ways. With a sheet per page, the sheet is written now and the
// page's objects are released. With all pages in one sheet, the tables are only collected, and
// they are written when the last page arrives.
bool XlsxGenerator::writePage(const CTextPage& page, int k) {
    XlsxSetting::CScope scope(m_settings, m_widthCallback);
    XlsxSetting* settings = XlsxSetting::GetInstance();
    bool ok = true;
    if (settings->m_bAllInOneSheet != 1) {
        ok = SheetGenerator::letsGetSheetString(page, m_strPackageDir, k, m_vecSheets, m_strSharedStrings,
                                                m_iSharedStringCount, m_vecCellFmts);
        // The page's sheet is written and the page may go now: its table
        // and split lines would otherwise stay to the end of the job, and
        // its shared strings wait on disk.
        settings->ReleaseJobObjects();
        // The new items move behind those of earlier pages and m_strSharedStrings starts empty
        // again, while m_iSharedStringCount runs on through the job. For CSV no spill path was
        // set, so Spill simply succeeds.
        m_spilledSharedStrings.Append(m_strSharedStrings);
        std::wstring().swap(m_strSharedStrings);
        if (!m_spilledSharedStrings.Spill()) ok = false;
    } else {
        // The whole page box serves as the single area to gather text from.
        std::vector<TableGetAttr> areas{TableGetAttr(page.m_layout)};
        SheetGenerator::letsGetTablesFromTableBaseTextLayout(page, areas, m_vecPageTables);
        // Pages must come in order, with k reaching the page count on the last one. In a job of 3
        // pages the combined sheet is written at k = 3; if only 2 arrive, the final call writes
        // it.
        if (k == m_iPageCount && !m_bCombinedWritten) ok = writeCombinedSheet(k);
    }
    // The flag stays set for the rest of the job, so the final call reports failure even if every
    // later page succeeds.
    if (!ok) m_bFailed = true;
    // A page stopped by a cancel is unfinished; the job drops what it began.
    return ok && !WorkCancelled();
}

// Finishes the job: it fills in a missing sheet, writes the workbook-level parts, zips the package
// and then deletes the folder. An earlier failure does not stop these steps, but the result is
// still false. In the combined expressions the call stands before "&& ok", so that it runs even
// when ok is already false.
bool XlsxGenerator::letsGenerateXlsxFile(const std::wstring& folder) {
    XlsxSetting::CScope scope(m_settings, m_widthCallback);
    XlsxSetting* settings = XlsxSetting::GetInstance();
    bool ok = !m_bFailed;
    // The workbook lists sheet 1 (all in one) or at least one sheet; make
    // sure what it lists exists even when fewer pages came than announced.
    if (settings->m_bAllInOneSheet == 1) {
        if (!m_bCombinedWritten) ok = writeCombinedSheet(m_iPageCount) && ok;
    } else if (settings->m_fileType == emXlsx && m_vecSheets.empty()) {
        // A job without pages still gets one blank sheet. The entry's first number, 1, gives it
        // the name "Page1" in workbookXml and appXml.
        CTable empty;
        m_vecSheets.emplace_back(1, 1);
        ok = SheetGenerator::letsGetSingleTableStr(empty, m_strPackageDir, 1, m_strSharedStrings,
                                                   m_iSharedStringCount, m_vecCellFmts) &&
             ok;
    }
    if (settings->m_fileType == emXlsx) {
        // After a cancel nothing more is written: the job drops the package.
        if (!WorkCancelled()) ok = letsGenerateRelatedFiles() && ok;
        if (!WorkCancelled()) ok = writeZipFile(m_strPackageDir, m_strOutputPath, folder) && ok;
        // Comes after zipping, which reads the folder, and also runs after a cancel, so no package
        // folder remains.
        deletePathDir(m_strPackageDir);
        m_spilledSharedStrings.Reset();
    }
    // Comes last because writeCombinedSheet still needed the collected page tables above.
    settings->ReleaseJobObjects();
    m_vecPageTables.clear();
    return ok && !WorkCancelled();
}

// Ends a job without a result. The folder is deleted only for ".xlsx" and only if a path was set,
// so the call can also be made on a writer that was never started. Files in a CSV output folder
// are not touched here.
void XlsxGenerator::abandon() {
    XlsxSetting::CScope scope(m_settings, m_widthCallback);
    if (XlsxSetting::GetInstance()->m_fileType == emXlsx && !m_strPackageDir.empty()) deletePathDir(m_strPackageDir);
    m_spilledSharedStrings.Reset();
    std::wstring().swap(m_strSharedStrings);
    XlsxSetting::GetInstance()->ReleaseJobObjects();
    m_vecPageTables.clear();
}

// ------------------------------------------------------------ package parts

std::wstring XlsxGenerator::contentTypesXml(int N) const {
    // Default entries give a type by file extension and Override entries give one for a single
    // part. The sheets need an Override each, or they would count as plain XML under the "xml"
    // default.
    std::wstring x = kXmlHead;
    x += L"\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    x += L"\n\t<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings\"/>";
    x += L"\n\t<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
    x += L"\n\t<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    x += L"\n\t<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
    x += L"\n\t<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    x += L"\n\t<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    x += L"\n\t<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>";
    // Part names must match the files in the package, sheet1.xml up to sheetN.xml without gaps.
    for (int j = 1; j <= N; ++j)
        x += L"\n\t<Override PartName=\"/xl/worksheets/sheet" + Num(j) +
             L".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    x += L"\n\t<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    x += L"\n\t<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
    x += L"\n</Types>";
    return x;
}

// Builds the document properties with the list of sheet titles. The titles repeat the sheet names
// written by workbookXml, so a change of naming has to be made in both.
std::wstring XlsxGenerator::appXml(int N) const {
    bool allInOne = XlsxSetting::GetInstance()->m_bAllInOneSheet == 1;
    std::wstring x = kXmlHead;
    x += L"\n<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
         L"xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
    x += L"\n\t<Application>Docuvane OCR</Application>";
    x += L"\n\t<DocSecurity>0</DocSecurity>";
    x += L"\n\t<ScaleCrop>false</ScaleCrop>";
    x += L"\n\t<HeadingPairs>";
    x += L"\n\t\t<vt:vector size=\"2\" baseType=\"variant\">";
    x += L"\n\t\t\t<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>";
    x += L"\n\t\t\t<vt:variant>\n\t\t\t\t<vt:i4>" + Num(N) + L"</vt:i4>\n\t\t\t</vt:variant>";
    x += L"\n\t\t</vt:vector>";
    x += L"\n\t</HeadingPairs>";
    x += L"\n\t<TitlesOfParts>";
    if (allInOne) {
        x += L"\n\t\t<vt:vector size=\"1\" baseType=\"lpstr\">";
        x += L"\n\t\t\t<vt:lpstr>Sheet1</vt:lpstr>";
    } else {
        // The vector size must equal the number of titles that follow. This holds because N is the
        // size of m_vecSheets in this mode.
        x += L"\n\t\t<vt:vector size=\"" + Num(N) + L"\" baseType=\"lpstr\">";
        for (const auto& sheet : m_vecSheets) x += L"\n\t\t\t<vt:lpstr>Page" + Num(sheet.first) + L"</vt:lpstr>";
    }
    x += L"\n\t\t</vt:vector>";
    x += L"\n\t</TitlesOfParts>";
    x += L"\n\t<Company></Company>";
    x += L"\n\t<LinksUpToDate>false</LinksUpToDate>";
    x += L"\n\t<SharedDoc>false</SharedDoc>";
    x += L"\n\t<HyperlinksChanged>false</HyperlinksChanged>";
    x += L"\n\t<AppVersion>12.0000</AppVersion>";
    x += L"\n</Properties>";
    return x;
}

// Links the workbook to its sheets, shared strings, styles and theme. Sheets take the ids 1 to N
// because workbookXml refers to them by those numbers, and the other parts follow. With N = 3 the
// sheets are rId1 to rId3, the theme rId4, the styles rId5 and the shared strings rId6.
std::wstring XlsxGenerator::workbookRelsXml(int N) const {
    bool allInOne = XlsxSetting::GetInstance()->m_bAllInOneSheet == 1;
    std::wstring x = kXmlHead;
    x += L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    if (allInOne) {
        // The same numbering with N = 1: sheet 1, theme 2, styles 3, shared strings 4.
        x += Relationship(1, L"worksheet", L"worksheets/sheet1.xml");
        x += Relationship(4, L"sharedStrings", L"sharedStrings.xml");
        x += Relationship(3, L"styles", L"styles.xml");
        x += Relationship(2, L"theme", L"theme/theme1.xml");
    } else {
        // The target names the part exactly as it is stored: zip readers
        // compare names with their case.
        for (int j = N; j >= 1; --j) x += Relationship(j, L"worksheet", L"worksheets/sheet" + Num(j) + L".xml");
        x += Relationship(N + 3, L"sharedStrings", L"sharedStrings.xml");
        x += Relationship(N + 2, L"styles", L"styles.xml");
        x += Relationship(N + 1, L"theme", L"theme/theme1.xml");
    }
    x += L"\n</Relationships>";
    return x;
}

// Lists the sheets in the order in which their entries were added. Each r:id has to exist in
// workbookRelsXml, otherwise the sheet cannot be found.
std::wstring XlsxGenerator::workbookXml(int N) const {
    bool allInOne = XlsxSetting::GetInstance()->m_bAllInOneSheet == 1;
    std::wstring x = kXmlHead;
    x += L"\n<workbook xmlns=\"";
    x += kMainNs;
    x += L"\" xmlns:r=\"";
    x += kRelNs;
    x += L"\">";
    x += L"\n\t<fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>";
    x += L"\n\t<workbookPr filterPrivacy=\"1\" defaultThemeVersion=\"124226\"/>";
    x += L"\n\t<bookViews><workbookView xWindow=\"0\" yWindow=\"90\" windowWidth=\"19200\" windowHeight=\"11640\"/></bookViews>";
    x += L"\n\t<sheets>";
    if (allInOne) {
        x += L"\n\t\t<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>";
    } else {
        // Name and number are independent: if the second entry's first value is 5, the sheet is
        // called "Page5" but has sheetId 2 and rId2. N must not exceed the size of m_vecSheets,
        // which is indexed here.
        for (int j = 1; j <= N; ++j)
            x += L"\n\t\t<sheet name=\"Page" + Num(m_vecSheets[static_cast<size_t>(j - 1)].first) + L"\" sheetId=\"" +
                 Num(j) + L"\" r:id=\"rId" + Num(j) + L"\"/>";
    }
    x += L"\n\t</sheets>";
    x += L"\n\t<calcPr calcId=\"125725\"/>";
    x += L"\n</workbook>";
    return x;
}

// Reduces the job's formats to lists of distinct parts and records, for each format, where its
// parts stand. The caller may seed the lists, and a format that equals a seed reuses it. The
// results keep the order of m_vecCellFmts, one for each format.
void XlsxGenerator::letsGetXlsxAttrs(std::vector<int>& numFmts, std::vector<CCellFillAttr>& fills,
                                     std::vector<CCellBorderAttr>& borders, std::vector<CCellFmtRet>& results) {
    for (const CCellFmt& fmt : m_vecCellFmts) {
        CCellFmtRet ret;
        size_t i = 0;
        for (; i < numFmts.size(); ++i)
            if (numFmts[i] == fmt.m_alignment.m_iNumFmt) break;
        if (i == numFmts.size()) numFmts.push_back(fmt.m_alignment.m_iNumFmt);
        ret.m_iNumFmtIndex = static_cast<int>(i);

        // When the search finds nothing, i ends at the old size, which is exactly the index the
        // pushed fill gets. With only the two seeds present, the first new fill is number 2.
        for (i = 0; i < fills.size(); ++i)
            if (fills[i].m_color == fmt.m_fillAttr.m_color && fills[i].m_iPattern == fmt.m_fillAttr.m_iPattern) break;
        if (i == fills.size()) fills.push_back(fmt.m_fillAttr);
        ret.m_iFillIndex = static_cast<int>(i);

        // Borders work the same way. An untouched border record equals the second seed of
        // stylesXml and so gets index 1.
        for (i = 0; i < borders.size(); ++i)
            if (borders[i] == fmt.m_borderAttr) break;
        if (i == borders.size()) borders.push_back(fmt.m_borderAttr);
        ret.m_iBorderIndex = static_cast<int>(i);
        results.push_back(ret);
    }
}

// Builds the styles part from the formats collected while the sheets were written. Fills and
// borders are written as lists, and the cell formats refer to them by position, so the order of
// each list must not change after letsGetXlsxAttrs has run.
std::wstring XlsxGenerator::stylesXml() {
    std::vector<int> numFmts;
    CColor black(0.0, 0.0, 0.0, 1.0);
    // Spreadsheet programs reserve the first two fills for "none" and "gray125", so real fills may
    // only start at index 2.
    std::vector<CCellFillAttr> fills{CCellFillAttr(black, 0), CCellFillAttr(black, 1)};
    std::vector<CCellBorderAttr> borders(2);
    // Border 0 has no lines on any side. Border 1 keeps the default style 0, which is written as a
    // thin black line on all four sides.
    borders[0].m_iLeftStyle = borders[0].m_iRightStyle = borders[0].m_iTopStyle = borders[0].m_iBottomStyle = -1;
    std::vector<CCellFmtRet> results;
    letsGetXlsxAttrs(numFmts, fills, borders, results);

    // The cell model keeps its colour components as fractions of 1.
    auto colour = [](const CColor& c) {
        return ConvertColorToWstring(TruncToInt(c.r * 255.0), TruncToInt(c.g * 255.0), TruncToInt(c.b * 255.0));
    };

    std::wstring x = kXmlHead;
    x += L"\n<styleSheet xmlns=\"";
    x += kMainNs;
    x += L"\">";
    x += L"\n\t<fonts count=\"1\">\n\t\t<font>\n\t\t\t<sz val=\"10\"/>\n\t\t\t<name val=\"Verdana\"/>\n\t\t</font>\n\t</fonts>";

    x += L"\n\t<fills count=\"" + Num(static_cast<long>(fills.size())) + L"\">";
    // Only patterns 0 to 2 produce an element. A format has to keep to these values, or the count
    // above and the later fill indexes would no longer fit the list.
    for (const CCellFillAttr& f : fills) {
        if (f.m_iPattern == 0)
            x += L"\n\t\t<fill><patternFill patternType=\"none\"/></fill>";
        else if (f.m_iPattern == 1)
            x += L"\n\t\t<fill><patternFill patternType=\"gray125\"/></fill>";
        else if (f.m_iPattern == 2)
            x += L"\n\t\t<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF" + colour(f.m_color) +
                 L"\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    }
    x += L"\n\t</fills>";

    x += L"\n\t<borders count=\"" + Num(static_cast<long>(borders.size())) + L"\">";
    for (const CCellBorderAttr& b : borders) {
        x += L"\n\t\t<border>";
        // The file format prescribes this order of the sides within a border.
        const struct { const wchar_t* name; int style; const CColor* color; } sides[] = {
            {L"left", b.m_iLeftStyle, &b.m_leftColor},
            {L"right", b.m_iRightStyle, &b.m_rightColor},
            {L"top", b.m_iTopStyle, &b.m_topColor},
            {L"bottom", b.m_iBottomStyle, &b.m_bottomColor},
        };
        for (const auto& side : sides) {
            if (side.style == -1)
                x += std::wstring(L"\n\t\t\t<") + side.name + L"/>";
            else
                x += std::wstring(L"\n\t\t\t<") + side.name + L" style=\"thin\"><color rgb=\"FF" + colour(*side.color) +
                     L"\"/></" + side.name + L">";
        }
        x += L"\n\t\t</border>";
    }
    x += L"\n\t</borders>";

    x += L"\n\t<cellStyleXfs count=\"2\">";
    x += L"\n\t\t<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment vertical=\"center\"/></xf>";
    x += L"\n\t\t<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"0\" applyFill=\"0\" "
         L"applyBorder=\"0\" applyAlignment=\"0\" applyProtection=\"0\"><alignment vertical=\"top\"/><protection "
         L"locked=\"0\"/></xf>";
    x += L"\n\t</cellStyleXfs>";

    static const wchar_t* const kHorizontal[] = {L"left", L"center", L"right"};
    static const wchar_t* const kVertical[] = {L"top", L"center", L"bottom"};
    // Two fixed formats come first, so the job's format i has index i + 2: the third one, i = 2,
    // is number 4.
    x += L"\n\t<cellXfs count=\"" + Num(static_cast<long>(results.size()) + 2) + L"\">";
    x += L"\n\t\t<xf fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\">\n\t\t\t<alignment vertical=\"center\" />\n\t\t</xf>";
    x += L"\n\t\t<xf fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\">\n\t\t\t<alignment vertical=\"center\" />\n\t\t</xf>";
    for (size_t i = 0; i < results.size(); ++i) {
        const CCellFmtRet& r = results[i];
        // Alignment is not reduced to a list of its own; it is read from the format at the same
        // position as the result.
        const CCellAlignment& al = m_vecCellFmts[i].m_alignment;
        x += L"\n\t\t<xf ";
        x += r.m_iNumFmtIndex == 0 ? std::wstring(L"numFmtId=\"0\"") : L"numFmtId=\"" + Num(r.m_iNumFmtIndex + 175) + L"\"";
        x += L" fontId=\"0\" fillId=\"" + Num(r.m_iFillIndex) + L"\" borderId=\"" + Num(r.m_iBorderIndex) + L"\" xfId=\"0\"";
        if (r.m_iNumFmtIndex != 0) x += L" applyNumberFormat=\"1\"";
        // Index 0 is the seed without a fill, and likewise for borders below, so there is nothing
        // to apply.
        if (r.m_iFillIndex != 0) x += L" applyFill=\"1\"";
        if (r.m_iBorderIndex != 0) x += L" applyBorder=\"1\"";
        // The range check keeps the table lookup within its three names.
        const wchar_t* h = (al.m_iHorizontal >= 0 && al.m_iHorizontal < 3) ? kHorizontal[al.m_iHorizontal] : L"";
        const wchar_t* v = (al.m_iVertical >= 0 && al.m_iVertical < 3) ? kVertical[al.m_iVertical] : L"";
        x += std::wstring(L" applyAlignment=\"1\"><alignment horizontal=\"") + h + L"\" vertical=\"" + v + L"\"";
        if (al.m_bWrapText) x += L" wrapText=\"1\"";
        x += L"/></xf>";
    }
    x += L"\n\t</cellXfs>";
    x += L"\n\t<dxfs count=\"0\"/>";
    x += L"\n\t<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>";
    x += L"\n</styleSheet>";
    return x;
}

// Returns the shared strings part without its items and sets at to the place where they belong.
// Both counts are the same number, the total m_iSharedStringCount, so that must be final before
// this is called.
std::wstring XlsxGenerator::sharedStringsFrame(size_t& at) const {
    std::wstring S = Num(static_cast<long>(m_iSharedStringCount));
    std::wstring x = kXmlHead;
    x += L"<sst xmlns=\"";
    x += kMainNs;
    x += L"\" count=\"" + S + L"\" uniqueCount=\"" + S + L"\">";
    // Taken before the closing tag is added, so that inserted items land inside the sst element.
    at = x.size();
    x += L"\n</sst>";
    return x;
}

// Joins the whole part in memory: spilled items first, then those not yet handed over, which keeps
// them in the order of their indexes.
std::wstring XlsxGenerator::sharedStringsXml() const {
    size_t at = 0;
    std::wstring x = sharedStringsFrame(at);
    return x.insert(at, m_spilledSharedStrings.Text() + m_strSharedStrings);
}

// Writes the parts that depend on the finished sheet list, so it must run after the last sheet and
// before zipping. Each part is tried even if one before it failed.
bool XlsxGenerator::letsGenerateRelatedFiles() {
    int N = XlsxSetting::GetInstance()->m_bAllInOneSheet == 1 ? 1 : static_cast<int>(m_vecSheets.size());
    bool ok = fileFromString(m_strPackageDir + L"/[Content_Types].xml", contentTypesXml(N));
    ok = fileFromString(m_strPackageDir + L"/docProps/app.xml", appXml(N)) && ok;
    ok = fileFromString(m_strPackageDir + L"/xl/_rels/workbook.xml.rels", workbookRelsXml(N)) && ok;
    ok = fileFromString(m_strPackageDir + L"/xl/workbook.xml", workbookXml(N)) && ok;
    ok = fileFromString(m_strPackageDir + L"/xl/styles.xml", stylesXml()) && ok;
    // Streamed: joined, the items of a long job would be its largest string.
    m_spilledSharedStrings.Append(m_strSharedStrings);
    // The items were just handed over, and keeping them here as well would hold them twice. With
    // all pages in one sheet this is their first transfer, because writePage does not spill in
    // that mode.
    std::wstring().swap(m_strSharedStrings);
    size_t at = 0;
    const std::wstring frame = sharedStringsFrame(at);
    // Reads the spill file, so Reset may only follow after this; letsGenerateXlsxFile calls it
    // once the package is zipped.
    ok = m_spilledSharedStrings.WritePart(m_strPackageDir + L"/xl/sharedStrings.xml", frame, at) && ok;
    return ok;
}

}  // namespace XlsxGenerator
