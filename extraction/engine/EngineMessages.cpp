#include "engine/EngineMessages.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include <jpeglib.h>
#include <png.h>
#include <leptonica/allheaders.h>

namespace nsDvEngine {

namespace {

// Enough to explain what went before a failure; older ones are dropped.
constexpr size_t kKeptMessages = 8;

std::atomic<bool> g_showMessages{false};
thread_local std::deque<std::string> t_messages;

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void LeptonicaMessage(const char* text) { NoteEngineMessage(text ? text : ""); }

void JpegMessage(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {0};
    (*cinfo->err->format_message)(cinfo, text);
    NoteEngineMessage(text);
}

void PngError(png_structp png, png_const_charp text) {
    NoteEngineMessage(std::string("libpng error: ") + (text ? text : ""));
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp text) {
    NoteEngineMessage(std::string("libpng warning: ") + (text ? text : ""));
}

template <typename Fn>
Fn NextDefinition(const char* name) {
    Fn fn = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
    if (!fn) {
        // Only a program linked with a static library lacks it, and that
        // link fails on the double definition first.
        std::fprintf(stderr, "docuvane: %s not found in its library\n", name);
        std::abort();
    }
    return fn;
}

}  // namespace

void RouteEngineMessages() {
    static std::once_flag once;
    std::call_once(once, [] { leptSetStderrHandler(LeptonicaMessage); });
}

void NoteEngineMessage(const std::string& text) {
    std::string line = WithoutLineEnd(text);
    if (line.empty()) return;
    if (g_showMessages.load(std::memory_order_relaxed)) std::fprintf(stderr, "docuvane: engine: %s\n", line.c_str());
    t_messages.push_back(std::move(line));
    if (t_messages.size() > kKeptMessages) t_messages.pop_front();
}

void ShowEngineMessages(bool show) { g_showMessages.store(show, std::memory_order_relaxed); }

std::vector<std::string> TakeEngineMessages() {
    std::vector<std::string> out(t_messages.begin(), t_messages.end());
    t_messages.clear();
    return out;
}

}  // namespace nsDvEngine

// The engine's JPEG decoder (and Leptonica's) takes libjpeg's standard error
// handler, whose warnings go straight to the standard error stream. This
// program's own definition comes first in symbol lookup: it takes the
// library's handler and sends its messages to the engine's list instead.
// Errors still end the decode through the caller's error_exit as before.
extern "C" struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* err) {
    using Fn = struct jpeg_error_mgr* (*)(struct jpeg_error_mgr*);
    static const Fn real = nsDvEngine::NextDefinition<Fn>("jpeg_std_error");
    struct jpeg_error_mgr* mgr = real(err);
    if (mgr) mgr->output_message = nsDvEngine::JpegMessage;
    return mgr;
}

// Leptonica reads and writes PNG with libpng's default handlers, which print
// to the standard error stream; a caller with handlers of its own keeps them.
extern "C" png_structp png_create_read_struct(png_const_charp version, png_voidp errorPtr, png_error_ptr errorFn,
                                              png_error_ptr warnFn) {
    using Fn = png_structp (*)(png_const_charp, png_voidp, png_error_ptr, png_error_ptr);
    static const Fn real = nsDvEngine::NextDefinition<Fn>("png_create_read_struct");
    if (errorFn || warnFn) return real(version, errorPtr, errorFn, warnFn);
    return real(version, nullptr, nsDvEngine::PngError, nsDvEngine::PngWarning);
}

extern "C" png_structp png_create_write_struct(png_const_charp version, png_voidp errorPtr, png_error_ptr errorFn,
                                               png_error_ptr warnFn) {
    using Fn = png_structp (*)(png_const_charp, png_voidp, png_error_ptr, png_error_ptr);
    static const Fn real = nsDvEngine::NextDefinition<Fn>("png_create_write_struct");
    if (errorFn || warnFn) return real(version, errorPtr, errorFn, warnFn);
    return real(version, nullptr, nsDvEngine::PngError, nsDvEngine::PngWarning);
}
