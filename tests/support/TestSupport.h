#pragma once
// Small helpers shared by the unit tests: where the fixtures are, a scratch
// folder that cleans itself up, and running an external reader.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dvtest {

// The committed fixtures folder (tests/fixtures).
std::filesystem::path FixturesDir();
std::filesystem::path Fixture(const std::string& name);

// A fresh folder under the system temporary directory, removed on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
private:
    std::filesystem::path m_path;
};

// Runs a shell command, returns its exit status and fills `output` with its
// standard output (standard error is left alone).
int RunCommand(const std::string& command, std::string* output = nullptr);

// True when the named program is on PATH.
bool HaveProgram(const std::string& name);

// tools/setup installs every reader, module and locale the checks use, so
// one that is missing is a broken setup: these fail the check and name what
// is missing (ASSERT_TRUE(dvtest::Installed("soffice"))), where a skip would
// let a check pass that never looked.
::testing::AssertionResult Installed(const std::string& program);
// A module of Debian's /usr/bin/python3.
::testing::AssertionResult PythonModule(const std::string& module);
// Switches the whole C locale (LC_ALL) to `name`.
::testing::AssertionResult SwitchedToLocale(const char* name);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Every file and folder below `folder`, at any depth: what a job left.
std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder);

// A PDF of the given object bodies, numbered from 1 (object 1 the catalog),
// with a cross-reference table.
std::string PdfFromObjects(const std::vector<std::string>& objects);
// The body of a stream object: its dictionary entries (`entries`, without
// the brackets) and its data, unfiltered.
std::string PdfStream(const std::string& data, const std::string& entries = {});

}  // namespace dvtest
