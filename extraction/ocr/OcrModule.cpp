#include "extraction/ocr/OcrModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace nsDvOcr {

namespace {

// The build places the module where the install puts it, relative to the
// program's own folder (extraction/ocr/module/CMakeLists.txt).
#ifndef DV_OCR_MODULE_FROM_BIN
#error "the build names the recognition module's folder"
#endif
constexpr const char* kModuleFromBin = DV_OCR_MODULE_FROM_BIN;
constexpr const char* kModuleName = DV_OCR_MODULE_NAME;

struct sLoadedModule {
    OcrModuleFactory factory = nullptr;
    std::string problem;
};

const sLoadedModule& Module() {
    static sLoadedModule module;
    static std::once_flag opened;
    std::call_once(opened, [] {
        const std::string path = OcrModulePath();
        const std::string prefix = "OCR needs the recognition module " + path + ", which ";
        if (path.empty()) {
            module.problem = "OCR needs the recognition module " + std::string(kModuleName) +
                             ", but the program cannot tell where it was started from";
            return;
        }
        // Never closed: the engines made by it run its code until the end.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = ::dlerror();
            std::string why = reason ? reason : "";
            // The loader's reason starts with the path, already named.
            if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
            module.problem = prefix + "cannot be loaded: " + (why.empty() ? "unknown reason" : why);
            return;
        }
        auto factory = reinterpret_cast<OcrModuleFactory>(::dlsym(handle, kOcrModuleFactory));
        if (!factory) {
            module.problem = prefix + "is not a recognition module of this program";
            return;
        }
        // A module of another build would read the records differently.
        IOcrEngine* probe = factory(kOcrModuleAbi);
        if (!probe) {
            module.problem = prefix + "belongs to another version of the program";
            return;
        }
        delete probe;
        module.factory = factory;
    });
    return module;
}

}  // namespace

std::string OcrModulePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return {};
    return (exe.parent_path() / kModuleFromBin / kModuleName).lexically_normal().string();
}

std::string OcrModuleProblem() { return Module().problem; }

std::unique_ptr<IOcrEngine> MakeOcrEngine() {
    const sLoadedModule& module = Module();
    if (!module.factory) return nullptr;
    return std::unique_ptr<IOcrEngine>(module.factory(kOcrModuleAbi));
}

}  // namespace nsDvOcr
