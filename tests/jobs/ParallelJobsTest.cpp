// Jobs with different options give the same bytes whether each runs alone,
// after another job in the same process, or beside a job on a second runner
// at the same time: no job sees another job's choices.
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Common/StringHelper.h"
#include "jobs/ConvertModule.h"
#include "jobs/JobFakes.h"
#include "jobs/JobPlatform.h"
#include "jobs/OutputNaming.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct JobSpec {
    const char* name;
    const char* fixture;
    int type;
    bool pageBanners;
    int sheetMode;
    bool keepFormat;
};

// .txt with page banners beside .docx; .xlsx by borders with the text
// format beside .xlsx by data without it.
const JobSpec kJobs[] = {
    {"banners", "jobs/pages3.pdf", dvjobs::kTypeTxt, true, 0, false},
    {"word", "docx_e2e/links_picture_table.pdf", dvjobs::kTypeDocx, false, 0, false},
    {"borders", "spreadsheet_borders/ruled_merged_3x4.pdf", dvjobs::kTypeXlsx, false, nsPDFData::kSheetModeByBorders,
     true},
    {"data", "spreadsheet/five_lines.pdf", dvjobs::kTypeXlsx, false, nsPDFData::kSheetModeByData, false},
};

// A package's entries in order with their bytes; any other file as it is.
std::string Content(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return "missing";
    if (path.extension() != ".docx" && path.extension() != ".xlsx") return dvtest::ReadFile(path);
    int err = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!zip) return "unreadable package";
    std::string all;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0) continue;
        std::string bytes(size_t(st.size), '\0');
        if (zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0)) {
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
        }
        all += std::string(st.name) + "\n" + bytes + "\n";
    }
    zip_close(zip);
    return all;
}

ConvertTargetObj MakeJob(const JobSpec& spec, const fs::path& folder, unsigned index) {
    ConvertTargetObj job;
    job.m_srcFile = FromUtf8(dvtest::Fixture(spec.fixture).string());
    job.m_destType = spec.type;
    job.m_destDir = FromUtf8(folder.string());
    job.m_destFile = FromUtf8((folder / (std::string(spec.name) + dvjobs::OutputExtension(spec.type))).string());
    job.m_bShowPageNumber = spec.pageBanners;
    job.m_excelOption.m_detectMethod = spec.sheetMode;
    job.m_excelOption.m_bRetainAttr = spec.keepFormat;
    job.m_bAutoDetectTable = true;
    job.m_fileIndex = index;
    auto probe = dvjobs::MakeMuExtractor();
    const long count = probe->Open(job.m_srcFile, "", "");
    probe->Close();
    for (int p = 1; p <= count; ++p) job.m_vecPages.push_back(p);
    return job;
}

// Runs the jobs one after another on one runner; the reasons of the jobs
// that failed (empty when all were done).
std::string RunOnOneRunner(const std::vector<const JobSpec*>& specs, const fs::path& folder) {
    fs::create_directories(folder);
    jobtest::RecordingListener listener;
    ConvertModule module;
    module.initModule(dvjobs::JobResourceFolder(), nullptr, &listener);
    std::vector<ConvertTargetObj> jobs;
    for (size_t i = 0; i < specs.size(); ++i) jobs.push_back(MakeJob(*specs[i], folder, unsigned(i + 1)));
    module.pushTargets(jobs);
    if (!listener.waitForResults(specs.size())) return "no result";
    module.shutdown();
    std::string failures;
    for (const auto& result : listener.results())
        if (result.type != ConvertModule::emConvertSucceed) failures += result.reason + ";";
    return failures;
}

// The outputs of the jobs by name. Read on the test's thread once the
// runners are done: the zip reader asks glibc for the local time, whose
// set-up ThreadSanitizer cannot see locked.
std::map<std::string, std::string> Outputs(const std::vector<const JobSpec*>& specs, const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const JobSpec* spec : specs)
        out[spec->name] = Content(folder / (std::string(spec->name) + dvjobs::OutputExtension(spec->type)));
    return out;
}

}  // namespace

TEST(ParallelJobs, SameBytesAloneAfterAnotherAndBesideAnother) {
    dvtest::ScratchDir dir;
    std::map<std::string, std::string> alone;
    for (const JobSpec& spec : kJobs) {
        const fs::path folder = dir / (std::string("alone-") + spec.name);
        ASSERT_EQ(RunOnOneRunner({&spec}, folder), "");
        alone[spec.name] = Outputs({&spec}, folder)[spec.name];
        ASSERT_NE(alone[spec.name], "missing") << spec.name;
    }
    ASSERT_NE(alone["banners"].find("Page 2"), std::string::npos);

    // One after another in one runner, in both orders.
    std::vector<const JobSpec*> forward, backward;
    for (const JobSpec& spec : kJobs) forward.push_back(&spec);
    backward.assign(forward.rbegin(), forward.rend());
    for (const auto* order : {&forward, &backward}) {
        const fs::path folder = dir / (order == &forward ? "forward" : "backward");
        EXPECT_EQ(RunOnOneRunner(*order, folder), "");
        auto got = Outputs(*order, folder);
        for (const JobSpec& spec : kJobs) EXPECT_EQ(got[spec.name], alone[spec.name]) << spec.name;
    }

    // Two runners at the same time, each with jobs of other options.
    const std::vector<const JobSpec*> firstJobs{&kJobs[0], &kJobs[2]}, secondJobs{&kJobs[1], &kJobs[3]};
    std::string secondFailures;
    std::thread other([&] { secondFailures = RunOnOneRunner(secondJobs, dir / "runner2"); });
    const std::string firstFailures = RunOnOneRunner(firstJobs, dir / "runner1");
    other.join();
    EXPECT_EQ(firstFailures + secondFailures, "");
    auto first = Outputs(firstJobs, dir / "runner1");
    auto second = Outputs(secondJobs, dir / "runner2");
    EXPECT_EQ(first["banners"], alone["banners"]);
    EXPECT_EQ(first["borders"], alone["borders"]);
    EXPECT_EQ(second["word"], alone["word"]);
    EXPECT_EQ(second["data"], alone["data"]);
}
