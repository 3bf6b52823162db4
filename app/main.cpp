// docuvane: the command line (convert, dump) and, with no arguments, the
// main window.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/AreasCommand.h"
#include "app/cli/CliOptions.h"
#include "app/cli/ConvertCommand.h"
#include "app/cli/DumpCommand.h"

#ifdef DV_HAVE_MAIN_WINDOW
#include "app/gui/MainWindowEntry.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
#ifdef DV_HAVE_MAIN_WINDOW
        return RunMainWindow(argc, argv);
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
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << dvcli::kMainUsage;
        return 0;
    }
    std::cerr << "docuvane: unknown command '" << command << "'\n" << dvcli::kMainUsage;
    return 2;
}
