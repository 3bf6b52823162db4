/*
 * Turns pictures, vector shapes and tables taken from a PDF page into the XML text of a Pages
 * document. Pictures and shape paths are built in one call from their input alone. A table is
 * gathered in steps: the constructor sizes the grid, later calls record border runs, row counts
 * and cell text in member vectors, and GetTableFlagStr joins them into one element. Recording has
 * to be finished, and uncovered cells filled, before that last call, because it only reads what is
 * there.
 */
#include "pages/DrawableHelpers.h"

#include "Common/StringHelper.h"

namespace nsPagesWriter {

namespace {
std::wstring Num(float value) { return CXmlHelper::ConvertValueToWStrByWStream(value); }
std::wstring Int(int value) { return CXmlHelper::ConvertValueToWStrByWStream(value); }
// The first cell of every row after the first counts down from this.
constexpr int kRowStartCellBase = 257;
// A fill this light (blue strictly above) is the page background.
constexpr double kNearWhiteRedGreen = 250.0;
constexpr double kNearWhiteBlue = 250.0;
}  // namespace

// ---------------------------------------------------------------- pictures

std::wstring CPagesImageHelper::GetImageElement(const ImageElement& image) const {
    const CXmlHelper& xml = m_xmlHelper;
    // The three parts come from separate fields: the picture's own size, the size it is shown at,
    // and its place.
    std::wstring geometry = xml.GetNodeWithContentWStr(
        L"sf:geometry",
        xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:naturalSize", L"sfa:w", Num(image.naturalWidth), L"sfa:h",
                                 Num(image.naturalHeight)) +
            xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:size", L"sfa:w", Num(image.width), L"sfa:h", Num(image.height)) +
            xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:position", L"sfa:x", Num(image.x), L"sfa:y", Num(image.y)));
    // Holds a reference only; a style with this identifier has to be defined elsewhere in the
    // document.
    std::wstring style = xml.GetNodeWithContentWStr(
        L"sf:style", xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:graphic-style-ref", L"sfa:IDREF", image.styleName));
    std::wstring data =
        xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:data", L"sf:path", image.fileName, L"sf:displayname", L"");
    std::wstring content = xml.GetNodeWithContentWStr(
        L"sf:content",
        xml.GetNodeWithContentWStr(
            L"sf:image-media",
            xml.GetNodeWithContentWStr(L"sf:filtered-image", xml.GetNodeWithContentWStr(L"sf:unfiltered", data))));
    // Built open so that it has an end tag to insert before. While the node is childless, that tag
    // is its only "</", so the children are joined first and go in with a single insertion;
    // afterwards the first "</" would belong to a child.
    std::wstring node = xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:media", L"sl:order", Int(image.order));
    xml.CombineWStr(node, geometry + style + content, L"</");
    return node;
}

// ---------------------------------------------------------------- shapes

bool CPagesGraphicsHelper::IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& graphic) const {
    const auto& fill = graphic.m_fillColor;
    // All three components must pass: 250, 250, 251 counts as near white, but 250, 250, 250 does
    // not, because blue has to be above the limit.
    const bool nearWhite = fill.r >= kNearWhiteRedGreen && fill.g >= kNearWhiteRedGreen && fill.b > kNearWhiteBlue;
    if (graphic.m_bFill && !nearWhite && fill.a != 0) return true;
    // Without a visible fill, one stroke that is not fully transparent is enough. Stroke colour is
    // not tested for near white, so a white outline still yields an object.
    for (const auto* segment : graphic.m_vecLineObjects)
        if (segment && segment->m_strokeColor.a != 0) return true;
    return false;
}

bool CPagesGraphicsHelper::IsGraphicsAllLineIsNoCurve(const nsPDFData::CGraphicsLine& graphic) const {
    // An empty list answers false, so "no curve" here also means that there is something to draw.
    if (graphic.m_vecLineObjects.empty()) return false;
    for (const auto* segment : graphic.m_vecLineObjects)
        if (segment && segment->m_bCurve) return false;
    return true;
}

// Makes page coordinates relative to the shape's own box: the point 110, 45 in a box at 100, 40
// becomes "10 5".
std::wstring CPagesGraphicsHelper::Point(const nsPDFData::CPoint& point, const nsPDFData::CLayout& origin) const {
    return Num(point.x - origin.pos.x) + L" " + Num(point.y - origin.pos.y);
}

std::wstring CPagesGraphicsHelper::GetGraphicsPath(const nsPDFData::CGraphicsLine& graphic) const {
    // Null entries are dropped up front, so the code below can use front() and back() and follow
    // each pointer without a test.
    std::vector<const nsPDFData::CLineObject*> segments;
    for (const auto* segment : graphic.m_vecLineObjects)
        if (segment) segments.push_back(segment);
    if (segments.empty()) return {};
    const auto& box = graphic.m_layout;
    // A lone segment stays an open path: a line is written as M and L, a curve as M and C with two
    // control points and the end.
    if (segments.size() == 1) {
        const auto& only = *segments.front();
        if (!only.m_bCurve) return L"M " + Point(only.m_ptStart, box) + L" L " + Point(only.m_ptEnd, box);
        return L"M " + Point(only.m_ptStart, box) + L" C " + Point(only.m_ptControl1, box) + L" " +
               Point(only.m_ptControl2, box) + L" " + Point(only.m_ptEnd, box) + L" ";
    }
    // Each segment continues from where the previous one ended, so only the
    // first start point is written.
    std::wstring path = L"M " + Point(segments.front()->m_ptStart, box);
    // A curve adds its two control points and its end, a line only its end. The spaces around each
    // piece keep numbers of neighbouring pieces apart.
    for (const auto* segment : segments) {
        if (segment->m_bCurve)
            path += L"C " + Point(segment->m_ptControl1, box) + L" " + Point(segment->m_ptControl2, box) + L" " +
                    Point(segment->m_ptEnd, box) + L" ";
        else
            path += L" L " + Point(segment->m_ptEnd, box) + L" ";
    }
    // Only a path made wholly of straight lines is closed; one curve leaves it open. Z draws back
    // to the start, and the M after it moves to the start of the last segment without drawing. The
    // triangle 0 0, 10 0, 10 5 ends in "L 0 0 Z M 10 5".
    if (IsGraphicsAllLineIsNoCurve(graphic)) path += L"Z M " + Point(segments.back()->m_ptStart, box);
    return path;
}

// ---------------------------------------------------------------- tables

CPagesTableHelper::CPagesTableHelper(int rows, int columns)
    : m_iColCount(columns > 0 ? columns : 0), m_iRowCount(rows > 0 ? rows : 0) {
    // Negative sizes have already become 0, so these casts cannot wrap to huge values.
    const size_t rowCount = size_t(m_iRowCount), colCount = size_t(m_iColCount);
    m_vecRowCocCount.assign(rowCount, 0);
    m_vecColNscCount.assign(colCount, 0);
    m_vecRowNscCount.assign(rowCount, 0);
    // A grid has one more line than it has columns or rows: 3 columns have vertical edges 0 to 3.
    // The run text and its count share the same index.
    m_vecVerLineRuns.assign(colCount + 1, {});
    m_vecVerLineRunCount.assign(colCount + 1, 0);
    m_vecHorLineRuns.assign(rowCount + 1, {});
    m_vecHorLineRunCount.assign(rowCount + 1, 0);
    // Row by row, one string for each cell. An empty string means that no cell has been written
    // there yet, which HasUncoveredCells and FillUncoveredCells rely on.
    m_vecCellStrs.assign(rowCount * colCount, {});
}

std::wstring CPagesTableHelper::GetVectorStyleRefStr(const std::wstring& name, int start, int stop) const {
    return m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:vector-style-ref", L"sfa:IDREF", name,
                                            L"sf:start-index", Int(start), L"sf:stop-index", Int(stop));
}

// row counts from 1, while edge counts from 0, the left side of the first column, to m_iColCount,
// the right side of the last. Row 3 covers the stretch from 2 to 3 along the edge. An empty style
// name means no border, and positions outside the grid are ignored.
void CPagesTableHelper::SetCellBorderVerLineStyleInVec(int row, int edge, const std::wstring& styleName) {
    if (styleName.empty() || edge < 0 || edge > m_iColCount || row < 1 || row > m_iRowCount) return;
    m_vecVerLineRuns[size_t(edge)] += GetVectorStyleRefStr(styleName, row - 1, row);
    // Must rise with each appended reference, since it is written out as the sf:count of the run.
    ++m_vecVerLineRunCount[size_t(edge)];
}

// The same scheme turned round: edge runs from 0 to m_iRowCount, and column 2 covers the stretch
// from 1 to 2.
void CPagesTableHelper::SetCellBorderHorLineStyleInVec(int column, int edge, const std::wstring& styleName) {
    if (styleName.empty() || edge < 0 || edge > m_iRowCount || column < 1 || column > m_iColCount) return;
    m_vecHorLineRuns[size_t(edge)] += GetVectorStyleRefStr(styleName, column - 1, column);
    ++m_vecHorLineRunCount[size_t(edge)];
}

// row counts from 0 here, unlike the rows of the border and cell methods, which count from 1.
void CPagesTableHelper::AddRowCocCount(int row) {
    if (row >= 0 && row < m_iRowCount) ++m_vecRowCocCount[size_t(row)];
}

// Takes positions counted from 1. The first cell of the table gets 0; in a table of 5 columns, the
// first cell of each later row gets 257 - 5 = 252. Other cells get kNoCellCount, which tells
// callers to leave sf:ct out.
int CPagesTableHelper::GetCTVal(int row, int column) const {
    if (row == 1 && column == 1) return 0;
    if (column == 1) return kRowStartCellBase - m_iColCount;
    return kNoCellCount;
}

void CPagesTableHelper::AnalysizeUnitCell(const nsPDFData::CLogicUnitCell& cell, const UnitCellInput& input) {
    const int r1 = cell.m_startUnitCell.m_iRowNum, c1 = cell.m_startUnitCell.m_iColNum;
    const int r2 = cell.m_endUnitCell.m_iRowNum, c2 = cell.m_endUnitCell.m_iColNum;
    // Both corners are inclusive and count from 1. A range that is reversed or leaves the grid is
    // dropped whole, before any count or cell changes.
    if (r1 < 1 || c1 < 1 || r2 < r1 || c2 < c1 || r2 > m_iRowCount || c2 > m_iColCount) return;
    const bool verMerge = r1 < r2, horMerge = c1 < c2, merged = verMerge || horMerge;
    // Counts the cells hidden by the merge, that is, all but its first. For 2 rows by 3 columns
    // the columns gain 1, 2, 2 and the rows 2, 3; both sums are 5.
    if (merged) {
        for (int col = c1; col <= (horMerge ? c2 : c1); ++col)
            m_vecColNscCount[size_t(col - 1)] += (col == c1) ? r2 - r1 : r2 - r1 + 1;
        for (int row = r1; row <= (verMerge ? r2 : r1); ++row)
            m_vecRowNscCount[size_t(row - 1)] += (row == r1) ? c2 - c1 : c2 - c1 + 1;
    }
    for (int row = r1; row <= r2; ++row) {
        for (int col = c1; col <= c2; ++col) {
            const bool first = row == r1 && col == c1;
            std::vector<XmlAttribute> attributes{{L"sf:s", input.cellStyle}};
            std::wstring name;
            // A hidden cell points back to the first cell of its merge by rows down and columns
            // across, leaving out a zero offset. In a merge from row 1, column 1, the cell at row
            // 2, column 3 gets sf:vo 1 and sf:ho 2.
            if (merged && !first) {
                name = L"sf:s";
                if (row - r1 > 0) attributes.push_back({L"sf:vo", Int(row - r1)});
                if (col - c1 > 0) attributes.push_back({L"sf:ho", Int(col - c1)});
            } else {
                name = input.hasText ? L"sf:t" : L"sf:g";
                // A span is written only in a direction that really covers more than one cell;
                // offsets are differences, so the span is one larger.
                if (merged) {
                    if (r2 - r1 > 0) attributes.push_back({L"sf:row-span", Int(r2 - r1 + 1)});
                    if (c2 - c1 > 0) attributes.push_back({L"sf:col-span", Int(c2 - c1 + 1)});
                }
                if (input.hasText) {
                    attributes.push_back({L"sf:w", Num(input.width)});
                    attributes.push_back({L"sf:h", Num(input.height)});
                }
            }
            // Depends on the place in the whole table, so hidden cells of a merge can carry sf:ct
            // as well.
            const int count = GetCTVal(row, col);
            if (count != kNoCellCount) attributes.push_back({L"sf:ct", Int(count)});
            std::wstring text;
            // Only the first cell holds the text. It is joined in as ready-made XML, so it must be
            // well formed and escaped beforehand.
            if (first && input.hasText) {
                text = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, name, attributes);
                m_xmlHelper.CombineWStr(text, L"<sf:ct><sf:so><sf:text-body>" + input.text +
                                                  L"</sf:text-body></sf:so></sf:ct>", L"</");
            } else {
                text = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, name, attributes);
            }
            // Both positions count from 1: with 4 columns, row 2, column 3 goes to 2 + 4 * 1 = 6.
            // A later call for the same place replaces the earlier text.
            m_vecCellStrs[size_t(col - 1) + size_t(m_iColCount) * size_t(row - 1)] = text;
        }
    }
}

bool CPagesTableHelper::HasUncoveredCells() const {
    for (const auto& cell : m_vecCellStrs)
        if (cell.empty()) return true;
    return false;
}

// Writes a plain cell without text wherever the string is still empty and keeps the rest. The
// written cells carry no row or column number, so a gap would leave the list shorter than the
// sf:ocnt of the grid.
void CPagesTableHelper::FillUncoveredCells(const std::wstring& style) {
    for (int row = 1; row <= m_iRowCount; ++row) {
        for (int col = 1; col <= m_iColCount; ++col) {
            std::wstring& cell = m_vecCellStrs[size_t(col - 1) + size_t(m_iColCount) * size_t(row - 1)];
            if (!cell.empty()) continue;
            std::vector<XmlAttribute> attributes{{L"sf:s", style}};
            const int count = GetCTVal(row, col);
            if (count != kNoCellCount) attributes.push_back({L"sf:ct", Int(count)});
            cell = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:g", attributes);
        }
    }
}

std::wstring CPagesTableHelper::GetGridlineStyleStr(const std::wstring& element, const std::vector<std::wstring>& runs,
                                                    const std::vector<int>& counts) const {
    std::wstring content;
    int used = 0;
    for (size_t edge = 0; edge < runs.size(); ++edge) {
        // Edges without borders are left out, but the others keep their real index: with borders
        // on edges 0 and 3 only, the array size is 2 and the indexes are 0 and 3.
        if (counts[edge] <= 0 || runs[edge].empty()) continue;
        std::wstring run = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:style-run", L"sf:gridline-index",
                                                            Int(int(edge)), L"sf:count", Int(counts[edge]));
        m_xmlHelper.CombineWStr(run, runs[edge], L"</");
        content += run;
        ++used;
    }
    // The element is still written when no edge has a border, with size 0 and no children.
    if (used == 0) return m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, element, L"sf:array-size", L"0");
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, element, L"sf:array-size", Int(used));
    m_xmlHelper.CombineWStr(node, content, L"</");
    return node;
}

// table must describe the same grid as this object: m_vecColPos needs one entry more than there
// are columns, and m_vecRowPos one more than there are rows, because sizes are taken from
// neighbouring positions.
std::wstring CPagesTableHelper::GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableNumber,
                                                int orderBase) const {
    const CXmlHelper& xml = m_xmlHelper;
    const int columns = m_iColCount, rows = m_iRowCount;
    std::wstring columnText;
    // Column positions 10, 60, 90 give widths 50 and 30. The count of hidden cells is added only
    // where a merge touched the column.
    for (int col = 0; col < columns; ++col) {
        std::vector<XmlAttribute> attributes{
            {L"sf:width", Num(table.m_vecColPos[size_t(col) + 1] - table.m_vecColPos[size_t(col)])},
            {L"sf:nc", Int(columns)}};
        if (m_vecColNscCount[size_t(col)] > 0) attributes.push_back({L"sf:nsc", Int(m_vecColNscCount[size_t(col)])});
        columnText += xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:grid-column", attributes);
    }
    std::wstring columnsNode = xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:columns", L"sf:count", Int(columns));
    xml.CombineWStr(columnsNode, columnText, L"</");

    std::wstring rowText;
    for (int row = 0; row < rows; ++row) {
        std::vector<XmlAttribute> attributes{
            {L"sf:height", Num(table.m_vecRowPos[size_t(row) + 1] - table.m_vecRowPos[size_t(row)])},
            {L"sf:nc", Int(rows)}};
        if (m_vecRowNscCount[size_t(row)] > 0) attributes.push_back({L"sf:nsc", Int(m_vecRowNscCount[size_t(row)])});
        if (m_vecRowCocCount[size_t(row)] != 0) attributes.push_back({L"sf:ncoc", Int(m_vecRowCocCount[size_t(row)])});
        rowText += xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:grid-row", attributes);
    }
    std::wstring rowsNode = xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:rows", L"sf:count", Int(rows));
    xml.CombineWStr(rowsNode, rowText, L"</");

    std::wstring cells;
    // Joined in storage order, left to right and then down; the order alone tells which cell is
    // which.
    for (const auto& cell : m_vecCellStrs) cells += cell;
    std::wstring grid = xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:grid",
                                                 {{L"sf:ocnt", Int(rows * columns)},
                                                  {L"sf:numcols", Int(columns)},
                                                  {L"sf:numrows", Int(rows)},
                                                  {L"sf:hiddennumcols", L"0"},
                                                  {L"sf:hiddennumrows", L"0"},
                                                  {L"sf:ncc", L"true"}});
    xml.CombineWStr(grid,
                    columnsNode + GetGridlineStyleStr(L"sf:vertical-gridline-styles", m_vecVerLineRuns, m_vecVerLineRunCount) +
                        rowsNode +
                        GetGridlineStyleStr(L"sf:horizontal-gridline-styles", m_vecHorLineRuns, m_vecHorLineRunCount) +
                        xml.GetNodeWithContentWStr(L"sf:datasource", cells),
                    L"</");
    // The identifier is drawn anew on each call, so writing the same table twice gives different
    // text.
    std::wstring model = xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:tabular-model",
                                                  {{L"sf:name", L"Unnamed Table"},
                                                   {L"sf:id", CXmlHelper::GetRandNumWString()},
                                                   {L"sf:num-header-rows", L"0"},
                                                   {L"sf:num-footer-rows", L"0"},
                                                   {L"sf:num-header-columns", L"0"},
                                                   {L"sf:name-is-visible", L"false"},
                                                   {L"sf:grouping-enabled", L"false"},
                                                   {L"sf:header-rows-frozen", L"false"},
                                                   {L"sf:header-columns-frozen", L"false"}});
    // The same fixed style identifier appears again in sf:style below; a change has to reach both
    // places and the style's definition.
    xml.CombineWStr(model, L"<sf:tabular-style-ref  sfa:IDREF=\"SFTTableStyle-1\"/>" + grid, L"</");

    const auto& box = table.m_layout;
    // The natural size is written in whole numbers, while size and position keep their fractions.
    std::wstring geometry = xml.GetNodeWithContentWStr(
        L"sf:geometry",
        xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:naturalSize", L"sfa:w", Int(TruncToInt(box.siz.sx)), L"sfa:h",
                                 Int(TruncToInt(box.siz.sy))) +
            xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:size", L"sfa:w", Num(box.siz.sx), L"sfa:h", Num(box.siz.sy)) +
            xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:position", L"sfa:x", Num(box.pos.x), L"sfa:y", Num(box.pos.y)));
    std::wstring style = L"<sf:style><sf:tabular-style-ref sfa:IDREF=\"SFTTableStyle-1\"/></sf:style>";
    // The place in the drawing order is the table's number moved up by orderBase: table 2 with
    // base 100 gets 102.
    std::wstring node = xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:tabular-info", L"sl:order",
                                                 ConvertIntToWstring(long(tableNumber) + orderBase, 10));
    xml.CombineWStr(node, geometry + style + model, L"</");
    return node;
}

}  // namespace nsPagesWriter
