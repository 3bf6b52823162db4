#include "AreaTemplate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "analysis/table/TableRecognizer.h"
#include "extraction/MuInterface/MuInterface.h"

using nsPDFData::CGrid;

namespace dvareas {

namespace {

// Two lines closer than this share one row or column edge: they are the
// same rule drawn twice, a stroke's width apart at most.
constexpr float kSameEdgeDistance = 0.1f;
// "Type" values of the file.
constexpr int kFileTableType = 0;
constexpr int kFileImageType = 1;
// Each value holds x, y, width, height (or the four numbers of a cell).
constexpr size_t kValueParts = 4;

const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

std::string FixedText(float value) {
    // "%f" of the value, whatever the process locale says.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

std::string FourFixed(const nsPDFData::CLayout& box) {
    return FixedText(box.pos.x) + "," + FixedText(box.pos.y) + "," + FixedText(box.siz.sx) + "," +
           FixedText(box.siz.sy);
}

std::string FourInts(int first, int second, int third, int fourth) {
    return std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(third) + "," +
           std::to_string(fourth);
}

xmlNodePtr AddChild(xmlNodePtr parent, const std::string& name, const std::string* value = nullptr) {
    return xmlNewChild(parent, nullptr, Xml(name.c_str()), value ? Xml(value->c_str()) : nullptr);
}

void AddArea(xmlNodePtr pageNode, const CGrid& grid, int number) {
    xmlNodePtr areaNode = AddChild(pageNode, "Grid" + std::to_string(number));
    const bool table = grid.m_gridType == kTableArea;
    const std::string type = std::to_string(table ? kFileTableType : kFileImageType);
    AddChild(areaNode, "Type", &type);
    const std::string layout = FourFixed(grid.m_layout);
    AddChild(areaNode, "Layout", &layout);
    if (!table) return;
    auto addLines = [areaNode](const char* name, const std::list<nsPDFData::CLineObject*>& lines) {
        xmlNodePtr linesNode = AddChild(areaNode, name);
        for (const nsPDFData::CLineObject* line : lines) {
            if (!line) continue;
            const std::string text = FourFixed(line->m_layout);
            AddChild(linesNode, "Line", &text);
        }
    };
    addLines("Horilize", grid.m_lstHoriLines);
    addLines("Vertical", grid.m_lstVertLines);
    xmlNodePtr cellsNode = AddChild(areaNode, "Cells");
    if (!grid.m_pLogicTable) return;
    for (const nsPDFData::CLogicUnitCell* cell : grid.m_pLogicTable->m_vecLogicCells) {
        if (!cell) continue;
        const std::string text = FourInts(cell->m_startUnitCell.m_iRowNum, cell->m_startUnitCell.m_iColNum,
                                          cell->m_endUnitCell.m_iRowNum, cell->m_endUnitCell.m_iColNum);
        AddChild(cellsNode, "Cell", &text);
    }
}

// ---- reading ---------------------------------------------------------------

std::vector<xmlNodePtr> ElementChildren(xmlNodePtr node) {
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) children.push_back(child);
    return children;
}

bool NameIs(xmlNodePtr node, const char* name) {
    return xmlStrcmp(node->name, Xml(name)) == 0;
}

// Only the literal text: an entity reference is never expanded here, so a
// document full of nested entities costs nothing to read.
std::string TextOf(xmlNodePtr node) {
    std::string text;
    for (xmlNodePtr child = node->children; child; child = child->next)
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text += reinterpret_cast<const char*>(child->content);
    return text;
}

std::string_view SkipBlanks(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    return text.substr(at);
}

// Lenient, C-locale reading: as much of the text as forms a number, else 0.
template <typename Number>
Number LeadingNumber(std::string_view text) {
    text = SkipBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    Number value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc()) return Number{};
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) return Number{};
    }
    return value;
}

// The first four comma-separated parts; missing parts read as 0.
template <typename Number>
std::array<Number, kValueParts> FourValues(const std::string& text) {
    std::array<Number, kValueParts> values{};
    std::string_view rest(text);
    for (size_t part = 0; part < kValueParts; ++part) {
        const size_t comma = rest.find(',');
        values[part] = LeadingNumber<Number>(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return values;
}

// The row or column edges of one area: a position closer than
// kSameEdgeDistance to one already there adds nothing. Kept in order, so a
// position is checked against its neighbours alone, not against every edge
// (a template of many lines would otherwise cost their square).
class CEdgeSet {
public:
    void add(float position) {
        // The edges kept are at least kSameEdgeDistance apart: the near ones
        // lie in this window around the position.
        const float reach = 2 * kSameEdgeDistance;
        for (auto it = m_edges.lower_bound(position - reach); it != m_edges.end() && *it <= position + reach; ++it)
            if (std::fabs(*it - position) < kSameEdgeDistance) return;
        m_edges.insert(position);
    }
    size_t size() const { return m_edges.size(); }
    std::vector<float> ascending() const { return std::vector<float>(m_edges.begin(), m_edges.end()); }

private:
    std::set<float> m_edges;
};

// How the grid editor files a line: wider than this, it runs across.
constexpr float kHorizontalLineMinWidth = 2.0f;

bool RunsAcross(const std::array<float, kValueParts>& box) { return box[2] > kHorizontalLineMinWidth; }

// What an area element holds. "Type" decides the kind wherever it stands
// (the last one counts); only a table kind has a table for lines and cells.
struct AreaKind {
    bool image = false;
    bool hasTable = false;
};

AreaKind KindOf(const std::vector<xmlNodePtr>& children) {
    AreaKind kind;
    for (xmlNodePtr child : children) {
        if (!NameIs(child, "Type")) continue;
        kind.image = LeadingNumber<int>(TextOf(child)) == kFileImageType;
        kind.hasTable = !kind.image;
    }
    return kind;
}

bool IsLinesElement(xmlNodePtr node) { return NameIs(node, "Horilize") || NameIs(node, "Vertical"); }

// ---- bounds ------------------------------------------------------------------

// What one page of a template asks for, summed over its areas.
struct PageLoad {
    size_t areas = 0;
    size_t lines = 0;
    size_t cells = 0;
    size_t baseCells = 0;
};

// The table builder's edges of some rule positions: a run of positions each
// within this distance of the one before is one edge (as the builder counts
// them when the area is converted or rebuilt).
constexpr float kBuilderEdgeRun = 4.0f;

unsigned long long BuilderEdges(std::vector<float>& positions) {
    std::sort(positions.begin(), positions.end());
    unsigned long long edges = 0;
    for (size_t at = 0; at < positions.size(); ++at)
        if (at == 0 || std::fabs(positions[at] - positions[at - 1]) > kBuilderEdgeRun) ++edges;
    return edges;
}

void CountArea(xmlNodePtr areaNode, PageLoad& load) {
    const std::vector<xmlNodePtr> children = ElementChildren(areaNode);
    if (!KindOf(children).hasTable) return;
    std::vector<float> rows, columns;
    for (xmlNodePtr child : children) {
        if (IsLinesElement(child)) {
            for (xmlNodePtr lineNode : ElementChildren(child)) {
                const auto box = FourValues<float>(TextOf(lineNode));
                if (RunsAcross(box))
                    rows.push_back(box[1]);
                else
                    columns.push_back(box[0]);
                ++load.lines;
            }
        } else if (NameIs(child, "Cells")) {
            load.cells += ElementChildren(child).size();
        }
    }
    const unsigned long long rowEdges = BuilderEdges(rows), columnEdges = BuilderEdges(columns);
    const unsigned long long base = (rowEdges > 1 ? rowEdges - 1 : 0) * (columnEdges > 1 ? columnEdges - 1 : 0);
    load.baseCells += base > kMaxCellsPerPage ? kMaxCellsPerPage + 1 : static_cast<size_t>(base);
}

// A page element's name as a message shows it: names come from the file,
// at any length, so a long one is cut (at a character's start) to this many
// bytes and keeps the message to one line a terminal shows.
constexpr size_t kShownNameBytes = 40;

std::string ShownName(xmlNodePtr node) {
    std::string name = reinterpret_cast<const char*>(node->name);
    if (name.size() <= kShownNameBytes) return name;
    size_t cut = kShownNameBytes;
    constexpr unsigned char kContinuationMask = 0xC0, kContinuationByte = 0x80;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & kContinuationMask) == kContinuationByte) --cut;
    return name.substr(0, cut) + "...";
}

std::string Excess(xmlNodePtr pageNode, size_t count, const char* what, size_t bound) {
    return ShownName(pageNode) + " holds " + std::to_string(count) + " " + what + "; a page shows at most " +
           std::to_string(bound);
}

// Empty when every page is within what a page can show; else which is not.
// The pages of an all-pages template are the elements of one name together,
// as loading uses them.
std::string BoundsProblem(xmlNodePtr root) {
    std::unordered_map<std::string, PageLoad> pages;
    for (xmlNodePtr pageNode : ElementChildren(root)) {
        const std::vector<xmlNodePtr> areaNodes = ElementChildren(pageNode);
        if (areaNodes.empty()) continue;
        PageLoad& load = pages[reinterpret_cast<const char*>(pageNode->name)];
        load.areas += areaNodes.size();
        if (load.areas > kMaxAreasPerPage) return Excess(pageNode, load.areas, "areas", kMaxAreasPerPage);
        for (xmlNodePtr areaNode : areaNodes) {
            CountArea(areaNode, load);
            if (load.lines > kMaxLinesPerPage) return Excess(pageNode, load.lines, "lines", kMaxLinesPerPage);
            if (load.cells > kMaxCellsPerPage) return Excess(pageNode, load.cells, "cells", kMaxCellsPerPage);
            if (load.baseCells > kMaxCellsPerPage)
                return ShownName(pageNode) + " holds tables of more than " + std::to_string(kMaxCellsPerPage) +
                       " cells; a page shows at most that many";
        }
    }
    return {};
}

std::unique_ptr<CGrid> ReadArea(xmlNodePtr areaNode, int page) {
    auto area = std::make_unique<CGrid>();
    area->m_pageNum = page;
    const std::vector<xmlNodePtr> children = ElementChildren(areaNode);
    const AreaKind kind = KindOf(children);
    area->m_gridType = kind.image ? kImageArea : kTableArea;
    if (kind.hasTable) area->m_pLogicTable = new nsPDFData::CLogicTable();
    nsPDFData::CLogicTable* table = area->m_pLogicTable;
    CEdgeSet rows, columns;
    for (xmlNodePtr child : children) {
        if (NameIs(child, "Layout")) {
            const auto box = FourValues<float>(TextOf(child));
            area->m_layout = nsPDFData::CLayout(box[0], box[1], box[2], box[3]);
            if (table) table->m_layout = area->m_layout;
        } else if (table && IsLinesElement(child)) {
            for (xmlNodePtr lineNode : ElementChildren(child)) {
                const auto box = FourValues<float>(TextOf(lineNode));
                // The line's shape decides its list, whatever element held
                // it; its edge must go with it, or the rows and columns would
                // not be the lines' and saving again would drop cells. The
                // grid editor's AddGridLine sorts its list after every line;
                // the lists are sorted once below, to the same order (the
                // sort is stable).
                nsPDFData::CLineObject* rule = CreateFakeLineObject(box[0], box[1], box[2], box[3]);
                const bool across = rule->m_tableLine.m_bHorizontal;
                (across ? area->m_lstHoriLines : area->m_lstVertLines).push_back(rule);
                if (across)
                    rows.add(box[1]);
                else
                    columns.add(box[0]);
            }
        } else if (table && NameIs(child, "Cells")) {
            for (xmlNodePtr cellNode : ElementChildren(child)) {
                const auto numbers = FourValues<int>(TextOf(cellNode));
                auto* cell = new nsPDFData::CLogicUnitCell();
                cell->m_startUnitCell = nsPDFData::CBaseUnitCellNum(numbers[0], numbers[1]);
                cell->m_endUnitCell = nsPDFData::CBaseUnitCellNum(numbers[2], numbers[3]);
                table->m_vecLogicCells.push_back(cell);
            }
        }
    }
    area->m_lstHoriLines.sort(SortHorilize);
    area->m_lstVertLines.sort(SortVertical);
    if (table) {
        table->m_vecRowPos = rows.ascending();
        table->m_vecColPos = columns.ascending();
    }
    area->m_pLeftLine = area->m_lstVertLines.empty() ? nullptr : area->m_lstVertLines.front();
    area->m_pRightLine = area->m_lstVertLines.empty() ? nullptr : area->m_lstVertLines.back();
    area->m_pTopLine = area->m_lstHoriLines.empty() ? nullptr : area->m_lstHoriLines.front();
    area->m_pBottomLine = area->m_lstHoriLines.empty() ? nullptr : area->m_lstHoriLines.back();
    if (table) {
        // A cell must name rows and columns the edges make; anything else
        // would send the writers outside the table.
        const int rowCount = std::max(static_cast<int>(table->m_vecRowPos.size()) - 1, 0);
        const int columnCount = std::max(static_cast<int>(table->m_vecColPos.size()) - 1, 0);
        auto& cells = table->m_vecLogicCells;
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [rowCount, columnCount](nsPDFData::CLogicUnitCell* cell) {
                                       const auto& first = cell->m_startUnitCell;
                                       const auto& last = cell->m_endUnitCell;
                                       const bool valid = 1 <= first.m_iRowNum && first.m_iRowNum <= last.m_iRowNum &&
                                                          last.m_iRowNum <= rowCount && 1 <= first.m_iColNum &&
                                                          first.m_iColNum <= last.m_iColNum &&
                                                          last.m_iColNum <= columnCount;
                                       if (!valid) delete cell;
                                       return !valid;
                                   }),
                    cells.end());
    }
    return area;
}

}  // namespace

void XmlDocFree::operator()(_xmlDoc* doc) const {
    if (doc) xmlFreeDoc(doc);
}

TemplateDoc SaveArea(const CAreaStore& store, long page) {
    TemplateDoc doc(xmlNewDoc(Xml("1.0")));
    xmlNodePtr root = xmlNewNode(nullptr, Xml("root"));
    xmlDocSetRootElement(doc.get(), root);
    for (int each = 1; each <= store.pageCount(); ++each) {
        if (page >= 1 && each != page) continue;
        const GridList& grids = store.getGrids(each);
        if (grids.empty()) continue;
        xmlNodePtr pageNode = AddChild(root, "Page" + std::to_string(each));
        int number = 0;
        for (const CGrid* grid : grids)
            if (grid) AddArea(pageNode, *grid, ++number);
    }
    return doc;
}

std::string TemplateBytes(_xmlDoc* doc) {
    if (!doc) return {};
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &bytes, &size, "UTF-8", 0);
    std::string text(reinterpret_cast<const char*>(bytes), bytes ? static_cast<size_t>(size) : 0);
    xmlFree(bytes);
    return text;
}

void LoadArea(CAreaStore& store, long page, _xmlDoc* doc) {
    xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root) return;
    // Each page element once, with its areas: a page looks only at the
    // elements of its own name, not at every element of the file.
    struct PageElement {
        xmlNodePtr node;
        std::vector<xmlNodePtr> areas;
    };
    std::vector<PageElement> elements;
    std::unordered_map<std::string, std::vector<size_t>> byName;
    const std::vector<xmlNodePtr> pageNodes = ElementChildren(root);
    for (xmlNodePtr pageNode : pageNodes) {
        std::vector<xmlNodePtr> areas = ElementChildren(pageNode);
        if (areas.empty()) continue;
        byName[reinterpret_cast<const char*>(pageNode->name)].push_back(elements.size());
        elements.push_back({pageNode, std::move(areas)});
    }
    for (int each = 1; each <= store.pageCount(); ++each) {
        if (page >= 1 && each != page) continue;
        store.setAutoDetectTable(each, false);
        if (pageNodes.empty()) return;
        std::vector<const PageElement*> used;
        if (page >= 1) {
            if (!elements.empty()) used.push_back(&elements.front());
        } else if (auto named = byName.find("Page" + std::to_string(each)); named != byName.end()) {
            for (size_t at : named->second) used.push_back(&elements[at]);
        }
        std::vector<std::unique_ptr<CGrid>> areas;
        for (const PageElement* element : used)
            for (xmlNodePtr areaNode : element->areas) {
                std::unique_ptr<CGrid> read = ReadArea(areaNode, each);
                areas.emplace_back(CMuInterface::AllocGrid(read.get(), each));
            }
        if (!areas.empty()) store.replaceAreas(each, std::move(areas), CAreaStore::ReplaceOptions{});
    }
}

TemplateRead ReadTemplateBytes(const std::string& bytes, TemplateDoc& doc, std::string* problem) {
    doc.reset();
    if (bytes.size() > kMaxTemplateBytes) return TemplateRead::TooLarge;
    // No network, no DTD, no entity substitution: a template names nothing
    // outside itself.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    doc.reset(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        doc.reset();
        return TemplateRead::NotXml;
    }
    std::string excess = BoundsProblem(xmlDocGetRootElement(doc.get()));
    if (!excess.empty()) {
        doc.reset();
        if (problem) *problem = std::move(excess);
        return TemplateRead::PastBounds;
    }
    return TemplateRead::Read;
}

TemplateRead ReadTemplateFile(const std::string& path, TemplateDoc& doc, std::string* problem) {
    doc.reset();
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return TemplateRead::Missing;
    if (static_cast<unsigned long long>(info.st_size) > kMaxTemplateBytes) return TemplateRead::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in) return TemplateRead::Missing;
    std::string bytes;
    bytes.resize(kMaxTemplateBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return ReadTemplateBytes(bytes, doc, problem);
}

TemplateWrite WriteTemplateFile(const std::string& path, const std::string& bytes) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (::access(folder.c_str(), W_OK) != 0) return TemplateWrite::FolderNotWritable;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return TemplateWrite::WriteFailed;
    bool ok = true;
    size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) continue;
        ok = step > 0;
        if (ok) written += static_cast<size_t>(step);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // mkstemp makes the file private; a template is an ordinary document.
    ok = ok && ::chmod(temporary.c_str(), 0644) == 0;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok ? TemplateWrite::Written : TemplateWrite::WriteFailed;
}

}  // namespace dvareas
