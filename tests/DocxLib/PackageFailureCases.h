#pragma once
// Where a Word package's final write can fail, for the checks of both writer
// generations: they share the package step, and the runner names the
// temporary folder only when the package folder, not the output, failed.

namespace docxtest {

struct PackageFailureCase {
    const char* name;
    bool documentBlocked;  // word/document.xml cannot be made in the package folder
    bool outputMissing;    // the output's folder does not exist
    int result;            // what writeDocxFile gives
    bool inTemp;           // what failedInTempFolder says after it
};

inline constexpr PackageFailureCase kPackageFailureCases[] = {
    {"whole", false, false, 1, false},
    {"document", true, false, 0, true},
    {"output", false, true, 0, false},
};

}  // namespace docxtest
