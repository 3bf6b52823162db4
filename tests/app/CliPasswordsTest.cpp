// Where the command line takes passwords from: the options, a file's first
// line, or the environment, and an empty password told from none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/cli/CliOptions.h"

using namespace dvcli;

namespace {

// Sets or clears one environment variable for a test and puts it back.
class CEnvGuard {
public:
    // Copies the old value into a string before changing anything, because the pointer from getenv
    // may not survive the setenv call. A value of nullopt removes the variable, while an empty
    // string sets it to nothing; the cases below depend on telling these two apart.
    CEnvGuard(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // Runs on every way out of the scope, so a failed ASSERT or a continue in the test still puts
    // the variable back. A variable that did not exist before is removed, not left empty.
    ~CEnvGuard() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }
    // A copy would restore the variable a second time, perhaps over a value set in between.
    CEnvGuard(const CEnvGuard&) = delete;
    CEnvGuard& operator=(const CEnvGuard&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Binary mode keeps "\r\n" as written. The stream is a temporary, closed at the end of its
// statement, so the bytes are written out before the path is returned.
std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// One command line with its environment and the expected outcome. The two given flags are needed
// because an empty password string alone cannot say whether a password was passed or not.
struct SPasswordCase {
    const char* name;
    std::vector<std::string> args;  // before the file name
    // nullopt means the variable is unset during the case, and "" means it is set but empty.
    std::optional<std::string> env, ownerEnv;
    bool ok;
    std::string password, ownerPassword;
    bool given, ownerGiven;
};

}  // namespace

TEST(CliPasswords, OptionsFilesAndEnvironment) {
    // Each file tries one way a first line can end: at "\n" with more text after it, at "\r\n"
    // where the CR must go too, at the end of the file, and at once in an empty file.
    const std::string pw = WriteFile("pw.txt", "s3cret\nsecond line\n");
    const std::string crlf = WriteFile("crlf.txt", "owner pw\r\n");
    const std::string bare = WriteFile("bare.txt", "no line end");
    const std::string empty = WriteFile("empty.txt", "");
    const SPasswordCase cases[] = {
        {"none", {}, std::nullopt, std::nullopt, true, "", "", false, false},
        {"empty password is given", {"--password", ""}, std::nullopt, std::nullopt, true, "", "", true, false},
        {"empty after =", {"--owner-password="}, std::nullopt, std::nullopt, true, "", "", false, true},
        {"first line of a file", {"--password-file", pw}, std::nullopt, std::nullopt, true, "s3cret", "", true, false},
        {"CR LF line end", {"--owner-password-file", crlf}, std::nullopt, std::nullopt, true, "", "owner pw", false, true},
        {"no line end", {"--password-file", bare}, std::nullopt, std::nullopt, true, "no line end", "", true, false},
        {"empty file: empty password", {"--password-file", empty}, std::nullopt, std::nullopt, true, "", "", true, false},
        {"environment", {}, "envpw", "envopw", true, "envpw", "envopw", true, true},
        {"empty environment value", {}, "", std::nullopt, true, "", "", true, false},
        {"option over environment", {"--password", "cli"}, "envpw", std::nullopt, true, "cli", "", true, false},
        {"file over environment", {"--owner-password-file", crlf}, std::nullopt, "envopw", true, "", "owner pw", false, true},
        {"each from its own place", {"--password", "cli"}, std::nullopt, "envopw", true, "cli", "envopw", true, true},
        {"missing file", {"--password-file", testing::TempDir() + "/no-such-file"}, std::nullopt, std::nullopt, false,
         "", "", false, false},
    };
    for (const SPasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are guarded even where the case names none, so a password in the
        // environment of whoever runs the tests cannot leak in. The guards live for one turn of
        // the loop, and the next case starts from the original environment.
        CEnvGuard user("DOCUVANE_PASSWORD", c.env), owner("DOCUVANE_OWNER_PASSWORD", c.ownerEnv);
        std::vector<std::string> args = c.args;
        args.push_back("a.pdf");
        ConvertOptions o;
        std::string error;
        bool help = false;
        ASSERT_EQ(ParseConvertArgs(args, o, error, help), c.ok) << error;
        if (!c.ok) {
            // The message must hold both the program's own words and the system's reason for the
            // failed open.
            EXPECT_NE(error.find("cannot read the password file"), std::string::npos) << error;
            EXPECT_NE(error.find("No such file"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(o.password, c.password);
        EXPECT_EQ(o.ownerPassword, c.ownerPassword);
        EXPECT_EQ(o.passwordGiven, c.given);
        EXPECT_EQ(o.ownerPasswordGiven, c.ownerGiven);

        // dump reads the same places.
        args.insert(args.end(), {"--page", "1"});
        DumpOptions d;
        // Accepts either result when the case has exactly one argument, which is the
        // "--owner-password=" case. Cases with no arguments or with an option and its value have
        // size 0 or 2 and must parse.
        ASSERT_TRUE(ParseDumpArgs(args, d, error, help) || c.args.size() == 1) << error;
        if (c.args.size() == 1) continue;  // "--owner-password=" is the convert syntax only
        EXPECT_EQ(d.password, c.password);
        EXPECT_EQ(d.ownerPassword, c.ownerPassword);
        EXPECT_EQ(d.passwordGiven, c.given);
        EXPECT_EQ(d.ownerPasswordGiven, c.ownerGiven);
    }
}

TEST(CliPasswords, HelpNamesEveryPlace) {
    const std::string help = ConvertUsage();
    for (const char* text : {"--password-file FILE", "--owner-password-file FILE", "DOCUVANE_PASSWORD",
                             "DOCUVANE_OWNER_PASSWORD"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
        // The usage text is wrapped in a std::string to be searched, so both commands are held to
        // the same list of places.
        EXPECT_NE(std::string(kDumpUsage).find(text), std::string::npos) << text;
    }
}
