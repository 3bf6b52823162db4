// A mutation of the PDF harnesses' own: the number after a key that sizes
// something (a page count, a stream length, an image's width) is replaced by
// an extreme value. libFuzzer's byte mutations almost never land on such a
// number, and nothing rewards them for growing it step by step: a page tree
// claiming five pages where one exists runs the same code as one claiming a
// billion, until the billion exhausts memory. The rest of the mutations stay
// libFuzzer's own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Keys whose numbers the readers allocate or loop by.
const char* const kSizeKeys[] = {"/Count",  "/Length", "/Size",    "/N",        "/First",    "/Width",
                                 "/Height", "/BitsPerComponent",   "/Columns",  "/Colors",   "/W",
                                 "/Rows",   "/UserUnit", "/Rotate", "/Prev",     "/Index",    "/MediaBox",
                                 "/Predictor", "/K",    "/XStep",   "/YStep",    "/Decode"};
// Zero, negative, past the int limits, a float past any page: the values a
// size check must stop.
const char* const kExtremeValues[] = {"0",          "-1",          "1000000000",           "2147483647",
                                      "4294967296", "-2147483648", "99999999999999999999", "1e9",
                                      "3.4e38",     "65536",       "100000000"};
// One mutation in this many is a rewrite of a size; the others are libFuzzer's.
constexpr unsigned kRewriteShare = 4;

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; }

struct NumberSpan {
    size_t begin = 0;
    size_t end = 0;
};

// Every number that follows one of the keys (the first one of an array).
std::vector<NumberSpan> SizeNumbers(std::string_view text) {
    std::vector<NumberSpan> spans;
    for (const char* key : kSizeKeys) {
        const size_t keyLength = std::strlen(key);
        for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
            size_t value = at + keyLength;
            // "/N" must not match "/Name": a key ends at a blank or an array.
            if (value >= text.size() || !(IsBlank(text[value]) || text[value] == '[')) continue;
            while (value < text.size() && (IsBlank(text[value]) || text[value] == '[')) ++value;
            size_t end = value;
            while (end < text.size() && IsNumberChar(text[end])) ++end;
            if (end > value) spans.push_back({value, end});
        }
    }
    return spans;
}

size_t RewriteSize(uint8_t* data, size_t size, size_t maxSize, std::minstd_rand& random) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<NumberSpan> spans = SizeNumbers(text);
    if (spans.empty()) return 0;
    const NumberSpan span = spans[random() % spans.size()];
    const std::string_view value = kExtremeValues[random() % std::size(kExtremeValues)];
    const size_t newSize = size - (span.end - span.begin) + value.size();
    if (newSize > maxSize) return 0;
    std::memmove(data + span.begin + value.size(), data + span.end, size - span.end);
    std::memcpy(data + span.begin, value.data(), value.size());
    return newSize;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    if (random() % kRewriteShare == 0) {
        const size_t rewritten = RewriteSize(data, size, maxSize, random);
        if (rewritten > 0) return rewritten;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
