// The writers: the fuzzer's bytes as a PDF converted by the job runner into
// every output type whose writer this build holds (the registry decides, so
// a writer joins this harness by its dv_writer line alone). A job may fail on
// a broken file; a job that succeeds must leave a package whose XML parts
// are all well-formed, checked here with libxml2.
#include <zip.h>

#include <libxml/parser.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "jobs/ConvertModule.h"
#include "jobs/JobPlatform.h"
#include "jobs/WriterAdapters.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A few pages reach every per-page path of a writer; more pages only repeat
// them and slow each execution down.
constexpr long kPagesWritten = 3;
// Open's answer when the file wants a password the caller did not give.
constexpr long kPasswordRefused = -4;
// The password of the encrypted fixture (tests/fixtures/extraction).
const char* const kSeedPassword = "u";

// One output type and the writer a job of it gets.
struct WriterRow {
    // Points at an element of the list AllProfiles returns, so that list has to outlive the rows.
    const dvprofile::SOutputProfile* profile = nullptr;
    nsPDFData::ExcelConvertOption sheet;
};

// Every row whose writer is in the registry, spreadsheets once per mode.
std::vector<WriterRow> BuiltWriterRows() {
    std::vector<WriterRow> rows;
    for (const auto& profile : dvprofile::AllProfiles()) {
        if (!dvprofile::IsOutputType(int(profile.type)) || profile.pageImages) continue;
        // Each type is tried with both sheet modes. A type whose writer does not depend on the
        // mode gives the same kind twice, and the second pass is dropped below, which leaves it
        // one row; a type with a separate writer for borders gets two.
        for (bool byBorders : {false, true}) {
            dvprofile::SWriterChoice choice;
            choice.sheetByBorders = byBorders;
            const dvprofile::WriterKind kind = dvprofile::WriterOf(profile, choice);
            if (kind == dvprofile::WriterKind::None || !dvjobs::MakeWriter(kind)) continue;
            if (byBorders && kind == dvprofile::WriterOf(profile, {})) continue;  // the same writer
            WriterRow row;
            row.profile = &profile;
            // The job carries the same mode that WriterOf was asked about, so the row stands for
            // the writer found in the registry.
            row.sheet.m_detectMethod = byBorders ? nsPDFData::kSheetModeByBorders : nsPDFData::kSheetModeByData;
            rows.push_back(row);
        }
    }
    return rows;
}

// Waits on the runner's result notice.
class ResultWaiter : public dvjobs::IConvertListener {
public:
    // Any notice other than progress counts as the job's end, whether success, failure or cancel.
    // The result is stored before the flag is raised, under one lock, so wait never returns a
    // stale value.
    void notifyConvertState(const dvjobs::ConvertState& state) override {
        if (state.type == ConvertModule::emConvertProgress) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = state.type;
        m_done = true;
        m_cond.notify_all();
    }
    // Has to run before the job is pushed. If it ran after, a job that had already finished would
    // have its notice wiped and wait would block for good.
    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = false;
    }
    // The flag is tested before sleeping, so a notice that came before this call is not missed.
    // There is no time limit: a job that never reports a result blocks here.
    int wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [this] { return m_done; });
        return m_result;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_done = false;
    int m_result = 0;
};

// Compares endings with case kept. For "word/document.xml", 17 characters long, the 4 of ".xml"
// are compared from position 13; "A.XML" does not match.
bool IsXmlName(const std::string& name) {
    for (const char* ending : {".xml", ".rels", ".opf", ".ncx", ".xhtml", ".html", ".htm", ".svg", ".plist"}) {
        const std::string tail(ending);
        if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

void QuietXmlErrors(void*, const char*, ...) {}

void CheckWellFormed(const std::string& bytes, const std::string& where) {
    // Without the recover option libxml2 returns null for malformed input, and an empty part
    // counts as malformed too. XML_PARSE_HUGE lifts the parser's size limits, so a large but
    // correct part is not reported; NONET keeps it from fetching anything over the network.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), int(bytes.size()), where.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!doc) dvfuzz::Finding("a written part is not well-formed XML: " + where);
    xmlFreeDoc(doc);
}

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void CheckPackage(const fs::path& path, const std::string& type) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    // Finding is relied on not to return, since the lines below use the archive.
    if (!archive) dvfuzz::Finding(type + " output is not a readable package");
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < entries; ++index) {
        zip_stat_t stat;
        // The name is looked at only once the stat call has filled it in. It belongs to the
        // archive and stays valid until zip_close.
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !IsXmlName(stat.name)) continue;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (!file) dvfuzz::Finding(type + " package entry cannot be read: " + stat.name);
        std::string bytes(size_t(stat.size), '\0');
        const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // zip_fread gives -1 on an error and a smaller count on a short read, so this one
        // comparison catches both.
        if (got != zip_int64_t(stat.size)) dvfuzz::Finding(type + " package entry is cut short: " + stat.name);
        CheckWellFormed(bytes, type + ":" + stat.name);
    }
    zip_close(archive);
}

void CheckOutput(const fs::path& file, const std::string& type) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) dvfuzz::Finding(type + " output cannot be read back");
    // The content decides, not the extension: a ZIP local file header at the very start means a
    // package. A file that is neither a package nor named like XML is only checked for being
    // readable.
    if (bytes.rfind("PK\x03\x04", 0) == 0) {
        CheckPackage(file, type);
    } else if (IsXmlName(file.string())) {
        CheckWellFormed(bytes, type + ":" + file.filename().string());
    }
}

// Built once and shared by all inputs. The runner holds a pointer to the waiter, so the waiter is
// declared first and destroyed after it.
struct Harness {
    std::vector<WriterRow> rows = BuiltWriterRows();
    ResultWaiter waiter;
    ConvertModule runner;
    std::unique_ptr<dvjobs::IPageExtractor> counter = dvjobs::MakeMuExtractor();
    std::string outFolder = dv::MakeTempSubdir("fuzz-writers-");

    Harness() {
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, QuietXmlErrors);
        runner.initModule(dvjobs::JobResourceFolder(), nullptr, &waiter);
        counter->SetDataPath(dvjobs::JobResourceFolder());
        counter->SetGetStringWidthFunc(dvjobs::JobWidthCallback());
        counter->SetGetFontCanTakeString(dvjobs::JobCoverageCallback());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    if (harness.outFolder.empty()) return 0;
    const std::string path = dvfuzz::WriteInputFile(data, size);
    if (path.empty()) return 0;

    const std::wstring widePath = dv::PathToWide(path);
    std::string password;
    // A positive answer is the page count, anything else a refusal. The file is tried without a
    // password first, and the job later gets whichever password opened it.
    long pageCount = harness.counter->Open(widePath, "", "");
    if (pageCount == kPasswordRefused) {
        harness.counter->Close();
        password = kSeedPassword;
        pageCount = harness.counter->Open(widePath, password, "");
    }
    harness.counter->Close();
    if (pageCount <= 0) return 0;

    std::vector<int> pages;
    // Pages count from 1: a file of 10 pages gives 1, 2, 3 and one of 2 pages gives 1, 2.
    for (long page = 1; page <= pageCount && page <= kPagesWritten; ++page) pages.push_back(int(page));

    for (const WriterRow& row : harness.rows) {
        const dvprofile::SOutputProfile& profile = *row.profile;
        const fs::path dest = fs::path(harness.outFolder) / (std::string("out") + profile.extension);
        std::error_code ec;
        // Rows with the same extension share this path, so a leftover from an earlier row must not
        // be taken for this job's output.
        fs::remove_all(dest, ec);

        ConvertTargetObj job;
        job.m_srcFile = widePath;
        job.m_destFile = dv::PathToWide(dest.string());
        job.m_destDir = dv::PathToWide(harness.outFolder);
        job.m_title = L"out";
        job.m_vecPages = pages;
        job.m_userPassword = password;
        job.m_destType = int(profile.type);
        job.m_wordOption = nsPDFData::emFlowLayout;
        job.m_fileIndex = 1;
        job.m_excelOption = row.sheet;
        job.m_epubOption = {true, true, false};
        job.m_bPagesUseTextbox = true;
        job.m_numbersOption = {true, 1, true, true};
        job.m_bAutoDetectTable = true;

        harness.waiter.reset();
        harness.runner.pushTargets({job});
        const int result = harness.waiter.wait();
        // Success does not promise a file: plain text of pages without text succeeds and writes
        // nothing.
        if (result == ConvertModule::emConvertSucceed && fs::exists(dest, ec)) {
            if (fs::is_directory(dest, ec)) {
                // An output that is a folder has each regular file in it checked on its own, at
                // any depth.
                for (const auto& entry : fs::recursive_directory_iterator(dest, ec))
                    if (entry.is_regular_file()) CheckOutput(entry.path(), profile.name);
            } else {
                CheckOutput(dest, profile.name);
            }
        }
        fs::remove_all(dest, ec);
    }
    return 0;
}
