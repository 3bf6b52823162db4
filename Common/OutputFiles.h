#pragma once
// Making final outputs in a folder that other users may write to.
//
// Work files and folders beside a destination get short hidden names,
// ".dvtmp-<pid namespace>-<pid>-XXXXXX", created exclusively: a long stem still leaves room
// for them within the file system's name limit, another process can neither
// predict nor pre-create them, and a later run can tell those of a process
// that has died (the pid in the name) and remove them. Nothing here follows
// a symbolic link at a final name; a rename replaces a link, never its target.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dvout {

// The leading part of every work name beside a destination.
inline constexpr std::string_view kWorkPrefix = ".dvtmp-";

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
// The last component of a path.
std::string NameOf(const std::string& path);

// Writes every byte to `fd`, going on after an interrupted or partial write;
// false with errno telling why.
bool WriteAll(int fd, std::string_view bytes);

// A new, empty work file (mode 0600) in the destination's folder; `fd` is
// left open for writing. Empty with `error` set (errno's text) on failure.
std::string MakeWorkFileBeside(const std::string& destination, int& fd, std::string& error);
// A new, empty work folder (mode 0700) in the destination's folder.
std::string MakeWorkFolderBeside(const std::string& destination, std::string& error);

// The start of the work names of process `pid` of this pid namespace:
// ".dvtmp-<namespace>-<pid>-". A folder shared with another container or
// host holds names whose pid means nothing here; the namespace keeps them
// apart.
std::string WorkNamePrefix(pid_t pid);
// The mode a plain open(..., 0666) would give a new file under the process's
// umask; work files are made 0600 and get it before they are published.
mode_t NewFileMode();

// The pid a work name (or libzip's "<work name>.XXXXXX" beside it) was made
// by, when a process of this pid namespace made it; 0 for any other name.
pid_t WorkNameOwner(std::string_view name);

// Moves a finished work folder to its final name. Replaces nothing but an
// empty folder of this user there (the reservation made when the name was
// chosen); anything else at the name makes it fail with `error` set (errno
// EEXIST when the name was taken). The folder gets the mode a plain mkdir
// would have given it.
bool PublishFolder(const std::string& work, const std::string& destination, std::string& error);

// A work folder for a folder output, held open from the moment it is made.
// The writers reach it through its descriptor ("/proc/self/fd/N"), so a
// user who renames the hidden folder away and puts a link in its place
// during the run gets nothing written through the link; publishing checks
// that the hidden name still is this very folder.
class WorkFolder {
public:
    WorkFolder() = default;
    WorkFolder(WorkFolder&& other) noexcept;
    WorkFolder& operator=(WorkFolder&& other) noexcept;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    // Unless published: removes what was written and the folder.
    ~WorkFolder();

    // Empty with `error` set when no folder could be made.
    static WorkFolder MakeBeside(const std::string& destination, std::string& error);

    bool empty() const { return m_name.empty(); }
    // The folder's hidden name beside the destination.
    const std::string& name() const { return m_name; }
    // The path the writers write under: the descriptor's, or the name where
    // the system shows no descriptors.
    const std::string& path() const { return m_access; }
    // Renames the folder to the destination (see PublishFolder).
    bool publish(const std::string& destination, std::string& error);
    // Moves the file `entry` of the folder to the destination, for outputs
    // that are one file: it replaces nothing but an empty file of this user
    // there (the reservation made when the name was chosen), atomically, so
    // a file another program put at the name in the meantime stays as it
    // is. False with `error` set; errno is EEXIST when the name was taken.
    bool publishEntry(const std::string& entry, const std::string& destination, std::string& error);
    // Removes what was written and the folder now.
    void discard();

private:
    void close();

    std::string m_name;
    std::string m_access;
    int m_fd = -1;
};

// Writes EF BB BF and the bytes into a fresh work file beside `destination`
// and renames it onto the name: a link planted there is replaced, never
// followed, and a reader sees the old state or the whole file.
bool PublishTextFile(const std::string& destination, const std::string& utf8, std::string& error);

// Removes from `folder` the work files and folders of this user whose process
// no longer runs, and the empty reservations their claims name. Entries of
// running processes, of other users and any other names are left alone.
// Returns how many entries were removed.
int SweepStaleWork(const std::string& folder);

// Claims: a small work file that names the reservation a job holds, so that
// the sweep of a later run can remove the empty name a killed job left.
// Written as "<device> <inode> <name>\n"; an unparsable claim removes nothing
// but itself.
std::string ClaimText(dev_t device, ino_t inode, const std::string& name);

// Paths through wide strings without loss: a byte that is not part of
// well-formed UTF-8 (a Latin-1 name from an old archive) travels as the lone
// surrogate U+DC00 + byte, which no well-formed UTF-8 decodes to, and comes
// back as that byte. Well-formed names give what FromUtf8/ToUtf8 give.
std::wstring WidePath(std::string_view bytes);
std::string PathBytes(const std::wstring& wide);
// Whether the bytes are well-formed UTF-8 throughout.
bool IsWellFormedUtf8(std::string_view bytes);

// A name as it may be shown on one line of a terminal: control characters,
// backslashes and bytes that are not UTF-8 are written as escapes ("\n",
// "\t", "\\", "\x1b"), everything else as it is.
std::string EscapeForMessage(std::string_view name);

}  // namespace dvout
