// The spreadsheet writers as the job runner drives them: where a sheet is
// one page the writer lets the page go once written, and a job whose pages
// are released right after their writePage writes the same files as one
// whose pages all live until the end (the sanitizer build also catches any
// read of a released page).
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringHelper.h"
#include "jobs/ConvertTypes.h"
#include "jobs/ExcelOption.h"
#include "platform/Resources.h"
#include "spreadsheet/SheetJobWriters.h"
#include "support/TestSupport.h"
#include "BordersTestPages.h"
#include "PageBuilder.h"

namespace fs = std::filesystem;
using namespace nsPDFData;

namespace {

constexpr int kPages = 3;

struct Mode {
    const char* name;
    EFileType type;
    bool byBorders;
    bool allInOne;
    bool keepsPages;  // what the writer must answer
};

const Mode kModes[] = {
    {"xlsx borders per page", emXlsx, true, false, false},
    {"xlsx borders one sheet", emXlsx, true, true, false},
    {"csv borders per page", emCsv, true, false, false},
    {"csv borders one file", emCsv, true, true, false},
    {"xlsx data per page", emXlsx, false, false, false},
    {"csv data per page", emCsv, false, false, false},
    {"xlsx data one sheet", emXlsx, false, true, true},
};

// Page k of the job: a heading line and a small table (borders), or a few
// positioned rows of words (data).
CTextPage* MakePage(const Mode& mode, int k) {
    const std::wstring n = std::to_wstring(k);
    if (mode.byBorders) {
        using namespace bordertest;
        return Page({Block({Text(L"Heading of page " + n)}),
                     Block({Grid({100, 120, 140}, {10, 60, 110}, {{L"a" + n, L"b" + n}, {L"12." + n, L""}})})});
    }
    using namespace sstest;
    return Page({Text(L"Name" + n, 72, 100, 40), Text(L"Amount", 200, 100, 40), Text(L"x" + n, 72, 130, 20),
                 Text(L"4" + n, 200, 130, 20)});
}

std::unique_ptr<dvjobs::IJobWriter> MakeWriter(const Mode& mode) {
    return mode.byBorders ? nsSheetJobs::MakeSheetByBordersJobWriter() : nsSheetJobs::MakeSheetByDataJobWriter();
}

ConvertTargetObj Job(const Mode& mode, const fs::path& folder) {
    ConvertTargetObj job;
    job.m_destType = mode.type;
    job.m_destDir = FromUtf8(folder.string());
    job.m_destFile = FromUtf8((folder / (mode.type == emXlsx ? "out.xlsx" : "out")).string());
    job.m_excelOption.m_detectMethod = mode.byBorders ? kSheetModeByBorders : kSheetModeByData;
    job.m_excelOption.m_bAllInOneSheet = mode.allInOne;
    return job;
}

dvjobs::WriterSetup JobSetup(const Mode& mode, const fs::path& temp) {
    dvjobs::WriterSetup setup;
    setup.options.sheet.m_detectMethod = mode.byBorders ? kSheetModeByBorders : kSheetModeByData;
    setup.options.sheet.m_bAllInOneSheet = mode.allInOne;
    setup.pageCount = kPages;
    setup.resourcePath = dv::ResourcesDirW() + L"/";
    setup.tempPath = FromUtf8(temp.string()) + L"/";
    setup.widthFunc = mode.byBorders ? bordertest::Width : sstest::TestWidth;
    return setup;
}

// What the job left: every CSV file by name, or every workbook part by name
// (archive times differ from run to run, the parts must not).
std::string Output(const Mode& mode, const fs::path& folder) {
    std::string all;
    if (mode.type == emCsv) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder / "out")) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) all += f.filename().string() + "\n" + dvtest::ReadFile(f) + "\n";
        return all;
    }
    const std::string zip = "'" + (folder / "out.xlsx").string() + "'";
    std::string names;
    EXPECT_EQ(dvtest::RunCommand("unzip -Z1 " + zip, &names), 0);
    all = names;
    size_t start = 0;
    while (start < names.size()) {
        size_t end = names.find('\n', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name.back() == '/') continue;
        // unzip reads a name as a pattern: "[Content_Types].xml" needs its bracket quoted.
        std::string pattern;
        for (char c : name) pattern += c == '[' ? std::string("[[]") : std::string(1, c);
        std::string part;
        EXPECT_EQ(dvtest::RunCommand("unzip -p " + zip + " '" + pattern + "'", &part), 0) << name;
        all += name + "\n" + part + "\n";
    }
    return all;
}

// Runs one job; with `release`, each page is destroyed as soon as its
// writePage returns, as the runner's extractor does when the writer lets it.
std::string RunJob(const Mode& mode, bool release) {
    dvtest::ScratchDir folder;
    fs::create_directories(folder / "temp");
    auto writer = MakeWriter(mode);
    const ConvertTargetObj job = Job(mode, folder.path());
    EXPECT_TRUE(writer->init(job, JobSetup(mode, folder / "temp"))) << mode.name;
    EXPECT_EQ(writer->keepsPages(), mode.keepsPages) << mode.name;
    std::vector<std::unique_ptr<CTextPage>> kept;
    for (int k = 1; k <= kPages; ++k) {
        std::unique_ptr<CTextPage> page(MakePage(mode, k));
        EXPECT_TRUE(writer->writePage(*page, k)) << mode.name << " page " << k;
        if (!release) kept.push_back(std::move(page));
    }
    EXPECT_TRUE(writer->finish(job)) << mode.name;
    writer.reset();
    return Output(mode, folder.path());
}

TEST(PageRelease, ReleasedPagesGiveTheSameFiles) {
    ASSERT_TRUE(dvtest::Installed("unzip"));
    for (const Mode& mode : kModes) {
        const std::string kept = RunJob(mode, false);
        EXPECT_NE(kept.find(mode.byBorders ? "a2" : "x2"), std::string::npos) << mode.name << "\n" << kept;
        if (mode.keepsPages) continue;  // this mode never has its pages released
        EXPECT_EQ(RunJob(mode, true), kept) << mode.name;
    }
}

// A page's CSV file is there as soon as its page is written, numbered by the
// pages given so far, and holds only that page.
TEST(PageRelease, CsvPageFileIsWrittenWithItsPage) {
    for (const Mode& mode : kModes) {
        if (mode.type != emCsv || mode.allInOne) continue;
        dvtest::ScratchDir folder;
        fs::create_directories(folder / "temp");
        auto writer = MakeWriter(mode);
        const ConvertTargetObj job = Job(mode, folder.path());
        ASSERT_TRUE(writer->init(job, JobSetup(mode, folder / "temp"))) << mode.name;
        for (int k = 1; k <= 2; ++k) {
            std::unique_ptr<CTextPage> page(MakePage(mode, k + 4));
            ASSERT_TRUE(writer->writePage(*page, k)) << mode.name;
            const fs::path file = folder / "out" / ("Page" + std::to_string(k) + ".csv");
            ASSERT_TRUE(fs::exists(file)) << mode.name << " " << file;
            const std::string text = dvtest::ReadFile(file);
            const std::string mark = (mode.byBorders ? "a" : "x") + std::to_string(k + 4);
            EXPECT_NE(text.find(mark), std::string::npos) << mode.name << "\n" << text;
            EXPECT_FALSE(fs::exists(folder / "out" / ("Page" + std::to_string(k + 1) + ".csv"))) << mode.name;
        }
        EXPECT_TRUE(writer->finish(job)) << mode.name;
    }
}

// A page file that cannot be written fails that page's write, not only the
// final call.
TEST(PageRelease, CsvPageFileThatCannotBeWrittenFailsItsPage) {
    const Mode& mode = kModes[2];
    dvtest::ScratchDir folder;
    fs::create_directories(folder / "temp");
    auto writer = MakeWriter(mode);
    const ConvertTargetObj job = Job(mode, folder.path());
    ASSERT_TRUE(writer->init(job, JobSetup(mode, folder / "temp")));
    // A folder in the place of the page's file.
    fs::create_directories(folder / "out" / "Page1.csv");
    std::unique_ptr<CTextPage> page(MakePage(mode, 1));
    EXPECT_FALSE(writer->writePage(*page, 1));
    EXPECT_FALSE(writer->finish(job));
}

}  // namespace

namespace {

// What the job has spilled beside its package folder in the temporary folder.
std::vector<std::string> SpillFiles(const fs::path& temp) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The texts that grow with the job wait in files beside the package folder
// once a page is done, and are gone when the job ends, written or abandoned.
TEST(PageRelease, GrowingTextsWaitOnDiskAndGoWithTheJob) {
    struct Case {
        Mode mode;
        std::vector<std::string> spilled;
    };
    const Case cases[] = {
        {kModes[0], {"TempCreateDir.sst"}},
        {kModes[1], {"TempCreateDir.rows", "TempCreateDir.sst"}},
        {kModes[4], {"TempCreateDir.strings"}},
    };
    for (const Case& c : cases) {
        for (bool finish : {true, false}) {
            dvtest::ScratchDir folder;
            fs::create_directories(folder / "temp");
            auto writer = MakeWriter(c.mode);
            const ConvertTargetObj job = Job(c.mode, folder.path());
            ASSERT_TRUE(writer->init(job, JobSetup(c.mode, folder / "temp"))) << c.mode.name;
            std::unique_ptr<CTextPage> page(MakePage(c.mode, 1));
            ASSERT_TRUE(writer->writePage(*page, 1)) << c.mode.name;
            EXPECT_EQ(SpillFiles(folder / "temp"), c.spilled) << c.mode.name;
            if (finish)
                EXPECT_TRUE(writer->finish(job)) << c.mode.name;
            else
                writer->abandon();
            writer.reset();
            EXPECT_TRUE(SpillFiles(folder / "temp").empty()) << c.mode.name << (finish ? " finished" : " abandoned");
        }
    }
}
