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
#include <string_view>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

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

void AddEdge(std::vector<float>& edges, float position) {
    const bool near = std::any_of(edges.begin(), edges.end(),
                                  [position](float edge) { return std::fabs(edge - position) < kSameEdgeDistance; });
    if (!near) edges.push_back(position);
}

bool SortByValue(float a, float b) { return a < b; }

std::unique_ptr<CGrid> ReadArea(xmlNodePtr areaNode, int page) {
    auto area = std::make_unique<CGrid>();
    area->m_pageNum = page;
    area->m_gridType = kTableArea;
    const std::vector<xmlNodePtr> children = ElementChildren(areaNode);
    // The kind decides what the other elements mean, wherever it stands.
    for (xmlNodePtr child : children) {
        if (!NameIs(child, "Type")) continue;
        if (LeadingNumber<int>(TextOf(child)) == kFileImageType) {
            area->m_gridType = kImageArea;
            delete area->m_pLogicTable;
            area->m_pLogicTable = nullptr;
        } else {
            area->m_gridType = kTableArea;
            if (!area->m_pLogicTable) area->m_pLogicTable = new nsPDFData::CLogicTable();
        }
    }
    nsPDFData::CLogicTable* table = area->m_pLogicTable;
    for (xmlNodePtr child : children) {
        if (NameIs(child, "Layout")) {
            const auto box = FourValues<float>(TextOf(child));
            area->m_layout = nsPDFData::CLayout(box[0], box[1], box[2], box[3]);
            if (table) table->m_layout = area->m_layout;
        } else if (table && (NameIs(child, "Horilize") || NameIs(child, "Vertical"))) {
            for (xmlNodePtr lineNode : ElementChildren(child)) {
                const auto box = FourValues<float>(TextOf(lineNode));
                // The line's shape decides its list, whatever element held
                // it; its edge must go with it, or the rows and columns would
                // not be the lines' and saving again would drop cells.
                const size_t rowLinesBefore = area->m_lstHoriLines.size();
                CMuInterface::AddGridLine(area.get(), box[0], box[1], box[2], box[3]);
                const bool rows = area->m_lstHoriLines.size() > rowLinesBefore;
                AddEdge(rows ? table->m_vecRowPos : table->m_vecColPos, rows ? box[1] : box[0]);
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
    area->m_pLeftLine = area->m_lstVertLines.empty() ? nullptr : area->m_lstVertLines.front();
    area->m_pRightLine = area->m_lstVertLines.empty() ? nullptr : area->m_lstVertLines.back();
    area->m_pTopLine = area->m_lstHoriLines.empty() ? nullptr : area->m_lstHoriLines.front();
    area->m_pBottomLine = area->m_lstHoriLines.empty() ? nullptr : area->m_lstHoriLines.back();
    if (table) {
        std::sort(table->m_vecRowPos.begin(), table->m_vecRowPos.end(), SortByValue);
        std::sort(table->m_vecColPos.begin(), table->m_vecColPos.end(), SortByValue);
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
    const std::vector<xmlNodePtr> pageNodes = ElementChildren(root);
    for (int each = 1; each <= store.pageCount(); ++each) {
        if (page >= 1 && each != page) continue;
        store.setAutoDetectTable(each, false);
        if (pageNodes.empty()) return;
        std::vector<xmlNodePtr> used;
        const std::string wanted = "Page" + std::to_string(each);
        for (xmlNodePtr pageNode : pageNodes) {
            if (ElementChildren(pageNode).empty()) continue;
            if (page >= 1) {
                used.push_back(pageNode);
                break;
            }
            if (NameIs(pageNode, wanted.c_str())) used.push_back(pageNode);
        }
        std::vector<std::unique_ptr<CGrid>> areas;
        for (xmlNodePtr pageNode : used)
            for (xmlNodePtr areaNode : ElementChildren(pageNode)) {
                std::unique_ptr<CGrid> read = ReadArea(areaNode, each);
                areas.emplace_back(CMuInterface::AllocGrid(read.get(), each));
            }
        if (!areas.empty()) store.replaceAreas(each, std::move(areas), CAreaStore::ReplaceOptions{});
    }
}

TemplateRead ReadTemplateBytes(const std::string& bytes, TemplateDoc& doc) {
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
    return TemplateRead::Read;
}

TemplateRead ReadTemplateFile(const std::string& path, TemplateDoc& doc) {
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
    return ReadTemplateBytes(bytes, doc);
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
