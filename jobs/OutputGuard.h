#pragma once
// Remembers what existed at a job's destination before the job, so that a
// failed or cancelled job removes exactly what it added: its output file, the
// folder it made, or the files it put into a folder that was already there.
// An empty file or empty folder of this user at the destination is the name
// reserved for the job when it was chosen: it counts as the job's own.
#include <set>
#include <string>

namespace dvjobs {

class OutputGuard {
public:
    OutputGuard() = default;
    explicit OutputGuard(const std::string& destination);

    // Removes what appeared at the destination since construction. Never
    // follows a symbolic link and never removes anything that was there before.
    void RemoveNew();
    // True when the destination now holds an output: a folder (folder output)
    // or a regular file.
    // The empty reservation itself is no output.
    bool Present(bool folderOutput) const;
    // Whether the name still holds what the job may put its output over:
    // the very reservation it had, or nothing when it had none. False when
    // another process has put something there during the run.
    bool NameStillOurs() const;
    // Someone else's file now holds the name: RemoveNew leaves it alone.
    void Disown() { m_path.clear(); }
    // The reservation is still there untouched (the writer wrote nothing).
    bool Untouched() const;

private:
    std::string m_path;
    bool m_bExisted = false;
    bool m_bWasDir = false;
    bool m_bReserved = false;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
    std::set<std::string> m_entries;  // names inside an existing folder
};

}  // namespace dvjobs
