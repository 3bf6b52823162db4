// Gives every test process the environment the build knows: where the
// resources, the fixtures and the built programs are. Values already set
// (by a developer or a script) win.
#include <cstdlib>

namespace {

struct DefaultEnvironment {
    DefaultEnvironment() {
        setenv("DOCUVANE_RESOURCES", DV_TEST_RESOURCES, 0);
        setenv("DV_FIXTURES", DV_TEST_FIXTURES, 0);
        setenv("DV_BIN", DV_TEST_BIN, 0);
    }
};

const DefaultEnvironment g_defaultEnvironment;

}  // namespace
