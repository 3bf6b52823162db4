#pragma once
// What the harnesses share: the fuzzer's bytes as a file the page read can
// open, and the choice of output type an input makes by its first byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extraction/profile/OutputProfile.h"

namespace dvfuzz {

// Writes the bytes over one private file made on the first call; the same
// file is reused so a long run does not fill the temporary folder. Empty when
// the file cannot be made or written (the input is then skipped).
std::string WriteInputFile(const uint8_t* data, size_t size);

// The rows the page read can be asked for: every output type of the table.
const std::vector<const dvprofile::SOutputProfile*>& ReadableProfiles();

// The row an input asks for by its first byte; the PDF is the whole input,
// since MuPDF looks for its header anywhere in the first kilobyte.
const dvprofile::SOutputProfile& ProfileChosenBy(const uint8_t* data, size_t size);

// Stops the run as a finding: the harness saw a result that is wrong even
// though nothing crashed (a libFuzzer crash artifact is written for it).
[[noreturn]] void Finding(const std::string& what);

}  // namespace dvfuzz
