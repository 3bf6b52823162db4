#pragma once
// The window's texts: a table of key -> English text, read from
// resources/l10n/<language>.strings. Each line holds "key" = "text"; with
// \" \\ and \n escapes; lines starting with // are comments.
#include <map>
#include <string>

namespace dv {

class LocalizationTable {
public:
    // Reads the file; false (table left empty) when it cannot be read or a
    // line is malformed, with the line number in `error`.
    bool load(const std::string& path, std::string* error = nullptr);
    bool parse(const std::string& text, std::string* error = nullptr);

    // The text of the key, or `fallback` when the table has none.
    const std::string& lookup(const std::string& key, const std::string& fallback) const;
    bool contains(const std::string& key) const { return m_texts.count(key) != 0; }
    const std::map<std::string, std::string>& entries() const { return m_texts; }

private:
    std::map<std::string, std::string> m_texts;
};

// The English table of the resources folder, read once.
const LocalizationTable& EnglishTable();

}  // namespace dv
