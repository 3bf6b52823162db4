// The libraries' messages: kept per thread, the last few, never printed
// unless asked.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/EngineMessages.h"

using nsDvEngine::NoteEngineMessage;
using nsDvEngine::TakeEngineMessages;

// Twelve messages into a list of eight leave numbers 5 to 12 (12 - 8 + 1 = 5), oldest first and
// without the newline they were noted with.
TEST(EngineMessages, TheLastFewOfEachThreadAreKept) {
    // Messages left on this thread by an earlier test would upset the exact count below.
    TakeEngineMessages();
    for (int i = 1; i <= 12; ++i) NoteEngineMessage("message " + std::to_string(i) + "\n");
    NoteEngineMessage("\n");  // nothing to say: not kept
    std::vector<std::string> other;
    std::thread([&] {
        NoteEngineMessage("elsewhere");
        other = TakeEngineMessages();
    }).join();
    EXPECT_EQ(other, std::vector<std::string>{"elsewhere"});
    const std::vector<std::string> kept = TakeEngineMessages();
    ASSERT_EQ(kept.size(), 8u);
    EXPECT_EQ(kept.front(), "message 5");
    EXPECT_EQ(kept.back(), "message 12");
    EXPECT_TRUE(TakeEngineMessages().empty());
}

TEST(EngineMessages, JpegWarningsReachTheListNotTheTerminal) {
    TakeEngineMessages();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    // Setting the code alone is enough: output_message formats its text from the message table
    // that jpeg_std_error has just installed, so no JPEG data is needed.
    cinfo.err->msg_code = JWRN_JPEG_EOF;
    testing::internal::CaptureStderr();
    (*cinfo.err->output_message)(reinterpret_cast<j_common_ptr>(&cinfo));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<std::string> kept = TakeEngineMessages();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("Premature end of JPEG file"), std::string::npos) << kept[0];
}
