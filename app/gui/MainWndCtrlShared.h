#pragma once
// Shared by the main window controller's own source files (MainWndCtrl*.cpp)
// and by nothing else: the list states a file moves through, and the folder
// maker both the output folder and an image job's folder use.
#include <string>
#include <sys/types.h>

namespace mainwnd {

// The list states a run moves its rows through.
inline constexpr int kStateIdle = 1;
inline constexpr int kStateWaiting = 2;
inline constexpr int kStateSkipped = 3;
inline constexpr int kStateConverting = 5;
// The state column of a converted file shows a link.
inline constexpr int kStateConverted = 6;
inline constexpr int kStateFailed = 7;

// Creates the folder and its missing parents with the given mode (less the
// umask); true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path, mode_t mode);

}  // namespace mainwnd
