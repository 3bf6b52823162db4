/*
 * Reads two template files from a resource folder and keeps the pair in a process-wide cache,
 * shared with callers through a shared_ptr. On a miss LoadNumbersTemplates has ReadWhole fetch and
 * convert each file while the cache's lock is held, so a second thread waits and then finds the
 * blocks.
 */
#include "numbers/NumbersTemplates.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "Common/StringHelper.h"
#include "platform/Resources.h"

namespace nsNumbersWriter {

namespace {

const char* const kDefaultStylesFile = "numbers/default-styles.xml";
const char* const kPrototypesFile = "numbers/tabular-prototypes.xml";

bool ReadWhole(const std::string& path, std::wstring& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    // An empty file is refused like a missing one.
    if (!in || in.bad() || bytes.str().empty()) {
        error = "cannot read the Numbers template " + path;
        return false;
    }
    text.clear();
    utf8string_to_wstring(bytes.str(), text);
    return true;
}

struct Cache {
    std::mutex lock;
    std::string folder;
    std::shared_ptr<const NumbersTemplates> blocks;
};

}  // namespace

std::shared_ptr<const NumbersTemplates> LoadNumbersTemplates(const std::wstring& resourceDir, std::string& error) {
    std::string folder = resourceDir.empty() ? dv::ResourcesDir() : ToUtf8(resourceDir);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    static Cache cache;
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.blocks && cache.folder == folder) return cache.blocks;
    auto blocks = std::make_shared<NumbersTemplates>();
    if (!ReadWhole(folder + "/" + kDefaultStylesFile, blocks->defaultStyles, error) ||
        !ReadWhole(folder + "/" + kPrototypesFile, blocks->tabularPrototypes, error))
        return nullptr;
    // Set only after both reads succeed, so a failed load is tried again next time. Another folder
    // replaces the entry, while holders of the old blocks keep them.
    cache.folder = folder;
    cache.blocks = blocks;
    return blocks;
}

}  // namespace nsNumbersWriter
