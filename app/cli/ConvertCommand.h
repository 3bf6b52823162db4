#pragma once
#include <string>
#include <vector>

#include "app/cli/CliOptions.h"
#include "jobs/ConvertSeams.h"
#include "jobs/OutputNaming.h"

namespace dvcli {

// `docuvane convert`: converts each file in turn through the job runner and
// prints one result line per file. 0 when every file succeeded, 1 when any
// failed, 2 for a usage error, 143 when ended by SIGTERM and 130 when
// interrupted otherwise (Ctrl-C, a closed terminal).
// `delegate` answers the runner's area questions (null: no areas).
int RunConvert(const std::vector<std::string>& args, dvjobs::IConvertDelegate* delegate = nullptr);

// Why the input cannot be converted before it is even opened (missing,
// a folder, unreadable); empty when it can be tried.
std::string CheckInputFile(const std::string& path);

// Empty when the resource folder is there and holds what the build ships
// and the language data the run asks for;
// otherwise one line naming the folder tried and DOCUVANE_RESOURCES, the
// variable that chooses another.
struct SResourceNeeds {
    std::string entry;        // what the output type reads there (its row's `resources`)
    std::string ocrLanguage;  // empty: no OCR, no language data needed
};
std::string ResourceProblem(const SResourceNeeds& needs);

// The first free output path for the source in the folder, by the output
// naming rule, reserved for the job (made exclusively: an empty file, or an
// empty folder for folder outputs). Empty with `error` set when it cannot be
// made.
dvjobs::OutputReservation PrepareDestination(const std::string& source, const std::string& outDir, int type,
                                             std::string& error);

}  // namespace dvcli
