#pragma once
// The process's private temporary folder.
//
// One folder per process, made with mkdtemp under $TMPDIR (or /tmp) with
// mode 0700 on first use and removed with everything in it when the process
// exits normally. The fixed names the writers use for their work folders and
// temporary pictures live inside it, so no other user can predict or
// pre-create them. Safe to call from any thread.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace dv {

// UTF-8 path of the private folder (no trailing "/"); empty when no folder
// could be made anywhere.
const std::string& TempDirPath();
// Why TempDirPath is empty, as the one line a job fails with:
// "no temporary folder (<place>: <reason>; ...)" naming every place tried.
// Empty when the folder exists.
const std::string& TempDirProblem();

// The pid a private folder's name ("docuvane-<pid>-XXXXXX") was made by; 0
// for any other name. The first use in a process removes the folders of
// this user whose process no longer runs.
pid_t PrivateFolderOwner(std::string_view name);

// Makes a private folder (mode 0700) under the first of `bases` that takes
// one and returns its path. When none does, returns empty and sets `problem`
// to the line above; an empty base (an unset TMPDIR) is not a place tried.
std::string MakePrivateFolder(const std::vector<std::string>& bases, std::string& problem);
// The same path as a wide string.
std::wstring TempDirPathW();

// Creates a new, empty file with a unique name inside the private folder
// (O_EXCL, mode 0600) and returns its path: <folder>/<prefix>XXXXXX<suffix>.
// Empty on failure.
std::string MakeTempFile(const std::string& prefix, const std::string& suffix = "");
// Creates a new, unique sub-folder (mode 0700) inside the private folder and
// returns its path: <folder>/<prefix>XXXXXX. Empty on failure.
std::string MakeTempSubdir(const std::string& prefix);

// UTF-8 to wide text for the paths handed out here and by Resources.h (bad
// sequences become U+FFFD). Common has the full conversions; it builds on
// this library, not under it.
std::wstring PathToWide(const std::string& utf8);

}  // namespace dv
