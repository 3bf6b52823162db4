/*
 * Serves two command-line paths over area templates. RunConvertWithAreas takes the area options
 * out of the convert arguments, builds one area store per input file before any conversion starts,
 * and passes the runner a delegate that answers its per-page questions from those stores. RunAreas
 * fills a single store from a template, from table detection or from both, and writes it out as a
 * template. Each file's store is sized from the page count a short probe open gives, and only then
 * takes areas or rotations, because page numbers and page lists are checked against that count.
 */
#include "app/cli/AreasCommand.h"

#include <charconv>
#include <iostream>
#include <memory>

#include "app/areas/AreaDetection.h"
#include "app/areas/AreaStore.h"
#include "app/areas/AreaTemplate.h"
#include "app/cli/CliOptions.h"
#include "app/cli/ConvertCommand.h"
#include "extraction/MuInterface/MuInterface.h"
#include "extraction/MuInterface/OpenResult.h"
#include "jobs/ConvertSeams.h"
#include "jobs/JobPlatform.h"
#include "jobs/PageRange.h"
#include "platform/Utf8.h"

namespace dvcli {

const char* const kAreasUsage =
    "usage: docuvane areas FILE [--password P] [--owner-password P] [--pages LIST]\n"
    "                      [--password-file FILE] [--owner-password-file FILE]\n"
    "                      [--load TEMPLATE] [--detect] --save TEMPLATE\n"
    "  Loads a template, detects the tables of the selected pages and saves the\n"
    "  areas: every page to a .vnap template, the first selected page to a .vnsp.\n"
    "  The passwords can also come from DOCUVANE_PASSWORD and DOCUVANE_OWNER_PASSWORD.\n";

namespace {

// The rotations a page picture can be turned by.
constexpr int kQuarterTurn = 90;
constexpr int kFullTurn = 360;

std::wstring Wide(const std::string& text) { return dv::WideFromUtf8(text); }

// Compares the last tail.size() bytes, case included. The size test comes first because the
// unsigned subtraction would wrap for a text shorter than the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Accepts text only when the number uses up every character: "12" passes, while "12x" stops at the
// x and "+12" does not start. On false, value may already have changed ("12x" leaves 12 in it), so
// callers must not use it then.
bool ParseWholeInt(const std::string& text, int& value) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The page list stays text here because its meaning depends on a page count; RunConvertWithAreas
// parses it again for each file of the run.
struct Rotation {
    std::string pages;
    int degrees = 0;
};

struct AreaArgs {
    std::string templatePath;
    int templatePage = 0;  // 0: every page in turn (one-page templates)
    // Lets RunConvertWithAreas refuse --areas-page without --areas instead of ignoring it.
    bool sawTemplatePage = false;
    std::vector<Rotation> rotations;
    std::vector<std::string> rest;  // handed to convert unchanged
};

// Takes the area options out of the convert arguments.
bool SplitAreaArgs(const std::vector<std::string>& args, AreaArgs& out, std::string& error) {
    for (size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // The separator itself is copied along with everything after it, so convert still sees it,
        // and later words that look like area options are left alone.
        if (arg == "--") {
            out.rest.insert(out.rest.end(), args.begin() + static_cast<long>(at), args.end());
            break;
        }
        const bool takesValue = arg == "--areas" || arg == "--areas-page" || arg == "--rotate";
        if (!takesValue) {
            out.rest.push_back(arg);
            continue;
        }
        if (at + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // Stepping the index here keeps the value from being read as an argument of its own on the
        // next pass and handed to convert.
        const std::string& value = args[++at];
        if (arg == "--areas") {
            // A repeated --areas or --areas-page replaces the earlier value, while each --rotate
            // adds an entry to the list.
            out.templatePath = value;
        } else if (arg == "--areas-page") {
            if (!ParseWholeInt(value, out.templatePage) || out.templatePage < 1) {
                error = "--areas-page takes a page number from 1, not '" + value + "'";
                return false;
            }
            out.sawTemplatePage = true;
        } else {
            // Splits at the last equals sign: "1-3=90" gives the pages "1-3" and 90 degrees.
            // Whether the page part makes sense is settled later, against each file.
            const size_t equals = value.rfind('=');
            Rotation rotation;
            // The npos test must come first, since npos + 1 wraps to 0 and the whole value would
            // be parsed as degrees. The sign and upper limit need their own tests because -90 and
            // 360 are multiples of 90 too.
            if (equals == std::string::npos || equals == 0 ||
                !ParseWholeInt(value.substr(equals + 1), rotation.degrees) || rotation.degrees < 0 ||
                rotation.degrees >= kFullTurn || rotation.degrees % kQuarterTurn != 0) {
                error = "--rotate takes PAGES=DEG with DEG 0, 90, 180 or 270, not '" + value + "'";
                return false;
            }
            rotation.pages = value.substr(0, equals);
            out.rotations.push_back(rotation);
        }
    }
    return true;
}

// Turns each refusal into the message the user sees; error is filled on the false returns inside
// the switch and left alone on success.
bool ReadTemplate(const std::string& path, dvareas::TemplateDoc& doc, std::string& error) {
    std::string problem;
    switch (dvareas::ReadTemplateFile(path, doc, &problem)) {
    case dvareas::TemplateRead::Read: return true;
    case dvareas::TemplateRead::Missing: error = "cannot read the area template '" + path + "'"; return false;
    case dvareas::TemplateRead::TooLarge: error = "'" + path + "' is too large to be an area template"; return false;
    case dvareas::TemplateRead::NotXml: error = "'" + path + "' is not an area template (not XML)"; return false;
    case dvareas::TemplateRead::PastBounds: error = "the area template '" + path + "' is refused: " + problem; return false;
    }
    return false;
}

// True for "form.vnsp" without a page number, false for "form.vnsp" with page 3 and for a .vnap.
// ApplyTemplate and RunConvertWithAreas must both go by this answer: if they differed, pages could
// have detection switched off with no shared store to supply their areas.
bool PutOnEveryPage(const std::string& path, int onePage) {
    return !EndsWith(path, std::string(".") + dvareas::kAllPagesExtension) && onePage < 1;
}

// Onto a store of the file's page count: an all-pages template page by
// page, a one-page template onto the named page. A one-page template put on
// every page is read once, into a store of its own (PutOnEveryPage), rather
// than copied onto each page of a long file; the pages take copies of it
// when they are read, and their switches go off as loading it would turn
// them.
void ApplyTemplate(dvareas::CAreaStore& store, const std::string& path, int onePage, _xmlDoc* doc) {
    if (PutOnEveryPage(path, onePage)) {
        for (int page = 1; page <= store.pageCount(); ++page) store.setAutoDetectTable(page, false);
    } else {
        // With -1, the elements named "Page3" go to page 3, and so on. With a page number,
        // LoadArea takes the first page element that has areas, whatever its name, so a .vnap can
        // also be put on a single page.
        dvareas::LoadArea(store, onePage >= 1 ? onePage : -1, doc);
    }
}

// Opens the document just to count its pages and closes it again. A result below 1 means there is
// nothing to work on; RunAreas turns it into a message, and RunConvertWithAreas leaves that file's
// store unsized.
long PageCountOf(const std::string& path, const std::string& password, const std::string& ownerPassword) {
    CMuInterface probe;
    const long count = probe.Open(Wide(path), password, ownerPassword);
    probe.Close();
    return count;
}

// The runner's three questions, answered from one store per file of the run.
class CTemplateDelegate : public dvjobs::IConvertDelegate {
public:
    // An entry is added even for a file that would not open; skipping it would shift the index of
    // every later file.
    std::vector<std::unique_ptr<dvareas::CAreaStore>> stores;  // by position in the file list
    // A one-page template put on every page: its areas, on its one page.
    std::unique_ptr<dvareas::CAreaStore> everyPage;

    std::vector<std::unique_ptr<nsPDFData::CGrid>> getGrids(int fileIndex, int page) override {
        const dvareas::CAreaStore* store = at(fileIndex);
        // The page is checked against the file's own store first, because the shared one-page
        // store would hand out areas for whatever page number is asked.
        if (!store || !store->hasPage(page)) return {};
        if (!everyPage) return store->copyForJob(page);
        std::vector<std::unique_ptr<nsPDFData::CGrid>> copies = everyPage->copyForJob(1);
        // The copies come from page 1 of the shared store, so each must be renumbered to the page
        // it is handed out for.
        for (auto& copy : copies) copy->m_pageNum = page;
        return copies;
    }
    // The page comes before the file index here, the reverse of the other two overrides. Both are
    // int, so a swapped call still compiles.
    int getPageImageRotation(int page, int fileIndex) override {
        const dvareas::CAreaStore* store = at(fileIndex);
        return store ? store->pageImageRotation(page) : 0;
    }
    bool autoDetectTable(int fileIndex, int page) override {
        const dvareas::CAreaStore* store = at(fileIndex);
        return store ? store->autoDetectTable(page) : true;
    }

private:
    // Gives null for an index outside the list, which the overrides answer with defaults: no
    // areas, rotation 0, detection on.
    const dvareas::CAreaStore* at(int fileIndex) const {
        if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= stores.size()) return nullptr;
        return stores[static_cast<size_t>(fileIndex)].get();
    }
};

}  // namespace

int RunConvertWithAreas(const std::vector<std::string>& args) {
    AreaArgs areaArgs;
    std::string error;
    auto usageError = [](const std::string& why) {
        std::cerr << "docuvane convert: " << why << "\n";
        return 2;
    };
    if (!SplitAreaArgs(args, areaArgs, error)) return usageError(error);
    // A lone --areas-page must not take this shortcut, or the check for a missing --areas further
    // down would not be reached.
    if (areaArgs.templatePath.empty() && areaArgs.rotations.empty() && !areaArgs.sawTemplatePage)
        return RunConvert(args);

    ConvertOptions options;
    bool help = false;
    // Parsed here only to learn the files, passwords and OCR language. On an error or a help
    // request RunConvert gets the same arguments and deals with them itself.
    if (!ParseConvertArgs(areaArgs.rest, options, error, help) || help) return RunConvert(areaArgs.rest);
    if (!areaArgs.rotations.empty() && options.ocrLanguage.empty())
        return usageError("--rotate turns pages for OCR only; add --ocr LANG");
    if (areaArgs.sawTemplatePage && areaArgs.templatePath.empty())
        return usageError("--areas-page needs --areas TEMPLATE");
    dvareas::TemplateDoc doc;
    if (!areaArgs.templatePath.empty()) {
        // PutOnEveryPage counts every name that is not .vnap as a one-page template, so other
        // extensions have to be turned away before it is asked.
        const bool known = EndsWith(areaArgs.templatePath, std::string(".") + dvareas::kOnePageExtension) ||
                           EndsWith(areaArgs.templatePath, std::string(".") + dvareas::kAllPagesExtension);
        if (!known) return usageError("--areas takes a .vnsp (one page) or .vnap (all pages) template");
        if (!ReadTemplate(areaArgs.templatePath, doc, error)) return usageError(error);
    }

    CTemplateDelegate delegate;
    if (doc && PutOnEveryPage(areaArgs.templatePath, areaArgs.templatePage)) {
        delegate.everyPage = std::make_unique<dvareas::CAreaStore>();
        // The store needs its one page before loading, because LoadArea walks pages 1 to
        // pageCount.
        delegate.everyPage->setPageCount(1);
        dvareas::LoadArea(*delegate.everyPage, 1, doc.get());
    }
    for (const std::string& file : options.files) {
        const long count = PageCountOf(file, options.password, options.ownerPassword);
        auto store = std::make_unique<dvareas::CAreaStore>();
        if (count > 0) {
            store->setPageCount(static_cast<int>(count));
            // Checked for each file that opened, so --areas-page 5 with a three-page second file
            // ends the run here, before RunConvert has converted anything.
            if (areaArgs.templatePage > count)
                return usageError("--areas-page " + std::to_string(areaArgs.templatePage) + " is past the last page of " +
                                  file + " (" + std::to_string(count) + (count == 1 ? " page)" : " pages)"));
            if (doc) ApplyTemplate(*store, areaArgs.templatePath, areaArgs.templatePage, doc.get());
            for (const Rotation& rotation : areaArgs.rotations) {
                std::vector<int> pages;
                if (!ParseOrderedPageList(rotation.pages, static_cast<int>(count), pages))
                    return usageError("--rotate " + rotation.pages + " does not fit " + file + " (" +
                                      std::to_string(count) + (count == 1 ? " page)" : " pages)"));
                // Rotations are applied in command-line order, so where two lists share a page the
                // later --rotate is set last.
                for (int page : pages) store->setPageImageRotation(page, rotation.degrees);
            }
        }
        // A file that cannot be opened is reported by the conversion itself.
        delegate.stores.push_back(std::move(store));
    }
    // These are the arguments options.files was parsed from, which keeps the runner's file
    // positions in step with delegate.stores.
    return RunConvert(areaArgs.rest, &delegate);
}

int RunAreas(const std::vector<std::string>& args) {
    std::string file, password, ownerPassword, pagesText, loadPath, savePath;
    bool passwordGiven = false, ownerPasswordGiven = false;
    const SPasswordSlots passwords{password, passwordGiven, ownerPassword, ownerPasswordGiven};
    bool detect = false;
    auto usageError = [](const std::string& why) {
        std::cerr << "docuvane areas: " << why << "\n";
        return 2;
    };
    for (size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // Arguments are read left to right, so --help wins over mistakes after it but not over one
        // before it.
        if (arg == "--help" || arg == "-h") {
            std::cout << kAreasUsage;
            return 0;
        }
        if (arg == "--detect") {
            detect = true;
            continue;
        }
        if (IsPasswordOption(arg)) {
            if (at + 1 >= args.size()) return usageError(arg + " needs a value");
            std::string error;
            if (!TakePasswordOption(arg, args[++at], passwords, error)) return usageError(error);
            continue;
        }
        std::string* target = arg == "--pages"  ? &pagesText
                              : arg == "--load" ? &loadPath
                              : arg == "--save" ? &savePath
                                                : nullptr;
        if (target) {
            if (at + 1 >= args.size()) return usageError(arg + " needs a value");
            *target = args[++at];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else if (file.empty()) {
            // A lone dash also arrives here as a file name, since the option test above asks for
            // at least two characters.
            file = arg;
        } else {
            return usageError("one input file only");
        }
    }
    if (file.empty()) return usageError("no input file (see docuvane areas --help)");
    // Called after the loop, when the slots already show which passwords the command line gave.
    PasswordsFromEnvironment(passwords);
    if (savePath.empty()) return usageError("--save TEMPLATE is needed");
    const bool allPages = EndsWith(savePath, std::string(".") + dvareas::kAllPagesExtension);
    if (!allPages && !EndsWith(savePath, std::string(".") + dvareas::kOnePageExtension))
        return usageError("--save takes a .vnsp (one page) or .vnap (all pages) path");
    if (std::string why = CheckInputFile(file); !why.empty()) {
        std::cerr << "docuvane: " << file << ": " << why << "\n";
        return 1;
    }
    const long count = PageCountOf(file, password, ownerPassword);
    if (count < 1) {
        // A count of 0 is reported as a file without pages; a negative one is the open call's
        // failure code, read together with whether a password was supplied.
        const dvopen::EOpenResult result =
            dvopen::OpenResultOf(count, !password.empty() || !ownerPassword.empty());
        std::cerr << "docuvane: " << file << ": "
                  << (count == 0 ? "the file has no pages" : dvopen::OpenResultMessage(result))
                  << (result == dvopen::EOpenResult::NeedsPassword ? " (give it with --password or --password-file)"
                                                                   : "")
                  << "\n";
        return 1;
    }
    std::vector<int> pages;
    // An empty list is refused as well, because pages.front() picks the page a .vnsp is saved
    // from.
    if (!ParseOrderedPageList(pagesText, static_cast<int>(count), pages) || pages.empty())
        return usageError("--pages " + pagesText + " does not fit a document of " + std::to_string(count) + " pages");

    dvareas::CAreaStore store;
    store.setPageCount(static_cast<int>(count));
    if (!loadPath.empty()) {
        dvareas::TemplateDoc doc;
        std::string error;
        if (!ReadTemplate(loadPath, doc, error)) return usageError(error);
        // An all-pages template goes onto every page it names, even outside --pages; otherwise the
        // same template is put on each selected page.
        if (EndsWith(loadPath, std::string(".") + dvareas::kAllPagesExtension))
            dvareas::LoadArea(store, -1, doc.get());
        else
            for (int page : pages) dvareas::LoadArea(store, page, doc.get());
    }
    // Runs after loading, so detection works on a store that already holds the template's areas.
    if (detect) {
        dvareas::CAreaDetector detector(store, dvareas::EngineExtractorFactory());
        dvareas::AreaSource source;
        source.path = Wide(file);
        source.userPassword = password;
        source.ownerPassword = ownerPassword;
        detector.setSource(source);
        // A page that cannot be read is reported and passed over; the template is still saved and
        // the exit code does not change.
        for (int page : pages)
            if (!detector.detectTable(page, dvjobs::JobWidthCallback(), {}))
                std::cerr << "docuvane: " << file << ": page " << page << " could not be read\n";
    }
    // For a .vnsp only the first page of the list is written, even when more were loaded or
    // detected. For a .vnap SaveArea goes through the whole document and leaves out pages without
    // areas.
    const dvareas::TemplateDoc saved = dvareas::SaveArea(store, allPages ? -1 : pages.front());
    switch (dvareas::WriteTemplateFile(savePath, dvareas::TemplateBytes(saved.get()))) {
    case dvareas::TemplateWrite::Written: break;
    case dvareas::TemplateWrite::FolderNotWritable:
        std::cerr << "docuvane areas: cannot write to the folder of '" << savePath << "'\n";
        return 1;
    case dvareas::TemplateWrite::WriteFailed:
        std::cerr << "docuvane areas: writing '" << savePath << "' failed\n";
        return 1;
    }
    std::cout << file << " -> " << savePath << "\n";
    return 0;
}

}  // namespace dvcli
