#pragma once
// Area templates: the areas of one page ("vnsp") or of every page ("vnap")
// as a small XML document, so a layout marked once can be put on other pages
// and other files. Templates come from outside, so reading them never touches
// the network, never substitutes entities and never loads a DTD.
#include <cstddef>
#include <memory>
#include <string>

#include "AreaStore.h"

struct _xmlDoc;

namespace dvareas {

struct XmlDocFree {
    void operator()(_xmlDoc* doc) const;
};
using TemplateDoc = std::unique_ptr<_xmlDoc, XmlDocFree>;

// Larger files are not templates a person saved; refusing them keeps a
// hostile file from tying up memory.
inline constexpr std::size_t kMaxTemplateBytes = 16u * 1024u * 1024u;

// What a page can show bounds what a template may put on one page (the
// areas of every page element of that name together); a template past any
// of these was not marked on a page, and is refused whole.
//
// The editor makes no area smaller than 10 points a side, and a Letter or A4
// page holds about 5,000 of those side by side.
inline constexpr std::size_t kMaxAreasPerPage = 5000;
// The largest page side Word opens is 22 inches (1,584 points), and the
// table builder takes lines closer than 4 points for one edge: a page shows
// at most 396 x 396 cells. Tables count the cells the builder makes of their
// lines; the cells a template lists never overlap, so they are bounded the
// same.
inline constexpr std::size_t kMaxCellsPerPage = 396u * 396u;
// A line for every side of every cell at most.
inline constexpr std::size_t kMaxLinesPerPage = 4u * kMaxCellsPerPage;

inline constexpr const char* kOnePageExtension = "vnsp";
inline constexpr const char* kAllPagesExtension = "vnap";

// The areas of that page (page >= 1) or of every page (page < 1).
TemplateDoc SaveArea(const CAreaStore& store, long page);
// The document's bytes as written to a file: no indentation.
std::string TemplateBytes(_xmlDoc* doc);

// Applies a document to that page (page >= 1) or to every page (page < 1).
void LoadArea(CAreaStore& store, long page, _xmlDoc* doc);

enum class TemplateRead { Read, Missing, TooLarge, NotXml, PastBounds };
// Parses a template file; `doc` stays null unless the answer is Read. For
// PastBounds, `problem` (when given) says which page holds what.
TemplateRead ReadTemplateFile(const std::string& path, TemplateDoc& doc, std::string* problem = nullptr);
// The same from bytes already in memory.
TemplateRead ReadTemplateBytes(const std::string& bytes, TemplateDoc& doc, std::string* problem = nullptr);

enum class TemplateWrite { Written, FolderNotWritable, WriteFailed };
// Writes a temporary file in the destination's folder and renames it over
// the destination, so a failed write leaves an older template untouched.
TemplateWrite WriteTemplateFile(const std::string& path, const std::string& bytes);

}  // namespace dvareas
