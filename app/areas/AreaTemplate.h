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

inline constexpr const char* kOnePageExtension = "vnsp";
inline constexpr const char* kAllPagesExtension = "vnap";

// The areas of that page (page >= 1) or of every page (page < 1).
TemplateDoc SaveArea(const CAreaStore& store, long page);
// The document's bytes as written to a file: no indentation.
std::string TemplateBytes(_xmlDoc* doc);

// Applies a document to that page (page >= 1) or to every page (page < 1).
void LoadArea(CAreaStore& store, long page, _xmlDoc* doc);

enum class TemplateRead { Read, Missing, TooLarge, NotXml };
// Parses a template file; `doc` stays null unless the answer is Read.
TemplateRead ReadTemplateFile(const std::string& path, TemplateDoc& doc);
// The same from bytes already in memory.
TemplateRead ReadTemplateBytes(const std::string& bytes, TemplateDoc& doc);

enum class TemplateWrite { Written, FolderNotWritable, WriteFailed };
// Writes a temporary file in the destination's folder and renames it over
// the destination, so a failed write leaves an older template untouched.
TemplateWrite WriteTemplateFile(const std::string& path, const std::string& bytes);

}  // namespace dvareas
