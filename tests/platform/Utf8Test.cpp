#include "platform/Utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One character at a time, as the encoder's contract reads.
bool OneByOne(const std::wstring& in, std::string& out) {
    bool ok = true;
    for (wchar_t c : in)
        if (!dv::AppendUtf8(out, static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(c)))) ok = false;
    return ok;
}

// Whole strings encode as their characters one by one do, ASCII runs of
// any length among other characters, after what the output already held.
TEST(Utf8, EncodesAsCharacterByCharacter) {
    const struct {
        const char* name;
        std::wstring text;
    } cases[] = {
        {"empty", L""},
        {"ascii", L"<w:t xml:space=\"preserve\">cell 12</w:t>"},
        {"runs between others", L"ab\u00e9cd\u4e2d\u4e2defg\U0001F600h"},
        {"others only", L"\u00e9\u4e2d\U0001F600"},
        {"starts and ends with others", L"\u00e9abc\u4e2d"},
        {"not scalar values", std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"b" +
                                  static_cast<wchar_t>(0x110000) + L"c"},
        {"nul and controls", std::wstring(L"a\0b\x01\x7f", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string want = "kept ", got = "kept ";
        const bool wantOk = OneByOne(c.text, want);
        EXPECT_EQ(dv::EncodeUtf8(c.text.data(), c.text.size(), got), wantOk);
        EXPECT_EQ(got, want);
    }
}

}  // namespace
