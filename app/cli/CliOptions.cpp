#include "app/cli/CliOptions.h"

#include <charconv>
#include <cstdlib>

#include "jobs/OutputNaming.h"

namespace dvcli {

const char* const kMainUsage =
    "usage: docuvane convert [options] FILE...\n"
    "       docuvane dump FILE --page N [--to TYPE] [--ocr LANG]\n"
    "       docuvane areas FILE [--pages LIST] [--load TEMPLATE] [--detect] --save TEMPLATE\n"
    "       docuvane            (opens the main window)\n"
    "Run 'docuvane convert --help' for the conversion options.\n";

const char* const kConvertUsage =
    "usage: docuvane convert [options] FILE...\n"
    "  --to TYPE             docx rtf doc xlsx csv pptx epub txt png jpeg gif bmp tiff\n"
    "                        pages numbers keynote (default docx)\n"
    "  --out DIR             output folder (default: \"Docuvane OCR\" in your Documents folder)\n"
    "  --pages LIST          pages to convert, in this order, e.g. 1-3,5 or 3,1 (default all)\n"
    "  --password PW         user password of a protected file\n"
    "  --owner-password PW   owner password of a protected file\n"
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
    "  --quiet               no progress bar\n";

const char* const kDumpUsage =
    "usage: docuvane dump FILE --page N [--to TYPE] [--ocr LANG] [--password PW] [--owner-password PW]\n"
    "Prints the page model of page N after reading, as JSON.\n";

namespace {

bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Fetches the value of an option that takes one.
bool Value(const std::vector<std::string>& args, size_t& i, std::string& out, std::string& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + " needs a value";
        return false;
    }
    out = args[++i];
    return true;
}

}  // namespace

bool OutputTypeFromName(const std::string& name, int& type, int& imageFormat) {
    struct Entry {
        const char* name;
        int type;
        int format;
    };
    static const Entry entries[] = {
        {"docx", 1, 0},   {"pptx", 2, 0},  {"xlsx", 3, 0},   {"csv", 4, 0},      {"txt", 5, 0},
        {"epub", 6, 0},   {"rtf", 9, 0},   {"doc", 10, 0},   {"pages", 11, 0},   {"numbers", 12, 0},
        {"keynote", 13, 0}, {"png", 8, 1}, {"jpeg", 8, 2},   {"jpg", 8, 2},      {"gif", 8, 3},
        {"bmp", 8, 4},    {"tiff", 8, 5},  {"tif", 8, 5},
    };
    for (const auto& e : entries) {
        if (name == e.name) {
            type = e.type;
            imageFormat = e.format;
            return true;
        }
    }
    return false;
}

std::string DefaultOutputFolder() {
    std::string documents;
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) {
        documents = xdg;
    } else {
        const char* home = std::getenv("HOME");
        documents = std::string(home && *home ? home : ".") + "/Documents";
    }
    return documents + "/Docuvane OCR";
}

bool ParseConvertArgs(const std::vector<std::string>& args, ConvertOptions& o, std::string& error, bool& help) {
    help = false;
    bool sawDpi = false, sawQuality = false, sawOcr = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        } else if (a == "--to") {
            if (!Value(args, i, v, error)) return false;
            int type = 0, format = 0;
            if (!OutputTypeFromName(v, type, format)) {
                error = "unknown output type '" + v +
                        "' (use docx rtf doc xlsx csv pptx epub txt png jpeg gif bmp tiff pages numbers keynote)";
                return false;
            }
            o.type = type;
            o.typeName = v;
            if (type == dvjobs::kTypeImage) o.image.m_imageFormat = format;
        } else if (a == "--out") {
            if (!Value(args, i, o.outDir, error)) return false;
            if (o.outDir.empty()) {
                error = "--out needs a folder";
                return false;
            }
        } else if (a == "--pages") {
            if (!Value(args, i, o.pages, error)) return false;
        } else if (a == "--password") {
            if (!Value(args, i, o.password, error)) return false;
        } else if (a == "--owner-password") {
            if (!Value(args, i, o.ownerPassword, error)) return false;
        } else if (a == "--ocr") {
            if (!Value(args, i, v, error)) return false;
            if (!dvjobs::IsOcrLanguage(v)) {
                error = "unknown OCR language '" + v + "' (use nld eng fra deu ita pol por rus spa swe)";
                return false;
            }
            o.ocrLanguage = v;
            sawOcr = true;
        } else if (a == "--dpi") {
            if (!Value(args, i, v, error)) return false;
            int dpi = 0;
            if (!ParseInt(v, dpi) || dpi < 36 || dpi > 600) {
                error = "--dpi takes a resolution from 36 to 600, not '" + v + "'";
                return false;
            }
            o.image.m_dpi = dpi;
            sawDpi = true;
        } else if (a == "--quality") {
            if (!Value(args, i, v, error)) return false;
            int q = 0;
            if (!ParseInt(v, q) || q < 1 || q > 100) {
                error = "--quality takes a value from 1 to 100, not '" + v + "'";
                return false;
            }
            o.image.m_imageQuality = q;
            sawQuality = true;
        } else if (a == "--page-numbers") {
            o.showPageNumber = true;
        } else if (a == "--sheet-mode") {
            if (!Value(args, i, v, error)) return false;
            if (v == "data") o.excel.m_detectMethod = 2;
            else if (v == "borders") o.excel.m_detectMethod = 1;
            else {
                error = "--sheet-mode takes 'data' or 'borders', not '" + v + "'";
                return false;
            }
        } else if (a == "--one-sheet") {
            o.excel.m_bAllInOneSheet = true;
        } else if (a == "--keep-format") {
            o.excel.m_bRetainAttr = true;
        } else if (a == "--tables-only") {
            o.excel.m_bWriteTableOnly = true;
        } else if (a == "--no-blank-lines") {
            o.epub.m_bAddWhiteLine = false;
        } else if (a == "--no-images") {
            o.epub.m_bNeedImage = false;
        } else if (a == "--tables-as-text") {
            o.epub.m_bTableToImage = false;
        } else if (a == "--flowing") {
            o.pagesUseTextbox = false;
        } else if (a == "--numbers-one-sheet") {
            o.numbers.bOnePageOneSheet = false;
        } else if (a == "--numbers-content") {
            if (!Value(args, i, v, error)) return false;
            if (v == "tables") o.numbers.tableOption = 0;
            else if (v == "all") o.numbers.tableOption = 1;
            else if (v == "tables-text") o.numbers.tableOption = 2;
            else {
                error = "--numbers-content takes 'tables', 'all' or 'tables-text', not '" + v + "'";
                return false;
            }
        } else if (a == "--no-cell-numbers") {
            o.numbers.bConvertCellToNumber = false;
        } else if (a == "--no-text-format") {
            o.numbers.bReserveTextAttr = false;
        } else if (a == "--no-auto-tables") {
            o.autoDetectTables = false;
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (a == "--") {
            for (++i; i < args.size(); ++i) o.files.push_back(args[i]);
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            o.files.push_back(a);
        }
    }
    if (o.type != dvjobs::kTypeImage && (sawDpi || sawQuality)) {
        error = std::string(sawDpi ? "--dpi" : "--quality") + " applies to page images only (--to png, jpeg, ...)";
        return false;
    }
    (void)sawOcr;
    if (o.files.empty()) {
        error = "no input file (see docuvane convert --help)";
        return false;
    }
    return true;
}

bool ParseDumpArgs(const std::vector<std::string>& args, DumpOptions& o, std::string& error, bool& help) {
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        } else if (a == "--page") {
            if (!Value(args, i, v, error)) return false;
            if (!ParseInt(v, o.page) || o.page < 1) {
                error = "--page takes a page number from 1, not '" + v + "'";
                return false;
            }
        } else if (a == "--to") {
            if (!Value(args, i, v, error)) return false;
            int format = 0;
            if (!OutputTypeFromName(v, o.type, format)) {
                error = "unknown output type '" + v + "'";
                return false;
            }
        } else if (a == "--ocr") {
            if (!Value(args, i, v, error)) return false;
            if (!dvjobs::IsOcrLanguage(v)) {
                error = "unknown OCR language '" + v + "' (use nld eng fra deu ita pol por rus spa swe)";
                return false;
            }
            o.ocrLanguage = v;
        } else if (a == "--password") {
            if (!Value(args, i, o.password, error)) return false;
        } else if (a == "--owner-password") {
            if (!Value(args, i, o.ownerPassword, error)) return false;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.file.empty()) {
            o.file = a;
        } else {
            error = "dump reads one file";
            return false;
        }
    }
    if (o.file.empty()) {
        error = "no input file (see docuvane dump --help)";
        return false;
    }
    if (o.page < 1) {
        error = "--page N is needed";
        return false;
    }
    return true;
}

}  // namespace dvcli
