// docuvane: the command line (convert, dump) and, with no arguments, the
// main window.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/AreasCommand.h"
#include "app/cli/CliOptions.h"
#include "app/cli/ConvertCommand.h"
#include "app/cli/DumpCommand.h"

// The build defines DV_HAVE_MAIN_WINDOW when it makes the main window's
// program, docuvane-window, beside this one (app/CMakeLists.txt).
#ifdef DV_HAVE_MAIN_WINDOW
#include <unistd.h>

#include <filesystem>
#include <system_error>
#endif

namespace {

// Carries the build's choice into the help text. Without DV_HAVE_MAIN_WINDOW the flag keeps
// whatever default SUsageOptions gives it.
dvcli::SUsageOptions Usage() {
    dvcli::SUsageOptions usage;
#ifdef DV_HAVE_MAIN_WINDOW
    usage.mainWindow = true;
#endif
    return usage;
}

#ifdef DV_HAVE_MAIN_WINDOW
// Becomes the main window's program, found beside this one; returns only
// when it cannot.
int StartMainWindow(char** argv) {
    std::error_code ec;
    // On Linux this link names the running binary itself, so the neighbour is found whatever the
    // current directory, PATH or argv[0] say. The error_code form reports an unreadable link
    // through ec instead of throwing.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path window;
    if (!ec) {
        window = self.parent_path() / "docuvane-window";
        ::execv(window.c_str(), argv);
    }
    // Reached only when the link could not be read or execv failed, as a successful execv never
    // returns. An empty window path means the link failed, and the message then leaves the path
    // out.
    std::cerr << "docuvane: cannot start the main window" << (window.empty() ? "" : " " + window.string())
              << "; use 'docuvane convert FILE...' to convert without it\n";
    return 2;
}
#endif

}  // namespace

// Dispatches on the first argument and hands the remaining ones to the command, whose result
// becomes the exit status. Calls that main itself cannot serve end with status 2 and a message on
// standard error.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
#ifdef DV_HAVE_MAIN_WINDOW
        return StartMainWindow(argv);
#else
        std::cerr << "docuvane: the main window is not part of this build; use 'docuvane convert' or "
                     "'docuvane dump' (see docuvane --help)\n";
        return 2;
#endif
    }
    const std::string command = args.front();
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "convert") return dvcli::RunConvertWithAreas(rest);
    if (command == "areas") return dvcli::RunAreas(rest);
    if (command == "dump") return dvcli::RunDump(rest);
    if (command == "--version" || command == "-V") {
        std::cout << dvcli::ProductVersionLine() << "\n";
        return 0;
    }
    // Only help with a topic is handled here; a bare "help" falls through to the general usage
    // below.
    if (command == "help" && !rest.empty()) {
        if (rest.front() == "convert") {
            std::cout << dvcli::ConvertUsage();
            return 0;
        }
        if (rest.front() == "dump") {
            std::cout << dvcli::kDumpUsage;
            return 0;
        }
        std::cerr << "docuvane: no help on '" << rest.front() << "' (try 'docuvane help convert')\n";
        return 2;
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << dvcli::MainUsage(Usage());
        return 0;
    }
    std::cerr << "docuvane: unknown command '" << command << "'; see 'docuvane --help'\n";
    return 2;
}
