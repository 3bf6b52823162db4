/*
 * Turns lines of quoted keys and texts into a lookup table. Loading reads the whole file into
 * memory and hands it to the parser, which walks each line with one position that the helpers move
 * forward. One shared table is filled on first use and kept for the life of the process.
 */
#include "platform/Localization.h"

#include <fstream>
#include <sstream>

#include "platform/Resources.h"

namespace dv {

namespace {

// Reads one quoted string starting at text[pos] == '"'; pos ends after the
// closing quote.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') return true;
        // An escaped character is consumed here, so \" adds a quote instead of ending the string;
        // an unlisted escape such as \x adds just x.
        if (c == '\\' && pos < line.size()) {
            char e = line[pos++];
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        } else {
            out += c;
        }
    }
    return false;
}

void SkipBlanks(const std::string& line, size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
}

}  // namespace

bool LocalizationTable::parse(const std::string& text, std::string* error) {
    // Entries gather here and replace m_texts only after the last line, so a malformed line leaves
    // the table as it was.
    std::map<std::string, std::string> texts;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t pos = 0;
        SkipBlanks(line, pos);
        if (pos >= line.size() || line.compare(pos, 2, "//") == 0) continue;
        std::string key, value;
        bool ok = ReadQuoted(line, pos, key);
        SkipBlanks(line, pos);
        ok = ok && pos < line.size() && line[pos++] == '=';
        SkipBlanks(line, pos);
        ok = ok && ReadQuoted(line, pos, value);
        SkipBlanks(line, pos);
        // Text after the semicolon is ignored.
        ok = ok && pos < line.size() && line[pos] == ';';
        if (!ok) {
            if (error) *error = "line " + std::to_string(number) + " is not \"key\" = \"text\";";
            return false;
        }
        // A repeated key keeps its last text.
        texts[key] = value;
    }
    m_texts = std::move(texts);
    return true;
}

bool LocalizationTable::load(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), error);
}

// The result may be `fallback` itself, so the caller must keep that string alive while using it.
const std::string& LocalizationTable::lookup(const std::string& key, const std::string& fallback) const {
    auto it = m_texts.find(key);
    return it == m_texts.end() ? fallback : it->second;
}

const LocalizationTable& EnglishTable() {
    static const LocalizationTable table = [] {
        LocalizationTable t;
        // A failed load leaves the table empty, and each lookup then gives its fallback.
        t.load(ResourcePath("l10n/en.strings"));
        return t;
    }();
    return table;
}

}  // namespace dv
