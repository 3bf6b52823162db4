// Output names: extensions, the "(n)" rule and fresh image folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "support/TestSupport.h"
#include "jobs/OutputNaming.h"

using namespace dvjobs;

// Checks how an output gets its name, from the extension of its type to a name claimed on disk.
// UniqueDestination only asks a predicate which names are taken, whereas CreateUniqueFolder and
// ReserveDestination create the entry itself, here inside a ScratchDir. They share one numbering:
// the bare name first, then "(1)", "(2)" and so on, placed before the extension. A reservation
// holds its name until it is kept or dropped, and a dropped one gives the name back only if
// nothing was written there.
TEST(OutputNaming, NamesAndExtensionsPerType) {
    EXPECT_EQ(getOutputFormat(1), "docx");
    EXPECT_EQ(getOutputFormat(8), "image");
    EXPECT_EQ(getOutputFormat(13), "keynote");
    EXPECT_EQ(getOutputFormat(14), "");
    EXPECT_EQ(OutputExtension(13), ".key");
    EXPECT_EQ(OutputExtension(10), ".doc");
    // Types 4 and 8 write a folder, so the empty extension is a valid answer for them and no sign
    // of an unknown type.
    EXPECT_EQ(OutputExtension(4), "");
    EXPECT_EQ(OutputExtension(8), "");
    // The name starts with a slash so that it can be appended to a folder's path as it is; an
    // unknown image kind gives an empty name.
    EXPECT_EQ(PageImageName(kImageJpeg, 3), "/3.jpg");
    EXPECT_EQ(PageImageName(kImageTiff, 12), "/12.tiff");
    EXPECT_EQ(PageImageName(9, 1), "");
}

TEST(OutputNaming, TakenNamesGetTheFirstFreeNumber) {
    std::set<std::string> taken = {"/o/report.docx", "/o/report(1).docx"};
    auto isTaken = [&](const std::string& p) { return taken.count(p) > 0; };
    EXPECT_EQ(UniqueDestination("/o/report", ".docx", isTaken), "/o/report(2).docx");
    EXPECT_EQ(UniqueDestination("/o/other", ".docx", isTaken), "/o/other.docx");
    // An empty output folder means the folder of the source. Only the last extension is cut, so
    // "a.b.pdf" gives "a.b", and the leading dot of ".hidden" does not start an extension.
    EXPECT_EQ(DestinationBase("/in/report.pdf", "/o/"), "/o/report");
    EXPECT_EQ(DestinationBase("/in/report.pdf", ""), "/in/report");
    EXPECT_EQ(DestinationBase("/in/a.b.pdf", "/o"), "/o/a.b");
    EXPECT_EQ(DestinationBase("/in/.hidden", "/o"), "/o/.hidden");
}

TEST(OutputNaming, ImageFoldersAreAlwaysNew) {
    dvtest::ScratchDir dir;
    std::string base = (dir / "report").string();
    std::filesystem::create_directory(base);
    // The folder "report" exists and is empty, but it is still not reused: the first result is
    // already "(1)".
    std::string made = CreateUniqueFolder(base);
    EXPECT_EQ(made, base + "(1)");
    EXPECT_EQ(CreateUniqueFolder(base), base + "(2)");
    std::string error;
    // No number can help when the parent folder is missing, so the search has to end with an empty
    // path and a reason.
    EXPECT_EQ(CreateUniqueFolder((dir / "missing" / "x").string(), &error), "");
    EXPECT_FALSE(error.empty());
}

TEST(OutputNaming, OcrLanguages) {
    EXPECT_TRUE(IsOcrLanguage("eng"));
    EXPECT_TRUE(IsOcrLanguage("swe"));
    // Codes must match as a whole: "en" is the beginning of "eng" and is still refused.
    EXPECT_FALSE(IsOcrLanguage("en"));
    EXPECT_STREQ(OCR_LANGUAGE[0], "nld");
}

namespace {

std::vector<std::string> NamesIn(const std::filesystem::path& d) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(d)) names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so they are sorted before lists
    // are compared.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(OutputNaming, ReservationsTakeTheNextNameAndNeverFollowALink) {
    namespace fs = std::filesystem;
    for (bool folder : {false, true}) {
        dvtest::ScratchDir dir;
        const std::string base = (dir / "report").string();
        const std::string ext = folder ? "" : ".docx";
        // A link at the first name, to a target that must stay as it is.
        dvtest::WriteFile(dir / "target", "keep");
        // Opening this name in the ordinary way would go through the link and change the target.
        // The name has to count as taken, which makes "(1)" the first reservation.
        fs::create_symlink(dir / "target", base + ext);
        std::string error;
        OutputReservation a = ReserveDestination(base, ext, folder, error);
        OutputReservation b = ReserveDestination(base, ext, folder, error);
        EXPECT_EQ(a.path(), base + "(1)" + ext) << error;
        EXPECT_EQ(b.path(), base + "(2)" + ext);
        EXPECT_EQ(folder, fs::is_directory(a.path()));
        EXPECT_EQ(dvtest::ReadFile(dir / "target"), "keep");
        // Kept: the name stays, the claims go.
        a.keep();
        // Dropped while still empty: the name goes too.
        b = OutputReservation();
        // The whole listing is compared, so a claim left behind by either reservation would show
        // up as an extra name.
        std::vector<std::string> left{"report" + ext, "report(1)" + ext, "target"};
        // The order depends on the extension: "(" sorts before ".", so "report(1).docx" comes
        // before "report.docx", while the folder "report" comes before "report(1)".
        std::sort(left.begin(), left.end());
        EXPECT_EQ(NamesIn(dir.path()), left);
        // Dropped after something was written there: the name stays.
        OutputReservation c = ReserveDestination(base, ext, folder, error);
        // Number 2 is free again because b was dropped empty. The test stops on a different path,
        // since the next step writes to it.
        ASSERT_EQ(c.path(), base + "(2)" + ext);
        if (folder)
            dvtest::WriteFile(fs::path(c.path()) / "1.csv", "x");
        else
            dvtest::WriteFile(c.path(), "written");
        c = OutputReservation();
        EXPECT_TRUE(fs::exists(base + "(2)" + ext));
    }
}

TEST(OutputNaming, ParallelReservationsGetDistinctNames) {
    dvtest::ScratchDir dir;
    const std::string base = (dir / "report").string();
    constexpr int kRuns = 20;
    // The vector has its full size before the threads start, so each thread assigns its own
    // element and nothing is moved meanwhile. The reservations stay held until the names are
    // compared, so no number is handed out twice.
    std::vector<OutputReservation> held(kRuns);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRuns; ++i)
        threads.emplace_back([&, i] {
            std::string error;
            held[size_t(i)] = ReserveDestination(base, ".txt", false, error);
        });
    for (auto& t : threads) t.join();
    std::set<std::string> names;
    for (auto& r : held) names.insert(r.path());
    EXPECT_EQ(names.size(), size_t(kRuns));
    EXPECT_TRUE(names.count(base + ".txt"));
    // Twenty reservations take the bare name and the numbers 1 to 19, so a gap in the numbering
    // would push the highest one past 19.
    EXPECT_TRUE(names.count(base + "(19).txt"));
}

TEST(OutputNaming, ReservationFailureSaysWhy) {
    dvtest::ScratchDir dir;
    std::string error;
    OutputReservation r = ReserveDestination((dir / "missing" / "report").string(), ".docx", false, error);
    EXPECT_TRUE(r.empty());
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}
