#pragma once
// Marked areas on the command line: `docuvane convert` with a template's
// areas and extra OCR rotations, and `docuvane areas`, which detects tables
// and saves templates (a debugging and test aid like `docuvane dump`).
#include <string>
#include <vector>

namespace dvcli {

// `docuvane convert` that also takes --areas FILE, --areas-page N and
// --rotate PAGES=DEG; without them it is plain `docuvane convert`.
int RunConvertWithAreas(const std::vector<std::string>& args);

// `docuvane areas FILE [--password P] [--owner-password P] [--pages LIST]
// [--load TEMPLATE] [--detect] --save TEMPLATE`.
int RunAreas(const std::vector<std::string>& args);

extern const char* const kAreasUsage;

}  // namespace dvcli
