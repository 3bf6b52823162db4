#pragma once
// Remembers what existed at a job's destination before the job, so that a
// failed or cancelled job removes exactly what it added: its output file, the
// folder it made, or the files it put into a folder that was already there.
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
    bool Present(bool folderOutput) const;

private:
    std::string m_path;
    bool m_bExisted = false;
    bool m_bWasDir = false;
    std::set<std::string> m_entries;  // names inside an existing folder
};

}  // namespace dvjobs
