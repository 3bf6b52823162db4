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
    // Given at all (on the line, in a file or the environment), so that an
    // empty password is told from none.
    bool passwordGiven = false;
    bool ownerPasswordGiven = false;
    std::string ocrLanguage;         // empty: no OCR
    ImageConvertOption image{96, 2, 100};
    bool showPageNumber = false;
    nsPDFData::ExcelConvertOption excel{2, false, false, false};
    EPUBConvertOption epub{true, true, true};
    bool pagesUseTextbox = true;
    NumbersOption numbers{true, 1, true, true};
    bool autoDetectTables = true;
    int readers = 0;                 // --jobs: page readers per job; 0 one per core
    bool quiet = false;              // no progress bar
    bool verbose = false;            // show the libraries' own messages
    bool version = false;            // --version: print the version and stop
    // One line each, without the "warning: " prefix: options given that the
    // chosen type does not read.
    std::vector<std::string> warnings;
};

struct DumpOptions {
    std::string file;
    int page = 0;
    int type = 1;
    std::string ocrLanguage;
    std::string password;
    std::string ownerPassword;
    bool passwordGiven = false;
    bool ownerPasswordGiven = false;
};

// The first line of a password file, without its line end. False with a
// one-line message when the file cannot be read.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error);

// The environment's passwords (DOCUVANE_PASSWORD, DOCUVANE_OWNER_PASSWORD)
// for those not given on the command line; a variable that is set counts as
// given, even when empty.
struct SPasswordSlots {
    std::string& password;
    bool& passwordGiven;
    std::string& ownerPassword;
    bool& ownerPasswordGiven;
};
void PasswordsFromEnvironment(const SPasswordSlots& slots);

// The password options every command that opens a file takes: --password,
// --owner-password, --password-file and --owner-password-file.
bool IsPasswordOption(const std::string& option);
// Puts the value of one of them into its slot (the file's first line for the
// file options). False with a one-line message when the file cannot be read.
bool TakePasswordOption(const std::string& option, const std::string& value, const SPasswordSlots& slots,
                        std::string& error);

// Parses the arguments after "convert". False with a one-line message in
// `error` for a usage error; `help` set when --help was asked. A usage error
// is found before any file is opened.
bool ParseConvertArgs(const std::vector<std::string>& args, ConvertOptions& options, std::string& error,
                      bool& help);
// False with a one-line message when this build has no writer for the
// parsed type (with its OCR switch and spreadsheet mode); a usage error.
bool CheckTypeBuilt(const ConvertOptions& options, std::string& error);

bool ParseDumpArgs(const std::vector<std::string>& args, DumpOptions& options, std::string& error, bool& help);

// The output type and, for page images, the image format of a --to value;
// false for an unknown value.
bool OutputTypeFromName(const std::string& name, int& type, int& imageFormat);

// Whether this build can write the type (its writer is in the registry).
struct SWriterQuery {
    bool ocr = false;
    bool sheetByBorders = false;
};
bool IsTypeBuilt(int type, const SWriterQuery& query);
// The --to names this build writes, space-separated.
std::string BuiltTypeNames();

// "Docuvane OCR 0.1.0": the product name and version the build sets.
std::string ProductVersionLine();
// "0.1.0": the version alone, the one source of it for --version and the
// About window.
std::string ProductVersion();

// The known option nearest to an unknown one, or empty when none is near.
std::string NearestOption(const std::string& unknown);

// "Docuvane OCR" in the user's Documents folder.
std::string DefaultOutputFolder();

// The help texts. The convert help lists the types of this build.
std::string ConvertUsage();
struct SUsageOptions {
    bool mainWindow = false;  // the build links the main window
};
std::string MainUsage(const SUsageOptions& usage);
extern const char* const kDumpUsage;
// What every usage error ends with.
extern const char* const kConvertHelpHint;

}  // namespace dvcli
