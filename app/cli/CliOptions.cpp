/*
 * Turns the arguments of `docuvane convert` and `docuvane dump` into option structs and builds the
 * help and error text around them. Convert is driven by one table: the parser finds an argument's
 * row, runs its apply function, and later uses the same rows to warn about options the chosen type
 * does not read. Dump has a plain chain of tests that shares the password, language and type
 * checks. In both, the environment is asked for passwords after the arguments are read, so an
 * option wins. Whether this build can write a type is checked separately, once all options are
 * known.
 */
#include "app/cli/CliOptions.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "jobs/OutputNaming.h"
#include "jobs/PageRange.h"
#include "jobs/WriterAdapters.h"

#ifndef DV_PRODUCT_NAME
// Used when the build defines no name of its own; the version below works the same way, so a build
// that passes neither prints "Docuvane OCR unknown" for --version.
#define DV_PRODUCT_NAME "Docuvane OCR"
#endif
#ifndef DV_PRODUCT_VERSION
#define DV_PRODUCT_VERSION "unknown"
#endif

namespace dvcli {

const char* const kConvertHelpHint = "see 'docuvane convert --help'";

const char* const kDumpUsage =
    "usage: docuvane dump FILE --page N [--to TYPE] [--ocr LANG] [--password PW] [--owner-password PW]\n"
    "                     [--password-file FILE] [--owner-password-file FILE]\n"
    "Prints the page model of page N after reading, as JSON. The passwords can also come from\n"
    "DOCUVANE_PASSWORD and DOCUVANE_OWNER_PASSWORD.\n";

namespace {

using dvprofile::EOptionSheet;

// An unknown option further than this many edits from every known one is a
// different word, not a slip of the keyboard: nothing is suggested.
constexpr size_t kSuggestionDistance = 3;

// Page lists are checked for their form before any document is opened, when
// the page count is not known yet: any page number the list can name fits.
constexpr int kAnyPageCount = INT_MAX;

// A password file holds one line; reading stops here, so that a wrong file
// named by mistake (a disk image, a device) is not read whole.
constexpr std::streamsize kMaxPasswordFileBytes = 64 * 1024;

// Each variable is looked at when the matching password was not given as an option. The help texts
// spell both names out, so a rename has to be made there as well.
const char* const kPasswordVariable = "DOCUVANE_PASSWORD";
const char* const kOwnerPasswordVariable = "DOCUVANE_OWNER_PASSWORD";

// The resolutions and JPEG qualities the image option sheet offers.
constexpr int kMinImageDpi = 36;
// The error messages of --dpi and --quality are built from these limits, but ConvertUsage writes
// the numbers as plain text; change both together.
constexpr int kMaxImageDpi = 600;
constexpr int kMinImageQuality = 1;
constexpr int kMaxImageQuality = 100;
// Page readers of one job: the runner takes no more than this anyway.
constexpr int kMaxJobReaders = 32;

// Page images go by their format's name.
struct SImageFormatName {
    const char* name;
    int format;
};
// Names are compared exactly, in lower case. Two names may share a format, as jpg and jpeg do, and
// the order here is the order in which the help and the error messages list them.
constexpr SImageFormatName kImageFormatNames[] = {
    {"png", dvjobs::kImagePng},   {"jpeg", dvjobs::kImageJpeg}, {"jpg", dvjobs::kImageJpeg},
    {"gif", dvjobs::kImageGif},   {"bmp", dvjobs::kImageBmp},   {"tiff", dvjobs::kImageTiff},
    {"tif", dvjobs::kImageTiff},
};

// Accepts a decimal number that fills the whole text: "96" passes, while "96dpi", " 96" and "+96"
// fail, and so does a number too large for int. After "96dpi" value already holds 96, so callers
// must test the result before they use the number.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// A separate argument that starts with '-' is taken for an option the user
// meant, not for a value; such a value is given as --opt=VALUE.
bool LooksLikeOption(const std::string& text) { return text.size() > 1 && text[0] == '-'; }

// The slots refer to the fields of o instead of copying them, which is how the password functions
// can fill o through a const SPasswordSlots. They must not outlive o.
SPasswordSlots SlotsOf(ConvertOptions& o) { return {o.password, o.passwordGiven, o.ownerPassword, o.ownerPasswordGiven}; }

// Which types an option has an effect on.
enum class EReach {
    // Rows with this reach are never reported as ignored, whatever the output type.
    AnyType,
    OcrTypes,   // types whose profile lets OCR act
    OneSheet,   // types whose profile reads the option sheet `sheet`
};

// A Flag refuses "--opt=value"; a Value takes its text after '=' or from the next argument.
enum class EArity { Flag, Value };

using ApplyFn = std::function<bool(ConvertOptions&, const std::string& value, std::string& error)>;

// One option of convert. The row serves parsing, the "does not apply" warning and the spelling
// suggestion, so a new option needs a row here and a line in ConvertUsage, which is written by
// hand.
struct SOptionRow {
    const char* name;
    // Matched against the whole argument, because Split cuts at '=' only after "--". "-j 4" works;
    // "-j4" and "-j=4" are unknown options.
    const char* shortName;  // nullptr: none
    EArity arity;
    EReach reach;
    // Read only when reach is OneSheet; the other rows put None here.
    EOptionSheet sheet;
    // Stores the value in the options. Returns false with error set when the value is refused; a
    // Flag row is handed an empty string.
    ApplyFn apply;
};

// Keeps the name as the user typed it for later messages, so --to jpg is reported as "jpg" and not
// "jpeg". When --to is repeated the last one counts.
bool ApplyTo(ConvertOptions& o, const std::string& v, std::string& error) {
    int type = 0, format = 0;
    if (!OutputTypeFromName(v, type, format)) {
        error = "unknown output type '" + v + "' (use " + BuiltTypeNames() + ")";
        return false;
    }
    o.type = type;
    o.typeName = v;
    // For a document type OutputTypeFromName reports format 0, which is no choice of image format,
    // so it must not overwrite the one in the image options.
    if (dvprofile::ProfileOf(type).pageImages) o.image.m_imageFormat = format;
    return true;
}

// Tries the text as a whole first. If isPageRangeValid refuses it, the list still passes when
// every item between the commas passes alone: "3,1" is then judged as "3" and "1". Empty text
// passes.
bool IsPageListForm(const std::string& text) {
    if (text.empty() || isPageRangeValid(text, kAnyPageCount)) return true;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The digit test turns down an item that names no page at all, whatever isPageRangeValid
        // makes of it. The empty item in "1,,2" ends here too.
        if (item.empty() || !isPageRangeValid(item, kAnyPageCount) || item.find_first_of("0123456789") == std::string::npos)
            return false;
        if (comma == std::string::npos) return true;
        // After a trailing comma start equals the length of the text. substr allows that and
        // returns an empty item, so "1," is refused in the next round and does not end as a valid
        // list.
        start = comma + 1;
    }
}

// Built on the first call and not changed afterwards, so pointers to its rows stay valid for the
// whole run; ParseConvertArgs relies on that. The order of rows matters in one place:
// NearestOption prefers the earlier of two equally close names.
const std::vector<SOptionRow>& ConvertOptionTable() {
    using E = EOptionSheet;
    static const std::vector<SOptionRow> table = {
        {"--to", nullptr, EArity::Value, EReach::AnyType, E::None, ApplyTo},
        {"--out", nullptr, EArity::Value, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             // Both `--out=` and an empty next argument arrive here as an empty value, since an
             // empty string does not look like an option to the parser.
             if (v.empty()) {
                 error = "--out needs a folder";
                 return false;
             }
             o.outDir = v;
             return true;
         }},
        {"--pages", nullptr, EArity::Value, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             if (!IsPageListForm(v)) {
                 error = "--pages '" + v +
                         "' does not fit the form of a page list (use e.g. 1-3,5 or 3,1; pages from 1, each once, "
                         "ranges ascending)";
                 return false;
             }
             o.pages = v;
             return true;
         }},
        {"--password", nullptr, EArity::Value, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             // --password and --password-file fill the same slot, as the two owner options do, so
             // whichever comes last on the command line counts.
             return TakePasswordOption("--password", v, SlotsOf(o), error);
         }},
        {"--owner-password", nullptr, EArity::Value, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             return TakePasswordOption("--owner-password", v, SlotsOf(o), error);
         }},
        {"--password-file", nullptr, EArity::Value, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             return TakePasswordOption("--password-file", v, SlotsOf(o), error);
         }},
        {"--owner-password-file", nullptr, EArity::Value, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             return TakePasswordOption("--owner-password-file", v, SlotsOf(o), error);
         }},
        {"--ocr", nullptr, EArity::Value, EReach::OcrTypes, E::None,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             if (!dvjobs::IsOcrLanguage(v)) {
                 // The languages are written out here, in ParseDumpArgs and in ConvertUsage, while
                 // IsOcrLanguage decides; a change there has to be carried to all three texts.
                 error = "unknown OCR language '" + v + "' (use nld eng fra deu ita pol por rus spa swe)";
                 return false;
             }
             o.ocrLanguage = v;
             return true;
         }},
        {"--dpi", nullptr, EArity::Value, EReach::OneSheet, E::PageImages,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             int dpi = 0;
             // ParseInt has to come first: the range is judged only once the whole text is known
             // to be a number. Both limits are themselves allowed, so 36 and 600 pass while 35 and
             // 601 do not.
             if (!ParseInt(v, dpi) || dpi < kMinImageDpi || dpi > kMaxImageDpi) {
                 error = "--dpi takes a resolution from " + std::to_string(kMinImageDpi) + " to " +
                         std::to_string(kMaxImageDpi) + ", not '" + v + "'";
                 return false;
             }
             o.image.m_dpi = dpi;
             return true;
         }},
        {"--quality", nullptr, EArity::Value, EReach::OneSheet, E::PageImages,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             int q = 0;
             // The warning check looks at the option sheet of the output type and not at the image
             // format, so png and jpeg are treated alike for this option.
             if (!ParseInt(v, q) || q < kMinImageQuality || q > kMaxImageQuality) {
                 error = "--quality takes a value from " + std::to_string(kMinImageQuality) + " to " +
                         std::to_string(kMaxImageQuality) + ", not '" + v + "'";
                 return false;
             }
             o.image.m_imageQuality = q;
             return true;
         }},
        {"--page-numbers", nullptr, EArity::Flag, EReach::OneSheet, E::Text,
         [](ConvertOptions& o, const std::string&, std::string&) { o.showPageNumber = true; return true; }},
        {"--sheet-mode", nullptr, EArity::Value, EReach::OneSheet, E::Sheet,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             // The mode does more than set a detail of the output: CheckTypeBuilt passes it on,
             // and it can change which writer is chosen for the type.
             if (v == "data") o.excel.m_detectMethod = nsPDFData::kSheetModeByData;
             else if (v == "borders") o.excel.m_detectMethod = nsPDFData::kSheetModeByBorders;
             else {
                 error = "--sheet-mode takes 'data' or 'borders', not '" + v + "'";
                 return false;
             }
             return true;
         }},
        {"--one-sheet", nullptr, EArity::Flag, EReach::OneSheet, E::Sheet,
         [](ConvertOptions& o, const std::string&, std::string&) { o.excel.m_bAllInOneSheet = true; return true; }},
        {"--keep-format", nullptr, EArity::Flag, EReach::OneSheet, E::Sheet,
         [](ConvertOptions& o, const std::string&, std::string&) { o.excel.m_bRetainAttr = true; return true; }},
        {"--tables-only", nullptr, EArity::Flag, EReach::OneSheet, E::Sheet,
         [](ConvertOptions& o, const std::string&, std::string&) { o.excel.m_bWriteTableOnly = true; return true; }},
        {"--no-blank-lines", nullptr, EArity::Flag, EReach::OneSheet, E::Book,
         [](ConvertOptions& o, const std::string&, std::string&) { o.epub.m_bAddWhiteLine = false; return true; }},
        {"--no-images", nullptr, EArity::Flag, EReach::OneSheet, E::Book,
         [](ConvertOptions& o, const std::string&, std::string&) { o.epub.m_bNeedImage = false; return true; }},
        {"--tables-as-text", nullptr, EArity::Flag, EReach::OneSheet, E::Book,
         [](ConvertOptions& o, const std::string&, std::string&) { o.epub.m_bTableToImage = false; return true; }},
        {"--flowing", nullptr, EArity::Flag, EReach::OneSheet, E::Pages,
         [](ConvertOptions& o, const std::string&, std::string&) { o.pagesUseTextbox = false; return true; }},
        {"--numbers-one-sheet", nullptr, EArity::Flag, EReach::OneSheet, E::Numbers,
         [](ConvertOptions& o, const std::string&, std::string&) { o.numbers.bOnePageOneSheet = false; return true; }},
        {"--numbers-content", nullptr, EArity::Value, EReach::OneSheet, E::Numbers,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             if (v == "tables") o.numbers.tableOption = 0;
             else if (v == "all") o.numbers.tableOption = 1;
             else if (v == "tables-text") o.numbers.tableOption = 2;
             else {
                 error = "--numbers-content takes 'tables', 'all' or 'tables-text', not '" + v + "'";
                 return false;
             }
             return true;
         }},
        {"--no-cell-numbers", nullptr, EArity::Flag, EReach::OneSheet, E::Numbers,
         [](ConvertOptions& o, const std::string&, std::string&) { o.numbers.bConvertCellToNumber = false; return true; }},
        {"--no-text-format", nullptr, EArity::Flag, EReach::OneSheet, E::Numbers,
         [](ConvertOptions& o, const std::string&, std::string&) { o.numbers.bReserveTextAttr = false; return true; }},
        {"--no-auto-tables", nullptr, EArity::Flag, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string&, std::string&) { o.autoDetectTables = false; return true; }},
        {"--jobs", "-j", EArity::Value, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string& v, std::string& error) {
             int n = 0;
             // The upper limit matches what the runner would use, so a larger number is refused
             // here with a message instead of being cut down silently.
             if (!ParseInt(v, n) || n < 1 || n > kMaxJobReaders) {
                 error = "--jobs takes a number of page readers from 1 to " + std::to_string(kMaxJobReaders) +
                         ", not '" + v + "'";
                 return false;
             }
             o.readers = n;
             return true;
         }},
        {"--quiet", "-q", EArity::Flag, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string&, std::string&) { o.quiet = true; return true; }},
        {"--verbose", nullptr, EArity::Flag, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string&, std::string&) { o.verbose = true; return true; }},
        {"--version", "-V", EArity::Flag, EReach::AnyType, E::None,
         [](ConvertOptions& o, const std::string&, std::string&) { o.version = true; return true; }},
    };
    return table;
}

// Tells whether the chosen type reads an option. --dpi, for example, carries the PageImages sheet,
// so it reaches a profile whose options are PageImages and is reported as ignored for any other.
bool Reaches(const SOptionRow& row, const dvprofile::SOutputProfile& profile) {
    switch (row.reach) {
    case EReach::AnyType: return true;
    case EReach::OcrTypes: return profile.ocr.applies;
    case EReach::OneSheet: return profile.options == row.sheet;
    }
    // The switch returns for each EReach value; this line gives the function a result for anything
    // else, and counts it as reaching so that no warning appears.
    return true;
}

// Levenshtein distance: the fewest insertions, deletions and replacements that turn a into b. One
// row of the usual table is kept and overwritten for each letter of a. For "ab" against "b" the
// row starts as 0 1, becomes 1 1 after 'a' and 2 1 after 'b', so the distance is 1. Two swapped
// letters count as two edits.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // The old row[0] is the diagonal neighbour of the first column and has to be saved before
        // the next line overwrites it.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Holds the value of the previous round, which the next column needs as its diagonal
            // once row[j] has been replaced.
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Splits "--opt=value" into its name and value.
struct SSplitArg {
    std::string name;
    std::string value;
    // Tells "--out=" (an empty value) from "--out" (no value yet, so the next argument is taken).
    bool hasValue = false;
};
// Cuts at the first '=', so "--password=a=b" gives the value "a=b". An argument with a single dash
// is left whole.
SSplitArg Split(const std::string& arg) {
    SSplitArg split;
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        split.name = arg.substr(0, eq);
        split.value = arg.substr(eq + 1);
        split.hasValue = true;
    } else {
        split.name = arg;
    }
    return split;
}

std::string UnknownOptionLine(const std::string& name) {
    std::string line = "unknown option " + name;
    if (std::string near = NearestOption(name); !near.empty()) line += " (did you mean " + near + "?)";
    return line;
}

}  // namespace

// Takes the first line of the file without its line end; spaces in it are kept. The password is
// written on success only, and an empty file counts as success with an empty password. If no line
// end comes within the size limit, the text up to that limit is the password.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the password file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text(static_cast<size_t>(kMaxPasswordFileBytes), '\0');
    in.read(text.data(), kMaxPasswordFileBytes);
    // A file shorter than the buffer sets the eof and fail bits, which is the normal case here, so
    // only bad() counts as a read error.
    if (in.bad()) {
        error = "cannot read the password file " + path + ": " + std::strerror(errno);
        return false;
    }
    // Drops the zero bytes that the file did not fill; left in, they would become part of a
    // password whose line has no newline.
    text.resize(static_cast<size_t>(in.gcount()));
    // Without a newline find returns npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\n'));
    // A file written on Windows ends its line with CR LF.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    password = text;
    return true;
}

// Call this after the arguments have been read. It goes by the given flags and not by empty
// strings: after `--password=` the empty password stands and the variable is not asked. A variable
// that is set but empty counts as given. The two passwords are handled independently, so one may
// come from an option and the other from the environment.
void PasswordsFromEnvironment(const SPasswordSlots& slots) {
    if (!slots.passwordGiven) {
        if (const char* v = std::getenv(kPasswordVariable)) {
            slots.password = v;
            slots.passwordGiven = true;
        }
    }
    if (!slots.ownerPasswordGiven) {
        if (const char* v = std::getenv(kOwnerPasswordVariable)) {
            slots.ownerPassword = v;
            slots.ownerPasswordGiven = true;
        }
    }
}

// ParseDumpArgs uses this to pick out what it hands to TakePasswordOption, so both functions have
// to know the same four names.
bool IsPasswordOption(const std::string& option) {
    return option == "--password" || option == "--owner-password" || option == "--password-file" ||
           option == "--owner-password-file";
}

// Expects a name that IsPasswordOption accepts; any other would be stored as the user password. If
// the file cannot be read, the slot and its given flag stay as they were and error says why.
bool TakePasswordOption(const std::string& option, const std::string& value, const SPasswordSlots& slots,
                        std::string& error) {
    const bool owner = option == "--owner-password" || option == "--owner-password-file";
    std::string& password = owner ? slots.ownerPassword : slots.password;
    if (option == "--password-file" || option == "--owner-password-file") {
        if (!ReadPasswordFile(value, password, error)) return false;
    } else {
        password = value;
    }
    (owner ? slots.ownerPasswordGiven : slots.passwordGiven) = true;
    return true;
}

// Looks through the document types first and the image names second. The image names all lead to
// the one page image type and differ in imageFormat alone, so "tif" and "tiff" give the same pair.
// When the name is unknown, neither output is touched.
bool OutputTypeFromName(const std::string& name, int& type, int& imageFormat) {
    for (const dvprofile::SOutputProfile& row : dvprofile::AllProfiles()) {
        // A profile that is not offered on the command line is passed over, so its name is
        // reported as unknown.
        if (row.onCommandLine && name == row.name) {
            type = row.type;
            imageFormat = 0;
            return true;
        }
    }
    for (const auto& f : kImageFormatNames) {
        if (name == f.name) {
            type = dvprofile::PageImageProfile().type;
            imageFormat = f.format;
            return true;
        }
    }
    return false;
}

// Finds the writer that the type would use with these settings and tries to make one. The answer
// can therefore differ for the same type with and without OCR, or between the two sheet modes.
bool IsTypeBuilt(int type, const SWriterQuery& query) {
    const dvprofile::SOutputProfile& profile = dvprofile::ProfileOf(type);
    // Page images are encoded by the runner itself, not by a writer.
    if (profile.pageImages) return true;
    dvprofile::SWriterChoice choice;
    // An OCR language given for a type whose profile does not let OCR act must not steer the
    // choice of writer.
    choice.ocr = query.ocr && profile.ocr.applies;
    choice.sheetByBorders = query.sheetByBorders;
    dvjobs::WriterKind kind = dvprofile::WriterOf(profile, choice);
    return kind != dvjobs::WriterKind::None && dvjobs::MakeWriter(kind) != nullptr;
}

// Joins the names with spaces for help and error texts. Document types are asked with a default
// query, that is without the user's own settings; the image names follow unconditionally, as they
// need no writer.
std::string BuiltTypeNames() {
    std::string names;
    auto add = [&](const char* name) {
        if (!names.empty()) names += ' ';
        names += name;
    };
    for (const dvprofile::SOutputProfile& row : dvprofile::AllProfiles()) {
        if (row.onCommandLine && IsTypeBuilt(row.type, {})) add(row.name);
    }
    for (const auto& f : kImageFormatNames) add(f.name);
    return names;
}

std::string ProductVersion() { return DV_PRODUCT_VERSION; }
std::string ProductVersionLine() { return std::string(DV_PRODUCT_NAME) + " " + ProductVersion(); }

// Returns the closest long option name, or an empty string when nothing is near enough. For
// "--dip" the row --to comes first with 3 edits, then --dpi replaces it with 2.
std::string NearestOption(const std::string& unknown) {
    std::string best;
    // One more than the allowed distance, so that the strict comparison below still accepts a name
    // exactly 3 edits away.
    size_t bestDistance = kSuggestionDistance + 1;
    for (const SOptionRow& row : ConvertOptionTable()) {
        size_t d = EditDistance(unknown, row.name);
        if (d < bestDistance) {
            bestDistance = d;
            best = row.name;
        }
    }
    // --help has no row in the table because ParseConvertArgs handles it itself, so it is compared
    // separately and wins only if it is strictly closer.
    if (size_t d = EditDistance(unknown, "--help"); d < bestDistance) best = "--help";
    return best;
}

// Only puts the path together; nothing is created here. With HOME=/home/user and no
// XDG_DOCUMENTS_DIR it gives "/home/user/Documents/Docuvane OCR".
std::string DefaultOutputFolder() {
    std::string documents;
    // A variable that is set but empty counts as unset; otherwise the path would start at the root
    // folder.
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) {
        documents = xdg;
    } else {
        // Without a usable HOME the folder is placed under the current directory, as
        // "./Documents/Docuvane OCR".
        const char* home = std::getenv("HOME");
        documents = std::string(home && *home ? home : ".") + "/Documents";
    }
    return documents + "/Docuvane OCR";
}

// The first line must stay a single usage line, because MainUsage cuts the text after the first
// newline. --areas, --areas-page and --rotate are described here but have no row in the option
// table: ParseConvertArgs would call them unknown, so they have to be taken out of the arguments
// before it runs.
std::string ConvertUsage() {
    std::string built, coming;
    for (const dvprofile::SOutputProfile& row : dvprofile::AllProfiles()) {
        if (!row.onCommandLine) continue;
        // Each type goes into one of two lists, so a type that this build cannot write is still
        // shown, but under its own heading.
        std::string& list = IsTypeBuilt(row.type, {}) ? built : coming;
        list += std::string(list.empty() ? "" : " ") + row.name;
    }
    std::string images;
    for (const auto& f : kImageFormatNames) images += std::string(images.empty() ? "" : " ") + f.name;
    std::string text =
        "usage: docuvane convert [options] [--] FILE...\n"
        "  --to TYPE             " + built + "\n"
        "                        page images: " + images + " (default docx)\n";
    if (!coming.empty()) text += "                        not in this build yet: " + coming + "\n";
    text +=
        "  --out DIR             output folder (default: \"Docuvane OCR\" in your Documents folder)\n"
        "  --pages LIST          pages to convert, in this order, e.g. 1-3,5 or 3,1 (default all)\n"
        "  --password PW         user password of a protected file (seen by other users in\n"
        "                        the process list: prefer a file or the environment)\n"
        "  --owner-password PW   owner password of a protected file\n"
        "  --password-file FILE  the user password is the first line of FILE\n"
        "  --owner-password-file FILE  the owner password is the first line of FILE\n"
        "                        Without these options the passwords come from\n"
        "                        DOCUVANE_PASSWORD and DOCUVANE_OWNER_PASSWORD when set.\n"
        "  --ocr LANG            recognise the pages: nld eng fra deu ita pol por rus spa swe\n"
        "  --dpi N               page images: resolution, 36 to 600 (default 96)\n"
        "  --quality N           page images: JPEG quality, 1 to 100 (default 100)\n"
        "  --page-numbers        txt: a banner line before each page\n"
        "  --sheet-mode MODE     xlsx, csv: 'data' (cells from text positions, default) or\n"
        "                        'borders' (tables from ruling lines)\n"
        "  --one-sheet           xlsx, csv: all pages in one sheet\n"
        "  --keep-format         xlsx, csv: keep the text format\n"
        "  --tables-only         xlsx, csv: write only the tables\n"
        "  --no-blank-lines      epub: no blank line after paragraphs\n"
        "  --no-images           epub: leave the pictures out\n"
        "  --tables-as-text      epub: write tables as text, not as pictures\n"
        "  --flowing             pages: flowing paragraphs instead of text boxes\n"
        "  --numbers-one-sheet   numbers: all pages in one sheet\n"
        "  --numbers-content C   numbers: 'tables', 'all' (default) or 'tables-text'\n"
        "  --no-cell-numbers     numbers: keep numbers in cells as text\n"
        "  --no-text-format      numbers: do not keep the text format\n"
        "  --no-auto-tables      do not detect tables automatically\n"
        "  --areas TEMPLATE      table and image areas of a .vnap (all pages) or .vnsp template\n"
        "  --areas-page N        put a .vnsp template on page N only (default every page)\n"
        "  --rotate PAGES=DEG    with --ocr: turn those pages by 0, 90, 180 or 270 degrees first\n"
        "  -j, --jobs N          pages read at once, 1 to 32 (default: one per core; 1 reads one by one)\n"
        "  -q, --quiet           no progress bar\n"
        "  --verbose             also show what the PDF and image libraries report (damaged\n"
        "                        pictures and the like), which is kept quiet otherwise\n"
        "  -V, --version         print the version and stop\n"
        "  -h, --help            print this help and stop\n"
        "Options take their value as the next argument or after '=' (--out=DIR); a value that\n"
        "starts with '-' must be given after '=' (--password=-secret). '--' ends the options:\n"
        "every argument after it is a file. An option the chosen type does not read is\n"
        "ignored with a warning.\n";
    return text;
}

std::string MainUsage(const SUsageOptions& usage) {
    std::string text =
        "usage: docuvane convert [options] [--] FILE...\n"
        "  or:  docuvane dump FILE --page N [--to TYPE] [--ocr LANG]\n"
        "  or:  docuvane areas FILE [--pages LIST] [--password-file FILE] [--load TEMPLATE] [--detect]\n"
        "                       --save TEMPLATE\n"
        "  or:  docuvane help convert | help dump\n"
        "  or:  docuvane --version\n";
    if (usage.mainWindow) text += "  or:  docuvane            (opens the main window)\n";
    text += "Converts PDF files into editable documents.\n\nconvert options:\n";
    std::string convert = ConvertUsage();
    // Leaves out convert's own usage line, which already stands at the top of this text, and keeps
    // the option list.
    text += convert.substr(convert.find('\n') + 1);
    text += "\nExit status: 0 all converted, 1 a file failed, 2 a usage error, 130 interrupted,\n"
            "143 ended by SIGTERM.\n"
            "The resource folder is found beside the program; DOCUVANE_RESOURCES names another.\n";
    return text;
}

// A true result does not yet mean there is something to convert: the caller has to look at help
// and o.version first, as both return without checking for files. On failure error is set, and
// options applied before the bad argument stay in o.
bool ParseConvertArgs(const std::vector<std::string>& args, ConvertOptions& o, std::string& error, bool& help) {
    help = false;
    const std::vector<SOptionRow>& table = ConvertOptionTable();
    // The rows are remembered and judged after the loop, because --to may come last: `--dpi 150
    // --to png` must not warn about --dpi.
    std::vector<const SOptionRow*> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // Everything after "--" is a file, even a name such as "-x.pdf".
            for (++i; i < args.size(); ++i) o.files.push_back(args[i]);
            break;
        }
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        }
        // A lone "-" is too short to look like an option, so it is taken as a file name.
        if (!LooksLikeOption(a)) {
            o.files.push_back(a);
            continue;
        }
        SSplitArg split = Split(a);
        auto row = std::find_if(table.begin(), table.end(), [&](const SOptionRow& s) {
            return split.name == s.name || (s.shortName && split.name == s.shortName);
        });
        if (row == table.end()) {
            error = UnknownOptionLine(split.name);
            return false;
        }
        std::string value;
        if (row->arity == EArity::Flag) {
            // Without this test `--quiet=no` would switch quiet on and lose the "no".
            if (split.hasValue) {
                error = split.name + " takes no value";
                return false;
            }
        } else if (split.hasValue) {
            value = split.value;
        } else {
            if (i + 1 >= args.size()) {
                error = split.name + " needs a value";
                return false;
            }
            // Catches a forgotten value: in `--out --quiet` the folder would otherwise be named
            // "--quiet".
            if (LooksLikeOption(args[i + 1])) {
                error = split.name + " needs a value, not the option " + args[i + 1] + " (a value that starts with '-' is given as " +
                        split.name + "=VALUE)";
                return false;
            }
            // Moves i past the value, so that the loop does not read it again as a file.
            value = args[++i];
        }
        if (!row->apply(o, value, error)) return false;
        given.push_back(&*row);
    }
    // --version needs no input file. Unlike --help it does not end the loop at once, so a bad
    // argument after it is still reported.
    if (o.version) return true;
    if (o.files.empty()) {
        error = "no input file";
        return false;
    }
    PasswordsFromEnvironment(SlotsOf(o));
    const dvprofile::SOutputProfile& profile = dvprofile::ProfileOf(o.type);
    for (const SOptionRow* row : given) {
        if (Reaches(*row, profile)) continue;
        std::string line = std::string(row->name) + " does not apply to " + o.typeName + " output; it is ignored";
        // An option given twice gives the same line twice; it is kept once. The line uses the long
        // name from the table.
        if (std::find(o.warnings.begin(), o.warnings.end(), line) == o.warnings.end()) o.warnings.push_back(line);
    }
    return true;
}

// Call this after ParseConvertArgs, since the OCR language and the sheet mode both take part in
// choosing the writer.
bool CheckTypeBuilt(const ConvertOptions& o, std::string& error) {
    SWriterQuery query;
    query.ocr = !o.ocrLanguage.empty();
    query.sheetByBorders = o.excel.m_detectMethod == nsPDFData::kSheetModeByBorders;
    if (IsTypeBuilt(o.type, query)) return true;
    error = o.typeName + " output is not in this build yet (this build writes " + BuiltTypeNames() + ")";
    return false;
}

// Has no "--opt=value" form: "--page=3" is refused as an unknown option. A password such as
// "-secret" therefore has to come from a file or the environment. As in convert, help returns true
// before the rest is checked.
bool ParseDumpArgs(const std::vector<std::string>& args, DumpOptions& o, std::string& error, bool& help) {
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Fetches the value of the current option into v and moves i past it. Returns false with
        // error set when the arguments end or the next one looks like an option.
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            if (LooksLikeOption(args[i + 1])) {
                error = a + " needs a value, not the option " + args[i + 1];
                return false;
            }
            v = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        } else if (a == "--page") {
            if (!value()) return false;
            if (!ParseInt(v, o.page) || o.page < 1) {
                error = "--page takes a page number from 1, not '" + v + "'";
                return false;
            }
        } else if (a == "--to") {
            if (!value()) return false;
            // The image format is needed for the call but dropped; dump keeps the type alone.
            int format = 0;
            if (!OutputTypeFromName(v, o.type, format)) {
                error = "unknown output type '" + v + "'";
                return false;
            }
        } else if (a == "--ocr") {
            if (!value()) return false;
            if (!dvjobs::IsOcrLanguage(v)) {
                error = "unknown OCR language '" + v + "' (use nld eng fra deu ita pol por rus spa swe)";
                return false;
            }
            o.ocrLanguage = v;
        } else if (IsPasswordOption(a)) {
            if (!value()) return false;
            if (!TakePasswordOption(a, v, {o.password, o.passwordGiven, o.ownerPassword, o.ownerPasswordGiven}, error))
                return false;
        } else if (LooksLikeOption(a)) {
            error = "unknown option " + a;
            return false;
        } else if (o.file.empty()) {
            // The first argument that is not an option is the file; a second one is an error,
            // since dump reads a single document.
            o.file = a;
        } else {
            error = "dump reads one file";
            return false;
        }
    }
    if (o.file.empty()) {
        error = "no input file";
        return false;
    }
    // A --page on the command line has already been checked to be 1 or more, so a smaller number
    // here is the one o came in with: the option was not given.
    if (o.page < 1) {
        error = "--page N is needed";
        return false;
    }
    PasswordsFromEnvironment({o.password, o.passwordGiven, o.ownerPassword, o.ownerPasswordGiven});
    return true;
}

}  // namespace dvcli
