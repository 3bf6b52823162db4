#pragma once
// The command line's options: `docuvane convert` and `docuvane dump`.
#include <string>
#include <vector>

#include "jobs/ConvertTypes.h"

namespace dvcli {

struct ConvertOptions {
    std::vector<std::string> files;
    int type = 1;                    // output type (1 docx ... 13 keynote)
    std::string typeName = "docx";   // as given to --to
    std::string outDir;              // empty: the default folder
    std::string pages;               // page list text; empty: every page
    std::string password;
    std::string ownerPassword;
    std::string ocrLanguage;         // empty: no OCR
    ImageConvertOption image{96, 2, 100};
    bool showPageNumber = false;
    nsPDFData::ExcelConvertOption excel{2, false, false, false};
    EPUBConvertOption epub{true, true, true};
    bool pagesUseTextbox = true;
    NumbersOption numbers{true, 1, true, true};
    bool autoDetectTables = true;
    bool quiet = false;              // no progress bar
};

struct DumpOptions {
    std::string file;
    int page = 0;
    int type = 1;
    std::string ocrLanguage;
    std::string password;
    std::string ownerPassword;
};

// Parses the arguments after "convert". False with a one-line message in
// `error` for a usage error; `help` set when --help was asked.
bool ParseConvertArgs(const std::vector<std::string>& args, ConvertOptions& options, std::string& error,
                      bool& help);
bool ParseDumpArgs(const std::vector<std::string>& args, DumpOptions& options, std::string& error, bool& help);

// The output type and, for page images, the image format of a --to value;
// false for an unknown value.
bool OutputTypeFromName(const std::string& name, int& type, int& imageFormat);

// "Docuvane OCR" in the user's Documents folder.
std::string DefaultOutputFolder();

extern const char* const kConvertUsage;
extern const char* const kDumpUsage;
extern const char* const kMainUsage;

}  // namespace dvcli
