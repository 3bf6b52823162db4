/*
 * Gives the tests scratch folders, shell commands, whole-file reading and writing, and small PDFs
 * built in memory. The checks for programs and Python modules all go through RunCommand and judge
 * its exit status, and the assertion results name what is missing. PdfStream makes a body that
 * PdfFromObjects then numbers and indexes. Only the locale switch changes state of the whole
 * process, and it lasts until someone switches back.
 */
#include "support/TestSupport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace dvtest {

std::filesystem::path FixturesDir() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("DV_FIXTURES"); env && *env) return env;
#ifdef DV_TEST_FIXTURES
    return DV_TEST_FIXTURES;
#else
    return std::filesystem::current_path() / "fixtures";
#endif
}

std::filesystem::path Fixture(const std::string& name) { return FixturesDir() / name; }

ScratchDir::ScratchDir() {
    std::string base = (std::filesystem::temp_directory_path() / "dvtest-XXXXXX").string();
    // mkdtemp replaces the X's in place, so base holds the real name afterwards.
    if (!mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
    m_path = base;
}

ScratchDir::~ScratchDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    // Closed only after reading to the end, so the command never writes into a closed pipe.
    int status = pclose(pipe);
    if (output) *output = text;
    if (status == -1) return -1;
    // A command killed by a signal gives 128; -1 means it could not be run.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

bool HaveProgram(const std::string& name) {
    return RunCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

::testing::AssertionResult Installed(const std::string& program) {
    if (HaveProgram(program)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << program << " is not installed (tools/setup installs it)";
}

::testing::AssertionResult PythonModule(const std::string& module) {
    // Really imports the module, so one with a broken dependency fails too.
    if (RunCommand("/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1") == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the python3 module " << module << " is missing (tools/setup installs it)";
}

::testing::AssertionResult SwitchedToLocale(const char* name) {
    if (std::setlocale(LC_ALL, name)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the locale " << name << " is not generated (tools/setup generates it)";
}

std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) names.push_back(entry.path());
    return names;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string PdfFromObjects(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended: the first offset is 9, the length of the header
        // line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The count includes the free entry 0, so two objects give 3.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, hence the space before the newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string PdfStream(const std::string& data, const std::string& entries) {
    // The length covers the data alone, not the newline before endstream.
    return "<< /Length " + std::to_string(data.size()) + (entries.empty() ? "" : " " + entries) + " >>\nstream\n" +
           data + "\nendstream";
}

}  // namespace dvtest
