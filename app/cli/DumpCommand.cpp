/*
 * Reads one page of a document through CMuInterface and prints its model as JSON on standard
 * output, while errors and layout problems go to standard error. Every check that needs no open
 * document runs first: arguments, input file, resources, then the temporary folder. The reader is
 * then configured, opened and asked for the page. The exit status tells scripts what happened: 0
 * for success or help, 2 for bad arguments, 1 for a failure after parsing, and 3 when a debug
 * build finds a layout problem.
 */
#include "app/cli/DumpCommand.h"

#include <iostream>

#include "Common/StringHelper.h"
#include "app/cli/CliOptions.h"
#include "app/cli/ConvertCommand.h"
#include "app/cli/PageJson.h"
#include "analysis/layout/LayoutInvariants.h"
#include "extraction/MuInterface/MuInterface.h"
#include "extraction/MuInterface/OpenResult.h"
#include "extraction/ocr/OcrPass.h"
#include "jobs/JobPlatform.h"
#include "jobs/OutputNaming.h"

namespace dvcli {

int RunDump(const std::vector<std::string>& args) {
    DumpOptions o;
    std::string error;
    bool help = false;
    if (!ParseDumpArgs(args, o, error, help)) {
        std::cerr << "docuvane dump: " << error << "; see 'docuvane dump --help'\n";
        return 2;
    }
    if (help) {
        std::cout << kDumpUsage;
        return 0;
    }
    if (std::string why = CheckInputFile(o.file); !why.empty()) {
        std::cerr << o.file << ": " << why << "\n";
        return 1;
    }
    const dvprofile::SOutputProfile& profile = dvprofile::ProfileOf(o.type);
    // OCR needs both a language and an output type whose profile uses it. With a type that does
    // not, the language is silently ignored and its resources are not checked.
    bool ocr = !o.ocrLanguage.empty() && profile.ocr.applies;
    SResourceNeeds needs;
    if (ocr) needs.ocrLanguage = o.ocrLanguage;
    if (std::string problem = ResourceProblem(needs); !problem.empty()) {
        std::cerr << "docuvane: " << problem << "\n";
        return 1;
    }
    // The capture keeps work files in the temporary folder; without one it
    // would lay them at the file system root.
    const std::wstring temp = dvjobs::JobTempFolder();
    if (temp.empty()) {
        std::cerr << "docuvane: " << o.file << ": " << dvjobs::JobTempFolderProblem() << "\n";
        return 1;
    }
    CMuInterface mu;
    mu.SetDataPath(dvjobs::JobResourceFolder());
    mu.SetGetStringWidthFunc(dvjobs::JobWidthCallback());
    mu.SetGetFontCanTakeString(dvjobs::JobCoverageCallback());
    // The cast carries the number of o.type over unchanged, so both enumerations must number their
    // types alike.
    mu.setType(nsPDFData::EFileType(o.type), nsPDFData::emFlowLayout);
    mu.setUseOCR(ocr);
    if (ocr) mu.setOCRLanguage(o.ocrLanguage);
    mu.SetTempFilePath(temp);
    // Open returns the page count or a negative code, which is why one signed variable serves both
    // the error test and the page range test below.
    long count = mu.Open(FromUtf8(o.file), o.password, o.ownerPassword);
    // The owner password opens the file as well when the user one is wrong.
    if (count == CMuInterface::emOpenBadPassword && !o.password.empty() && !o.ownerPassword.empty()) {
        // The first attempt is closed before the second, which passes an empty user password so
        // that only the owner password counts.
        mu.Close();
        count = mu.Open(FromUtf8(o.file), std::string(), o.ownerPassword);
    }
    if (count < 0) {
        // Whether a password was given is passed along with the code, so an option given with an
        // empty value still counts as given.
        const dvopen::EOpenResult result =
            dvopen::OpenResultOf(count, o.passwordGiven || o.ownerPasswordGiven);
        std::cerr << o.file << ": " << dvopen::OpenResultMessage(result)
                  << (result == dvopen::EOpenResult::NeedsPassword ? " (give it with --password)" : "") << "\n";
        return 1;
    }
    if (o.page > count) {
        std::cerr << "docuvane: " << o.file << ": page " << o.page << " does not exist (the file has " << count
                  << (count == 1 ? " page)" : " pages)") << "\n";
        mu.Close();
        return 1;
    }
    // Spreadsheet output reads tables from the data by default; every other
    // type looks for ruled tables.
    bool detect = profile.tableDetection != dvprofile::ETableDetection::WhenSheetByBorders;
    mu.setCustomizedTable(false);
    nsPDFData::CTextPage* page = mu.Read(o.page, detect, false, false);
    if (!page) {
        std::cerr << "docuvane: " << o.file << ": page " << o.page << " could not be read\n";
        mu.Close();
        nsDvOcr::CTessBaseAPI::ReleaseInstance();
        return 1;
    }
    // The JSON is written before the debug check, so a run that ends with status 3 has still
    // printed the whole page. The page pointer comes from mu and is not freed here, so its uses
    // all precede Close.
    std::cout << PageToJson(*page) << "\n";
#ifndef NDEBUG
    // Debug builds check the page's shape, so that a layout fault shows up on
    // whatever page a developer dumps.
    const std::vector<std::string> problems = CheckLayoutInvariants(page);
    for (const std::string& problem : problems) std::cerr << "docuvane dump: layout check: " << problem << "\n";
    if (!problems.empty()) {
        mu.Close();
        nsDvOcr::CTessBaseAPI::ReleaseInstance();
        return 3;
    }
#endif
    mu.Close();
    nsDvOcr::CTessBaseAPI::ReleaseInstance();
    return 0;
}

}  // namespace dvcli
