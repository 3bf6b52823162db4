#pragma once
#include <string>
#include <vector>

namespace dvcli {

// `docuvane dump FILE --page N`: prints the page model after reading as JSON.
int RunDump(const std::vector<std::string>& args);

}  // namespace dvcli
