// A spilled text writes the same part as the joined text, whatever was
// spilled when, and loses nothing when its spill file cannot be written.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Common/StringHelper.h"
#include "spreadsheet/SpilledText.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nsSheetSpill::CSpilledText;

namespace {

std::wstring W(const fs::path& p) { return FromUtf8(p.string()); }

TEST(SpilledText, PartIsTheJoinedTextWhateverWasSpilled) {
    // Pieces with two-, three- and four-byte characters and markup.
    const std::vector<std::wstring> pieces = {L"<si><t>caf\u00e9</t></si>", L"<si><t>\u6f22\u5b57</t></si>",
                                              L"<si><t>\U0001F600 &amp;</t></si>", L"<si><t></t></si>"};
    // The frame is the part without its entries, and at is the index where they go, just before
    // the newline and closing tag. WritePart must give the frame up to at, the text, then the
    // rest, as UTF-8.
    const std::wstring frame = L"<?xml?><sst count=\"4\">\n</sst>";
    const size_t at = frame.find(L"\n</sst>");
    std::wstring joined;
    for (const auto& p : pieces) joined += p;
    const std::string expected = ToUtf8(frame.substr(0, at) + joined + frame.substr(at));
    struct Case {
        const char* name;
        bool spillFile;
        std::vector<bool> spillAfter;  // spill after piece i
    };
    // Without a spill file, Spill still reports success and the text stays in memory. In the third
    // case pieces 0 and 1 are on disk and 2 and 3 in memory, so reading must take the file first
    // to keep the order.
    const Case cases[] = {
        {"held in memory", false, {true, true, true, true}},
        {"spilled after every piece", true, {true, true, true, true}},
        {"spilled once, the rest held", true, {false, true, false, false}},
        {"never spilled", true, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        // Declared before the text so that it is destroyed after it, and the folder still exists
        // when the text cleans up.
        dvtest::ScratchDir dir;
        CSpilledText text;
        if (c.spillFile) text.Start(W(dir / "part.sst"));
        EXPECT_TRUE(text.Empty()) << c.name;
        for (size_t i = 0; i < pieces.size(); ++i) {
            text.Append(pieces[i]);
            if (c.spillAfter[i]) {
                EXPECT_TRUE(text.Spill()) << c.name;
            }
        }
        EXPECT_FALSE(text.Empty()) << c.name;
        EXPECT_EQ(text.Text(), joined) << c.name;
        ASSERT_TRUE(text.WritePart(W(dir / "out.xml"), frame, at)) << c.name;
        EXPECT_EQ(dvtest::ReadFile(dir / "out.xml"), expected) << c.name;
        // Reset removes the spill file and empties the text, so the object does not have to be
        // destroyed for that.
        text.Reset();
        EXPECT_FALSE(fs::exists(dir / "part.sst")) << c.name;
        EXPECT_TRUE(text.Empty()) << c.name;
    }
}

TEST(SpilledText, SpillFileThatCannotBeWrittenKeepsTheText) {
    dvtest::ScratchDir dir;
    CSpilledText text;
    // The parent folder does not exist, so the spill file cannot be created.
    text.Start(W(dir / "missing" / "part.sst"));
    text.Append(L"<si>a</si>");
    EXPECT_FALSE(text.Spill());
    // After the failed spill the first piece must still be held, and later pieces must follow it
    // in order.
    text.Append(L"<si>b</si>");
    EXPECT_EQ(text.Text(), L"<si>a</si><si>b</si>");
    // Index 5 is just past the opening tag, which has five characters.
    EXPECT_TRUE(text.WritePart(W(dir / "out.xml"), L"<sst></sst>", 5));
    EXPECT_EQ(dvtest::ReadFile(dir / "out.xml"), "<sst><si>a</si><si>b</si></sst>");
    // A part that cannot be written says so.
    EXPECT_FALSE(text.WritePart(W(dir / "missing" / "out.xml"), L"<sst></sst>", 5));
}

TEST(SpilledText, StartRemovesAStaleSpillFileAndTheEndRemovesItsOwn) {
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "part.sst", "<si>stale</si>");
    {
        // The inner scope ends the object's life without a Reset, so the check after it tests the
        // destructor alone.
        CSpilledText text;
        text.Start(W(dir / "part.sst"));
        EXPECT_FALSE(fs::exists(dir / "part.sst"));
        text.Append(L"<si>new</si>");
        ASSERT_TRUE(text.Spill());
        // Only the new piece comes back, so nothing of the stale file was read in.
        EXPECT_EQ(text.Text(), L"<si>new</si>");
        EXPECT_TRUE(fs::exists(dir / "part.sst"));
    }
    EXPECT_FALSE(fs::exists(dir / "part.sst"));
}

}  // namespace
