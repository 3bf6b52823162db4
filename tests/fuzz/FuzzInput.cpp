/*
 * Puts an input's bytes on disk for the page read, maps its first byte to a profile row, and
 * aborts the process on a finding.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/TempDir.h"

namespace dvfuzz {

std::string WriteInputFile(const uint8_t* data, size_t size) {
    static const std::string path = dv::MakeTempFile("fuzz-input-", ".pdf");
    if (path.empty()) return {};
    // Truncating keeps a short input from ending in the tail of a longer one before it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return {};
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    // Closing flushes the buffer, so a failed write may only show here.
    if (!out) return {};
    return path;
}

const std::vector<const dvprofile::SOutputProfile*>& ReadableProfiles() {
    static const std::vector<const dvprofile::SOutputProfile*> rows = [] {
        std::vector<const dvprofile::SOutputProfile*> out;
        for (const auto& row : dvprofile::AllProfiles())
            if (dvprofile::IsOutputType(int(row.type))) out.push_back(&row);
        return out;
    }();
    return rows;
}

const dvprofile::SOutputProfile& ProfileChosenBy(const uint8_t* data, size_t size) {
    const auto& rows = ReadableProfiles();
    const size_t pick = size > 0 ? data[0] : 0;
    // With 10 rows, byte 23 picks row 3; an empty input picks row 0.
    return *rows[pick % rows.size()];
}

void Finding(const std::string& what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::abort();
}

}  // namespace dvfuzz
