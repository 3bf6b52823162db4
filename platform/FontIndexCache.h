// The installed faces as fontconfig lists them, and a copy of that list
// kept between runs of the command line.
//
// Reading fontconfig's configuration (some fifty files on a Debian desktop)
// takes longer than converting a short page. The copy is used only while
// everything it was built from is as it was: every configuration file and
// folder fontconfig read, every font and cache folder it names (also those
// that did not exist), the usual places of a user's own configuration, the
// environment variables that steer all of these, and fontconfig's version.
// That is the test fontconfig itself applies to its configuration
// (FcConfigUptoDate), made stricter. Anything else builds the list anew.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace nsPlatform {

// One installed face as fontconfig lists it.
struct CFaceRecord {
    std::string file;
    int index = 0;
    std::vector<std::string> families;
    std::vector<std::string> fullNames;
    std::string postScriptName;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;

    bool operator==(const CFaceRecord&) const = default;
};

// What a list was built from: the paths whose state decides whether it is
// still right, and when they were read (nanoseconds since the epoch, taken
// before the first of them was).
struct CFontIndexSources {
    std::vector<std::string> paths;
    long long readAt = 0;
};

// The scalable faces of fontconfig's configuration as the environment names
// it, in a stable order; `sources` (when given) receives what they were
// built from. Empty when fontconfig cannot be read.
std::vector<CFaceRecord> ListInstalledFaces(CFontIndexSources* sources);

// The copy's file: $XDG_CACHE_HOME/docuvane/fonts/index, or
// ~/.cache/docuvane/fonts/index; empty when neither names an absolute folder.
std::string FontIndexCacheFile();

// The faces kept in `file`, when it is a whole copy whose sources are all
// as they were; false otherwise, and for anything that is not such a copy.
bool LoadFontIndex(const std::string& file, std::vector<CFaceRecord>& faces);

// Keeps `faces` in `file` with the present state of `sources`, made only in
// a folder of this user's that no one else may write to, and replaced
// whole. False when it cannot be kept, or when a source changed after (or
// too near) the time they were read: the list may then already be out of
// date. The next run then builds again.
bool SaveFontIndex(const std::string& file, const CFontIndexSources& sources, const std::vector<CFaceRecord>& faces);

}  // namespace nsPlatform
