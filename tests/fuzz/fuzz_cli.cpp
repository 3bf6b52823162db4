// The command line's parsers: the arguments of `convert` and `dump`, one
// argument per NUL-separated piece of the input. A parse either succeeds
// with an output type of the table or fails with a message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "app/cli/CliOptions.h"

namespace {

std::vector<std::string> SplitArguments(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t at = 0; at < size; ++at) {
        if (data[at] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[at]));
        }
    }
    args.push_back(current);
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = SplitArguments(data, size);

    dvcli::ConvertOptions convert;
    std::string error;
    bool help = false;
    if (dvcli::ParseConvertArgs(args, convert, error, help)) {
        if (!help && !dvprofile::IsOutputType(convert.type))
            dvfuzz::Finding("convert accepted an output type outside the table");
    } else if (error.empty()) {
        dvfuzz::Finding("convert refused its arguments without saying why");
    }

    dvcli::DumpOptions dump;
    error.clear();
    help = false;
    if (!dvcli::ParseDumpArgs(args, dump, error, help) && error.empty())
        dvfuzz::Finding("dump refused its arguments without saying why");

    int type = 0;
    int imageFormat = 0;
    if (!args.empty() && dvcli::OutputTypeFromName(args.front(), type, imageFormat) && !dvprofile::IsOutputType(type))
        dvfuzz::Finding("an output type name mapped outside the table");
    return 0;
}
